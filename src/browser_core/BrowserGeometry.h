#pragma once
// Pure geometry of the browser window: where the window goes on the screen and where the
// picture goes in the view. Plain numbers in, plain numbers out, so it is tested without widgets.

namespace browser {

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int treeHeight = 0;  // the catalogue tree's height in the left panel
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// Nine tenths of the screen in each direction, centred; integer divisions truncate.
WindowPlacement MainWindowPlacement(int screenWidth, int screenHeight);

// What a layout asks of the view's scroll bars.
enum class ScrollBars {
    Leave,    // fit mode, picture fits: keep whatever the bars were
    Enable,   // actual size: a bar shows while its range exceeds the client size
    Disable,  // fit mode, picture shrunk: bars never show, positions go to 0
};

// The view as the layout sees it: its outer size includes a frame of `border` pixels on every
// side; the client area without scroll bars is the outer size less both borders.
struct ViewMeasures {
    int outerWidth = 0;
    int outerHeight = 0;
    int border = 0;
    int scrollX = 0;  // current scroll positions
    int scrollY = 0;
};

// Where the picture control goes, and what it leaves of the view for the background.
struct PictureLayout {
    int ShownLeft = 0;  // in the view's client coordinates
    int ShownTop = 0;
    int width = 0;      // the control's size
    int height = 0;
    bool stretch = false;
    ScrollBars scrollBars = ScrollBars::Leave;
    int SpareWidth = 0;  // outer width minus shown width; negative when the picture is wider
    int SpareHeight = 0;
    friend bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// Fit mode shrinks a picture larger than the view (never enlarges); actual-size mode shows it
// 1:1, centred where it fits and at the scrolled origin where it does not.
PictureLayout LayoutPictureRect(const ViewMeasures& view, int pictureWidth, int pictureHeight,
                                bool actualSize);

}  // namespace browser
