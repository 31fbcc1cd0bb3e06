/*
 * Shows one glyph at a time and turns mouse events into callbacks. DrawImage loads the glyph that
 * paintEvent then draws; before the first load nothing is drawn. A press is remembered until the
 * release, which decides whether it was a click.
 */
#include "ImageButton.h"
#include "platform_core/PictureFormats.h"

#include <QMouseEvent>
#include <QPainter>

namespace browser {

QImage ButtonImage(int index) {
    // Padded to two digits: index 7 reads :/buttons/07.png.
    return plat::ReadResourceImage(QStringLiteral(":/buttons/%1.png").arg(index, 2, 10, QLatin1Char('0')));
}

// `design` is kept by reference, so it must outlive the button.
TImageButton::TImageButton(QWidget* panel, const TitleButtonDesign& design) : QWidget(panel), design_(design) {
    setObjectName(QLatin1String(design.name));
    setGeometry(design.left, 1, kButtonWidth, kButtonHeight);
    setToolTip(QString::fromUtf8(design.hint));
    setMouseTracking(true);
}

void TImageButton::Place(int panelWidth) { move(ButtonLeft(design_.left, design_.rightAnchored, panelWidth), 1); }

void TImageButton::DrawImage(int index) {
    glyph_ = ButtonImage(index);
    image_ = index;
    ++draws_;
    repaint();
}

void TImageButton::paintEvent(QPaintEvent*) {
    // Only the glyph shows; the panel beneath paints the rest.
    if (glyph_.isNull()) return;
    QPainter p(this);
    p.drawImage(0, 0, glyph_);
}

void TImageButton::mouseMoveEvent(QMouseEvent*) {
    if (OnMouseMove) OnMouseMove(this);
}

void TImageButton::mousePressEvent(QMouseEvent* event) {
    // Pressing another button while the left one is held clears this, so no click follows;
    // OnMouseDown runs for any button.
    pressed_ = event->button() == Qt::LeftButton;
    if (OnMouseDown) OnMouseDown(this);
}

void TImageButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && OnClick) OnClick(this);
}

}  // namespace browser
