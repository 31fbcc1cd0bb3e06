#include <gtest/gtest.h>

#include <QPainter>
#include <vector>

#include "browser_core/Tiling.h"

using namespace browser;

using plat::Bitmap;
using plat::Color;
using plat::Rect;

namespace {

// Coordinates up to 127 fit in one colour channel each, so no two texture pixels look alike.
constexpr int kTex = 128;
// Never a texture colour: every texture pixel has blue 0x80.
constexpr Color kUntouched = plat::kWhite;

// Each texture pixel names its own coordinates, so a wrong offset shows at once.
Color TexturePixel(int x, int y) { return plat::Rgb(x, y, 0x80); }

Bitmap MakeTexture() {
    Bitmap t(kTex, kTex);
    for (int y = 0; y < kTex; ++y)
        for (int x = 0; x < kTex; ++x) t.SetPixel(x, y, TexturePixel(x, y));
    return t;
}

Bitmap MakeTarget(int w, int h) {
    Bitmap b(w, h);
    b.Fill(kUntouched);
    return b;
}

// A blank bitmap target with the texture and the tiler's scratch tile.
struct Canvas {
    // `out` is built from `target`, so it must stay declared after it: members are initialised in
    // declaration order.
    Canvas(int w, int h) : target(MakeTarget(w, h)) {}
    const Bitmap texture = MakeTexture();
    Bitmap tile;
    Bitmap target;
    BitmapTileTarget out{target};
};

// Every pixel inside `painted` (clipped to the bitmap) follows the grid rule; every other pixel
// is untouched. Reports the first offender only, so a broken tiler prints one line.
::testing::AssertionResult PaintedExactly(const Bitmap& b, auto painted) {
    // Walks the whole bitmap and not just the area, so stray paint outside the area is caught and
    // parts of it beyond the edge are ignored.
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const Color want = painted(x, y) ? TexturePixel(x % kTex, y % kTex) : kUntouched;
            if (b.Pixel(x, y) != want)
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << QString::number(b.Pixel(x, y), 16).toStdString()
                       << ", want " << QString::number(want, 16).toStdString();
        }
    return ::testing::AssertionSuccess();
}

struct AreaCase {
    const char* what;
    int x, y, w, h;
    friend void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.what; }
};

class TileAreaPixels : public ::testing::TestWithParam<AreaCase> {};

TEST_P(TileAreaPixels, PaintsTheAreaOnTheOriginGridAndNothingElse) {
    const AreaCase c = GetParam();
    Canvas canvas(400, 300);
    TileArea(canvas.out, canvas.texture, canvas.tile, c.x, c.y, c.w, c.h);
    const Rect area = Rect::FromSize(c.x, c.y, c.w, c.h);
    EXPECT_TRUE(PaintedExactly(canvas.target, [&](int x, int y) { return area.Contains(x, y); })) << c.what;
}

