#include "GroupSprite.h"

#include <algorithm>
#include <cstring>

#include "Piece.h"

using plat::Bitmap;
using plat::Color;
using plat::Rect;

namespace puzzle {

namespace {

// Makes `b` at least w x h, keeping it when it is.
void Ensure(Bitmap& b, int w, int h) {
    if (b.Width() < w || b.Height() < h) b.SetSize(std::max(w, b.Width()), std::max(h, b.Height()));
}

}  // namespace

void GroupSprite::Lift(Bitmap& board, std::span<TPiece* const> members, const Rect& bounds) {
    const int w = bounds.Width(), h = bounds.Height();
    Ensure(mask_, w, h);
    Ensure(image_, w, h);
    Ensure(background_, w, h);
    // What the members show, composed as the board composes them: each ANDs its mask and ORs
    // its image over those below it.
    mask_.FillRect(Rect{0, 0, w, h}, plat::kWhite);
    image_.FillRect(Rect{0, 0, w, h}, plat::kBlack);
    for (TPiece* p : members) {
        const Rect at = p->Bounds().Offset(-bounds.left, -bounds.top);
        mask_.Copy(at, p->Mask(), 0, 0, plat::RasterOp::SrcAnd);
        image_.Copy(at, p->Mask(), 0, 0, plat::RasterOp::SrcAnd);
        image_.Copy(at, p->Image(), 0, 0, plat::RasterOp::SrcPaint);
    }
    // Off the board top-most first, so each gives back what lay beneath it.
    for (auto it = members.rbegin(); it != members.rend(); ++it) (*it)->Erase();
    board_ = &board;
    lifted_ = bounds_ = bounds;
    Draw();
}

void GroupSprite::MoveBy(int dx, int dy) {
    Erase();
    bounds_ = bounds_.Offset(dx, dy);
    Draw();
}

plat::Point GroupSprite::PutDown() {
    Erase();
    board_ = nullptr;
    return {bounds_.left - lifted_.left, bounds_.top - lifted_.top};
}

// Saves the board beneath and composes the sprite onto it, in one pass per row.
void GroupSprite::Draw() {
    Rect c;
    if (!plat::IntersectRect(bounds_, board_->Bounds(), &c)) return;
    const int w = c.Width();
    const int sx = c.left - bounds_.left;
    for (int y = c.top; y < c.bottom; ++y) {
        const int sy = y - bounds_.top;
        Color* b = board_->Row(y) + c.left;
        const Color* mk = mask_.Row(sy) + sx;
        const Color* ig = image_.Row(sy) + sx;
        std::memcpy(background_.Row(sy) + sx, b, size_t(w) * sizeof(Color));
        for (int x = 0; x < w; ++x) b[x] = (b[x] & mk[x]) | ig[x];
    }
}

void GroupSprite::Erase() {
    Rect c;
    if (!plat::IntersectRect(bounds_, board_->Bounds(), &c)) return;
    board_->Copy(c, background_, c.left - bounds_.left, c.top - bounds_.top, plat::RasterOp::SrcCopy);
}

}  // namespace puzzle
