/*
 * Shows a bitmap in a widget and passes pointer events to callbacks. The board changes the bitmap
 * through Picture, then asks for painting with RepaintNow or Changed; paintEvent only copies
 * pixels.
 */
#include "game/BoardSurface.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform_core/E2eReport.h"

TBitmapImage::TBitmapImage(QWidget* parent) : QWidget(parent) {
    // Qt then skips clearing the background before each paint, so paintEvent has to cover the
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBitmapImage::SetPicture(plat::Bitmap picture) {
    bitmap_ = std::move(picture);
    resize(bitmap_.Width(), bitmap_.Height());
    update();
}

void TBitmapImage::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    // The same rectangle serves as target and source, so only the exposed part is drawn, unscaled.
    p.drawImage(r.topLeft(), bitmap_.Image(), r);
}

// Without tracking, Qt sends moves only while a button is held, and OnMouseMove would miss plain
// hovering.
TPracObr::TPracObr(QWidget* parent) : TBitmapImage(parent) { setMouseTracking(true); }

// For the opening measurement: one line once the board has been painted, the first time in
// the process. The board is assembled before the window shows.
void TPracObr::paintEvent(QPaintEvent* e) {
    TBitmapImage::paintEvent(e);
    static bool reported = false;
    if (reported) return;
    reported = true;
    plat::E2eReport("board-visible");
}

void TPracObr::RepaintNow(const plat::Rect& r) {
    // repaint() paints before returning, whereas the update() in Changed waits for the event loop
    // and may merge several requests.
    repaint(QRect(r.left, r.top, r.Width(), r.Height()));
}

void TPracObr::Changed() { update(); }

plat::Point TPracObr::ScreenOrigin() const {
    const QPoint p = mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

// Any button acts like the left one.
void TPracObr::mousePressEvent(QMouseEvent* e) {
    pressedLast_ = true;
    if (OnMouseDown) OnMouseDown(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TPracObr::mouseDoubleClickEvent(QMouseEvent* e) {
    if (pressedLast_) mousePressEvent(e);
}

void TPracObr::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove) OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void TPracObr::mouseReleaseEvent(QMouseEvent* e) {
    if (OnMouseUp) OnMouseUp(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
}
