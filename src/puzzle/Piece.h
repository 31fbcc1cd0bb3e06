#pragma once
// One jigsaw piece, drawn on the board's work bitmap as a sprite: the board pixels beneath
// are saved in Background, the board is ANDed with Mask (black inside the outline, white
// outside) and ORed with Image (picture inside, black outside).
//
// All pieces of the one board form a class-wide doubly linked list whose order is the
// drawing order: First() lies at the bottom, Last() on top. Invariants:
// - every live piece is in the list exactly once;
// - while a piece is Drawn, its Background is the bare board with all pieces below it;
// - during play fixed pieces lie below every loose piece.
// The list and the board context are class-wide, so only one board exists at a time.
#include "PixelArena.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Geometry.h"

class TPiece {
public:
    // outline: the piece's slot in the outline buffer (pointCount points, copied); picture:
    // the scaled picture, not owned, which must outlive the piece; arena: where its points and
    // bitmaps live, until the arena is reset after the piece is gone. The new piece lies on top
    // of the list, fixed at home with its edge line, and is not drawn.
    TPiece(const plat::Point* outline, int pointCount, const plat::Bitmap& picture, puzzle::PixelArena& arena);
    ~TPiece();
    TPiece(const TPiece&) = delete;
    TPiece& operator=(const TPiece&) = delete;

    // Class-wide board context; set before any piece of a board is made (construction
    // computes the home position from the picture's offset).
    static void SetBoard(plat::Bitmap* canvas, int boardWidth, int boardHeight, int pictureLeft,
                         int pictureTop);
    static TPiece* First() { return first_; }
    static TPiece* Last() { return last_; }
    // True when no piece in the list is loose (also for an empty list).
    static bool AllFixed();
    // The top-most loose piece whose mask is black at board point (x, y), or nullptr.
    static TPiece* PieceAt(int x, int y);

    plat::Rect Bounds() const { return plat::Rect::FromSize(x_, y_, width_, height_); }
    // Draws Mask and Image from the outline (with the 1-pixel edge line on Image or not) and
    // sets the home position. Changes neither the position, Drawn nor the list.
    void MakeBitmaps(bool withOutline);
    // The same with the edge line along some sides only (a bit per puzzle::Side): none runs
    // between pieces joined into a group.
    void MakeBitmapsLined(unsigned sides);

    void Draw();
    // Draws at home without changing X, Y: such a piece must not be erased or moved before
    // the board is rebuilt, since Erase restores at X, Y.
    void DrawAtHome();
    void Erase();
    // Moves the drawn, top-most piece; X and Y never go below 0. Returns the changed board
    // rectangle (the union of the old and the unclamped new rectangle).
    plat::Rect MoveBy(int dx, int dy);
    // Change the drawing order, re-layering the overlapping pieces inside the piece's
    // rectangle only; each returns that rectangle.
    plat::Rect BringToFront();
    plat::Rect SendToBack();
    // Release rule: at most 4 pixels off home on each axis snaps home, fixes the piece
    // (no edge line) and sends it to the bottom; otherwise nothing changes. Returns the
    // changed board rectangle.
    plat::Rect Drop();
    // The release rule's two halves: whether the piece lies close enough to snap, and the snap
    // itself, without a sound (used on the top-most piece only, as MoveBy is).
    bool NearHome() const;
    plat::Rect SnapHome();
    // Puts a piece that is not drawn elsewhere; nothing is drawn.
    void PlaceAt(int x, int y);
    // A random position on the board, loose, with the edge line; draws nothing.
    void Scatter();

    int X() const { return x_; }
    int Y() const { return y_; }
    int HomeX() const { return homeX_; }
    int HomeY() const { return homeY_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Loose() const { return loose_; }
    bool Drawn() const { return drawn_; }
    int PointCount() const { return pointCount_; }
    const plat::Point* Points() const { return points_; }
    TPiece* Prev() const { return prev_; }
    TPiece* Next() const { return next_; }
    const plat::Bitmap& Mask() const { return mask_; }
    const plat::Bitmap& Image() const { return image_; }
    const plat::Bitmap& Background() const { return background_; }

private:
    // The outline's bounding box, point 0 included.
    plat::Rect OutlineBox() const;
    // With the piece's top-left at (originX, originY), within board rectangle r: save the
    // board into Background, then AND Mask and OR Image onto the board.
    void ComposeAt(int originX, int originY, const plat::Rect& r);
    // Within r, every piece from `from` up to Last() is composed again in list order, each
    // refreshing its Background from what lies beneath.
    static void RecomposeUpward(TPiece* from, const plat::Rect& r);
    // Within board rectangle r: put Background back onto the board.
    void RestoreWithin(const plat::Rect& r);
    void Unlink();
    void Append();
    void Prepend();

    plat::Point* points_;  // pointCount_ points in the arena
    plat::Bitmap image_;
    plat::Bitmap mask_;
    plat::Bitmap background_;
    const plat::Bitmap& picture_;
    bool drawn_ = false;
    bool loose_ = false;
    unsigned linedSides_ = 0;  // the sides Image carries the edge line along (puzzle::Side bits)
    int homeX_ = 0, homeY_ = 0;
    int width_ = 0, height_ = 0;
    int x_ = 0, y_ = 0;
    int pointCount_;
    TPiece* prev_ = nullptr;
    TPiece* next_ = nullptr;

    static TPiece* first_;
    static TPiece* last_;
    static plat::Bitmap* boardCanvas_;
    static int boardWidth_, boardHeight_;
    static int pictureLeft_, pictureTop_;
};
