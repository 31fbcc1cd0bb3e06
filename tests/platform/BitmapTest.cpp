/*
 * Pins down the pixels that Bitmap's drawing calls produce, mostly on bitmaps small enough to
 * compare whole. Shapes are drawn in one or two colours, then read back as rows of text through
 * Render or as a count through CountColor. Rectangles leave out their right and bottom edges,
 * lines leave out their end point, and fills go by pixel centres; the expected pictures follow
 * from these three rules. Extreme coordinates and empty input are tried as well, since clipping
 * has to cope with both.
 */
#include "platform_core/Bitmap.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace plat;

namespace {

constexpr Color kRed = Rgb(255, 0, 0);
constexpr Color kGreen = Rgb(0, 255, 0);

// One character per pixel: '#' where the pixel has colour `on`, '.' elsewhere.
std::vector<std::string> Render(const Bitmap& b, Color on = kWhite) {
    // Only one colour shows per call: a red outline around a white fill needs `on` set to kRed,
    // and the white is then checked separately.
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x) row += b.Pixel(x, y) == on ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// The comparison adds 1 or 0 for each pixel, so an empty bitmap gives 0.
int CountColor(const Bitmap& b, Color c) {
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) n += b.Pixel(x, y) == c;
    return n;
}

}  // namespace

TEST(Bitmap, ConstructionIsBlackRgb32AndOutsideReadsZero) {
    Bitmap b(3, 2);
    EXPECT_EQ(b.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(CountColor(b, kBlack), 6);
    // An RGB32 pixel has 0xFF in its top byte, so a plain 0 cannot be confused with a black pixel
    // inside the bitmap.
    EXPECT_EQ(b.Pixel(-1, 0), 0u);
    EXPECT_EQ(b.Pixel(3, 0), 0u);
    b.SetPixel(5, 5, kWhite);  // ignored
    EXPECT_TRUE(Bitmap(0, 5).IsEmpty());
    EXPECT_TRUE(Bitmap(-3, 5).IsEmpty());
}

TEST(Bitmap, ImageWithAlphaBecomesOpaque) {
    QImage argb(2, 1, QImage::Format_ARGB32);
    // Every pixel starts with alpha 0, so the 0xFF read below can only come from the conversion.
    argb.fill(Qt::transparent);
    Bitmap b(argb);
    EXPECT_EQ(b.Image().format(), QImage::Format_RGB32);
    EXPECT_EQ(b.Pixel(0, 0) >> 24, 0xFFu);
}

TEST(Bitmap, FillRectAndFrameRectClip) {
    Bitmap b(6, 5);
    // Right and bottom are exclusive: the frame covers x 1..4 and y 1..3.
    b.FrameRect(Rect{1, 1, 5, 4}, kWhite);
    EXPECT_EQ(Render(b), (std::vector<std::string>{
                             "......",
                             ".####.",
                             ".#..#.",
                             ".####.",
                             "......"}));
    b.Fill(kBlack);
    // Clipped to the 6x5 bitmap, this leaves x 0..1 and y 3..4.
    b.FillRect(Rect{-3, 3, 2, 100}, kWhite);
    b.FrameRect(Rect{4, -1, 4, 3}, kWhite);  // empty rectangle: nothing
    EXPECT_EQ(Render(b), (std::vector<std::string>{
                             "......",
                             "......",
                             "......",
                             "##....",
                             "##...."}));
}

TEST(Bitmap, CopyRasterOps) {
    struct Case {
        RasterOp op;
        Color dst, src, expected;
    };
    // The operations work on each channel's bits. SrcAnd gives 0xF0 & 0x3C = 0x30 for red, and
    // SrcPaint gives 0xF0 | 0x0F = 0xFF.
    const Case cases[] = {
        {RasterOp::SrcCopy, Rgb(1, 2, 3), Rgb(0x30, 0x0F, 0xF0), Rgb(0x30, 0x0F, 0xF0)},
        {RasterOp::SrcAnd, Rgb(0xF0, 0x3C, 0xFF), Rgb(0x3C, 0xF0, 0x00), Rgb(0x30, 0x30, 0x00)},
        {RasterOp::SrcPaint, Rgb(0xF0, 0x0C, 0x00), Rgb(0x0F, 0x30, 0x00), Rgb(0xFF, 0x3C, 0x00)},
    };
    for (const Case& c : cases) {
        Bitmap dst(4, 4), src(4, 4);
        dst.Fill(c.dst);
        src.Fill(c.src);
        dst.Copy(Rect{1, 1, 3, 3}, src, 0, 0, c.op);
        // The rectangle covers 1..2 both ways, so these two are its first and last pixels, and the
        // two checked after them lie just outside its corners.
        EXPECT_EQ(dst.Pixel(1, 1), c.expected) << int(c.op);
        EXPECT_EQ(dst.Pixel(2, 2), c.expected) << int(c.op);
        EXPECT_EQ(dst.Pixel(0, 0), c.dst) << int(c.op);  // outside the rectangle
        EXPECT_EQ(dst.Pixel(3, 3), c.dst) << int(c.op);
    }
}

TEST(Bitmap, CopyClipsOnBothSides) {
    Bitmap src(3, 3);
    // Each source pixel holds its own coordinates, so a copy shifted by even one pixel is noticed.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) src.SetPixel(x, y, Rgb(x, y, 7));
    // Destination partly off the top-left; source starts at -1, so its first column and row
    // have no source pixels and stay unchanged.
    Bitmap dst(4, 4);
    dst.Fill(kRed);
    // Cutting the destination at 0 must move the source start by the same amount: -2 becomes -1
    // when the left edge goes from -1 to 0.
    dst.Copy(Rect{-1, -1, 4, 4}, src, -2, -2, RasterOp::SrcCopy);
    // dest (x, y) reads source (x - 1, y - 1).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && y >= 1;
            EXPECT_EQ(dst.Pixel(x, y), inside ? Rgb(x - 1, y - 1, 7) : kRed) << x << "," << y;
        }
    // Entirely outside either bitmap, or from an empty one: nothing happens.
    Bitmap before = dst;
    dst.Copy(Rect{10, 10, 20, 20}, src, 0, 0, RasterOp::SrcCopy);
    // The source is 3 wide, so reading from x = 3 finds no pixels.
    dst.Copy(Rect{0, 0, 4, 4}, src, 3, 0, RasterOp::SrcCopy);
    dst.Copy(Rect{0, 0, 4, 4}, Bitmap(), 0, 0, RasterOp::SrcCopy);
    // Destination x = 0 would read source x = 0 - INT32_MIN + INT32_MAX = 4294967295, which does
    // not fit in 32 bits. A wrapped result could land inside the source and change pixels.
    dst.Copy(Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, src, INT32_MAX, 0, RasterOp::SrcAnd);
    EXPECT_EQ(dst.Image(), before.Image());
}

