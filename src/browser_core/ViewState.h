#pragma once
// The browser window's own state, as plain values.
#include "browser_core/BrowserGeometry.h"

namespace browser {

struct ViewState {
    bool ActualSize = false;      // the picture at actual size instead of fitted
    bool PictureReady = false;    // background painting allowed; false during each load
    bool Closing = false;         // tree changes are ignored from now on
    bool SplitterMoving = false;  // the view is re-laid out as the splitter moves
    bool Dragging = false;        // the window follows the pointer
    int DragStartX = 0;           // the press point, in the pressed control's coordinates
    int DragStartY = 0;
    PictureLayout Layout;         // the outcome of the last picture layout
};

}  // namespace browser
