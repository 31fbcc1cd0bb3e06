#include "browser_core/Zoom.h"

#include <algorithm>
#include <cmath>

namespace browser {

namespace {

int ZoomSide(int side, double zoom) {
    if (side <= 0) return 0;
    return std::max(1, int(std::lround(side * zoom)));
}

// A point's place across the old picture, 0 at its left edge and 1 at its right, mapped onto
// the new one and turned into the scroll position that puts it back under the anchor.
int KeepAxis(int anchor, int oldStart, int oldLength, int newLength, int client) {
    const double across = oldLength > 0 ? double(anchor - oldStart) / oldLength : 0.5;
    const int most = std::max(0, newLength - client);
    return std::clamp(int(std::lround(across * newLength - anchor)), 0, most);
}

}  // namespace

ZoomedSize ZoomPictureSize(int pw, int ph, double zoom) { return {ZoomSide(pw, zoom), ZoomSide(ph, zoom)}; }

double ModeScale(const ViewMeasures& view, int pw, int ph, bool actualSize) {
    const PictureLayout layout = LayoutPictureRect(view, pw, ph, actualSize);
    return layout.stretch ? double(layout.width) / pw : 1.0;
}

PictureLayout LayoutZoomed(const ViewMeasures& view, int pw, int ph, double zoom) {
    const ZoomedSize size = ZoomPictureSize(pw, ph, zoom);
    return LayoutPictureRect(view, size.width, size.height, true);
}

ScrollPosition ScrollKeepingPoint(int anchorX, int anchorY, const PictureLayout& before, int width, int height,
                                  int clientWidth, int clientHeight) {
    return {KeepAxis(anchorX, before.ShownLeft, before.width, width, clientWidth),
            KeepAxis(anchorY, before.ShownTop, before.height, height, clientHeight)};
}

bool ViewZoom::Step(double notches, double shown, double fit) {
    const double least = std::min(fit, kZoomLeastAtMost);
    const double wanted = std::clamp(shown * std::pow(kZoomStep, notches), least, kZoomMost);
    if (wanted == (Active() ? factor_ : shown)) return false;
    factor_ = wanted;
    return true;
}

bool ViewZoom::Leave(LeaveZoom why, bool actualSize) {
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
