/*
 * Lays a child widget over a borderless window and masks it to a ring that paints the border and
 * starts resizes. An event filter on the window runs Sync at each resize or state change, which
 * refits margins, geometry, mask and visibility together. Pointer positions go through FrameEdges,
 * whose result picks both the cursor and the edges handed to the system.
 */
#include "WindowFrame.h"

#include <QEnterEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <qdrawutil.h>

namespace browser {

Qt::Edges FrameEdges(QPoint pos, QSize size, int border, int corner) {
    const int x = pos.x(), y = pos.y(), w = size.width(), h = size.height();
    if (x < 0 || y < 0 || x >= w || y >= h) return {};
    if (x >= border && y >= border && x < w - border && y < h - border) return {};
    Qt::Edges edges;
    // Corners reach further along a side than the ring is thick. With border 4, corner 16 and size
    // 200x100, (10, 2) gives left and top, (100, 2) top alone. A corner smaller than the border
    // would leave ring points without an edge.
    if (x < corner) edges |= Qt::LeftEdge;
    else if (x >= w - corner) edges |= Qt::RightEdge;
    if (y < corner) edges |= Qt::TopEdge;
    else if (y >= h - corner) edges |= Qt::BottomEdge;
    return edges;
}

Qt::CursorShape FrameCursor(Qt::Edges e) {
    const bool h = e & (Qt::LeftEdge | Qt::RightEdge);
    const bool v = e & (Qt::TopEdge | Qt::BottomEdge);
    if (h && v) {
        // Left with top, or right with bottom, lies on the diagonal falling to the right; the
        // other two corners lie on the rising one.
        const bool falling = (e & Qt::LeftEdge) ? bool(e & Qt::TopEdge) : bool(e & Qt::BottomEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (h) return Qt::SizeHorCursor;
    return v ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

TWindowFrame::TWindowFrame(QWidget* window, std::function<bool()> enabled)
    : QWidget(window), window_(window), enabled_(std::move(enabled)) {
    setMouseTracking(true);  // the cursor follows the edge or corner under the pointer
    window_->installEventFilter(this);
    // Calls `enabled` during construction, so it must be callable by then.
    Sync();
}

void TWindowFrame::Sync() {
    const bool on = enabled_();
    const int m = on ? kBorder : 0;
    if (QLayout* layout = window_->layout()) layout->setContentsMargins(m, m, m, m);
    const QRect all = window_->rect();
    setGeometry(all);
    // Only the ring takes the pointer; everything inside it reaches the controls.
    setMask(QRegion(all).subtracted(QRegion(all.adjusted(kBorder, kBorder, -kBorder, -kBorder))));
    setVisible(on);
    raise();
}

bool TWindowFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && (event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange)) {
        Sync();
    }
    // The base filter returns false, so the window still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

void TWindowFrame::paintEvent(QPaintEvent*) {
    // A raised edge of two lines (light above and left, dark below and right) on the face colour.
    QPainter p(this);
    const QBrush face = palette().brush(QPalette::Button);
    p.fillRect(rect(), face);
    qDrawWinPanel(&p, rect(), palette(), false, nullptr);
}

void TWindowFrame::mousePressEvent(QMouseEvent* event) {
    const Qt::Edges edges = FrameEdges(event->position().toPoint(), size(), kBorder, kCorner);
    QWindow* handle = window_->windowHandle();
    // The window handle is null until the native window exists, and the system may refuse the
    // resize; in both cases the press is ignored and passes to the parent.
    if (event->button() == Qt::LeftButton && edges && handle && handle->startSystemResize(edges)) return;
    event->ignore();
}

void TWindowFrame::mouseMoveEvent(QMouseEvent* event) { ShowCursorFor(event->position().toPoint()); }

void TWindowFrame::enterEvent(QEnterEvent* event) { ShowCursorFor(event->position().toPoint()); }

void TWindowFrame::ShowCursorFor(QPoint pos) {
    setCursor(FrameCursor(FrameEdges(pos, size(), kBorder, kCorner)));
}

}  // namespace browser
