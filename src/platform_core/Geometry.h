#pragma once
#include <algorithm>
#include <cstdint>

namespace plat {

// Integer pixel point; y grows downward.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Rectangle with right and bottom exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    friend bool operator==(const Rect&, const Rect&) = default;

    static Rect FromSize(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }
};

// The hover rule of the images that light up under the pointer (the game's menu, the
// promotional screen's links): strict on all four sides, so the image's leftmost column and
// top row are outside.
constexpr bool HoverHit(int left, int top, int width, int height, int x, int y) {
    return left < x && x < left + width && top < y && y < top + height;
}

// Where a span of `inner` pixels starts when centred in `outer` (truncating division, so an
// outer span smaller than the inner gives a negative start).
constexpr int Centred(int outer, int inner) { return (outer - inner) / 2; }

// Intersection of two rectangles; false (and an empty result) when they do not overlap.
inline bool IntersectRect(const Rect& a, const Rect& b, Rect* out) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) {
        if (out) *out = Rect{};
        return false;
    }
    if (out) *out = r;
    return true;
}

// The smallest rectangle holding both; an empty one adds nothing.
inline Rect UnionRect(const Rect& a, const Rect& b) {
    if (a.IsEmpty()) return b;
    if (b.IsEmpty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace plat
