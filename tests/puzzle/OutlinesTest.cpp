#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "Fakes.h"
#include "puzzle/Outlines.h"

using namespace puzzle;

using plat::Point;

namespace {

using Points = std::vector<Point>;

struct Buffer {
    std::unique_ptr<Point[]> points{new Point[kOutlineBufferPoints]};
    const Point* Slot(int c, int r) const { return OutlineSlot(points.get(), c, r); }
    Points Range(int c, int r, int from, int to) const { return Points(Slot(c, r) + from, Slot(c, r) + to + 1); }
};

Buffer Generate(int style, int w, int h, int columns, int rows) {
    Buffer b;
    GenerateOutlines(style, b.points.get(), w, h, columns, rows);
    return b;
}

Points Reversed(Points p) { return Points(p.rbegin(), p.rend()); }

Points Repeat(Point p, int n) { return Points(size_t(n), p); }

class AllZeroDraws : public ::testing::Test {
    ScopedRandomSource zeros{[] { return 0u; }};
};

}  // namespace

TEST_F(AllZeroDraws, Style1WorkedExample) {
    const Buffer b = Generate(1, 200, 100, 2, 2);
    EXPECT_EQ(b.Slot(0, 0)[0], (Point{50, 25}));
    EXPECT_EQ(b.Range(0, 0, 1, 29), Repeat({0, 0}, 29));
    const Points bottom = {{0, 50},   {1, 50},   {4, 50},   {9, 51},   {15, 51},  {20, 52},  {26, 52},  {30, 52},
                           {32, 51},  {33, 50},  {33, 50},  {26, 46},  {27, 43},  {33, 41},  {42, 41},  {52, 41},
                           {60, 42},  {64, 43},  {62, 46},  {52, 50},  {52, 51},  {56, 52},  {62, 52},  {69, 52},
                           {78, 51},  {86, 51},  {93, 50},  {98, 50},  {100, 50}, {100, 50}};
    EXPECT_EQ(b.Range(0, 0, 30, 59), bottom);
    EXPECT_EQ(b.Range(0, 1, 88, 117), Reversed(bottom));
    const Points knob = {{100, 16}, {92, 12}, {86, 13}, {82, 16}, {80, 20},
                         {80, 25},  {82, 29}, {86, 31}, {92, 30}, {100, 25}};
    EXPECT_EQ(b.Range(1, 0, 11, 20), knob);
    EXPECT_EQ(b.Range(0, 0, 69, 78), Reversed(knob));
    EXPECT_EQ(b.Slot(1, 1)[59], (Point{200, 100}));
}

TEST_F(AllZeroDraws, Style0WorkedExample) {
    const Buffer b = Generate(0, 200, 100, 2, 2);
    EXPECT_EQ(b.Slot(0, 0)[0], (Point{50, 25}));
    EXPECT_EQ(b.Range(0, 0, 1, 31), Repeat({0, 0}, 31));
    const Points bottom = {{0, 50},  {20, 50}, {16, 47}, {16, 45}, {20, 44}, {25, 44}, {31, 44}, {36, 44},
                           {39, 45}, {38, 47}, {32, 50}, {32, 50}, {30, 52}, {32, 54}, {38, 55}, {45, 55},
                           {52, 55}, {58, 55}, {63, 54}, {63, 52}, {60, 50}, {60, 50}, {56, 47}, {56, 45},
                           {60, 44}, {65, 44}, {71, 44}, {76, 44}, {79, 45}, {78, 47}, {72, 50}, {100, 50}};
    EXPECT_EQ(b.Range(0, 0, 32, 63), bottom);
    EXPECT_EQ(b.Range(0, 1, 94, 125), Reversed(bottom));
    const Points left = {{100, 0},  {100, 10}, {95, 8},   {91, 8},   {89, 10},  {88, 12},  {88, 15},  {89, 18},
                         {91, 19},  {95, 19},  {100, 16}, {100, 16}, {104, 15}, {108, 16}, {110, 19}, {111, 22},
                         {111, 26}, {110, 29}, {108, 31}, {104, 31}, {100, 30}, {100, 30}, {95, 28},  {91, 28},
                         {89, 30},  {88, 32},  {88, 35},  {89, 38},  {91, 39},  {95, 39},  {100, 36}, {100, 50}};
    EXPECT_EQ(b.Range(1, 0, 1, 32), left);
    EXPECT_EQ(b.Range(0, 0, 63, 94), Reversed(left));
    EXPECT_EQ(b.Slot(1, 1)[63], (Point{200, 100}));
}