TEST(Bitmap, CopyWithinOneBitmapReadsTheOldPixels) {
    Bitmap b(4, 1);
    for (int x = 0; x < 4; ++x) b.SetPixel(x, 0, Rgb(x, 0, 0));
    // Source and destination overlap by two pixels. Copying in place from left to right would read
    // pixels already overwritten and spread the value of pixel 0 over the whole row.
    b.Copy(Rect{1, 0, 4, 1}, b, 0, 0, RasterOp::SrcCopy);
    EXPECT_EQ(b.Pixel(1, 0), Rgb(0, 0, 0));
    EXPECT_EQ(b.Pixel(2, 0), Rgb(1, 0, 0));
    EXPECT_EQ(b.Pixel(3, 0), Rgb(2, 0, 0));
}

TEST(Bitmap, CopyDoesNotWriteThroughSharedCopies) {
    Bitmap a(2, 2);
    Bitmap b = a;  // implicitly shared QImage
    Bitmap white(2, 2);
    white.Fill(kWhite);
    // SrcPaint both reads and writes the destination, so `b` has to get its own pixels before the
    // first write, or `a` would turn white too.
    b.Copy(b.Bounds(), white, 0, 0, RasterOp::SrcPaint);
    EXPECT_EQ(a.Pixel(0, 0), kBlack);
    EXPECT_EQ(b.Pixel(0, 0), kWhite);
}

