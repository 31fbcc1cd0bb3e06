#pragma once
// Gets the first window's fonts ready on other cores while start-up goes on. First the
// desktop's font configuration, read while the application object connects to the display
// (parsing its files and mapping the font caches takes some milliseconds); then, once the
// application object exists, the window's fonts matched against the desktop's and loaded while
// the window is built. Qt's font database may be used from any thread; what the other core
// found, the window's thread finds ready.
#include <QFont>
#include <thread>
#include <vector>

namespace plat {

// Reads the desktop's font configuration on another core; join the thread before the first
// font is used.
std::jthread ReadFontConfigurationAhead();

// Matches and loads `fonts` on another core; joined when the thread returned goes (before the
// application object does).
std::jthread LoadFontsAhead(std::vector<QFont> fonts);

}  // namespace plat
