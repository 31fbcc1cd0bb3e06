#include "GroupSprite.h"

#include <algorithm>
#include <cstring>

#include "Piece.h"

using plat::Bitmap;
using plat::Color;
using plat::Rect;

namespace puzzle {

namespace {

constexpr Color kRgbBits = 0x00FFFFFFu;

// Makes `b` at least w x h, keeping it when it is.
void Ensure(Bitmap& b, int w, int h) {
    if (b.Width() < w || b.Height() < h) b.SetSize(std::max(w, b.Width()), std::max(h, b.Height()));
}

}  // namespace

void GroupSprite::Lift(Bitmap& board, std::span<TPiece* const> members, const Rect& bounds) {
    const int w = bounds.Width(), h = bounds.Height();
    Ensure(mask_, w, h);
    Ensure(image_, w, h);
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
    // Off the board top-most first, so each gives back what lay beneath it; that is kept.
    for (auto it = members.rbegin(); it != members.rend(); ++it) (*it)->Erase();
    if (beneath_.Width() != board.Width() || beneath_.Height() != board.Height()) beneath_ = Bitmap(board.Width(), board.Height());
    beneath_.Copy(board.Bounds(), board, 0, 0, plat::RasterOp::SrcCopy);
    board_ = &board;
    lifted_ = bounds_ = bounds;
    board.Copy(bounds, mask_, 0, 0, plat::RasterOp::SrcAnd);
    board.Copy(bounds, image_, 0, 0, plat::RasterOp::SrcPaint);

    runs_.clear();
    rowRuns_.assign(1, 0);
    for (int y = 0; y < h; ++y) {
        const Color* m = mask_.Row(y);
        for (int x = 0; x < w;) {
            if ((m[x] & kRgbBits) != 0) {
                ++x;
                continue;
            }
            const int begin = x;
            while (x < w && (m[x] & kRgbBits) == 0) ++x;
            runs_.emplace_back(begin, x);
        }
        rowRuns_.push_back(runs_.size());
    }
}

void GroupSprite::MoveBy(int dx, int dy, const Rect& changed, Bitmap& shown, plat::Point shownAt) {
    bounds_ = bounds_.Offset(dx, dy);
    Rect c;
    if (!plat::IntersectRect(changed, board_->Bounds(), &c)) return;
    // Copies the board beneath over [from, to) of row y; composes the sprite over it on
    // [from, to) where it covers only part of a pixel's neighbourhood, copies it where solid.
    const auto beneath = [&](Color* out, const Color* under, int from, int to) {
        if (to > from) std::memcpy(out + from, under + from, size_t(to - from) * sizeof(Color));
    };
    for (int y = c.top; y < c.bottom; ++y) {
        const Color* under = beneath_.Row(y);
        Color* out = shown.Row(shownAt.y + y) + shownAt.x;
        if (y < bounds_.top || y >= bounds_.bottom) {
            beneath(out, under, c.left, c.right);
            continue;
        }
        const int sy = y - bounds_.top;
        const Color* mk = mask_.Row(sy) - bounds_.left;  // indexed by board column
        const Color* ig = image_.Row(sy) - bounds_.left;
        const int from = std::max(c.left, bounds_.left), to = std::min(c.right, bounds_.right);
        beneath(out, under, c.left, from);
        int x = from;
        for (size_t k = rowRuns_[size_t(sy)]; k < rowRuns_[size_t(sy) + 1] && x < to; ++k) {
            const int begin = std::max(runs_[k].first + bounds_.left, x), end = std::min(runs_[k].second + bounds_.left, to);
            if (end <= begin) continue;
            for (; x < begin; ++x) out[x] = (under[x] & mk[x]) | ig[x];
            std::memcpy(out + begin, ig + begin, size_t(end - begin) * sizeof(Color));
            x = end;
        }
        for (; x < to; ++x) out[x] = (under[x] & mk[x]) | ig[x];
        beneath(out, under, std::max(to, c.left), c.right);
    }
}

plat::Point GroupSprite::PutDown() {
    // The work board still shows the group where it was lifted.
    Rect c;
    if (plat::IntersectRect(lifted_, board_->Bounds(), &c))
        board_->Copy(c, beneath_, c.left, c.top, plat::RasterOp::SrcCopy);
    board_ = nullptr;
    return {bounds_.left - lifted_.left, bounds_.top - lifted_.top};
}

}  // namespace puzzle