TEST(Outlines, Style2WorkedExampleAndRemainderStrip) {
    const Buffer b = Generate(2, 200, 100, 2, 2);
    EXPECT_EQ(b.Range(1, 0, 0, 5), (Points{{150, 25}, {100, 0}, {100, 50}, {200, 50}, {200, 0}, {100, 0}}));
    EXPECT_EQ(b.Slot(1, 1)[3], (Point{200, 100}));
    // 203 x 101 cut 2 x 2: cw 101, ch 50; the last column and row belong to no piece.
    for (int style : {0, 1, 2}) {
        const Buffer odd = Generate(style, 203, 101, 2, 2);
        EXPECT_EQ(odd.Slot(1, 1)[OutlinePointCount(style) / 2], (Point{202, 100})) << "style " << style;
    }
}

TEST(SampleBezier, EndsExactAndInteriorTruncatedTowardZero) {
    Points out(kBezierSamples);
    SampleBezier({0, 0}, {0, 0}, {10, -10}, {10, -10}, out.data());
    // t = 3/9: 3 * u * t^2 * 10 + t^3 * 10 = 2.59; rounding would give 3, and flooring the
    // negative coordinate -3.
    EXPECT_EQ(out, (Points{{0, 0}, {0, 0}, {1, -1}, {2, -2}, {4, -4}, {5, -5}, {7, -7}, {8, -8}, {9, -9}, {10, -10}}));
}

// A 1 x 1 grid is one rectangle: every edge straight, corners in place.
TEST(Outlines, SingleCellIsARectangle) {
    for (int style : {0, 1, 2}) {
        const int n = OutlinePointCount(style), e = (n - 2) / 4;
        const Buffer b = Generate(style, 90, 70, 1, 1);
        const Point* p = b.Slot(0, 0);
        EXPECT_EQ(p[0], (Point{45, 35}));
        for (int i = 1; i <= e; ++i) EXPECT_EQ(p[i], (Point{0, 0})) << style << " " << i;
        for (int i = e + 1; i <= 2 * e; ++i) EXPECT_EQ(p[i], (Point{0, 70})) << style << " " << i;
        for (int i = 2 * e + 1; i <= 3 * e; ++i) EXPECT_EQ(p[i], (Point{90, 70})) << style << " " << i;
        EXPECT_EQ(p[3 * e + 1], (Point{90, 0}));
        for (int i = 3 * e + 2; i < n; ++i) EXPECT_EQ(p[i], (Point{0, 0})) << style << " " << i;
    }
}

// For every grid up to 30 x 30: points stay inside the covered rectangle, polygons are closed
// with their corners in place, and neighbours share each edge point for point, reversed.
TEST(Outlines, EveryGridStaysInsideAndSharesEdgesExactly) {
    const std::tuple<int, int> pictures[] = {{590, 442}, {173, 577}, {61, 47}};
    uint32_t seed = 1;
    Buffer b;
    for (int style : {0, 1, 2}) {
        const int n = OutlinePointCount(style), e = (n - 2) / 4;
        for (auto [w, h] : pictures) {
            for (int columns = 1; columns <= 30; ++columns) {
                for (int rows = 1; rows <= 30; ++rows) {
                    plat::SeedRandom(seed++);
                    GenerateOutlines(style, b.points.get(), w, h, columns, rows);
                    const int cw = w / columns, ch = h / rows;
                    const auto where = [&](int c, int r) {
                        return ::testing::Message() << "style " << style << " " << w << "x" << h << " grid "
                                                    << columns << "x" << rows << " piece " << c << "," << r;
                    };
                    for (int c = 0; c < columns; ++c) {
                        for (int r = 0; r < rows; ++r) {
                            const Point* p = b.Slot(c, r);
                            for (int i = 0; i < n; ++i) {
                                ASSERT_TRUE(p[i].x >= 0 && p[i].x <= columns * cw && p[i].y >= 0 &&
                                            p[i].y <= rows * ch)
                                    << where(c, r) << " point " << i;
                            }
                            ASSERT_EQ(p[1], (Point{c * cw, r * ch})) << where(c, r);
                            ASSERT_EQ(p[n / 2], (Point{c * cw + cw, r * ch + ch})) << where(c, r);
                            ASSERT_EQ(p[n - 1], p[1]) << where(c, r);
                            if (c + 1 < columns) {
                                const Point* right = b.Slot(c + 1, r);
                                for (int k = 0; k <= e; ++k) ASSERT_EQ(p[2 * e + 1 + k], right[1 + e - k]) << where(c, r);
                            }
                            if (r + 1 < rows) {
                                const Point* below = b.Slot(c, r + 1);
                                for (int k = 0; k <= e; ++k) ASSERT_EQ(p[e + 1 + k], below[1 + 4 * e - k]) << where(c, r);
                            }
                        }
                    }
                }
            }
        }
    }
}

