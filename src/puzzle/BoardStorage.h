#pragma once
// The memory boards are built from, owned by one object: the two board bitmaps of the last
// board, the pieces' pixel arena, the picture scaled ahead for the next build, and the
// allocation fault tests install. A helper thread may fill it ahead of a board; it then hands
// it over whole (through a future), and only storage in hand builds a board.
#include <cstddef>
#include <functional>
#include <vector>

#include "PixelArena.h"
#include "platform_core/Bitmap.h"

namespace puzzle {

// The picture's size on a board: scaled by the smaller single-precision ratio, truncated,
// never enlarged.
struct ScaledSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ScaledSize&, const ScaledSize&) = default;
};
ScaledSize ScalePictureToBoard(int pictureWidth, int pictureHeight, int boardWidth, int boardHeight);
// The pixels the pieces' bitmaps of a picture of that size cut into columns x rows take at
// most: three bitmaps a piece, each spanning its cell and the knobs on its sides.
size_t PiecePixelsBound(ScaledSize picture, int columns, int rows);

class BoardStorage {
public:
    BoardStorage();
    BoardStorage(const BoardStorage&) = delete;
    BoardStorage& operator=(const BoardStorage&) = delete;

    // Makes room ahead of a board of that size and a picture of that size cut into columns x
    // rows, so that its build touches no fresh memory. May throw std::bad_alloc (nothing lost).
    void Reserve(int boardWidth, int boardHeight, int pictureWidth, int pictureHeight, int columns, int rows);
    // The pieces' part of that alone: room for a picture of that size on such a board cut into
    // columns x rows, counted from what the board built now uses (the board may live).
    void ReservePieces(int boardWidth, int boardHeight, int pictureWidth, int pictureHeight, int columns, int rows);
    // Scales `picture` to a board of that size ahead of the build; the next build of this very
    // picture (unchanged since) on such a board takes the result. May throw std::bad_alloc
    // (the build then scales it itself).
    void PreparePicture(const plat::Bitmap& picture, int boardWidth, int boardHeight);

    // Every request for the engine's memory passes through the installed fault first: the
    // outline buffer, the board bitmaps, the scaled picture and the pieces' storage. When it
    // answers true the request fails as if the heap had run out (std::bad_alloc). Empty (the
    // default): nothing fails. Returns the fault it replaces.
    AllocationFault SetAllocationFault(AllocationFault fault);
    void CheckAllocation() const;

    // A board's hold on its storage, from the start of its build to its end. Only one board
    // holds it at a time: a second is refused with std::logic_error.
    class Hold {
    public:
        explicit Hold(BoardStorage& storage);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        BoardStorage& storage;
    };

    // For the board that holds it:
    // A black w x h bitmap, recycled from the last board when it had one of that size.
    plat::Bitmap BoardBitmap(int w, int h);
    // Keeps a board bitmap for the next board (two at most).
    void Recycle(plat::Bitmap&& board);
    // `picture` at `size`: the one scaled ahead when it was made from this very picture, else
    // scaled now. A size with a zero side has no pixels: an empty bitmap.
    plat::Bitmap ScaledPicture(const plat::Bitmap& picture, ScaledSize size);
    PixelArena& Arena() { return arena_; }

private:
    plat::Bitmap Scale(const plat::Bitmap& source, ScaledSize size) const;

    AllocationFault fault_;
    PixelArena arena_;
    std::vector<plat::Bitmap> spareBoards_;
    struct Prepared {
        qint64 sourceKey = 0;  // cacheKey() of the picture it was scaled from
        ScaledSize size;
        plat::Bitmap scaled;
    } prepared_;
    bool inUse_ = false;
};

}  // namespace puzzle
