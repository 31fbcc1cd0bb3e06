/*
 * Judges from environment variables alone whether the program will run on X, and only then opens a
 * brief xcb connection to read the default screen's size.
 */
#include "platform_desktop/XScreen.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace plat {

namespace {
// Qt picks the X display unless told otherwise or offered a Wayland compositor.
bool RunsOnX() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only the start is compared: "xcb:opt" counts as X, "wayland;xcb" does not.
    if (platform && *platform) return std::strncmp(platform, "xcb", 3) == 0;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return !(wayland && *wayland) && std::getenv("DISPLAY");
}
}  // namespace

std::optional<QSize> XScreenSize() {
    if (!RunsOnX()) return std::nullopt;
    int preferred = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &preferred);
    std::optional<QSize> size;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // The display name gives the screen number: ":0.1" steps once. rem reaches 0 when there is
        // no such screen, and size stays empty.
        for (int i = 0; i < preferred && screen.rem; ++i) xcb_screen_next(&screen);
        if (screen.rem) size = QSize(screen.data->width_in_pixels, screen.data->height_in_pixels);
    }
    // Needed after a failed connect too: xcb_connect never returns null, and its error object is
    // released here.
    xcb_disconnect(connection);
    return size;
}

}  // namespace plat
