#pragma once
// The zoom: a third way of showing the picture beside fitting it and actual size. A zoomed
// picture is laid out by the actual-size rules at its zoomed size, so it is centred where it
// fits and scrolls where it does not. Plain numbers in, plain numbers out.
#include "browser_core/BrowserGeometry.h"

namespace browser {

inline constexpr double kZoomStep = 1.25;  // one key press or one wheel notch
inline constexpr double kZoomMost = 16.0;  // 1600 %
// The least zoom is the smaller of this and the fitted scale, so a huge picture can still be
// seen whole and a small one shrunk to a tenth.
inline constexpr double kZoomLeastAtMost = 0.1;

// From twice its size on (each way, in the screen's own pixels) a zoomed picture shows each of its
// pixels as a square of screen pixels, unsmoothed, as viewers do when they enlarge: smoothing
// would blur every edge. Below that the squares would be one or two screen pixels wide, an uneven
// pattern that smoothing hides better.
inline constexpr int kSquarePixelsFrom = 2;
// Whether a picture of `picture` pixels shown over `shown` screen pixels is enlarged that far.
bool ShowsSquarePixels(int pictureWidth, int pictureHeight, int shownWidth, int shownHeight);

struct ZoomedSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const ZoomedSize&, const ZoomedSize&) = default;
};

// A picture of pw x ph at `zoom` view pixels to one of its own: each side rounded to the nearest
// pixel and at least 1 (an empty picture stays empty).
ZoomedSize ZoomPictureSize(int pw, int ph, double zoom);

// The scale the design's modes show a picture at: 1 at actual size and for a picture that fits,
// else the fitted width over the picture's.
double ModeScale(const ViewMeasures& view, int pw, int ph, bool actualSize);

// The actual-size layout of the picture at its zoomed size (the scroll ranges are that size).
PictureLayout LayoutZoomed(const ViewMeasures& view, int pw, int ph, double zoom);

struct ScrollPosition {
    int x = 0;
    int y = 0;
    friend bool operator==(const ScrollPosition&, const ScrollPosition&) = default;
};

// A point of the picture as a share of its width and height from its top-left corner.
struct PicturePoint {
    double x = 0.5;
    double y = 0.5;
};
// The point under (x, y) (view client coordinates) of the picture laid out at `layout`.
PicturePoint PointUnder(int x, int y, const PictureLayout& layout);

// The scroll positions that put `point` under (anchorX, anchorY) once the picture is shown
// `width` x `height` in a client area of clientWidth x clientHeight with ranges of that size.
// Each is clamped to what the range allows, so at an edge of the picture the point moves.
ScrollPosition ScrollKeeping(PicturePoint point, int anchorX, int anchorY, int width, int height, int clientWidth,
                             int clientHeight);

// What hands the picture back from the zoom to the design's modes.
enum class LeaveZoom {
    ToFit,               // Ctrl+0
    ToActualSize,        // Ctrl+1: 100 % is the actual size
    ActualSizeButton,    // the button flips the mode, as it always does
    ForAnotherPicture,   // a step to another picture keeps the mode
};

// Whether the picture is zoomed, and by how much. The design's modes know nothing of it: leaving
// the zoom hands the picture back to them (fit, or actual size while that is on).
class ViewZoom {
public:
    bool Active() const { return factor_ > 0; }
    // View pixels to one picture pixel; 0 while not zoomed.
    double Factor() const { return factor_; }
    // `notches` steps of kZoomStep (negative: out; a wheel's fraction of a notch is a fraction of
    // a step) from `shown`, the scale the picture is shown at now, kept within the limits of a
    // picture whose fitted scale is `fit`. False, and nothing changes, when the zoom would not
    // change (a limit reached).
    bool Step(double notches, double shown, double fit);
    // Not zoomed any more; gives the design's actual-size mode from then on.
    bool Leave(LeaveZoom why, bool actualSize);

private:
    double factor_ = 0;
};

}  // namespace browser
