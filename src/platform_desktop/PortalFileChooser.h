#pragma once
// The desktop portal's file chooser (org.freedesktop.portal.FileChooser on the session bus), as
// a sandboxed or Wayland desktop offers it. Its dialog chooses files only: a choice in it,
// "Otevřít: celou jejich složku", opens the folder of the chosen pictures instead.
#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

namespace plat {

// Local paths as the file system spells them, none when the user cancelled; nothing at all when
// the session has no portal to ask (the caller then shows a dialog of its own).
std::optional<std::vector<QByteArray>> ChooseWithPortal(const QStringList& mimeTypes);

}  // namespace plat
