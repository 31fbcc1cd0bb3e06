#pragma once
// Bringing a window forward at another program's request. Desktops prevent focus stealing: a
// Wayland compositor activates a window only with an activation token, an X11 window manager
// weighs the time of the user's action. A launcher hands both to the program it starts
// (XDG_ACTIVATION_TOKEN; DESKTOP_STARTUP_ID, whose "_TIME<n>" is that time), so a later copy
// of the program passes its own on to the running copy, which uses it to come forward.
#include <QByteArray>
#include <cstdint>
#include <optional>

class QWidget;

namespace plat {

// A token as it may travel: 1 to kMaxActivationTokenLength printable ASCII characters without
// spaces (compositors' tokens and startup ids are far shorter).
inline constexpr int kMaxActivationTokenLength = 200;
bool IsActivationToken(const QByteArray& token);

// The token this process was started with: XDG_ACTIVATION_TOKEN, else DESKTOP_STARTUP_ID.
// Empty when neither is set or the value is no token.
QByteArray LauncherActivationToken();

// The X server time of a startup id ("..._TIME<n>"); none when it has no valid one.
std::optional<uint32_t> StartupIdTime(const QByteArray& startupId);

// Activates the top-level `window` with `token` (which may be empty: then as without one).
void ActivateWindow(QWidget& window, const QByteArray& token);

}  // namespace plat
