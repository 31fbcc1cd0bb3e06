#include "WindowFrame.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace browser {

Qt::Edges FrameEdges(QPoint pos, QSize size, int border) {
    Qt::Edges edges;
    if (pos.x() < 0 || pos.y() < 0 || pos.x() >= size.width() || pos.y() >= size.height()) return edges;
    if (pos.x() < border) edges |= Qt::LeftEdge;
    if (pos.x() >= size.width() - border) edges |= Qt::RightEdge;
    if (pos.y() < border) edges |= Qt::TopEdge;
    if (pos.y() >= size.height() - border) edges |= Qt::BottomEdge;
    return edges;
}

namespace {
Qt::CursorShape ShapeFor(Qt::Edges e) {
    const bool h = e & (Qt::LeftEdge | Qt::RightEdge);
    const bool v = e & (Qt::TopEdge | Qt::BottomEdge);
    if (h && v) {
        const bool falling = ((e & Qt::LeftEdge) && (e & Qt::TopEdge)) || ((e & Qt::RightEdge) && (e & Qt::BottomEdge));
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return h ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}
}  // namespace

TWindowFrame::TWindowFrame(QWidget* window) : QObject(window), window_(window) {
    window_->winId();  // the native window exists from now on
    window_->windowHandle()->installEventFilter(this);
}

bool TWindowFrame::Press(QPoint pos) {
    if (Enabled && !Enabled()) return false;
    const Qt::Edges edges = FrameEdges(pos, window_->size(), kBorder);
    if (!edges) return false;
    window_->windowHandle()->startSystemResize(edges);
    return true;
}

void TWindowFrame::Hover(QPoint pos) {
    const Qt::Edges edges = (Enabled && !Enabled()) ? Qt::Edges() : FrameEdges(pos, window_->size(), kBorder);
    if (edges) {
        window_->windowHandle()->setCursor(ShapeFor(edges));
        cursorSet_ = true;
    } else if (cursorSet_) {
        window_->windowHandle()->unsetCursor();
        cursorSet_ = false;
    }
}

bool TWindowFrame::eventFilter(QObject* watched, QEvent* event) {
    // Seen on the native window before any child widget gets the event.
    if (watched == window_->windowHandle()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && Press(me->position().toPoint())) return true;
        } else if (event->type() == QEvent::MouseMove) {
            Hover(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace browser
