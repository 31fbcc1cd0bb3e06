// Prints the pointer's current cursor as the X server shows it: size, hot spot and a digest of
// its pixels, so a test can tell cursor shapes apart without knowing the theme.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <cstdint>
#include <cstdio>

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cursor_probe: no display\n");
        return 1;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image) {
        std::fprintf(stderr, "cursor_probe: no cursor image\n");
        return 1;
    }
    // FNV-1a over the ARGB pixels (each held in an unsigned long by Xlib).
    uint64_t digest = 1469598103934665603ull;
    for (int i = 0; i < image->width * image->height; ++i) {
        const auto pixel = static_cast<uint32_t>(image->pixels[i]);
        for (int b = 0; b < 4; ++b) {
            digest ^= (pixel >> (8 * b)) & 0xFF;
            digest *= 1099511628211ull;
        }
    }
    std::printf("%dx%d+%d+%d %016llx %s\n", image->width, image->height, image->xhot, image->yhot,
                static_cast<unsigned long long>(digest), image->name ? image->name : "");
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
