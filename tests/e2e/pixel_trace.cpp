// Watches one pixel of the screen as a user's eye would catch it: reads it back from the X server
// about once a millisecond and prints "MS R,G,B" each time it changes (MS since the start), until
// it is ended (SIGTERM) or DURATION_MS have passed. For tests of what shows between two pictures.
//   pixel_trace X Y DURATION_MS
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

volatile std::sig_atomic_t stop = 0;

long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: pixel_trace X Y DURATION_MS\n");
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const long duration = std::atol(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "pixel_trace: no display\n");
        return 1;
    }
    std::signal(SIGTERM, [](int) { stop = 1; });
    const Window root = DefaultRootWindow(display);
    const long start = NowMs();
    long last = -1;
    while (!stop && NowMs() - start < duration) {
        XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image) {
            const unsigned long pixel = XGetPixel(image, 0, 0);
            XDestroyImage(image);
            if (long(pixel) != last) {
                last = long(pixel);
                std::printf("%ld %lu,%lu,%lu\n", NowMs() - start, (pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
                std::fflush(stdout);
            }
        }
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
    }
    XCloseDisplay(display);
    return 0;
}