// How many draws a grid makes: moduli that are 0 make no draw, so small cells draw less
// and style 2 never draws.
TEST(Outlines, DrawCounts) {
    struct Case {
        int style, w, h, columns, rows;
        uint64_t draws;
    } cases[] = {
        {1, 200, 100, 2, 2, 40},  // ten per piece
        {1, 10, 10, 2, 2, 24},    // kh = kw = 1: no draws for the feet
        {1, 2, 30, 1, 1, 6},      // kw = 0: no depth draws on the left, no feet draws below
        {0, 200, 100, 2, 2, 88},  // 22 per piece
        {0, 10, 10, 2, 2, 56},    // fw = fh = 1: no draws for the feet
        {0, 4, 100, 1, 1, 12},    // fw = 0: left edge draws feet and side only
        {2, 200, 100, 30, 30, 0},
    };
    for (const Case& c : cases) {
        plat::SeedRandom(7);
        plat::ResetRandomDrawCount();
        Generate(c.style, c.w, c.h, c.columns, c.rows);
        EXPECT_EQ(plat::RandomDrawCount(), c.draws) << "style " << c.style << " " << c.w << "x" << c.h;
    }
}

// Style 0 with cells narrower than 5 pixels: lobe depth 0, so an internal left edge lies
// flat. Samples of a flat curve may sit one pixel short of it: u = 1 - t is rounded to single
// precision, the weights then sum to just under 1, and the coordinate is truncated.
TEST(Outlines, Style0NarrowCellsLieFlat) {
    plat::SeedRandom(3);
    const Buffer b = Generate(0, 8, 100, 2, 1);
    for (int i = 1; i <= 32; ++i) EXPECT_TRUE(b.Slot(1, 0)[i].x == 4 || b.Slot(1, 0)[i].x == 3) << i;
}

TEST(Outlines, Style2IsDeterministic) {
    plat::SeedRandom(1);
    const Buffer a = Generate(2, 590, 442, 13, 7);
    plat::SeedRandom(2);
    const Buffer b = Generate(2, 590, 442, 13, 7);
    for (int c = 0; c < 13; ++c)
        for (int r = 0; r < 7; ++r) EXPECT_EQ(a.Range(c, r, 0, 5), b.Range(c, r, 0, 5));
}

// Whole grids with real draws, digested: recorded from the plain scalar generator, so any
// change of a single point (a fused multiply-add, a reordered sum, a draw out of turn) shows.
TEST(Outlines, LargeGridsKeepTheirRecordedPoints) {
    struct Case {
        int style, w, h, columns, rows;
        uint64_t digest;
    } cases[] = {
        {0, 590, 442, 30, 30, 0x259f65c617b23a7full},   {1, 590, 442, 30, 30, 0x7db2b52ae026beffull},
        {0, 1600, 1200, 30, 30, 0x48dd245c5542203full}, {1, 1600, 1200, 30, 30, 0x114b4c9f0c02f80full},
        {1, 590, 577, 8, 6, 0x41082ca0acd04e87ull},     {0, 10, 10, 30, 30, 0x3836fdb843f692c3ull},
    };
    for (const Case& c : cases) {
        plat::SeedRandom(12345);
        const Buffer b = Generate(c.style, c.w, c.h, c.columns, c.rows);
        const int n = OutlinePointCount(c.style);
        uint64_t h = 1469598103934665603ull;  // FNV-1a over x, y of every point, slot by slot
        for (int col = 0; col < c.columns; ++col)
            for (int row = 0; row < c.rows; ++row)
                for (int i = 0; i < n; ++i) {
                    h = (h ^ uint32_t(b.Slot(col, row)[i].x)) * 1099511628211ull;
                    h = (h ^ uint32_t(b.Slot(col, row)[i].y)) * 1099511628211ull;
                }
        EXPECT_EQ(h, c.digest) << "style " << c.style << " " << c.w << "x" << c.h << " " << c.columns << "x" << c.rows;
    }
}
