#pragma once
// Reads the desktop's font configuration on another core while the application object connects
// to the display. The first text the main window lays out would otherwise wait for it: parsing
// the configuration files and mapping the font caches takes some milliseconds.
#include <thread>

namespace plat {

class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp() { Join(); }
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;
    // Waits until the configuration is read; before the first font is used.
    void Join();

private:
    std::thread thread_;
};

}  // namespace plat
