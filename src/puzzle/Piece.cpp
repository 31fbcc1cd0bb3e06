#include "Piece.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>

#include "Outlines.h"
#include "PieceGroups.h"
#include "platform_core/Random.h"
#include "platform_core/Services.h"

using plat::Bitmap;
using plat::Color;
using plat::Point;
using plat::Rect;
using namespace puzzle;

TPiece* TPiece::first_ = nullptr;
TPiece* TPiece::last_ = nullptr;
Bitmap* TPiece::boardCanvas_ = nullptr;
int TPiece::boardWidth_ = 0;
int TPiece::boardHeight_ = 0;
int TPiece::pictureLeft_ = 0;
int TPiece::pictureTop_ = 0;

namespace {

constexpr Color kRgbBits = 0x00FFFFFFu;

// Row-addressed view of a bitmap's pixels; Bitmap::Row() re-checks sharing on every call,
// which the per-pixel loops below cannot afford.
struct Pixels {
    Color* base;
    qsizetype stride;  // in pixels
    explicit Pixels(Bitmap& b)
        : base(reinterpret_cast<Color*>(b.Image().bits())),
          stride(b.Image().bytesPerLine() / qsizetype(sizeof(Color))) {}
    Color* At(int x, int y) const { return base + y * stride + x; }
};

}  // namespace

TPiece::TPiece(const Point* outline, int pointCount, const Bitmap& picture, PixelArena& arena)
    : points_(arena.AllocatePoints(pointCount)), picture_(picture), pointCount_(pointCount) {
    std::copy_n(outline, pointCount, points_);
    // The outline never changes, and with it the size: the bitmaps are made once, here.
    const Rect box = OutlineBox();
    mask_ = arena.Allocate(box.Width(), box.Height());
    image_ = arena.Allocate(box.Width(), box.Height());
    background_ = arena.Allocate(box.Width(), box.Height());
    MakeBitmaps(true);
    x_ = homeX_;
    y_ = homeY_;
    // Linked only once whole: should memory run out above, no half-built piece is left in
    // the class-wide list.
    Append();
}

TPiece::~TPiece() { Unlink(); }

void TPiece::SetBoard(Bitmap* canvas, int boardWidth, int boardHeight, int pictureLeft, int pictureTop) {
    boardCanvas_ = canvas;
    boardWidth_ = boardWidth;
    boardHeight_ = boardHeight;
    pictureLeft_ = pictureLeft;
    pictureTop_ = pictureTop;
}

bool TPiece::AllFixed() {
    for (TPiece* p = first_; p; p = p->next_)
        if (p->loose_) return false;
    return true;
}

TPiece* TPiece::PieceAt(int x, int y) {
    for (TPiece* p = last_; p; p = p->prev_) {
        if (p->loose_ && p->Bounds().Contains(x, y) && (p->mask_.Pixel(x - p->x_, y - p->y_) & kRgbBits) == 0)
            return p;
    }
    return nullptr;
}

Rect TPiece::OutlineBox() const {
    Rect box{points_[0].x, points_[0].y, points_[0].x, points_[0].y};
    for (const Point& p : std::span(points_, size_t(pointCount_))) {
        box.left = std::min(box.left, p.x);
        box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y);
        box.bottom = std::max(box.bottom, p.y);
    }
    ++box.right;  // exclusive
    ++box.bottom;
    return box;
}

void TPiece::MakeBitmaps(bool withOutline) { MakeBitmapsLined(withOutline ? kAllSides : 0); }

void TPiece::MakeBitmapsLined(unsigned sides) {
    const int n = PointCount();
    const Rect box = OutlineBox();
    const int minX = box.left, minY = box.top, w = box.Width(), h = box.Height();
    width_ = w;
    height_ = h;

    std::array<Point, kSlotPoints> shifted;
    for (int i = 1; i < n; ++i) shifted[size_t(i - 1)] = {points_[i].x - minX, points_[i].y - minY};

    mask_.Fill(plat::kWhite);
    mask_.Polygon(shifted.data(), n - 1, plat::kBlack, plat::kBlack);
    // A cell of zero width and height gives an outline that is a single point, which the
    // polygon leaves empty. The piece still covers that pixel, so it can be seen, picked up
    // and fixed like any other, and the game can be finished.
    mask_.SetPixel(shifted[0].x, shifted[0].y, plat::kBlack);

    // Image = inverted mask (white inside, black outside) AND the picture's rectangle. An
    // outline's last column and row lie on the far side of its cell (x1 = x0 + cw), one pixel
    // beyond the picture where the cells fill it: there the picture's nearest pixel shows, so a
    // fixed piece leaves no white line along the picture's edge.
    Pixels m(mask_), im(image_);
    for (int y = 0; y < h; ++y) {
        const Color* src = m.At(0, y);
        Color* dst = im.At(0, y);
        for (int x = 0; x < w; ++x) dst[x] = src[x] ^ kRgbBits;
    }
    if (!picture_.IsEmpty()) {
        const int pw = picture_.Width(), ph = picture_.Height();
        const int inFrom = std::clamp(-minX, 0, w), inTo = std::clamp(pw - minX, inFrom, w);  // columns inside
        for (int y = 0; y < h; ++y) {
            const Color* row = picture_.Row(std::clamp(minY + y, 0, ph - 1));
            Color* dst = im.At(0, y);
            for (int x = 0; x < inFrom; ++x) dst[x] &= row[0];
            for (int x = inFrom; x < inTo; ++x) dst[x] &= row[minX + x];
            for (int x = inTo; x < w; ++x) dst[x] &= row[pw - 1];
        }
    }
    if (sides == kAllSides) {
        image_.Polyline(shifted.data(), n - 1, plat::kBlack);
    } else {
        // Each side runs over a quarter of the polygon's points, in the order of puzzle::Side;
        // its corner at the end is drawn too, as the closed line draws it.
        const int q = (n - 2) / 4;
        for (Side side : kSides) {
            if (!(sides & SideBit(side))) continue;
            const Point* first = shifted.data() + int(side) * q;
            image_.Polyline(first, q + 1, plat::kBlack);
            image_.SetPixel(first[q].x, first[q].y, plat::kBlack);
        }
    }

    homeX_ = minX + pictureLeft_;
    homeY_ = minY + pictureTop_;
    linedSides_ = sides;
}

