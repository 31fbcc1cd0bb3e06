#include "platform_desktop/Activation.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <qpa/qplatformnativeinterface.h>

#include "platform_desktop/WaylandPointer.h"

namespace plat {

namespace {

// Qt's X11 connection stamps its activation request with the newest time it knows; a later
// time given here (the launcher's click) makes the request as recent as the user's action.
void UseUserTime(QWidget& window, std::optional<uint32_t> time) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    QScreen* screen = window.screen();
    if (!time || !native || !screen) return;
    using SetTime = void (*)(QScreen*, uint32_t);
    for (const char* name : {"setapptime", "setappusertime"}) {
        // The function comes back under a generic type: through void(*)() to its own.
        const auto generic = reinterpret_cast<void (*)()>(native->nativeResourceFunctionForScreen(name));
        if (auto set = reinterpret_cast<SetTime>(generic)) set(screen, *time);
    }
}

}  // namespace

bool IsActivationToken(const QByteArray& token) {
    return !token.isEmpty() && token.size() <= kMaxActivationTokenLength &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 127; });
}

QByteArray LauncherActivationToken() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
        const QByteArray value = qgetenv(name);
        if (IsActivationToken(value)) return value;
    }
    return {};
}

std::optional<uint32_t> StartupIdTime(const QByteArray& startupId) {
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0) return std::nullopt;
    const QByteArray digits = startupId.mid(at + 5);
    if (digits.isEmpty() || digits.size() > 10 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const qulonglong time = digits.toULongLong();
    // 0 is "the current time", which says nothing about the user's action.
    if (time == 0 || time > 0xffffffffULL) return std::nullopt;
    return static_cast<uint32_t>(time);
}

void ActivateWindow(QWidget& window, const QByteArray& token) {
    const bool wayland = wayland::IsWaylandSession();
    if (IsActivationToken(token)) {
        // Qt's Wayland shell activates with the token in this variable.
        if (wayland) qputenv("XDG_ACTIVATION_TOKEN", token);
        else if (QGuiApplication::platformName() == QLatin1String("xcb")) UseUserTime(window, StartupIdTime(token));
    }
    window.activateWindow();
    // A token is good for one activation; programs started later must not inherit it.
    if (wayland) qunsetenv("XDG_ACTIVATION_TOKEN");
}

}  // namespace plat
