// The desktop services on Qt, made the defaults by UseDesktopServices().
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform_desktop/Translations.h"
#include "platform_core/PictureFormats.h"
#include "platform_desktop/DesktopServices.h"
#include "platform_desktop/FileChooser.h"
#include "platform_desktop/PulseSoundPlayer.h"
#include "platform_core/Services.h"
#include "platform_desktop/SoundBank.h"
#include "platform_desktop/WaylandPointer.h"
#include "platform_desktop/WindowOwner.h"
#include "platform_core/E2eReport.h"

namespace plat {

namespace {

// Both tests are also false when no application object exists. A QApplication passes either one; a
// plain QGuiApplication passes only the first, which is enough for cursors and links but not for
// widgets.
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
bool HaveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// ---- sounds ----------------------------------------------------------------------------

// The program's seven sounds, decoded from its resources once, when first asked for.
class ResourceSounds : public PulseSoundPlayer {
public:
    ResourceSounds()
        : PulseSoundPlayer(SoundBank::FromResources(":/sounds", {"APLAUS", "CLICK", "DEAL", "DROP", "DROPFIX",
                                                                  "OVER", "PICK"})) {}
};

// ---- cursors ---------------------------------------------------------------------------

class QtCursors : public RememberingCursors {
public:
    void SetCursor(int number) override {
        RememberingCursors::SetCursor(number);
        if (!HaveGuiApplication()) return;
        if (number == crDefault) {
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
            return;
        }
        const QCursor cursor = CursorFor(number);
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(cursor);
        else
            QGuiApplication::setOverrideCursor(cursor);
    }
    // On X11 a shape's first selection reads it from the cursor theme, a millisecond; given to a
    // window that is never shown, it is read now and kept for the window system's cursors.
    void Prepare(int number) override {
        if (!HaveGuiApplication() || QGuiApplication::platformName() != QLatin1String("xcb")) return;
        if (!unshown_) {
            unshown_ = std::make_unique<QWindow>();
            unshown_->create();
        }
        unshown_->setCursor(CursorFor(number));
    }

private:
    QCursor CursorFor(int number) const {
        switch (number) {
            case crHourGlass: return QCursor(Qt::WaitCursor);
            case crNo: return QCursor(Qt::ForbiddenCursor);
            case crHandPoint: return QCursor(Qt::PointingHandCursor);
            default: break;
        }
        const std::string name = Registered(number);
        if (name.empty()) return QCursor(Qt::ArrowCursor);
        const QString base = QStringLiteral(":/cursors/%1").arg(QString::fromStdString(name));
        const QPixmap pixmap = ReadResourcePixmap(base + QStringLiteral(".png"));
        if (pixmap.isNull()) return QCursor(Qt::ArrowCursor);
        int hotX = -1, hotY = -1;  // Qt takes -1 as the centre
        QFile hotspot(base + QStringLiteral(".hotspot"));
        if (hotspot.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> parts = hotspot.readAll().simplified().split(' ');
            bool okX = false, okY = false;
            if (parts.size() == 2) {
                const int x = parts[0].toInt(&okX), y = parts[1].toInt(&okY);
                if (okX && okY) hotX = x, hotY = y;
            }
        }
        return QCursor(pixmap, hotX, hotY);
    }

    std::unique_ptr<QWindow> unshown_;
};

// ---- pointer confinement ---------------------------------------------------------------

class QtConfinement : public ClampingConfinement {
public:
    void Clip(const Rect& screenRect) override {
        ClampingConfinement::Clip(screenRect);
        // A Wayland pointer cannot be moved back: the compositor is asked to hold it. Without
        // the protocol the clamp below alone keeps the positions inside.
        if (wayland::IsWaylandSession())
            wayland::ConfinePointer(QRect(screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height()));
    }
    // Ends both holds that Clip may have set up, the clamp and the compositor's, without asking
    // which kind of session this is.
    void Release() override {
        ClampingConfinement::Release();
        wayland::ReleasePointer();
    }
    // The caller gets the clamped point even where the pointer itself stays outside. A point
    // already inside moves nothing, which spares a needless setPos on each call.
    Point Confine(Point p) override {
        const Point inside = ClampingConfinement::Confine(p);
        // Moved back only where a program may move the pointer: Wayland refuses, with a warning
        // for every attempt.
        if (!(inside == p) && HaveGuiApplication() && !wayland::IsWaylandSession())
            QCursor::setPos(inside.x, inside.y);
        return inside;
    }
};

// ---- message boxes and the shell -------------------------------------------------------

class QtMessages : public MessageService {
public:
    // For the end-to-end tests: each box's title and button texts as built, one line
    // "box<TAB>title<TAB>button..." before it shows.
    static void ReportBox(const QMessageBox& box) {
        // Needs the box fully built, since the buttons are read from it. The "&" that marks a
        // shortcut key is removed, so "&Yes" is reported as "Yes". The line goes through "%s" so
        // that a percent sign in a title is not read as a format.
        if (!E2eReporting()) return;
        QString line = QStringLiteral("box\t") + box.windowTitle();
        for (const QAbstractButton* button : box.buttons())
            line += QLatin1Char('\t') + QString(button->text()).remove(QLatin1Char('&'));
        E2eReport("%s", line.toUtf8().constData());
    }

    MessageAnswer Show(const QString& text, const QString& caption, MessageButtons buttons,
                       MessageIcon icon) override {
        const bool yesNo = buttons == MessageButtons::YesNo;
        if (!HaveWidgetApplication()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
            return yesNo ? MessageAnswer::No : MessageAnswer::Ok;
        }
        // Qt's texts of the standard buttons in the user's language, loaded with the first box:
        // the program's start need not wait for them.
        static const bool translated = InstallQtTranslations();
        (void)translated;
        QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                        text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                        OwnerWindow());
        ReportBox(box);
        const int answer = box.exec();
        if (!yesNo) return MessageAnswer::Ok;
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
};

class QtShell : public ShellService {
public:
    void OpenUrl(const QString& url) override {
        // Without a GUI application the request is dropped silently.
        if (HaveGuiApplication()) QDesktopServices::openUrl(QUrl(url));
    }
};

// Gives each service a plain function whose return type is the interface, so its address can go
// into the table below. Every call creates a new object.
template <class Service, class Impl>
Service* Make() {
    return new Impl();
}

}  // namespace

void UseDesktopServices() {
    SetDefaultServices({&Make<SoundService, ResourceSounds>, &Make<CursorService, QtCursors>,
                        &Make<PointerConfinement, QtConfinement>, &Make<MessageService, QtMessages>,
                        &Make<ShellService, QtShell>, &Make<FileChooserService, DesktopFileChooser>});
}

}  // namespace plat
