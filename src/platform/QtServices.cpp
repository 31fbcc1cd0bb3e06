// The default desktop services, on Qt. Each is created on first use and never destroyed:
// it may be asked for during static destruction, after the application object is gone.
#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QMessageBox>
#include <QPixmap>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <map>

#include "PulseSoundPlayer.h"
#include "Services.h"
#include "SoundBank.h"
#include "WaylandPointer.h"
#include "WindowOwner.h"

namespace plat {

namespace {

// False before the application object exists and after it is gone, because qobject_cast of a null
// instance gives null. It is also false in a plain console application.
bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
bool HaveWidgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// The installed service, or the lazily created default.
template <class Service, class Impl>
class ServiceSlot {
public:
    // An installed service wins, and the default is not even constructed while one is installed.
    Service& Get() { return installed_ ? *installed_ : Default(); }
    // Hands back what Get() gave before, so a caller can put it back with a second Install. This
    // first Get() constructs the default if nothing was installed yet. Null switches back to the
    // default. The slot deletes neither service.
    Service* Install(Service* service) {
        Service* previous = &Get();
        installed_ = service;
        return previous;
    }

private:
    // The static belongs to one Service and Impl pair, so each slot type has its own instance. The
    // language makes its first construction happen once even when threads race for it.
    static Service& Default() {
        static Service* instance = new Impl();
        return *instance;
    }
    Service* installed_ = nullptr;
};

// ---- sounds ----------------------------------------------------------------------------

// The program's seven sounds, decoded from its resources once, when first asked for.
class ResourceSounds : public PulseSoundPlayer {
public:
    ResourceSounds()
        : PulseSoundPlayer(SoundBank::FromResources(":/sounds", {"APLAUS", "CLICK", "DEAL", "DROP", "DROPFIX",
                                                                  "OVER", "PICK"})) {}
};

// ---- cursors ---------------------------------------------------------------------------

class QtCursors : public CursorService {
public:
    // The number is recorded before the application check, so CurrentCursor() answers the last
    // request even when nothing can be displayed.
    void SetCursor(int number) override {
        current_ = number;
        if (!HaveGuiApplication()) return;
        // The default is the absence of an override: the whole stack is emptied so that each
        // widget's own cursor shows again.
        if (number == crDefault) {
            while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
            return;
        }
        const QCursor cursor = CursorFor(number);
        // Replacing the top entry keeps repeated calls from piling up overrides.
        if (QGuiApplication::overrideCursor())
            QGuiApplication::changeOverrideCursor(cursor);
        else
            QGuiApplication::setOverrideCursor(cursor);
    }
    int CurrentCursor() const override { return current_; }
    // Only the name is kept; the picture is loaded when the cursor is set. Registering a number
    // again replaces its name.
    void RegisterCursor(int number, const std::string& name) override { registered_[number] = name; }

private:
    // The three built-in shapes are matched first, so a name registered under one of their numbers
    // is not used. An unknown number or an unloadable picture gives the arrow.
    QCursor CursorFor(int number) const {
        switch (number) {
            case crHourGlass: return QCursor(Qt::WaitCursor);
            case crNo: return QCursor(Qt::ForbiddenCursor);
            case crHandPoint: return QCursor(Qt::PointingHandCursor);
            default: break;
        }
        const auto it = registered_.find(number);
        if (it == registered_.end()) return QCursor(Qt::ArrowCursor);
        const QString base = QStringLiteral(":/cursors/%1").arg(QString::fromStdString(it->second));
        const QPixmap pixmap(base + QStringLiteral(".png"));
        if (pixmap.isNull()) return QCursor(Qt::ArrowCursor);
        int hotX = -1, hotY = -1;  // Qt takes -1 as the centre
        QFile hotspot(base + QStringLiteral(".hotspot"));
        // The optional text file holds "x y". Simplifying strips the line end, so "12 5\n" gives
        // the parts 12 and 5.
        if (hotspot.open(QIODevice::ReadOnly)) {
            const QList<QByteArray> parts = hotspot.readAll().simplified().split(' ');
            bool okX = false, okY = false;
            if (parts.size() == 2) {
                const int x = parts[0].toInt(&okX), y = parts[1].toInt(&okY);
                // Both numbers must parse; otherwise the hot spot stays at the centre rather than
                // being half replaced.
                if (okX && okY) hotX = x, hotY = y;
            }
        }
        return QCursor(pixmap, hotX, hotY);
    }

