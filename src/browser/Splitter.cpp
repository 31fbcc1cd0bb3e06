/*
 * Reports left-button drags of a splitter's handle through two optional callbacks on the splitter.
 * The splitter creates its own handles, and each one reaches the callbacks through a pointer back
 * to it.
 */
#include "Splitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSplitterHandle>

namespace browser {

namespace {
// The handle is a plain silver bar.
const QColor kHandleFace(192, 192, 192);

class THandle : public QSplitterHandle {
public:
    THandle(Qt::Orientation o, TSplitter* parent) : QSplitterHandle(o, parent), owner_(parent) {
        // Qt erases nothing beneath, so paintEvent must fill the whole rectangle.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kHandleFace); }
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) dragging_ = true;
        QSplitterHandle::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (dragging_ && owner_->OnCanResize) owner_->OnCanResize();
        QSplitterHandle::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The base goes first: without opaque resizing it moves the panes only here, and OnMoved
        // must find their final sizes.
        QSplitterHandle::mouseReleaseEvent(e);
        if (dragging_ && e->button() == Qt::LeftButton) {
            dragging_ = false;
            // Also called after a plain click, with no move between.
            if (owner_->OnMoved) owner_->OnMoved();
        }
    }

private:
    TSplitter* owner_;
    bool dragging_ = false;
};
}  // namespace

TSplitter::TSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setHandleWidth(3);
    // A drag stops at a pane's minimum size instead of hiding the pane.
    setChildrenCollapsible(false);
    // Its panes and handles cover it whole: what lies behind it is never painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSplitterHandle* TSplitter::createHandle() { return new THandle(orientation(), this); }

}  // namespace browser
