#pragma once
// The paper-texture background of the picture view: the texture is repeated in tiles whose
// grid is anchored at the paint box's origin, so separately painted strips join without seams.
// Every painted pixel (X, Y) shows texture pixel (X mod W, Y mod H), whichever strip painted it.
#include "browser_core/BrowserGeometry.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Geometry.h"

class QPainter;

namespace browser {

// Where the tiles go. Coordinates are the paint box's; whatever falls outside the target is
// clipped away.
class TileTarget {
public:
    virtual ~TileTarget() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Source copy of tile's pixels starting at (srcX, srcY) into dst; dst never exceeds the
    // tile's size.
    virtual void CopyTile(const plat::Rect& dst, const plat::Bitmap& tile, int srcX, int srcY) = 0;
};

// Tiles into an off-screen bitmap.
class BitmapTileTarget : public TileTarget {
public:
    explicit BitmapTileTarget(plat::Bitmap& bitmap) : bitmap_(bitmap) {}
    int Width() const override { return bitmap_.Width(); }
    int Height() const override { return bitmap_.Height(); }
    void CopyTile(const plat::Rect& dst, const plat::Bitmap& tile, int srcX, int srcY) override;

private:
    plat::Bitmap& bitmap_;
};

// Tiles through a painter (a widget's paint event); width and height are the paint box's.
class PainterTileTarget : public TileTarget {
public:
    PainterTileTarget(QPainter& painter, int width, int height)
        : painter_(painter), width_(width), height_(height) {}
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void CopyTile(const plat::Rect& dst, const plat::Bitmap& tile, int srcX, int srcY) override;

private:
    QPainter& painter_;
    int width_;
    int height_;
};

// Paints texture into the area (x, y, x + w, y + h) of target. shiftedTile is scratch of the
// texture's size, rebuilt here as the texture rotated by the area's offset in the tile grid.
// x and y are 0 or positive.
void TileArea(TileTarget& target, const plat::Bitmap& texture, plat::Bitmap& shiftedTile, int x,
              int y, int w, int h);

// What the background painter needs to know of the view.
struct BackgroundState {
    bool pictureReady = false;
    // The picture is shown and opaque: nothing is painted beneath it. A hidden picture leaves its
    // rectangle to the texture, and one with transparent pixels is drawn over it.
    bool pictureCovers = false;
    PictureLayout picture;  // the last layout: the control's place and size, the spare space
    int paintBoxWidth = 0;
    int paintBoxHeight = 0;
};

// Tiles the strips of the view that a covering picture leaves free, else the whole paint box;
// never the area under a covering picture. Does nothing until a picture is ready.
void TileBackground(TileTarget& target, const plat::Bitmap& texture, plat::Bitmap& shiftedTile,
                     const BackgroundState& state);

}  // namespace browser