void TPiece::ComposeAt(int originX, int originY, const Rect& r) {
    Rect c;
    if (!boardCanvas_) return;
    if (!plat::IntersectRect(r, Rect::FromSize(originX, originY, width_, height_), &c)) return;
    if (!plat::IntersectRect(c, boardCanvas_->Bounds(), &c)) return;
    Pixels board(*boardCanvas_), bg(background_), m(mask_), im(image_);
    const int w = c.Width();
    for (int y = c.top; y < c.bottom; ++y) {
        Color* b = board.At(c.left, y);
        Color* s = bg.At(c.left - originX, y - originY);
        const Color* mk = m.At(c.left - originX, y - originY);
        const Color* ig = im.At(c.left - originX, y - originY);
        std::memcpy(s, b, size_t(w) * sizeof(Color));
        for (int x = 0; x < w; ++x) b[x] = (b[x] & mk[x]) | ig[x];
    }
}

void TPiece::RestoreWithin(const Rect& r) {
    Rect c;
    if (!boardCanvas_ || !plat::IntersectRect(r, Bounds(), &c)) return;
    boardCanvas_->Copy(c, background_, c.left - x_, c.top - y_, plat::RasterOp::SrcCopy);
}

void TPiece::Draw() {
    ComposeAt(x_, y_, Bounds());
    drawn_ = true;
}

void TPiece::DrawAtHome() {
    ComposeAt(homeX_, homeY_, Rect::FromSize(homeX_, homeY_, width_, height_));
    drawn_ = true;
}

void TPiece::Erase() {
    if (!drawn_) return;
    RestoreWithin(Bounds());
    drawn_ = false;
}

Rect TPiece::MoveBy(int dx, int dy) {
    const Rect changed = MoveChange(Bounds(), dx, dy);
    const Point step = DragStep(Bounds(), dx, dy);
    Erase();
    x_ += step.x;
    y_ += step.y;
    Draw();
    return changed;
}

void TPiece::RecomposeUpward(TPiece* from, const Rect& r) {
    for (TPiece* p = from; p; p = p->next_) {
        Rect i;
        if (plat::IntersectRect(r, p->Bounds(), &i)) p->ComposeAt(p->x_, p->y_, i);
    }
}

Rect TPiece::BringToFront() {
    Erase();
    const Rect r = Bounds();
    RecomposeUpward(next_, r);
    Draw();
    if (this != last_) {
        Unlink();
        Append();
    }
    return r;
}

Rect TPiece::SendToBack() {
    Erase();
    const Rect r = Bounds();
    // Peel the lower pieces off inside r, top-most first, down to the bare board.
    for (TPiece* p = prev_; p; p = p->prev_) {
        Rect i;
        if (plat::IntersectRect(r, p->Bounds(), &i)) p->RestoreWithin(i);
    }
    Draw();
    if (this != first_) {
        Unlink();
        Prepend();
    }
    RecomposeUpward(next_, r);
    return r;
}

Rect TPiece::Drop() {
    if (NearHome()) {
        plat::SoundService::Get().Play("DROPFIX");
        return SnapHome();
    }
    plat::SoundService::Get().Play("DROP");
    return Bounds();
}

bool TPiece::NearHome() const { return WithinSnap({x_ - homeX_, y_ - homeY_}, {0, 0}); }

Rect TPiece::SnapHome() {
    Erase();
    MakeBitmaps(false);  // a fixed piece shows no edge line
    Draw();
    const Rect changed = MoveBy(homeX_ - x_, homeY_ - y_);
    SendToBack();
    loose_ = false;
    return changed;
}

void TPiece::PlaceAt(int x, int y) {
    x_ = x;
    y_ = y;
}

void TPiece::Scatter() {
    x_ = plat::Random(boardWidth_ - width_);
    y_ = plat::Random(boardHeight_ - height_);
    // Drawn again only when they lack a line: a board just built has every line already.
    if (linedSides_ != kAllSides) MakeBitmaps(true);
    loose_ = true;
}

void TPiece::Unlink() {
    if (prev_) prev_->next_ = next_;
    else if (first_ == this) first_ = next_;
    if (next_) next_->prev_ = prev_;
    else if (last_ == this) last_ = prev_;
    prev_ = next_ = nullptr;
}

void TPiece::Append() {
    prev_ = last_;
    next_ = nullptr;
    if (last_) last_->next_ = this;
    else first_ = this;
    last_ = this;
}

void TPiece::Prepend() {
    prev_ = nullptr;
    next_ = first_;
    if (first_) first_->prev_ = this;
    else last_ = this;
    first_ = this;
}
