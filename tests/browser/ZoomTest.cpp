#include <gtest/gtest.h>

#include <cmath>

#include "browser_core/Zoom.h"

using namespace browser;

namespace {
// A 1000x700 client area inside a one-pixel border.
constexpr ViewMeasures kView{1002, 702, 1, 0, 0};
}  // namespace

TEST(ViewZoom, StepsFromTheShownScaleWithinItsLimits) {
    // 6000x4000 fitted into 1000x700: a sixth, below the 10 % floor only if fitted smaller.
    const double fit = ModeScale(kView, 6000, 4000, false);
    EXPECT_DOUBLE_EQ(fit, 1000.0 / 6000);
    EXPECT_DOUBLE_EQ(ModeScale(kView, 6000, 4000, true), 1.0);
    EXPECT_DOUBLE_EQ(ModeScale(kView, 300, 200, false), 1.0);  // fit never enlarges

    ViewZoom zoom;
    EXPECT_FALSE(zoom.Active());
    ASSERT_TRUE(zoom.Step(1, fit, fit));
    EXPECT_DOUBLE_EQ(zoom.Factor(), fit * 1.25);
    ASSERT_TRUE(zoom.Step(-1, zoom.Factor(), fit));
    EXPECT_DOUBLE_EQ(zoom.Factor(), fit);  // still a zoom, at the fitted scale

    // Out: down to 10 %, the smaller of that and the fit; then nothing more.
    while (zoom.Step(-1, zoom.Factor(), fit)) {}
    EXPECT_DOUBLE_EQ(zoom.Factor(), 0.1);
    // In: up to 1600 %.
    while (zoom.Step(1, zoom.Factor(), fit)) {}
    EXPECT_DOUBLE_EQ(zoom.Factor(), 16.0);
    EXPECT_FALSE(zoom.Step(3, zoom.Factor(), fit));
    EXPECT_DOUBLE_EQ(zoom.Factor(), 16.0);

}

TEST(ViewZoom, LeavingHandsThePictureBackToTheDesignsModes) {
    struct Case {
        LeaveZoom why;
        bool actualSizeBefore, actualSizeAfter;
    } cases[] = {
        {LeaveZoom::ToFit, true, false},
        {LeaveZoom::ToFit, false, false},
        {LeaveZoom::ToActualSize, false, true},
        {LeaveZoom::ActualSizeButton, false, true},
        {LeaveZoom::ActualSizeButton, true, false},
        {LeaveZoom::ForAnotherPicture, true, true},
        {LeaveZoom::ForAnotherPicture, false, false},
    };
    for (const Case& c : cases) {
        ViewZoom zoom;
        ASSERT_TRUE(zoom.Step(2, 1.0, 0.5));
        EXPECT_EQ(zoom.Leave(c.why, c.actualSizeBefore), c.actualSizeAfter) << int(c.why);
        EXPECT_FALSE(zoom.Active());
    }
}

TEST(ViewZoom, LimitsFollowThePictureAndWheelFractions) {
    ViewZoom zoom;
    // A picture whose fit is below 10 % may be shrunk to its fit, no further.
    const double tinyFit = 0.04;
    EXPECT_FALSE(zoom.Step(-1, tinyFit, tinyFit));
    EXPECT_FALSE(zoom.Active());  // nothing to leave the design's mode for
    // A picture at actual size steps from 100 %.
    ASSERT_TRUE(zoom.Step(-1, 1.0, 1.0));
    EXPECT_DOUBLE_EQ(zoom.Factor(), 0.8);
    // Half a notch of a fine wheel is half a step; two halves make one.
    ViewZoom fine;
    ASSERT_TRUE(fine.Step(0.5, 1.0, 1.0));
    ASSERT_TRUE(fine.Step(0.5, fine.Factor(), 1.0));
    EXPECT_NEAR(fine.Factor(), 1.25, 1e-12);
}

TEST(ZoomLayout, ActualSizeRulesAtTheZoomedSize) {
    EXPECT_EQ(ZoomPictureSize(1600, 1200, 0.5), (ZoomedSize{800, 600}));
    EXPECT_EQ(ZoomPictureSize(3, 5, 0.5), (ZoomedSize{2, 3}));      // halves round up
    EXPECT_EQ(ZoomPictureSize(6000, 4000, 1e-5), (ZoomedSize{1, 1}));  // never vanishes
    EXPECT_EQ(ZoomPictureSize(0, 0, 4), (ZoomedSize{0, 0}));

    const ViewMeasures scrolled{1002, 702, 1, 100, 50};
    // Fits: centred on the outer size, bars enabled (they show only while a range exceeds the
    // client), the scroll positions play no part.
    EXPECT_EQ(LayoutZoomed(scrolled, 1600, 1200, 0.5), (PictureLayout{101, 51, 800, 600, false, ScrollBars::Enable, 202, 102}));
    // Larger: at the scrolled origin in both directions.
    EXPECT_EQ(LayoutZoomed(scrolled, 1600, 1200, 2), (PictureLayout{-100, -50, 3200, 2400, false, ScrollBars::Enable, -2198, -1698}));
    // 100 % is the design's actual size exactly.
    EXPECT_EQ(LayoutZoomed(scrolled, 1600, 300, 1), LayoutPictureRect(scrolled, 1600, 300, true));
}