    int current_ = crDefault;
    std::map<int, std::string> registered_;
};

// ---- pointer confinement ---------------------------------------------------------------

class QtConfinement : public PointerConfinement {
public:
    // Records the rectangle only; under X11 the pointer is first moved by the next Confine() call
    // that finds it outside.
    void Clip(const Rect& screenRect) override {
        clip_ = screenRect;
        // A Wayland pointer cannot be moved back: the compositor is asked to hold it. Without
        // the protocol the clamp below alone keeps the positions inside.
        if (wayland::IsWaylandSession())
            wayland::ConfinePointer(QRect(screenRect.left, screenRect.top, screenRect.Width(), screenRect.Height()));
    }
    void Release() override {
        clip_.reset();
        wayland::ReleasePointer();
    }
    std::optional<Rect> Current() const override { return clip_; }
    // Right and bottom are exclusive: with left 100 and right 200, x = 250 becomes 199 and x = 50
    // becomes 100. The clamped point is returned whether or not the pointer itself could be moved.
    Point Confine(Point p) override {
        if (!clip_) return p;
        const Point inside{std::max(clip_->left, std::min(p.x, clip_->right - 1)),
                           std::max(clip_->top, std::min(p.y, clip_->bottom - 1))};
        // Moved back only where a program may move the pointer: Wayland refuses, with a warning
        // for every attempt.
        if (!(inside == p) && HaveGuiApplication() && !wayland::IsWaylandSession())
            QCursor::setPos(inside.x, inside.y);
        return inside;
    }

private:
    std::optional<Rect> clip_;
};

// ---- message boxes and the shell -------------------------------------------------------

class QtMessages : public MessageService {
public:
    // For the end-to-end tests (PROHLIZEC_E2E=1): each box's title and button texts as built,
    // one line "box<TAB>title<TAB>button..." before it shows.
    static void ReportBox(const QMessageBox& box) {
        // Read once, at the first box; later changes of the environment have no effect.
        static const bool e2e = qgetenv("PROHLIZEC_E2E") == "1";
        if (!e2e) return;
        QString line = QStringLiteral("box\t") + box.windowTitle();
        // The ampersand marks the keyboard shortcut in a button text, so "&Yes" is reported as
        // "Yes".
        for (const QAbstractButton* button : box.buttons())
            line += QLatin1Char('\t') + QString(button->text()).remove(QLatin1Char('&'));
        std::printf("%s\n", line.toUtf8().constData());
        // Standard output into a pipe is buffered, and exec() blocks next; without the flush a
        // test would wait for a line that is still in the buffer.
        std::fflush(stdout);
    }

    // Blocks until the user answers, while exec() runs a nested event loop, so other events are
    // handled in the meantime.
    MessageAnswer Show(const QString& text, const QString& caption, MessageButtons buttons,
                       MessageIcon icon) override {
        const bool yesNo = buttons == MessageButtons::YesNo;
        // A QMessageBox needs a QApplication. Without one the text goes to standard error, and a
        // question is answered No, so nothing is confirmed unasked.
        if (!HaveWidgetApplication()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
            return yesNo ? MessageAnswer::No : MessageAnswer::Ok;
        }
        QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption,
                        text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                        OwnerWindow());
        ReportBox(box);
        const int answer = box.exec();
        // A box with only OK has one answer, however it was closed.
        if (!yesNo) return MessageAnswer::Ok;
        return answer == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
};

class QtShell : public ShellService {
public:
    void OpenUrl(const QString& url) override {
        // Does nothing without a GUI application; a failure to open the address is not reported.
        if (HaveGuiApplication()) QDesktopServices::openUrl(QUrl(url));
    }
};

// The slots hold just a null pointer at start, set at compile time, so they are usable even from
// the static initialisers of other sources.
ServiceSlot<SoundService, ResourceSounds> gSounds;
ServiceSlot<CursorService, QtCursors> gCursors;
ServiceSlot<PointerConfinement, QtConfinement> gConfinement;
ServiceSlot<MessageService, QtMessages> gMessages;
ServiceSlot<ShellService, QtShell> gShell;

}  // namespace

// Each interface forwards to its own slot. Install affects later Get() calls only; a reference
// obtained earlier still points to the earlier service.
SoundService& SoundService::Get() { return gSounds.Get(); }
SoundService* SoundService::Install(SoundService* s) { return gSounds.Install(s); }
CursorService& CursorService::Get() { return gCursors.Get(); }
CursorService* CursorService::Install(CursorService* s) { return gCursors.Install(s); }
PointerConfinement& PointerConfinement::Get() { return gConfinement.Get(); }
PointerConfinement* PointerConfinement::Install(PointerConfinement* s) { return gConfinement.Install(s); }
MessageService& MessageService::Get() { return gMessages.Get(); }
MessageService* MessageService::Install(MessageService* s) { return gMessages.Install(s); }
ShellService& ShellService::Get() { return gShell.Get(); }
ShellService* ShellService::Install(ShellService* s) { return gShell.Install(s); }

}  // namespace plat
