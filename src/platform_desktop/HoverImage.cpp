#include "platform_desktop/HoverImage.h"

#include "platform_core/Geometry.h"

#include <QMouseEvent>

#include "platform_desktop/Application.h"

namespace plat {

HoverImage::HoverImage(QWidget* parent, const QPixmap& picture, int left, int top)
    : QLabel(parent) {
    setPixmap(picture);
    setGeometry(left, top, picture.width(), picture.height());  // sized by its picture
    // Moves over a shown image must stop here, not reach the picture beneath.
    setMouseTracking(true);
    setAttribute(Qt::WA_NoMousePropagation);
    hide();
}

bool HoverImage::Hit(int x, int y) const {
    const QRect r = geometry();
    return plat::HoverHit(r.x(), r.y(), r.width(), r.height(), x, y);
}

void HoverImage::mouseMoveEvent(QMouseEvent* e) { e->accept(); }

void HoverImage::mousePressEvent(QMouseEvent* e) {
    pressed_ = e->button() == Qt::LeftButton;
    e->accept();
}

void HoverImage::mouseDoubleClickEvent(QMouseEvent* e) {
    pressed_ = false;  // so the release that follows clicks nothing
    e->accept();
}

void HoverImage::mouseReleaseEvent(QMouseEvent* e) {
    const bool click = pressed_ && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    pressed_ = false;
    e->accept();
    if (!click || !OnClick) return;
    try {
        OnClick();
    } catch (...) {
        Application::ShowCurrentException();  // here rather than through the toolkit's dispatch
    }
}

}  // namespace plat
