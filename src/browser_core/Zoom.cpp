/*
 * Works out sizes, scroll positions and zoom factors as plain numbers. To zoom about a point,
 * PointUnder turns it into a share of the old layout, and ScrollKeeping turns that share back into
 * scroll positions at the new size. The one state is the factor in ViewZoom, where 0 means not
 * zoomed.
 */
#include "browser_core/Zoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace browser {

namespace {

int ZoomSide(int side, double zoom) {
    if (side <= 0) return 0;
    // A side of 3 at zoom 0.1 rounds to 0 and is raised to 1.
    return std::max(1, int(std::lround(side * zoom)));
}

double Across(int at, int start, int length) { return length > 0 ? double(at - start) / length : 0.5; }

int KeepAxis(double across, int anchor, int length, int client) {
    // Length 1000, client 400, share 0.5 and anchor 100 give 500 - 100 = 400, within 0..600; a
    // length of 300 allows only 0.
    const int most = std::max(0, length - client);
    return std::clamp(int(std::lround(across * length - anchor)), 0, most);
}

}  // namespace

bool ShowsSquarePixels(int pictureWidth, int pictureHeight, int shownWidth, int shownHeight) {
    return pictureWidth > 0 && pictureHeight > 0 && shownWidth >= kSquarePixelsFrom * int64_t(pictureWidth) &&
           shownHeight >= kSquarePixelsFrom * int64_t(pictureHeight);
}

ZoomedSize ZoomPictureSize(int pw, int ph, double zoom) { return {ZoomSide(pw, zoom), ZoomSide(ph, zoom)}; }

double ModeScale(const ViewMeasures& view, int pw, int ph, bool actualSize) {
    const PictureLayout layout = LayoutPictureRect(view, pw, ph, actualSize);
    return layout.stretch ? double(layout.width) / pw : 1.0;
}

PictureLayout LayoutZoomed(const ViewMeasures& view, int pw, int ph, double zoom) {
    const ZoomedSize size = ZoomPictureSize(pw, ph, zoom);
    return LayoutPictureRect(view, size.width, size.height, true);
}

PicturePoint PointUnder(int x, int y, const PictureLayout& layout) {
    return {Across(x, layout.ShownLeft, layout.width), Across(y, layout.ShownTop, layout.height)};
}

ScrollPosition ScrollKeeping(PicturePoint point, int anchorX, int anchorY, int width, int height, int clientWidth,
                             int clientHeight) {
    return {KeepAxis(point.x, anchorX, width, clientWidth), KeepAxis(point.y, anchorY, height, clientHeight)};
}

bool ViewZoom::Step(double notches, double shown, double fit) {
    const double least = std::min(fit, kZoomLeastAtMost);
    const double wanted = std::clamp(shown * std::pow(kZoomStep, notches), least, kZoomMost);
    // While not zoomed the comparison is with the shown scale, so a step at a limit does not
    // switch the zoom on. From 15 one notch gives 18.75, held at 16; the next returns false.
    if (wanted == (Active() ? factor_ : shown)) return false;
    factor_ = wanted;
    return true;
}

bool ViewZoom::Leave(LeaveZoom why, bool actualSize) {
    // Cleared whatever the reason; the switch only picks the mode that follows.
    factor_ = 0;
    switch (why) {
        case LeaveZoom::ToFit: return false;
        case LeaveZoom::ToActualSize: return true;
        case LeaveZoom::ActualSizeButton: return !actualSize;
        case LeaveZoom::ForAnotherPicture: return actualSize;
    }
    return actualSize;
}

}  // namespace browser
