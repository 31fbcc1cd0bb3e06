#include "PictureView.h"
#include "browser_core/Zoom.h"
#include "platform_core/E2eReport.h"
#include "platform_core/FittedFrame.h"
#include "platform_core/Geometry.h"

#include <QApplication>
#include <QMetaObject>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace browser {

TImage::TImage(QWidget* parent) : QWidget(parent) {
    // An opaque picture covers the control completely whenever it is shown; nothing to erase.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool TImage::Covers() const { return isVisibleTo(parentWidget()) && testAttribute(Qt::WA_OpaquePaintEvent); }

void TImage::SetPicture(const QImage& picture, const QImage& frame) {
    // Freeing a large picture returns its memory to the system, which takes a millisecond or
    // two for a photo: the ones replaced here go once the new one is painted.
    QMetaObject::invokeMethod(this, [old = picture_, oldFrame = frame.isNull() ? QImage() : frame_] {},
                              Qt::QueuedConnection);
    picture_ = picture;
    // Transparent pixels show what the parent paints beneath (the view's texture).
    setAttribute(Qt::WA_OpaquePaintEvent, !picture_.hasAlphaChannel());
    if (!frame.isNull()) {
        frame_ = frame;
        frameSource_ = picture_.cacheKey();
    }
    update();
}

void TImage::SetStretch(bool stretch) {
    if (stretch_ == stretch) return;
    stretch_ = stretch;
    update();
}

void TImage::SetScaled(bool scaled, bool standIn) {
    if (scaled_ == scaled && standIn_ == standIn) return;
    scaled_ = scaled;
    standIn_ = standIn;
    update();
}

QSize DevicePixelSize(QSize logical, qreal ratio) {
    return {int(std::ceil(logical.width() * ratio)), int(std::ceil(logical.height() * ratio))};
}

const QImage& TImage::StretchedFrame(qreal ratio) {
    const QImage& source = picture_;
    const QSize device = DevicePixelSize(size(), ratio);
    if (source.size() == device || device.isEmpty()) return source;
    if (frame_.size() != device || frameSource_ != source.cacheKey()) {
        // Bilinear, as a smooth paint of the picture would look. The frame's memory is kept for
        // the next picture of the same size (unless the loader shares it).
        const QImage::Format format = plat::FrameFormat(source);
        if (frame_.size() != device || frame_.format() != format) frame_ = QImage(device, format);
        plat::DrawFitted(frame_, source);
        frameSource_ = source.cacheKey();
        ++framesScaled_;
    }
    return frame_;
}

void TImage::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) return;
    QPainter p(this);
    const qreal ratio = p.device()->devicePixelRatio();
    if (stretch_) {
        // Only the exposed part, one frame pixel to each device pixel.
        const QRectF r = event->rect();
        const QImage& frame = StretchedFrame(ratio);
        p.drawImage(r, frame, QRectF(r.topLeft() * ratio, r.size() * ratio));
    } else if (scaled_ && width() > 0 && height() > 0 && SquarePixels(ratio)) {
        // Unsmoothed. The whole picture onto the whole control, of which the painter's clip keeps
        // the exposed part: every paint maps the picture's pixels onto the same squares.
        p.drawImage(QRectF(rect()), picture_);
    } else if (scaled_ && width() > 0 && height() > 0) {
        // Only the exposed part, scaled straight from the picture: no full-size copy is made.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF r = event->rect();
        const qreal sx = qreal(picture_.width()) / width(), sy = qreal(picture_.height()) / height();
        p.drawImage(r, picture_, QRectF(r.x() * sx, r.y() * sy, r.width() * sx, r.height() * sy));
    } else {
        // Actual size is in logical pixels: a high-density screen enlarges the picture. Whole
        // ratios double pixels exactly; others would make uneven ones, so they are smoothed.
        p.setRenderHint(QPainter::SmoothPixmapTransform, ratio != std::floor(ratio));
        p.drawImage(plat::Centred(width(), picture_.width()), plat::Centred(height(), picture_.height()), picture_);
    }
    ReportFirstPicture();
    plat::E2eReport("picture painted");
}

bool TImage::SquarePixels(qreal ratio) const {
    const QSize device = DevicePixelSize(size(), ratio);
    return !standIn_ && ShowsSquarePixels(picture_.width(), picture_.height(), device.width(), device.height());
}

