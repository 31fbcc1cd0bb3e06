#include "platform_core/Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The alpha byte every pixel carries.
constexpr Color kAlpha = 0xFF000000u;

QImage MakeBlack(int width, int height) {
    if (width <= 0 || height <= 0) return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull()) image.fill(kBlack);  // a failed allocation leaves a null image
    return image;
}

// Source and destination areas of a copy after clipping on both sides. Empty when nothing
// of the destination rectangle has a source pixel inside the bitmaps.
struct CopyArea {
    Rect dst;
    int srcLeft = 0;
    int srcTop = 0;
};

bool ClipCopy(const Rect& dst, int dstW, int dstH, int srcX, int srcY, int srcW, int srcH,
              CopyArea* out) {
    // 64-bit so that rectangles and offsets near the int limits cannot overflow.
    const int64_t ox = int64_t(srcX) - dst.left;  // source x = dest x + ox
    const int64_t oy = int64_t(srcY) - dst.top;
    int64_t l = std::max<int64_t>({dst.left, 0, -ox});
    int64_t t = std::max<int64_t>({dst.top, 0, -oy});
    int64_t r = std::min<int64_t>({dst.right, dstW, srcW - ox});
    int64_t b = std::min<int64_t>({dst.bottom, dstH, srcH - oy});
    if (r <= l || b <= t) return false;
    out->dst = Rect{int(l), int(t), int(r), int(b)};
    out->srcLeft = int(l + ox);
    out->srcTop = int(t + oy);
    return true;
}

// The dst rectangle clipped to the bitmap; false when nothing is left.
bool ClipToBounds(const Rect& r, int w, int h, Rect* out) {
    return IntersectRect(r, Rect{0, 0, w, h}, out);
}

// Floor division for a positive divisor.
int64_t FloorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    if ((n % d != 0) && (n < 0)) --q;
    return q;
}

// Crossings of one polygon with the pixel rows, as (row, first pixel at or right of the
// crossing). A pixel belongs to a span when its centre lies at or right of the crossing that
// opens the span and left of the one that closes it (the top-left rule on ties), so two
// polygons sharing an edge split the pixels along it exactly.
//
// Each edge is oriented downward before the crossing is computed, so an edge and its reverse
// yield the same crossings bit for bit. Rows are half-open on the edge ([y0, y1) in centre
// terms), which keeps the number of crossings on every row even for a closed polygon.
void CollectCrossings(const Point* pts, int n, int width, int height,
                      std::vector<std::pair<int, int>>* out) {
    for (int i = 0; i < n; ++i) {
        Point a = pts[i];
        Point b = pts[(i + 1) % n];
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        const int first = std::max<int>(a.y, 0);
        const int last = std::min<int>(b.y, height);  // exclusive
        const int64_t dy = int64_t(b.y) - a.y;
        const int64_t dx = int64_t(b.x) - a.x;
        for (int y = first; y < last; ++y) {
            // crossing x = a.x + (y + 0.5 - a.y) * dx / dy; the boundary pixel is the first
            // whose centre x + 0.5 >= crossing: ceil(crossing - 0.5), exactly in integers.
            const int64_t num = 2 * int64_t(a.x) * dy + (2 * (int64_t(y) - a.y) + 1) * dx - dy;
            const int64_t den = 2 * dy;
            int64_t px = -FloorDiv(-num, den);  // ceil(num / den)
            px = std::clamp<int64_t>(px, 0, width);      // monotone, so span order survives
            out->emplace_back(y, int(px));
        }
    }
}

// Whether every product of CollectCrossings stays below 2^62.
bool WithinCrossingRange(const Point* pts, int n) {
    constexpr int32_t kLimit = 1 << 28;
    for (int i = 0; i < n; ++i) {
        if (std::abs(int64_t(pts[i].x)) >= kLimit || std::abs(int64_t(pts[i].y)) >= kLimit) return false;
    }
    return true;
}

}  // namespace

Bitmap::Bitmap(int width, int height) : image_(MakeBlack(width, height)) {}

Bitmap::Bitmap(QImage image) {
    if (image.isNull()) return;
    if (image.format() == QImage::Format_RGB32) {
        image_ = std::move(image);
        return;
    }
    image_ = image.convertToFormat(QImage::Format_RGB32);
    // Conversions from formats with alpha may leave the alpha byte unset; RGB32 requires 0xFF.
    for (int y = 0; y < image_.height(); ++y) {
        Color* row = Row(y);
        for (int x = 0; x < image_.width(); ++x) row[x] |= kAlpha;
    }
}

void Bitmap::SetSize(int width, int height) { image_ = MakeBlack(width, height); }

Color Bitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    return Row(y)[x];
}

void Bitmap::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    Row(y)[x] = c;
}

void Bitmap::Fill(Color c) {
    if (!IsEmpty()) image_.fill(c);
}

void Bitmap::FillRect(const Rect& r, Color c) {
    Rect cr;
    if (!ClipToBounds(r, Width(), Height(), &cr)) return;
    for (int y = cr.top; y < cr.bottom; ++y) std::fill_n(Row(y) + cr.left, cr.Width(), c);
}

void Bitmap::FrameRect(const Rect& r, Color c) {
    if (r.IsEmpty()) return;
    FillRect(Rect{r.left, r.top, r.right, r.top + 1}, c);
    FillRect(Rect{r.left, r.bottom - 1, r.right, r.bottom}, c);
    FillRect(Rect{r.left, r.top, r.left + 1, r.bottom}, c);
    FillRect(Rect{r.right - 1, r.top, r.right, r.bottom}, c);
}