TEST(Bitmap, LinesLeaveOutTheEndPoint) {
    struct Case {
        const char* name;
        std::vector<Point> pts;
        std::vector<std::string> expected;
    };
    // A corner is drawn by the segment that starts there, not by the one that ends there, so only
    // the last point of a polyline stays blank. In "shallow", y is x / 2 with halves going to the
    // smaller row: x = 1 stays in row 0 and x = 3 in row 1. "far outside" spans 4000000000 in x,
    // more than a 32-bit int holds.
    const Case cases[] = {
        {"horizontal", {{0, 1}, {4, 1}}, {".....", "####.", ".....", ".....", "....."}},
        {"leftward", {{4, 1}, {0, 1}}, {".....", ".####", ".....", ".....", "....."}},
        {"vertical", {{2, 0}, {2, 3}}, {"..#..", "..#..", "..#..", ".....", "....."}},
        {"diagonal", {{0, 0}, {4, 4}}, {"#....", ".#...", "..#..", "...#.", "....."}},
        {"anti-diagonal", {{4, 0}, {0, 4}}, {"....#", "...#.", "..#..", ".#...", "....."}},
        {"shallow", {{0, 0}, {4, 2}}, {"##...", "..##.", ".....", ".....", "....."}},
        {"zero length", {{2, 2}, {2, 2}}, {".....", ".....", ".....", ".....", "....."}},
        {"polyline corner drawn once", {{0, 0}, {3, 0}, {3, 3}},
         {"####.", "...#.", "...#.", ".....", "....."}},
        {"duplicate points", {{0, 4}, {0, 4}, {2, 4}, {2, 4}, {4, 4}},
         {".....", ".....", ".....", ".....", "####."}},
        {"clipped at negative start", {{-3, -3}, {2, 2}}, {"#....", ".#...", ".....", ".....", "....."}},
        {"far outside", {{-2000000000, 3}, {2000000000, 3}}, {".....", ".....", ".....", "#####", "....."}},
        {"never inside", {{-5, -1}, {10, -1}}, {".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        Bitmap b(5, 5);
        b.Polyline(c.pts.data(), int(c.pts.size()), kWhite);
        EXPECT_EQ(Render(b), c.expected) << c.name;
    }
}

TEST(Bitmap, ExtremeLinesAreFast) {
    Bitmap b(100, 100);
    // The first segment spans 2^32 - 1 steps each way. Walking all of them would take billions of
    // iterations, so the work has to be limited to the part inside the bitmap.
    const Point pts[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX},
                         {INT32_MAX, 50}, {INT32_MIN, INT32_MIN}};
    b.Polyline(pts, 5, kWhite);
    // The pen is white as well, so the diagonal must still be white after this call, whatever the
    // red brush does.
    b.Polygon(pts, 5, kRed, kWhite);
    // The first segment is the exact diagonal through the bitmap.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(b.Pixel(i, i), kWhite) << i;
}

TEST(Bitmap, PolygonSquareFillsItsCellsAndPenCoversTheOutline) {
    const Point square[] = {{1, 1}, {1, 5}, {5, 5}, {5, 1}};
    Bitmap fill(7, 7);
    // A pixel is filled when its centre is inside: between the edges x = 1 and x = 5 these are the
    // centres 1.5 to 4.5, so four cells and not five.
    fill.FillPolygon(square, 4, kWhite);
    EXPECT_EQ(Render(fill), (std::vector<std::string>{
                                ".......",
                                ".####..",
                                ".####..",
                                ".####..",
                                ".####..",
                                ".......",
                                "......."}));
    Bitmap b(7, 7);
    // The brush comes first, then the pen. The pen follows the vertices themselves, so it also
    // reaches column 5 and row 5, which the fill leaves out.
    b.Polygon(square, 4, kWhite, kRed);
    EXPECT_EQ(Render(b, kRed), (std::vector<std::string>{
                                   ".......",
                                   ".#####.",
                                   ".#...#.",
                                   ".#...#.",
                                   ".#...#.",
                                   ".#####.",
                                   "......."}));
    // The fill has 16 cells; the pen covers its top row and left column, 4 + 4 - 1 = 7 of them,
    // and 9 stay white.
    EXPECT_EQ(CountColor(b, kWhite), 9);
}

TEST(Bitmap, PolygonTriangle) {
    const Point tri[] = {{0, 0}, {0, 6}, {6, 6}};
    Bitmap fill(7, 7);
    fill.FillPolygon(tri, 3, kWhite);
    // Row y has centre y + 0.5; the hypotenuse is x = y, so pixels x + 0.5 < y + 0.5.
    EXPECT_EQ(Render(fill), (std::vector<std::string>{
                                ".......",
                                "#......",
                                "##.....",
                                "###....",
                                "####...",
                                "#####..",
                                "......."}));
    Bitmap b(7, 7);
    // The pen adds the pixels on the hypotenuse and the bottom row, so row y now has y + 1 pixels.
    // The outline is closed back to the first vertex, which is how the hypotenuse gets drawn.
    b.Polygon(tri, 3, kWhite, kWhite);
    EXPECT_EQ(Render(b), (std::vector<std::string>{
                             "#......",
                             "##.....",
                             "###....",
                             "####...",
                             "#####..",
                             "######.",
                             "#######"}));
}

TEST(Bitmap, PolygonsSharingAnEdgePartitionItsPixels) {
    struct Case {
        const char* name;
        std::vector<Point> a, b;  // b runs along the shared edge in the other direction
        Rect area;                // exactly the union of the two fills
    };
    // The hard pixels are those whose centre lies exactly on the shared edge. In "triangles" that
    // is every pixel along the diagonal; in "steep triangles" the edge from (3, 0) to (8, 13)
    // passes through (5.5, 6.5), the centre of pixel (5, 6). Each must go to one side only,
    // whichever way the edge is traced.
    const Case cases[] = {
        {"rectangles", {{2, 1}, {2, 9}, {7, 9}, {7, 1}}, {{7, 1}, {7, 9}, {13, 9}, {13, 1}}, {2, 1, 13, 9}},
        {"triangles", {{1, 1}, {1, 12}, {12, 12}}, {{1, 1}, {12, 12}, {12, 1}}, {1, 1, 12, 12}},
        {"steep triangles", {{3, 0}, {3, 13}, {8, 13}}, {{3, 0}, {8, 13}, {8, 0}}, {3, 0, 8, 13}},
        {"odd slope", {{0, 0}, {0, 13}, {5, 13}, {9, 0}}, {{9, 0}, {5, 13}, {14, 13}, {14, 0}}, {0, 0, 14, 13}},
    };
    for (const Case& c : cases) {
        Bitmap fa(14, 14), fb(14, 14);
        fa.FillPolygon(c.a.data(), int(c.a.size()), kWhite);
        fb.FillPolygon(c.b.data(), int(c.b.size()), kWhite);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x) {
                // A 2 here means both fills took the pixel, and a 0 inside the area means a gap
                // along the edge.
                const int cover = (fa.Pixel(x, y) == kWhite) + (fb.Pixel(x, y) == kWhite);
                EXPECT_EQ(cover, c.area.Contains(x, y) ? 1 : 0) << c.name << " at " << x << "," << y;
            }
    }
}

