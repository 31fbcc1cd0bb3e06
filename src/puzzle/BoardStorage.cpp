#include "BoardStorage.h"

#include <QImage>
#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "Outlines.h"

using plat::Bitmap;

namespace puzzle {

ScaledSize ScalePictureToBoard(int pictureWidth, int pictureHeight, int boardWidth, int boardHeight) {
    if (pictureHeight <= boardHeight && pictureWidth <= boardWidth) return {pictureWidth, pictureHeight};
    const float rH = float(boardHeight) / float(pictureHeight);
    const float rW = float(boardWidth) / float(pictureWidth);
    // The product of a float and an int is exact in double, so the truncation sees the
    // single-precision ratio's own error (1200 x 1200 gives 576, not 577).
    if (rH < rW) return {int(double(pictureWidth) * rH), boardHeight};
    return {boardWidth, int(double(pictureHeight) * rW)};
}

size_t PiecePixelsBound(ScaledSize picture, int columns, int rows) {
    if (columns < 1 || rows < 1) return 0;
    // A knob reaches about a third of the cell beyond it; each bitmap is rounded to 4 pixels.
    const auto span = [](int side, int cells) { return size_t(std::max(side, 0) / cells) * 5 / 3 + 3; };
    const size_t piece = (span(picture.width, columns) * span(picture.height, rows) + 3) / 4 * 4;
    return 3 * piece * size_t(columns) * size_t(rows);
}

BoardStorage::BoardStorage() : arena_(fault_) {}

AllocationFault BoardStorage::SetAllocationFault(AllocationFault fault) { return std::exchange(fault_, std::move(fault)); }

void BoardStorage::CheckAllocation() const {
    if (fault_ && fault_()) throw std::bad_alloc();
}

BoardStorage::Hold::Hold(BoardStorage& s) : storage(s) {
    if (storage.inUse_) throw std::logic_error("one board at a time");
    storage.inUse_ = true;
}

BoardStorage::Hold::~Hold() {
    storage.arena_.Reset();  // the board's pieces are gone, and their bitmaps with them
    storage.inUse_ = false;
}

void BoardStorage::Reserve(int boardWidth, int boardHeight, int pictureWidth, int pictureHeight, int columns,
                           int rows) {
    if (boardWidth <= 0 || boardHeight <= 0 || columns < 1 || columns > kMaxGrid || rows < 1 || rows > kMaxGrid) return;
    // Touching 2.7 MB of fresh pages for the two board bitmaps would cost more than building
    // the whole board: they wait ready among the spares.
    std::erase_if(spareBoards_, [&](const Bitmap& b) { return b.Width() != boardWidth || b.Height() != boardHeight; });
    while (spareBoards_.size() < 2) spareBoards_.push_back(FreshBitmap(boardWidth, boardHeight));
    ReservePieces(boardWidth, boardHeight, pictureWidth, pictureHeight, columns, rows);
}

void BoardStorage::ReservePieces(int boardWidth, int boardHeight, int pictureWidth, int pictureHeight, int columns,
                                 int rows) {
    if (boardWidth <= 0 || boardHeight <= 0 || columns < 1 || columns > kMaxGrid || rows < 1 || rows > kMaxGrid) return;
    const ScaledSize scaled = ScalePictureToBoard(pictureWidth, pictureHeight, boardWidth, boardHeight);
    // Each piece's outline takes two words a point; each piece's run and bitmaps are aligned.
    const size_t pieces = size_t(columns) * size_t(rows);
    arena_.Reserve(PiecePixelsBound(scaled, columns, rows) + pieces * (2 * size_t(kSlotPoints) + 16));
}

void BoardStorage::PreparePicture(const Bitmap& picture, int boardWidth, int boardHeight) {
    const ScaledSize size = ScalePictureToBoard(picture.Width(), picture.Height(), boardWidth, boardHeight);
    if (!picture.IsEmpty() && !prepared_.scaled.IsEmpty() && prepared_.sourceKey == picture.Image().cacheKey() &&
        prepared_.size == size)
        return;  // made ready already
    prepared_ = {};
    if (picture.IsEmpty() || boardWidth <= 0 || boardHeight <= 0) return;
    prepared_.scaled = Scale(picture, size);
    prepared_.size = size;
    prepared_.sourceKey = picture.Image().cacheKey();
}

Bitmap BoardStorage::Scale(const Bitmap& source, ScaledSize size) const {
    if (size.width == source.Width() && size.height == source.Height()) return source;
    if (size.width <= 0 || size.height <= 0) return Bitmap();
    CheckAllocation();
    QImage scaled = source.Image().scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) throw std::bad_alloc();  // how Qt reports a failed allocation
    return Bitmap(std::move(scaled));
}

Bitmap BoardStorage::ScaledPicture(const Bitmap& picture, ScaledSize size) {
    Prepared prepared = std::exchange(prepared_, {});
    if (!prepared.scaled.IsEmpty() && prepared.sourceKey == picture.Image().cacheKey() && prepared.size == size)
        return std::move(prepared.scaled);
    return Scale(picture, size);
}

Bitmap BoardStorage::BoardBitmap(int w, int h) {
    CheckAllocation();
    for (auto it = spareBoards_.begin(); it != spareBoards_.end(); ++it) {
        if (it->Width() == w && it->Height() == h) {
            Bitmap b = std::move(*it);
            spareBoards_.erase(it);
            b.Fill(plat::kBlack);
            return b;
        }
    }
    return FreshBitmap(w, h);
}

void BoardStorage::Recycle(Bitmap&& board) {
    if (board.IsEmpty() || !board.Image().isDetached()) return;  // shared: someone still holds it
    if (spareBoards_.size() >= 2) spareBoards_.erase(spareBoards_.begin());
    spareBoards_.push_back(std::move(board));
}

}  // namespace puzzle