void Bitmap::Copy(const Rect& dst, const Bitmap& src, int srcX, int srcY, RasterOp op) {
    CopyArea area;
    if (!ClipCopy(dst, Width(), Height(), srcX, srcY, src.Width(), src.Height(), &area)) return;
    if (&src == this) {
        // Overlapping areas of one bitmap: read from a snapshot of the source area.
        Bitmap snapshot(image_.copy(area.srcLeft, area.srcTop, area.dst.Width(), area.dst.Height()));
        Copy(area.dst, snapshot, 0, 0, op);
        return;
    }
    const int w = area.dst.Width();
    const qsizetype dstStride = image_.bytesPerLine() / qsizetype(sizeof(Color));
    const qsizetype srcStride = src.image_.bytesPerLine() / qsizetype(sizeof(Color));
    Color* d = reinterpret_cast<Color*>(image_.bits()) + area.dst.top * dstStride + area.dst.left;
    const Color* s =
        reinterpret_cast<const Color*>(src.image_.constBits()) + area.srcTop * srcStride + area.srcLeft;
    for (int y = area.dst.top; y < area.dst.bottom; ++y, d += dstStride, s += srcStride) {
        switch (op) {
            case RasterOp::SrcCopy:
                std::memcpy(d, s, size_t(w) * sizeof(Color));
                break;
            case RasterOp::SrcAnd:
                for (int x = 0; x < w; ++x) d[x] &= s[x];
                break;
            case RasterOp::SrcPaint:
                for (int x = 0; x < w; ++x) d[x] |= s[x];
                break;
        }
    }
}

void Bitmap::Polygon(const Point* pts, int n, Color brush, Color pen) {
    if (pts == nullptr || n < 2 || IsEmpty()) return;
    FillPolygon(pts, n, brush);
    Polyline(pts, n, pen);
    // The closing side back to the first point.
    const Point closing[2] = {pts[n - 1], pts[0]};
    Polyline(closing, 2, pen);
}

void Bitmap::FillPolygon(const Point* pts, int n, Color brush) {
    if (pts == nullptr || n < 3 || IsEmpty() || !WithinCrossingRange(pts, n)) return;
    std::vector<std::pair<int, int>> crossings;
    crossings.reserve(size_t(n) * 8);
    CollectCrossings(pts, n, Width(), Height(), &crossings);
    std::sort(crossings.begin(), crossings.end());
    // Alternate fill: pairs of crossings on one row bound the spans.
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
        const int y = crossings[i].first;
        const int from = crossings[i].second;
        const int to = crossings[i + 1].second;
        if (to > from) std::fill_n(Row(y) + from, to - from, brush);
    }
}

void Bitmap::Polyline(const Point* pts, int n, Color pen) {
    if (pts == nullptr || n < 2 || IsEmpty()) return;
    const int64_t w = Width();
    const int64_t h = Height();
    Color* base = reinterpret_cast<Color*>(image_.bits());
    const int64_t stride = image_.bytesPerLine() / int64_t(sizeof(Color));
    for (int k = 0; k + 1 < n; ++k) {
        const int64_t x0 = pts[k].x, y0 = pts[k].y;
        const int64_t dx = int64_t(pts[k + 1].x) - x0;
        const int64_t dy = int64_t(pts[k + 1].y) - y0;
        const int64_t adx = std::abs(dx), ady = std::abs(dy);
        const int64_t steps = std::max(adx, ady);  // pixels drawn: the end point is left out
        if (steps == 0) continue;
        const bool xMajor = adx >= ady;
        const int64_t sMajor = (xMajor ? dx : dy) < 0 ? -1 : 1;
        const int64_t sMinor = (xMajor ? dy : dx) < 0 ? -1 : 1;
        const int64_t major0 = xMajor ? x0 : y0;
        const int64_t minor0 = xMajor ? y0 : x0;
        const int64_t minorDelta = xMajor ? ady : adx;
        const int64_t majorLimit = xMajor ? w : h;
        const int64_t minorLimit = xMajor ? h : w;
        // Step i lies at major0 + sMajor*i and minor0 + sMinor*floor((2*i*minorDelta + steps - 1) /
        // (2*steps)): the minor offset rounded to nearest, halves toward the start point, as the
        // classic integer line does. Clip the steps to those whose
        // major coordinate is inside, so a line far outside costs nothing.
        int64_t iFrom, iTo;  // [iFrom, iTo)
        if (sMajor > 0) {
            iFrom = -major0;
            iTo = majorLimit - major0;
        } else {
            iFrom = major0 - majorLimit + 1;
            iTo = major0 + 1;
        }
        iFrom = std::max<int64_t>(iFrom, 0);
        iTo = std::min<int64_t>(iTo, steps);
        if (iFrom >= iTo) continue;
        const int64_t den = 2 * steps;
        const __int128 num0 = __int128(2) * iFrom * minorDelta + steps - 1;
        int64_t q = int64_t(num0 / den);
        int64_t rem = int64_t(num0 % den);
        for (int64_t i = iFrom; i < iTo; ++i) {
            const int64_t major = major0 + sMajor * i;
            const int64_t minor = minor0 + sMinor * q;
            if (minor >= 0 && minor < minorLimit) {
                if (xMajor)
                    base[minor * stride + major] = pen;
                else
                    base[major * stride + minor] = pen;
            } else if ((sMinor > 0 && minor >= minorLimit) || (sMinor < 0 && minor < 0)) {
                break;  // left the bitmap for good
            }
            rem += 2 * minorDelta;
            if (rem >= den) {
                rem -= den;
                ++q;
            }
        }
    }
}

}  // namespace plat
