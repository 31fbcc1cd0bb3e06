#include "browser/Panel.h"

#include <QPainter>

TPanel::TPanel(QWidget* parent, const QColor& face) : QWidget(parent), face_(face) {
    // The face is painted whole: never erase first (no flicker while resizing).
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), face_);
}