// Areas that start off the grid check the offset: x = 130 must begin with texture column 130 % 128
// = 2. The empty areas must leave the target white. Test names use the index because gtest allows
// just letters, digits and underscores there, and the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Areas, TileAreaPixels,
    ::testing::Values(AreaCase{"whole target", 0, 0, 400, 300},
                      AreaCase{"offset on both axes, narrower than a tile", 130, 5, 50, 40},
                      AreaCase{"offset on x only", 300, 0, 100, 140},
                      AreaCase{"offset on y only", 0, 200, 256, 100},
                      AreaCase{"whole tiles, both offsets", 5, 130, 256, 128},
                      AreaCase{"one pixel short of a tile", 1, 1, 127, 127},
                      AreaCase{"reaching past the right and bottom edges", 350, 250, 200, 200},
                      AreaCase{"zero width", 10, 10, 0, 50},
                      AreaCase{"zero height", 10, 10, 50, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// 300 % 128 = 44, so the strip starts 44 columns into the texture. Column 127 falls at 300 + 83 =
// 383, and 384 = 3 * 128 begins the next repeat.
TEST(TileArea, StripAt300StartsWithTextureColumn44) {
    Canvas canvas(400, 20);
    TileArea(canvas.out, canvas.texture, canvas.tile, 300, 0, 100, 20);
    EXPECT_EQ(canvas.target.Pixel(300, 0), TexturePixel(44, 0));
    EXPECT_EQ(canvas.target.Pixel(383, 7), TexturePixel(127, 7));
    EXPECT_EQ(canvas.target.Pixel(384, 7), TexturePixel(0, 7));
}

// Records the copies, to check the order and the split into whole and partial tiles.
class RecordingTarget : public TileTarget {
public:
    int Width() const override { return 10000; }
    int Height() const override { return 10000; }
    // Every copy has to start at the tile's corner, even for an area that starts off the grid, so
    // the shift must already be in the bitmap passed in.
    void CopyTile(const Rect& dst, const Bitmap&, int srcX, int srcY) override {
        EXPECT_EQ(srcX, 0);
        EXPECT_EQ(srcY, 0);
        copies.push_back(dst);
    }
    std::vector<Rect> copies;
};

TEST(TileArea, CopiesColumnByColumnThenThePartialColumn) {
    const Bitmap texture = MakeTexture();
    Bitmap tile;
    RecordingTarget out;
    TileArea(out, texture, tile, 300, 10, 300, 150);  // two whole columns + 44, one row + 22
    // Each column is finished before the next: a whole tile down to 138, then the remaining 22
    // rows to 160. Right edges are exclusive, so the last column, 556 to 600, is 44 wide.
    const std::vector<Rect> want{{300, 10, 428, 138}, {300, 138, 428, 160}, {428, 10, 556, 138},
                                 {428, 138, 556, 160}, {556, 10, 600, 138}, {556, 138, 600, 160}};
    EXPECT_EQ(out.copies, want);
}

TEST(TileArea, AreaNarrowerThanATileIsPaintedOnlyByThePartialPass) {
    const Bitmap texture = MakeTexture();
    Bitmap tile;
    RecordingTarget out;
    TileArea(out, texture, tile, 7, 0, 100, 300);
    const std::vector<Rect> want{{7, 0, 107, 128}, {7, 128, 107, 256}, {7, 256, 107, 300}};
    EXPECT_EQ(out.copies, want);
}

// A view of 600×400 and its picture, as the layout leaves them.
struct ViewCase {
    const char* what;
    BackgroundState state;
    Rect picture;  // where the picture lies; never painted
    bool painted;  // whether anything at all is tiled
    friend void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.what; }
};

BackgroundState View(int left, int top, int w, int h, bool spareW, bool spareH) {
    BackgroundState s;
    s.pictureReady = true;
    s.pictureCovers = true;
    s.picture.ShownLeft = left;
    s.picture.ShownTop = top;
    s.picture.width = w;
    s.picture.height = h;
    s.picture.SpareWidth = spareW ? 600 - w : 0;
    s.picture.SpareHeight = spareH ? 400 - h : 0;
    s.paintBoxWidth = 600;
    s.paintBoxHeight = 400;
    return s;
}

// A picture that does not cover its rectangle (hidden, as with an empty list or after the failure
// box's "Ano"; or with transparent pixels) leaves it to the texture too.
BackgroundState Uncovered(BackgroundState s) {
    s.pictureCovers = false;
    return s;
}

BackgroundState NotReady() {
    // The same layout as the centred case, so an untouched target can come from pictureReady
    // alone.
    BackgroundState s = View(150, 100, 300, 200, true, true);
    s.pictureReady = false;
    return s;
}

class TileBackgroundPixels : public ::testing::TestWithParam<ViewCase> {};

TEST_P(TileBackgroundPixels, TilesEverythingButThePicture) {
    const ViewCase c = GetParam();
    Canvas canvas(600, 400);
    TileBackground(canvas.out, canvas.texture, canvas.tile, c.state);
    EXPECT_TRUE(PaintedExactly(canvas.target, [&](int x, int y) {
        // `painted` has to be tested as well: the not-ready case has an empty picture Rect, which
        // by itself would call for tiles everywhere.
        return c.painted && !c.picture.Contains(x, y);
    })) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Views, TileBackgroundPixels,
    ::testing::Values(
        ViewCase{"centred, free on all sides", View(150, 100, 300, 200, true, true),
                 Rect::FromSize(150, 100, 300, 200), true},
        ViewCase{"(130, 5) only in the strip left of the picture", View(200, 0, 300, 400, true, false),
                 Rect::FromSize(200, 0, 300, 400), true},
        ViewCase{"(130, 5) only in the strip above the picture", View(0, 100, 600, 200, false, true),
                 Rect::FromSize(0, 100, 600, 200), true},
        ViewCase{"picture covers the view", View(0, 0, 600, 400, false, false),
                 Rect::FromSize(0, 0, 600, 400), true},
        ViewCase{"empty list: no picture", Uncovered(View(0, 0, 0, 0, false, false)), Rect{}, true},
        ViewCase{"hidden or translucent picture, centred", Uncovered(View(150, 100, 300, 200, true, true)), Rect{},
                 true},
        ViewCase{"hidden or translucent picture over the whole view", Uncovered(View(0, 0, 600, 400, false, false)),
                 Rect{}, true},
        ViewCase{"no picture ready yet", NotReady(), Rect{}, false}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The painter target is what the view uses on screen: same pixels as the bitmap target,
// clipped at the paint box's edges.
TEST(TileBackground, PainterTargetMatchesBitmapTarget) {
    // The strips are uneven: 130 on the left, 600 - 463 = 137 on the right, 70 above and 400 - 260
    // = 140 below. None is a whole number of tiles, so partial copies are compared too.
    const BackgroundState state = View(130, 70, 333, 190, true, true);
    Canvas viaBitmap(600, 400);
    TileBackground(viaBitmap.out, viaBitmap.texture, viaBitmap.tile, state);

    QImage viaPainter(600, 400, QImage::Format_RGB32);
    viaPainter.fill(kUntouched);
    {
        // The inner block ends the painter before its image is compared. This second run gets the
        // scratch tile as the first one left it.
        QPainter p(&viaPainter);
        PainterTileTarget painterOut(p, 600, 400);
        TileBackground(painterOut, viaBitmap.texture, viaBitmap.tile, state);
    }
    EXPECT_EQ(viaPainter, viaBitmap.target.Image());
}

}  // namespace