// For the start-up measurement: one line once a picture has been painted, the first time in
// the process.
void TImage::ReportFirstPicture() {
    static bool reported = false;
    if (reported) return;
    reported = true;
    plat::E2eReport("first-picture");
}

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    if (!OnPaint) return;
    QPainter p(this);
    OnPaint(p);
}

TScrollBox::TScrollBox(QWidget* parent)
    : QAbstractScrollArea(parent), paintBox_(new TPaintBox(viewport())), image_(new TImage(viewport())) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMinimumSize(150, 100);
    // A press on the view drags the window and leaves the keyboard where it was (with the
    // picture list, whose arrow keys step through the pictures); Tab brings it to the view, whose
    // arrow and page keys then scroll.
    setFocusPolicy(Qt::TabFocus);
    // A wheel notch moves as many lines as the desktop says (three unless set), each as high as
    // a line of a text view; an arrow key one line, a page key a page (the client size).
    horizontalScrollBar()->setSingleStep(kScrollLine);
    verticalScrollBar()->setSingleStep(kScrollLine);
    image_->raise();  // in front of the paint box
    image_->hide();
    SetBarsEnabled(true);
    PlacePaintBox();
}

void TScrollBox::SetRanges(int width, int height) {
    rangeWidth_ = std::max(0, width);
    rangeHeight_ = std::max(0, height);
    UpdateBars();
}

void TScrollBox::SetScrollPos(int x, int y) {
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

int TScrollBox::ScrollX() const { return horizontalScrollBar()->value(); }
int TScrollBox::ScrollY() const { return verticalScrollBar()->value(); }

void TScrollBox::SetBarsEnabled(bool enabled) {
    barsEnabled_ = enabled;
    const auto policy = enabled ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (!enabled) SetScrollPos(0, 0);
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    UpdateBars();
}

bool TScrollBox::HorizontalBarShown() const { return horizontalScrollBar()->isVisible(); }
bool TScrollBox::VerticalBarShown() const { return verticalScrollBar()->isVisible(); }

ViewMeasures TScrollBox::Measures() const {
    return {width(), height(), frameWidth(), ScrollX(), ScrollY()};
}

void TScrollBox::Apply(const PictureLayout& layout) {
    switch (layout.scrollBars) {
        case ScrollBars::Leave: break;
        case ScrollBars::Enable: SetBarsEnabled(true); break;
        case ScrollBars::Disable: SetBarsEnabled(false); break;
    }
    image_->SetStretch(layout.stretch);
    image_->setGeometry(layout.ShownLeft, layout.ShownTop, layout.width, layout.height);
}

void TScrollBox::UpdateBars() {
    // A disabled bar keeps range 0, so nothing can scroll while the picture is fitted.
    const QSize client = viewport()->size();
    const int maxX = barsEnabled_ ? std::max(0, rangeWidth_ - client.width()) : 0;
    const int maxY = barsEnabled_ ? std::max(0, rangeHeight_ - client.height()) : 0;
    horizontalScrollBar()->setRange(0, maxX);
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setRange(0, maxY);
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    PlacePaintBox();
}

void TScrollBox::PlacePaintBox() {
    const QSize client = viewport()->size();
    paintBox_->setGeometry(-ScrollX(), -ScrollY(), std::max(rangeWidth_, client.width()),
                           std::max(rangeHeight_, client.height()));
}

void TScrollBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateBars();
    if (OnResized) OnResized();
}

void TScrollBox::wheelEvent(QWheelEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const QPoint delta = event->angleDelta();
    if (held == Qt::ControlModifier) {
        if (OnZoomWheel && delta.y() != 0) OnZoomWheel(delta.y() / 120.0, event->position().toPoint());
        event->accept();
        return;
    }
    if (held == Qt::ShiftModifier) {
        // As many lines across as a notch scrolls down.
        const int notchEighths = delta.y() != 0 ? delta.y() : delta.x();
        QScrollBar* across = horizontalScrollBar();
        across->setValue(across->value() -
                         notchEighths * QApplication::wheelScrollLines() * across->singleStep() / 120);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TScrollBox::scrollContentsBy(int dx, int dy) {
    // Every child moves with the content, as in a scroll box; the paint box then sits at the
    // scrolled origin again.
    viewport()->scroll(dx, dy);
    PlacePaintBox();
}

}  // namespace browser
