#pragma once
// The size of the X screen new windows go to, read before the application object exists (which
// takes a while to connect to the display): a short connection of our own, on whatever thread.
#include <QSize>
#include <optional>

namespace plat {

// In device pixels; nothing where the program will not run on X (Wayland) or no display answers.
std::optional<QSize> XScreenSize();

}  // namespace plat
