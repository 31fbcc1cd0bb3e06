/*
 * Builds a fixed-size dialog from a decoded picture with two link images above it, and turns Qt
 * events into lit links and closing. The short constructors delegate to the one that takes a
 * decode function, which does all the building. Pointer events on the picture label reach the
 * dialog through its event filter and go on to OnMouseMove and OnMouseDown; keys arrive by
 * keyPressEvent. Which link is lit is kept in the hidden state of its widget, and LinkLit reads it
 * for the cursor.
 */
#include "splash/Splash.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform_core/Bitmap.h"
#include "platform_core/JpegImage.h"
#include "platform_core/Services.h"
#include "platform_desktop/FixedPalette.h"
#include "platform_desktop/HoverImage.h"
#include "platform_desktop/WindowOwner.h"
#include "platform_core/ProgramFolder.h"
#include "shared/PromoLinks.h"
#include "platform_core/PictureFormats.h"

namespace {


// A link caption from the resources; should it be missing, a plain black bar with the text in
// red keeps the link usable.
QPixmap LinkPicture(const QString& resource, const QString& fallbackText) {
    QPixmap picture = plat::ReadResourcePixmap(resource);
    if (!picture.isNull()) return picture;
    // The bar takes the shop link's size for either link; both boxes are 230 by 20, so it fits the
    // site link too.
    picture = QPixmap(shared::kShopLink.width, shared::kShopLink.height);
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.setPen(Qt::red);
    p.drawText(picture.rect(), Qt::AlignCenter, fallbackText);
    return picture;
}

}  // namespace

plat::Point CentredWindowPosition(int screenWidth, int screenHeight, int windowWidth, int windowHeight) {
    return {plat::Centred(screenWidth, windowWidth), plat::Centred(screenHeight, windowHeight)};
}

TSplashScreen::TSplashScreen(QWidget* owner)
    : TSplashScreen(owner, plat::ProgramFolder() + QLatin1String(shared::kPromoFile)) {}

// The path is encoded here and captured by value, so the decode function has its own copy when it
// runs on another thread.
TSplashScreen::TSplashScreen(QWidget* owner, const QString& picturePath)
    : TSplashScreen(owner, picturePath, [file = QFile::encodeName(picturePath)](const std::atomic<bool>& cancel) {
          plat::JpegOptions options;
          options.cancel = &cancel;
          return plat::DecodeJpegFile(file, plat::JpegLimits{}, options);
      }) {}

TSplashScreen::TSplashScreen(QWidget* owner, const QString& picturePath, plat::PictureDecode decode,
                             std::chrono::milliseconds deadline)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
    setModal(true);
    setFixedSize(kWidth, kHeight);
    setPalette(plat::FixedPalette());  // fixed colours, whatever the desktop's scheme
    // A screen owned by the application still belongs, for the compositor, to the window it
    // was opened from.
    if (!owner) plat::SetTransientOwner(*this, plat::OwnerWindow());

    // Decoding comes before Image1 and the links are created, so an error thrown here leaves none
    // of them behind.
    const plat::Bitmap picture = plat::DecodeInTime(std::move(decode), picturePath, deadline);
    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap::fromImage(picture.Image()));
    Image1->setGeometry(0, 0, picture.Width(), picture.Height());  // takes the picture's size
    // Without tracking, Qt reports moves only while a button is held, and a plain hover would not
    // light the links.
    Image1->setMouseTracking(true);
    Image1->installEventFilter(this);

    // Created after Image1, so they lie above it.
    obchod = new plat::HoverImage(this, LinkPicture(":/splash/obchod.png", "obchod"), shared::kShopLink.x,
                                 shared::kShopLink.y);
    obchod->OnClick = [this] { obchOnClick(); };
    stranky = new plat::HoverImage(this, LinkPicture(":/splash/stranky.png", kMakerAddress), shared::kSiteLink.x,
                                  shared::kSiteLink.y);
    stranky->OnClick = [this] { KavOnClick(); };

    // With no primary screen the window's own size stands in, which centres to (0, 0). A 1920 by
    // 1080 screen gives (640, 300), counted from that screen's origin.
    QRect screen(0, 0, kWidth, kHeight);
    if (const QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
    const plat::Point at = CentredWindowPosition(screen.width(), screen.height());
    move(screen.x() + at.x, screen.y() + at.y);
}

void TSplashScreen::OnMouseMove(int x, int y) {
    for (plat::HoverImage* link : {stranky, obchod}) {
        if (link->Hit(x, y)) {
            plat::SoundService::Get().Play("OVER");
            link->show();
        } else {
            link->hide();
        }
    }
    // Set after the loop, because the hand depends on the final state of both links.
    plat::CursorService::Get().SetCursor(LinkLit() ? plat::crHandPoint : plat::crDefault);
}

void TSplashScreen::OnMouseDown() { close(); }

bool TSplashScreen::OnKeyDown(int key) {
    if (key != Qt::Key_Escape) return false;
    close();
    return true;
}

void TSplashScreen::obchOnClick() { plat::ShellService::Get().OpenUrl(kShopAddress); }

void TSplashScreen::KavOnClick() { plat::ShellService::Get().OpenUrl(kMakerAddress); }

// isHidden gives the link's own state whatever the dialog's, so a lit link still counts while the
// dialog is being hidden, as hideEvent needs.
bool TSplashScreen::LinkLit() const { return !obchod->isHidden() || !stranky->isHidden(); }

bool TSplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Image1) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            OnMouseMove(at.x(), at.y());
            // Returning true stops the event here, so the label does not handle it as well.
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            OnMouseDown();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSplashScreen::keyPressEvent(QKeyEvent* e) {
    // The dialog's own keys (Enter for a default button) do not apply here.
    if (!OnKeyDown(e->key())) e->ignore();
}

void TSplashScreen::hideEvent(QHideEvent* e) {
    // Closed while a link was lit (Escape): the pointing hand must not outlive the screen.
    if (LinkLit()) plat::CursorService::Get().SetCursor(plat::crDefault);
    QDialog::hideEvent(e);
}
