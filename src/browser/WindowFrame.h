#pragma once
// The sizing frame of a borderless window: a ring of kBorder pixels around the client area, drawn
// raised as a desktop sizing frame is, showing the resize cursor of the edge or corner under the
// pointer. A left press on it hands the resize to the windowing system, which also keeps the
// window's minimum size. The window's controls lie inside it: the frame keeps the margins of the
// window's layout equal to its width.
#include <QPoint>
#include <QSize>
#include <QWidget>
#include <Qt>
#include <functional>

namespace browser {

// The edges a press at pos resizes in a window of the given size whose frame is `border` wide:
// none inside the client area or outside the window. Along each side the last `corner` pixels
// belong to the corners.
Qt::Edges FrameEdges(QPoint pos, QSize size, int border, int corner);
Qt::CursorShape FrameCursor(Qt::Edges edges);

class TWindowFrame : public QWidget {
public:
    static constexpr int kBorder = 4;
    static constexpr int kCorner = 16;
    // Covers the window (which must have a layout) and lays its controls out inside the frame.
    // The frame is there only while `enabled` holds (not while maximised, for one); without it
    // the controls fill the window.
    TWindowFrame(QWidget* window, std::function<bool()> enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    // Shows or hides the frame as `enabled` says and lays the window's controls out accordingly.
    void Sync();
    void ShowCursorFor(QPoint pos);
    QWidget* window_;
    std::function<bool()> enabled_;
};

}  // namespace browser
