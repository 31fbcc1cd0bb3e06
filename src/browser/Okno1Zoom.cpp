// The browser's own commands beyond the design: stepping through the pictures by the keys, the
// zoom (its keys, and Ctrl with the wheel about the pointer), a large picture dragged across the
// view with Ctrl held, the file dialog, and Ctrl+Q closing the window.
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

#include "browser/ImageButton.h"
#include "browser/Okno1.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "pictures/Formats.h"
#include "pictures/OwnPictures.h"
#include "platform_core/E2eReport.h"
#include "platform_core/Services.h"

namespace {

// The MIME types of every picture file the program reads, for the file dialog.
QStringList PictureMimeTypes() {
    QStringList types;
    for (const pictures::PictureFormat& format : pictures::ReadFormats())
        for (const QString& type : QString::fromLatin1(format.mimeTypes).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!types.contains(type)) types << type;
    return types;
}

}  // namespace

void THlavni::RunCommand(browser::BrowserCommand command) {
    using C = browser::BrowserCommand;
    const QPoint centre(ScrollBox1->viewport()->width() / 2, ScrollBox1->viewport()->height() / 2);
    switch (command) {
        case C::None:
            return;
        case C::Next:
        case C::Previous:
        case C::First:
        case C::Last: {
            // As a keyboard move in the list does: that picture selected and loaded. At an end
            // of the list nothing happens; with none selected, the next one is the first.
            const int count = Obrazky->count(), at = Obrazky->currentRow();
            if (count == 0) return;
            const int to = command == C::Next ? std::min(at + 1, count - 1)
                         : command == C::Previous ? std::max(at - 1, 0)
                         : command == C::First ? 0 : count - 1;
            if (to == at || (command == C::Previous && at < 0)) return;
            Obrazky->setCurrentRow(to);
            LoadPicture();
            return;
        }
        case C::ZoomIn:
            ZoomBy(1, centre);
            return;
        case C::ZoomOut:
            ZoomBy(-1, centre);
            return;
        case C::ZoomFit:
            ShowDesignMode(browser::LeaveZoom::ToFit);
            return;
        case C::ZoomActual:
            ShowDesignMode(browser::LeaveZoom::ToActualSize);
            return;
        case C::Open: {
            // Opened where the shown picture of one's own lies, as other viewers open theirs.
            QByteArray near;
            if (own_->InList() && state_.Selected() >= 0) {
                near = state_.FileAt(state_.Selected());
                near.truncate(std::max<qsizetype>(near.lastIndexOf('/'), 1));
            }
            const std::vector<QByteArray> chosen =
                plat::FileChooserService::Get().ChoosePicturesOrFolder(PictureMimeTypes(), near);
            // As if given on the command line, with absolute paths.
            if (!chosen.empty()) OpenOwnPictures(chosen, {}, false);
            return;
        }
        case C::Quit:
            close();
            return;
    }
}

void THlavni::ZoomBy(double notches, QPoint anchor) {
    if (Obrazek->isHidden() || pictureSize_.isEmpty()) return;
    const browser::ViewMeasures measures = ScrollBox1->Measures();
    const int pw = pictureSize_.width(), ph = pictureSize_.height();
    const double fit = browser::ModeScale(measures, pw, ph, false);
    const double shown = zoom_.Active() ? zoom_.Factor() : browser::ModeScale(measures, pw, ph, view_.ActualSize);
    const QPoint scroll(ScrollBox1->ScrollX(), ScrollBox1->ScrollY());
    // Where the picture is now, scrolled or not.
    const browser::PicturePoint point =
        zoomAnchor_.anchor == anchor && zoomAnchor_.scroll == scroll
            ? zoomAnchor_.point
            : browser::PointUnder(anchor.x(), anchor.y(), {Obrazek->x(), Obrazek->y(), Obrazek->width(), Obrazek->height()});
    if (!zoom_.Step(notches, shown, fit)) return;
    const browser::ZoomedSize zoomed = browser::ZoomPictureSize(pw, ph, zoom_.Factor());
    ShowAbout(anchor, point, zoomed.width, zoomed.height);
    zoomAnchor_ = {anchor, point, QPoint(ScrollBox1->ScrollX(), ScrollBox1->ScrollY())};
    plat::E2eReport("zoom %.4f at %d,%d", zoom_.Factor(), anchor.x(), anchor.y());
}

