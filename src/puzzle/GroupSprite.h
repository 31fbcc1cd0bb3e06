#pragma once
// A group of joined pieces while it is dragged: its pieces composed in drawing order into one
// mask and one image over the group's bounds, with the board beneath saved once. A drag step
// then moves one sprite of the group's size, as a single piece's step moves that piece, instead
// of taking every piece off and putting it back.
#include <span>

#include "platform_core/Bitmap.h"
#include "platform_core/Geometry.h"

class TPiece;

namespace puzzle {

class GroupSprite {
public:
    // Takes `members` off `board` and draws them back as one sprite over `bounds`, their
    // bounds' union: the board looks as before. The members must be drawn, lie on top of every
    // other piece and come in drawing order; they are left not drawn, where they were.
    void Lift(plat::Bitmap& board, std::span<TPiece* const> members, const plat::Rect& bounds);
    bool Lifted() const { return board_ != nullptr; }
    plat::Rect Bounds() const { return bounds_; }
    // Moves the lifted sprite by (dx, dy), as far as the caller allows it to go.
    void MoveBy(int dx, int dy);
    // Takes the sprite off the board, leaving what lay beneath it, and says how far it moved
    // since it was lifted.
    plat::Point PutDown();

private:
    void Draw();
    void Erase();

    plat::Bitmap* board_ = nullptr;
    // Kept from one lift to the next, growing with the largest group; a group uses the
    // top-left part of the size of its bounds.
    plat::Bitmap mask_, image_, background_;
    plat::Rect lifted_;  // where it lay when lifted
    plat::Rect bounds_;  // where it lies now
};

}  // namespace puzzle
