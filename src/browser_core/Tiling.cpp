#include "browser_core/Tiling.h"

#include <QPainter>

using plat::Bitmap;
using plat::Rect;
using plat::RasterOp;

namespace browser {

void BitmapTileTarget::CopyTile(const Rect& dst, const Bitmap& tile, int srcX, int srcY) {
    bitmap_.Copy(dst, tile, srcX, srcY, RasterOp::SrcCopy);
}

void PainterTileTarget::CopyTile(const Rect& dst, const Bitmap& tile, int srcX, int srcY) {
    Rect clipped;
    if (!plat::IntersectRect(dst, Rect{0, 0, width_, height_}, &clipped)) return;
    srcX += clipped.left - dst.left;
    srcY += clipped.top - dst.top;
    const QImage& image = tile.Image();
    if (srcX < 0 || srcY < 0 || srcX + clipped.Width() > image.width() ||
        srcY + clipped.Height() > image.height())
        return;
    // A view of the tile's pixels without a copy: an unscaled, untransformed RGB32 image takes
    // the painter's plain blit.
    const QImage part(image.constScanLine(srcY) + srcX * 4, clipped.Width(), clipped.Height(),
                      image.bytesPerLine(), QImage::Format_RGB32);
    painter_.drawImage(QPoint(clipped.left, clipped.top), part);
}

namespace {

// ShiftedTile pixel (i, j) becomes Texture pixel ((i + ox) mod W, (j + oy) mod H): the texture
// is cut at (ox, oy) and its quarters swapped, one block copy per non-empty quarter.
void BuildShiftedTile(const Bitmap& texture, Bitmap& tile, int ox, int oy) {
    const int W = texture.Width();
    const int H = texture.Height();
    auto copy = [&](Rect src, Rect dst) { tile.Copy(dst, texture, src.left, src.top, RasterOp::SrcCopy); };
    if (ox != 0 && oy != 0) {
        copy({ox, oy, W, H}, {0, 0, W - ox, H - oy});
        copy({0, 0, ox, oy}, {W - ox, H - oy, W, H});
        copy({0, oy, ox, H}, {W - ox, 0, W, H - oy});
        copy({ox, 0, W, oy}, {0, H - oy, W - ox, H});
    } else if (ox != 0) {
        copy({ox, 0, W, H}, {0, 0, W - ox, H});
        copy({0, 0, ox, H}, {W - ox, 0, W, H});
    } else if (oy != 0) {
        copy({0, oy, W, H}, {0, 0, W, H - oy});
        copy({0, 0, W, oy}, {0, H - oy, W, H});
    } else {
        copy({0, 0, W, H}, {0, 0, W, H});
    }
}

}  // namespace

void TileArea(TileTarget& target, const Bitmap& texture, Bitmap& shiftedTile, int x, int y, int w,
              int h) {
    const int W = texture.Width();
    const int H = texture.Height();
    if (W <= 0 || H <= 0 || w <= 0 || h <= 0) return;
    if (shiftedTile.Width() != W || shiftedTile.Height() != H) shiftedTile.SetSize(W, H);

    // Floor remainders keep the grid anchored at the origin should x or y ever be negative.
    const int ox = ((x % W) + W) % W;
    const int oy = ((y % H) + H) % H;
    const int nx = w / W, rw = w % W;
    const int ny = h / H, rh = h % H;
    BuildShiftedTile(texture, shiftedTile, ox, oy);

    int X = x;
    for (int i = 0; i < nx; ++i) {
        int Y = y;
        for (int j = 0; j < ny; ++j) {
            target.CopyTile(Rect{X, Y, X + W, Y + H}, shiftedTile, 0, 0);
            Y += H;
        }
        if (rh > 0) target.CopyTile(Rect{X, Y, X + W, Y + rh}, shiftedTile, 0, 0);
        X += W;
    }
    if (rw > 0) {
        int Y = y;
        for (int j = 0; j < ny; ++j) {
            target.CopyTile(Rect{X, Y, X + rw, Y + H}, shiftedTile, 0, 0);
            Y += H;
        }
        if (rh > 0) target.CopyTile(Rect{X, Y, X + rw, Y + rh}, shiftedTile, 0, 0);
    }
}

void TileBackground(TileTarget& target, const Bitmap& texture, Bitmap& shiftedTile,
                     const BackgroundState& s) {
    if (!s.pictureReady) return;
    auto tile = [&](int x, int y, int w, int h) { TileArea(target, texture, shiftedTile, x, y, w, h); };
    if (!s.pictureCovers) {
        tile(0, 0, s.paintBoxWidth, s.paintBoxHeight);
        return;
    }
    // The strips run to the paint box's far edges and overlap in the corners, where they lay
    // down the same texture pixels.
    const PictureLayout& p = s.picture;
    if (p.SpareHeight > 0) tile(0, p.ShownTop + p.height, s.paintBoxWidth, s.paintBoxHeight);
    if (p.SpareWidth > 0) tile(p.ShownLeft + p.width, 0, s.paintBoxWidth, s.paintBoxHeight);
    if (p.SpareWidth > 0) tile(0, 0, p.ShownLeft, s.paintBoxHeight);
    if (p.SpareHeight > 0) tile(0, 0, s.paintBoxWidth, p.ShownTop);
}

}  // namespace browser
