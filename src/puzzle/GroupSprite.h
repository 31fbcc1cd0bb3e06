#pragma once
// A group of joined pieces while it is dragged: its pieces composed in drawing order into one
// mask and one image over the group's bounds, over a copy of the board as it is beneath the
// group. A drag step then composes just the changed rectangle, once, from that copy straight
// into the board image, copying the image where the group is solid; the work board catches up
// when the group is put down. Every other piece stays where it is meanwhile.
#include <span>
#include <utility>
#include <vector>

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
    // Moves the lifted sprite by (dx, dy), as far as the caller lets it go, and composes the
    // board rectangle `changed` (which holds where it was and where it goes) into `shown`,
    // whose pixel `shownAt` is the board's (0, 0).
    void MoveBy(int dx, int dy, const plat::Rect& changed, plat::Bitmap& shown, plat::Point shownAt);
    // Takes the sprite off the board, leaving the board as it is beneath the group, and says
    // how far it moved since it was lifted.
    plat::Point PutDown();

private:
    plat::Bitmap* board_ = nullptr;
    // Kept from one lift to the next: the board beneath, and the group's mask and image,
    // which grow with the largest group and use their top-left part of its bounds' size.
    plat::Bitmap beneath_, mask_, image_;
    // Per row of the sprite, the runs of columns it covers whole (mask black): rowRuns_[r] to
    // rowRuns_[r + 1] index runs_, each [begin, end) in sprite columns.
    std::vector<std::pair<int, int>> runs_;
    std::vector<size_t> rowRuns_;
    plat::Rect lifted_;  // where it lay when lifted
    plat::Rect bounds_;  // where it lies now
};

}  // namespace puzzle