void THlavni::ShowAbout(QPoint anchor, browser::PicturePoint point, int width, int height) {
    // The picture first: the scroll bars take longer to paint than the picture (some 2 ms
    // against 0.6 for a photo's view); they follow in the event loop's next turn.
    QScrollBar* bars[] = {ScrollBox1->horizontalScrollBar(), ScrollBox1->verticalScrollBar()};
    for (QScrollBar* bar : bars) bar->setUpdatesEnabled(false);
    ScrollBox1->SetBarsEnabled(true);
    ScrollBox1->SetRanges(width, height);  // the bars the new size needs: the client size follows
    const QSize client = ScrollBox1->viewport()->size();
    const browser::ScrollPosition s =
        browser::ScrollKeeping(point, anchor.x(), anchor.y(), width, height, client.width(), client.height());
    ScrollBox1->SetScrollPos(s.x, s.y);
    LayoutShownPicture();  // a sharper decode asked for when the zoom needs more pixels
    UpdateImageScaling();
    // At once, as a load paints: a repaint left to the event loop waits for its next idle turn.
    ScrollBox1->viewport()->repaint();
    for (QScrollBar* bar : bars) bar->setUpdatesEnabled(true);
    PaintBackground();
}

void THlavni::ShowDesignMode(browser::LeaveZoom why) {
    const bool zoomed = zoom_.Active();
    const bool wasActualSize = view_.ActualSize;
    const QPoint centre(ScrollBox1->viewport()->width() / 2, ScrollBox1->viewport()->height() / 2);
    const browser::PicturePoint middle =
        browser::PointUnder(centre.x(), centre.y(), {Obrazek->x(), Obrazek->y(), Obrazek->width(), Obrazek->height()});
    view_.ActualSize = zoom_.Leave(why, view_.ActualSize);
    zoomAnchor_ = {};
    // The hint names what the next click does.
    Button(browser::TitleButton::skutecny_prep)
        ->setToolTip(view_.ActualSize ? QStringLiteral("Zarovnat do okna") : QString::fromUtf8("Skutečný rozměr"));
    if (view_.ActualSize && (zoomed || (why == browser::LeaveZoom::ToActualSize && !wasActualSize))) {
        // From a zoom, or from the fit by Ctrl+1, to 100 % about the view's centre (the button
        // shows the picture from its top-left corner, as it always has).
        ShowAbout(centre, middle, pictureSize_.width(), pictureSize_.height());
        return;
    }
    // Back to the design's ranges: the picture's own size.
    if (zoomed) ScrollBox1->SetRanges(pictureSize_.width(), pictureSize_.height());
    if (zoomed || wasActualSize != view_.ActualSize) {
        LayoutShownPicture();
        UpdateImageScaling();
        PaintBackground();
    }
}

void THlavni::LeaveZoomForAnotherPicture() {
    if (zoom_.Active()) view_.ActualSize = zoom_.Leave(browser::LeaveZoom::ForAnotherPicture, view_.ActualSize);
    zoomAnchor_ = {};
}

void THlavni::UpdateImageScaling() { Obrazek->SetScaled(zoom_.Active() || sharpening_, sharpening_); }

QSize THlavni::DecodeBox() const {
    if (!zoom_.Active()) return ModeBox();
    const browser::ZoomedSize zoomed = browser::ZoomPictureSize(pictureSize_.width(), pictureSize_.height(), zoom_.Factor());
    const QSize device = browser::DevicePixelSize(QSize(zoomed.width, zoomed.height), devicePixelRatioF());
    // As large as the picture itself or larger: all of it.
    if (device.width() >= pictureSize_.width() || device.height() >= pictureSize_.height()) return {};
    return device;
}

bool THlavni::PanEvent(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* me = static_cast<QMouseEvent*>(event);
    switch (type) {
        case QEvent::MouseButtonPress: {
            // Ctrl tells the drag from the design's, which moves the window; only a picture that
            // does not fit has anywhere to go.
            const bool larger = ScrollBox1->horizontalScrollBar()->maximum() > 0 ||
                                ScrollBox1->verticalScrollBar()->maximum() > 0;
            if (me->button() != Qt::LeftButton || !(me->modifiers() & Qt::ControlModifier) || !larger) return false;
            pan_ = {true, me->globalPosition().toPoint(), QPoint(ScrollBox1->ScrollX(), ScrollBox1->ScrollY())};
            ScrollBox1->viewport()->setCursor(Qt::ClosedHandCursor);
            return true;
        }
        case QEvent::MouseMove: {
            if (!pan_.active) return false;
            // Globally: the pressed control moves with the picture.
            const QPoint moved = me->globalPosition().toPoint() - pan_.pressedAt;
            ScrollBox1->SetScrollPos(pan_.scrolledAt.x() - moved.x(), pan_.scrolledAt.y() - moved.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!pan_.active) return false;
            if (me->button() == Qt::LeftButton) {
                pan_.active = false;
                ScrollBox1->viewport()->unsetCursor();
            }
            return true;
        default:
            return false;
    }
}