TEST(ZoomLayout, TheAnchoredPointStaysWithinHalfAPixel) {
    // From the fitted layout, and from a scrolled zoom, in and out, about points all over the
    // view; the picture's point under the anchor is where it was, unless an edge stops it.
    const ViewMeasures view = kView;
    const int pw = 6000, ph = 4000;
    const PictureLayout fitted = LayoutPictureRect(view, pw, ph, false);
    struct Case {
        PictureLayout before;
        double zoom;
    } cases[] = {
        {fitted, 1000.0 / 6000 * 1.25},
        {fitted, 2.0},
        {LayoutZoomed({1002, 702, 1, 5000, 3000}, pw, ph, 1.5), 1.5 * 1.25},
        {LayoutZoomed({1002, 702, 1, 5000, 3000}, pw, ph, 1.5), 1.5 / 1.25},
        {LayoutZoomed({1002, 702, 1, 20000, 9000}, pw, ph, 4.0), 16.0},
    };
    int checked = 0;
    for (const Case& c : cases) {
        const ZoomedSize size = ZoomPictureSize(pw, ph, c.zoom);
        for (int ax = 0; ax < 1000; ax += 111) {
            for (int ay = 0; ay < 700; ay += 97) {
                const ScrollPosition s = ScrollKeeping(PointUnder(ax, ay, c.before), ax, ay, size.width, size.height, 1000, 700);
                ASSERT_GE(s.x, 0);
                ASSERT_GE(s.y, 0);
                ASSERT_LE(s.x, size.width - 1000);
                ASSERT_LE(s.y, size.height - 700);
                // The picture pixel under the anchor before, and where it is now.
                const double px = double(ax - c.before.ShownLeft) * pw / c.before.width;
                const double py = double(ay - c.before.ShownTop) * ph / c.before.height;
                const double nowX = -s.x + px * size.width / pw, nowY = -s.y + py * size.height / ph;
                const bool clampedX = s.x == 0 || s.x == size.width - 1000;
                const bool clampedY = s.y == 0 || s.y == size.height - 700;
                if (!clampedX) {
                    EXPECT_LE(std::abs(nowX - ax), 0.5 + 1e-9) << ax << "," << ay << " at " << c.zoom;
                }
                if (!clampedY) {
                    EXPECT_LE(std::abs(nowY - ay), 0.5 + 1e-9) << ax << "," << ay << " at " << c.zoom;
                }
                checked += !clampedX + !clampedY;
            }
        }
    }
    EXPECT_GT(checked, 200);  // most of the points are away from the edges
}

namespace {
// The point under (x, y) of the picture laid out at `before`, kept there at the new size.
ScrollPosition Keep(int x, int y, const PictureLayout& before, int width, int height, int clientWidth, int clientHeight) {
    return ScrollKeeping(PointUnder(x, y, before), x, y, width, height, clientWidth, clientHeight);
}
}  // namespace

TEST(ZoomLayout, EdgesAndPicturesThatFitClampTheScroll) {
    const PictureLayout fitted = LayoutPictureRect(kView, 6000, 4000, false);
    // Zoomed out of the top-left corner past the edge: the scroll stops at 0.
    EXPECT_EQ(Keep(0, 0, LayoutZoomed({1002, 702, 1, 0, 0}, 6000, 4000, 1.0), 3000, 2000, 1000, 700),
              (ScrollPosition{0, 0}));
    // A point right of the picture, zoomed in to a picture that still fits across: nothing to
    // scroll that way.
    EXPECT_EQ(Keep(999, 350, fitted, 900, 2000, 1000, 700).x, 0);
    // Zoomed out about the centre at the far end of the ranges: the far edges stay at the view's.
    EXPECT_EQ(Keep(500, 350, LayoutZoomed({1002, 702, 1, 5000, 3300}, 6000, 4000, 1.0), 4800, 3200, 1000, 700),
              (ScrollPosition{3800, 2500}));
}
