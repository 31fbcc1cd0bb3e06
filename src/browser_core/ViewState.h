#pragma once
// The browser window's own state, as plain values.

namespace browser {

struct ViewState {
    bool ActualSize = false;      // the picture at actual size instead of fitted
    bool PictureReady = false;    // background painting allowed; false during each load
    bool Closing = false;         // tree changes are ignored from now on
    bool SplitterMoving = false;  // the view is re-laid out as the splitter moves
    bool Dragging = false;        // the window follows the pointer
    int DragStartX = 0;           // the press point, in the pressed control's coordinates
    int DragStartY = 0;
    int SpareWidth = 0;           // the outcome of the last picture layout
    int SpareHeight = 0;
    int ShownTop = 0;
    int ShownLeft = 0;
};

}  // namespace browser