TEST(Bitmap, PolygonAlternateFillLeavesTheOverlapOfASelfCrossingOutlineEmpty) {
    // Two squares traced as one outline: the inner one is a hole.
    const Point pts[] = {{0, 0}, {0, 6}, {6, 6}, {6, 0}, {0, 0}, {2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}};
    Bitmap b(7, 7);
    b.FillPolygon(pts, 10, kWhite);
    EXPECT_EQ(b.Pixel(1, 1), kWhite);
    EXPECT_EQ(b.Pixel(2, 2), kBlack);
    // Going left from the centre (3.5, 3.5), the row crosses the inner edge x = 2 and the outer
    // edge x = 0. Two crossings are an even number, so the pixel counts as outside.
    EXPECT_EQ(b.Pixel(3, 3), kBlack);
    EXPECT_EQ(b.Pixel(4, 4), kWhite);
}

TEST(Bitmap, DegeneratePolygonsAreSafe) {
    struct Case {
        const char* name;
        std::vector<Point> pts;
        int whitePixels;  // brush and pen are both white
    };
    // "repeated vertices" gives 25: 16 filled cells plus the 9 that the pen adds on the right and
    // at the bottom. "large" surrounds the whole bitmap, so all 64 pixels are filled. In the last
    // case the slanted sides cross x = 0 at y = -500000000 and 500000000, far from the bitmap, so
    // the pen adds nothing either.
    const Case cases[] = {
        {"no points", {}, 0},
        {"one point", {{2, 2}}, 0},
        {"all equal", {{2, 2}, {2, 2}, {2, 2}, {2, 2}}, 0},
        {"two points", {{1, 1}, {4, 1}}, 4},           // there and back: x 1..4
        {"collinear", {{0, 3}, {2, 3}, {5, 3}}, 6},    // zero area: the pen alone
        {"repeated vertices", {{1, 1}, {1, 1}, {1, 5}, {5, 5}, {5, 5}, {5, 1}, {1, 1}}, 25},
        {"large", {{-100000000, -100000000}, {-100000000, 100000000}, {100000000, 0}}, 64},
        {"beyond 2^28: not filled", {{-1000000000, -1000000000}, {-1000000000, 1000000000}, {1000000000, 0}}, 0},
    };
    for (const Case& c : cases) {
        Bitmap b(8, 8);
        // For "no points" the vector's data() may be null, so with a count of 0 the pointer must
        // not be read.
        b.Polygon(c.pts.data(), int(c.pts.size()), kWhite, kWhite);
        EXPECT_EQ(CountColor(b, kWhite), c.whitePixels) << c.name;
    }
    // A bitmap without pixels takes the same calls and must stay empty.
    Bitmap empty;
    const Point tri[] = {{0, 0}, {0, 5}, {5, 5}};
    empty.Polygon(tri, 3, kWhite, kWhite);
    EXPECT_TRUE(empty.IsEmpty());
}
