#pragma once
// The sizing frame of a borderless window: presses near its edges start a resize by the
// windowing system, which also keeps the window's minimum size.
#include <QObject>
#include <QPoint>
#include <QSize>
#include <Qt>
#include <functional>

class QWidget;

namespace browser {

// Edges within `border` pixels of a point in a window of the given size; none outside it.
Qt::Edges FrameEdges(QPoint pos, QSize size, int border);

class TWindowFrame : public QObject {
public:
    static constexpr int kBorder = 4;
    // Watches the window's own events (it must have a native window by the first press).
    explicit TWindowFrame(QWidget* window);

    // Whether the frame would act on a press at pos: true when it started a resize.
    bool Press(QPoint pos);
    std::function<bool()> Enabled;  // e.g. not while maximised

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Hover(QPoint pos);
    QWidget* window_;
    bool cursorSet_ = false;
};

}  // namespace browser
