#pragma once
#include <QImage>
#include <cstdint>

#include "platform_core/Geometry.h"

namespace plat {

// 0xAARRGGBB; the alpha byte is always 0xFF so the data is a valid QImage::Format_RGB32.
using Color = uint32_t;
constexpr Color Rgb(int r, int g, int b) {
    return 0xFF000000u | (uint32_t(r & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(b & 0xFF);
}
constexpr Color kBlack = Rgb(0, 0, 0);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kSilver = Rgb(192, 192, 192);

// The standard raster operations of a rectangle copy that the pieces are drawn with.
enum class RasterOp {
    SrcCopy,   // dst = src
    SrcAnd,    // dst = dst AND src
    SrcPaint,  // dst = dst OR src
};

// 32-bit off-screen raster over a QImage (Format_RGB32), with the classic GDI drawing
// conventions the engine and the windows rely on. All operations clip silently: to the
// destination, and for copies also to the source; coordinates may be negative.
class Bitmap {
public:
    Bitmap() = default;
    Bitmap(int width, int height);  // filled black
    explicit Bitmap(QImage image);  // converted to Format_RGB32

    // Resizes; the contents become black.
    void SetSize(int width, int height);
    int Width() const { return image_.width(); }
    int Height() const { return image_.height(); }
    bool IsEmpty() const { return image_.isNull() || Width() == 0 || Height() == 0; }
    Rect Bounds() const { return {0, 0, Width(), Height()}; }

    // Pixel read; a point outside the bitmap reads as 0 (not a valid colour: alpha 0).
    Color Pixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);
    Color* Row(int y) { return reinterpret_cast<Color*>(image_.scanLine(y)); }
    const Color* Row(int y) const { return reinterpret_cast<const Color*>(image_.constScanLine(y)); }

    void Fill(Color c);
    void FillRect(const Rect& r, Color c);
    // A one-pixel frame inside r: its first and last columns and rows.
    void FrameRect(const Rect& r, Color c);

    // BitBlt: the destination rectangle dst receives src's pixels starting at (srcX, srcY),
    // combined by op. Pixels whose source lies outside src are left unchanged.
    void Copy(const Rect& dst, const Bitmap& src, int srcX, int srcY, RasterOp op);

    // Filled polygon through pts[0..n-1] (closed implicitly) in the brush colour, then a
    // 1-pixel pen along the outline, so the outline's own pixels belong to the inside.
    void Polygon(const Point* pts, int n, Color brush, Color pen);
    // The fill of Polygon alone (alternate rule; a pixel is inside when its centre is, ties
    // going to the left and top edges), so polygons sharing an edge split its pixels exactly.
    // Points lie within 2^28 of the origin (pieces' outlines lie within their bitmaps); a
    // polygon reaching beyond is not filled.
    void FillPolygon(const Point* pts, int n, Color brush);
    // Lines pts[0]->pts[1]->...->pts[n-1]; each line excludes its end point; zero-length
    // segments draw nothing.
    void Polyline(const Point* pts, int n, Color pen);

    QImage& Image() { return image_; }
    const QImage& Image() const { return image_; }

private:
    QImage image_;
};

}  // namespace plat
