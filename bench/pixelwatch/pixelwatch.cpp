// Times what a user sees: from a start (a program spawned, a key pressed, a click) until the
// screen shows the awaited pixels, read back from the X server about once a millisecond.
// Nothing the measured program says about itself is used.
//
//   pixelwatch [start] [where] [until] [options] [-- program args...]
//   start:  --spawn (runs the program after --; t0 just before its exec)
//           --key [ctrl+][shift+]KEYSYM | --click X,Y (XTest; t0 just before the event is sent;
//           the modifiers are held down before it)
//           neither: t0 now
//   where:  --rect X,Y,W,H, --center W,H, or --strip (the middle row, full width); relative to
//           the window picked by --pid PID or --class NAME (a spawned program's pid by
//           default), else to the screen
//   until:  --match REF.ppm     the patch matches the reference
//           --painted           the patch differs from what the screen showed at t0 and then
//                               holds for --stable MS (the time is when it first showed)
//           --capture OUT.ppm   no timing: writes the patch as it is now (fails on a blank one)
//   options: --tolerance N (16), --outliers FRACTION (0.02), --stable MS (50),
//            --timeout MS (20000), --coarse N (1; more: --match compares the means of NxN
//            squares, so a quick rough rendering of the awaited picture counts as well as its
//            final one, and then goes on until the pixels match too (with the default outlier
//            share; --outliers is the share of squares), printing "sharp T")
//   --key KEYSYM --presses N --every MS --sequence REF0.ppm,REF1.ppm,...: a key held down as a
//            user's repeats: N presses, one every MS (t0 at the first); REF0 is the picture
//            shown before, REF J the one press J brings. Prints "press I T" for each press and
//            "shown J T" when the screen moves on to picture J (matched as --match does, in 8x8
//            means with --coarse 8); ends once the last showed, or --timeout MS after the last
//            press
// Prints "pid N" for a spawned program (left running) and "ms T" for the elapsed time; a capture
// prints the window's client area as "window X Y W H".
//   pixelwatch --compare A.ppm B.ppm [TOLERANCE OUTLIERS [COARSE]]: exits 0 when the two patches match,
//   so a caller can make sure two references tell their pictures apart.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "PatchMatch.h"

namespace {

using pixelwatch::Patch;

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void SleepUntil(int64_t ns) {
    timespec t{time_t(ns / 1000000000), long(ns % 1000000000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr);
}

// Windows come and go while we look: a vanished window is not an error worth dying for.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

constexpr double kOutliers = 0.02;

struct Options {
    bool spawn = false;
    std::string key;
    std::optional<std::pair<int, int>> click;
    int x = 0, y = 0, w = 0, h = 0;
    bool centered = false;
    bool strip = false;
    long pid = 0;
    std::string windowClass;
    std::string match, capture;
    bool painted = false;
    int tolerance = 16;
    double outliers = kOutliers;
    int stableMs = 50, timeoutMs = 20000;
    int coarse = 1;
    int presses = 1, everyMs = 0;
    std::vector<std::string> sequence;
    std::vector<char*> program;
};

[[noreturn]] void Usage(const char* why) {
    std::fprintf(stderr, "pixelwatch: %s\n", why);
    std::exit(2);
}

Options Parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) Usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "--") {
            o.program.assign(argv + i + 1, argv + argc);
            break;
        } else if (a == "--spawn") {
            o.spawn = true;
        } else if (a == "--key") {
            o.key = value();
        } else if (a == "--click") {
            int cx, cy;
            if (std::sscanf(value(), "%d,%d", &cx, &cy) != 2) Usage("--click wants X,Y");
            o.click = {cx, cy};
        } else if (a == "--rect") {
            if (std::sscanf(value(), "%d,%d,%d,%d", &o.x, &o.y, &o.w, &o.h) != 4) Usage("--rect wants X,Y,W,H");
        } else if (a == "--center") {
            if (std::sscanf(value(), "%d,%d", &o.w, &o.h) != 2) Usage("--center wants W,H");
            o.centered = true;
        } else if (a == "--strip") {
            o.strip = true;
            o.w = o.h = 1;  // sized from the window
        } else if (a == "--pid") {
            o.pid = std::atol(value());
        } else if (a == "--class") {
            o.windowClass = value();
        } else if (a == "--match") {
            o.match = value();
        } else if (a == "--capture") {
            o.capture = value();
        } else if (a == "--painted") {
            o.painted = true;
        } else if (a == "--tolerance") {
            o.tolerance = std::atoi(value());
        } else if (a == "--outliers") {
            o.outliers = std::atof(value());
        } else if (a == "--stable") {
            o.stableMs = std::atoi(value());
        } else if (a == "--coarse") {
            o.coarse = std::atoi(value());
        } else if (a == "--presses") {
            o.presses = std::atoi(value());
        } else if (a == "--every") {
            o.everyMs = std::atoi(value());
        } else if (a == "--sequence") {
            std::string list = value();
            for (size_t at = 0; at <= list.size();) {
                const size_t comma = std::min(list.find(',', at), list.size());
                o.sequence.push_back(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (a == "--timeout") {
            o.timeoutMs = std::atoi(value());
        } else {
            Usage(("unknown option " + a).c_str());
        }
    }
    if (o.w <= 0 || o.h <= 0) Usage("no patch: --rect or --center");
    if (int(!o.match.empty()) + int(!o.capture.empty()) + int(o.painted) + int(!o.sequence.empty()) != 1)
        Usage("one of --match, --painted, --capture, --sequence");
    if (!o.sequence.empty() && (o.key.empty() || o.presses < 1 || o.everyMs < 1))
        Usage("--sequence goes with --key, --presses and --every");
    if (o.spawn == o.program.empty()) Usage("--spawn goes with a program after --");
    return o;
}

// The pixels of a rectangle of an image read from the server.
Patch Cut(XImage* img, int x, int y, int w, int h) {
    auto channel = [](unsigned long px, unsigned long mask) { return uint8_t((px & mask) >> __builtin_ctzl(mask)); };
    Patch p{w, h, {}};
    p.rgb.reserve(size_t(w) * h * 3);
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col) {
            const unsigned long px = XGetPixel(img, col, row);
            p.rgb.push_back(channel(px, img->red_mask));
            p.rgb.push_back(channel(px, img->green_mask));
            p.rgb.push_back(channel(px, img->blue_mask));
        }
    return p;
}

class ScreenReader {
public:
    explicit ScreenReader(Display* d) : d_(d), root_(DefaultRootWindow(d)) {}

    int Width() const { return DisplayWidth(d_, DefaultScreen(d_)); }
    int Height() const { return DisplayHeight(d_, DefaultScreen(d_)); }

    // The patch at root coordinates, clipped to the screen (a clipped patch never matches a
    // full-size reference).
    Patch Grab(int x, int y, int w, int h) const {
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + w, Width()), y1 = std::min(y + h, Height());
        Patch p;
        if (x1 <= x0 || y1 <= y0) return p;
        XImage* img = XGetImage(d_, root_, x0, y0, unsigned(x1 - x0), unsigned(y1 - y0), AllPlanes, ZPixmap);
        if (!img) return p;
        p = Cut(img, 0, 0, x1 - x0, y1 - y0);
        XDestroyImage(img);
        return p;
    }

    // The client area (root x, y, width, height) of the first viewable, managed window of the
    // process or class, or nothing yet.
    std::optional<XRectangle> FindWindow(long pid, const std::string& cls) const {
        const Atom clientList = XInternAtom(d_, "_NET_CLIENT_LIST", False);
        const Atom wmPid = XInternAtom(d_, "_NET_WM_PID", False);
        Atom type;
        int format;
        unsigned long count = 0, rest;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(d_, root_, clientList, 0, 4096, False, XA_WINDOW, &type, &format, &count,
                               &rest, &data) != Success || !data)
            return std::nullopt;
        std::optional<XRectangle> found;
        const Window* windows = reinterpret_cast<Window*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) {
            if (!Owned(windows[i], pid, cls, wmPid)) continue;
            XWindowAttributes attr{};
            if (!XGetWindowAttributes(d_, windows[i], &attr) || attr.map_state != IsViewable) continue;
            if (attr.width < 50 || attr.height < 50) continue;  // a tooltip or a helper, not the window
            int rx, ry;
            Window child;
            if (!XTranslateCoordinates(d_, windows[i], root_, 0, 0, &rx, &ry, &child)) continue;
            found = XRectangle{short(rx), short(ry), (unsigned short)attr.width, (unsigned short)attr.height};
        }
        XFree(data);
        return found;
    }

private:
    bool Owned(Window w, long pid, const std::string& cls, Atom wmPid) const {
        if (pid) {
            Atom type;
            int format;
            unsigned long count = 0, rest;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d_, w, wmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &rest,
                                   &data) == Success && data) {
                const long owner = count ? long(*reinterpret_cast<unsigned long*>(data)) : 0;
                XFree(data);
                if (owner == pid) return true;
            }
        }
        if (cls.empty()) return false;
        XClassHint hint{};
        if (!XGetClassHint(d_, w, &hint)) return false;
        const bool same = (hint.res_class && !strcasecmp(hint.res_class, cls.c_str())) ||
                          (hint.res_name && !strcasecmp(hint.res_name, cls.c_str()));
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
        return same;
    }

    Display* d_;
    Window root_;
};

// Runs the program in a process group of its own (so the caller can end all of it), its output
// discarded, and returns its pid; t0 is read by the child just before exec and sent back through a pipe.
pid_t Spawn(std::vector<char*> argv, int64_t& t0) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) Usage("no pipe");
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // The program outlives us: it must not hold our output open (a caller reads it to the end).
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        const int64_t t = NowNs();
        if (write(fds[1], &t, sizeof t) != sizeof t) _exit(127);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0 || read(fds[0], &t0, sizeof t0) != sizeof t0) Usage("cannot start the program");
    close(fds[0]);
    return pid;
}

// A key by its keysym's name, after "ctrl+" or "shift+" (or both) for the modifiers held
// around it.
struct Chord {
    std::vector<KeyCode> held;
    KeyCode code = 0;
};

void PressKey(Display* d, const Chord& chord) {
    for (KeyCode m : chord.held) XTestFakeKeyEvent(d, m, True, 0);
    XTestFakeKeyEvent(d, chord.code, True, 0);
    XTestFakeKeyEvent(d, chord.code, False, 0);
    for (KeyCode m : chord.held) XTestFakeKeyEvent(d, m, False, 0);
    XFlush(d);
}

Chord KeyCodeOf(Display* d, std::string key) {
    Chord chord;
    for (const auto& [prefix, modifier] : {std::pair{"ctrl+", "Control_L"}, std::pair{"shift+", "Shift_L"}}) {
        if (key.rfind(prefix, 0) != 0 || key.size() == std::strlen(prefix)) continue;
        chord.held.push_back(XKeysymToKeycode(d, XStringToKeysym(modifier)));
        key.erase(0, std::strlen(prefix));
    }
    chord.code = XKeysymToKeycode(d, XStringToKeysym(key.c_str()));
    if (!chord.code) Usage("unknown key");
    return chord;
}

// A key held down: its presses on schedule, and when the patch at (x, y, w, h) moves on to each
// picture of the sequence (see ShownInSequence).
int HoldKey(Display* d, const ScreenReader& screen, const Options& o, int x, int y, int w, int h) {
    std::vector<Patch> refs;
    for (const std::string& path : o.sequence) {
        Patch p;
        if (!pixelwatch::ReadPpm(path, p)) Usage(("cannot read the reference " + path).c_str());
        refs.push_back(pixelwatch::Coarse(p, o.coarse));
    }
    if (refs.size() < 2) Usage("--sequence wants the picture before the first press and one after");
    const Chord code = KeyCodeOf(d, o.key);
    size_t shown = 0;
    int sent = 0;
    int64_t t0 = 0, lastPress = 0;
    for (int64_t tick = NowNs();; tick += 1000000) {
        int64_t now = NowNs();
        if (sent < o.presses && (sent == 0 || now >= t0 + int64_t(sent) * o.everyMs * 1000000)) {
            if (sent == 0) t0 = now;
            PressKey(d, code);
            lastPress = now;
            std::printf("press %d %.1f\n", ++sent, double(now - t0) / 1e6);
        }
        now = NowNs();
        const Patch p = pixelwatch::Coarse(screen.Grab(x, y, w, h), o.coarse);
        const size_t before = shown;
        shown = pixelwatch::ShownInSequence(p, refs, shown, size_t(sent), o.tolerance, o.outliers);
        if (shown != before) std::printf("shown %zu %.1f\n", shown, double(now - t0) / 1e6);
        if (shown + 1 == refs.size()) return 0;
        if (sent == o.presses && now - lastPress > int64_t(o.timeoutMs) * 1000000) {
            std::printf("timeout\n");
            return 1;
        }
        if (tick < NowNs() - 5000000) tick = NowNs();  // as below: no burst of catch-up polls
        SleepUntil(tick + 1000000);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[1]) == "--compare") {
        Patch a, b;
        if (!pixelwatch::ReadPpm(argv[2], a) || !pixelwatch::ReadPpm(argv[3], b)) Usage("cannot read a patch");
        const int coarse = argc > 6 ? std::atoi(argv[6]) : 1;
        return pixelwatch::Matches(pixelwatch::Coarse(a, coarse), pixelwatch::Coarse(b, coarse),
                                   argc > 4 ? std::atoi(argv[4]) : 16, argc > 5 ? std::atof(argv[5]) : 0.02)
                   ? 0
                   : 1;
    }
    Options o = Parse(argc, argv);
    Display* d = XOpenDisplay(nullptr);
    if (!d) Usage("cannot open the display");
    XSetErrorHandler(IgnoreXError);
    ScreenReader screen(d);
    Patch reference;
    if (!o.match.empty() && !pixelwatch::ReadPpm(o.match, reference)) Usage("cannot read the reference");
    const Patch coarseReference = pixelwatch::Coarse(reference, o.coarse);
    bool coarseSeen = false;

    // The patch's place on the screen, once its window (if any) is known.
    auto place = [&](const std::optional<XRectangle>& win, int& x, int& y, int& w, int& h) {
        const int ox = win ? win->x : 0, oy = win ? win->y : 0;
        const int ww = win ? win->width : screen.Width(), wh = win ? win->height : screen.Height();
        w = o.strip ? ww : o.w;
        h = o.strip ? 1 : o.h;
        x = ox + (o.strip ? 0 : o.centered ? (ww - w) / 2 : o.x);
        y = oy + (o.strip || o.centered ? (wh - h) / 2 : o.y);
    };
    const bool windowed = o.spawn || o.pid || !o.windowClass.empty();

    if (!o.capture.empty()) {
        const auto win = windowed ? screen.FindWindow(o.pid, o.windowClass) : std::nullopt;
        if (windowed && !win) Usage("no such window");
        if (win) std::printf("window %d %d %d %d\n", win->x, win->y, win->width, win->height);
        std::fflush(stdout);
        int x, y, w, h;
        place(win, x, y, w, h);
        const Patch p = screen.Grab(x, y, w, h);
        if (p.width != w || p.height != h) Usage("the patch lies off the screen");
        if (pixelwatch::Uniform(p, o.tolerance)) Usage("the patch is of one colour: it shows no picture");
        if (!pixelwatch::WritePpm(o.capture, p)) Usage("cannot write the patch");
        return 0;
    }

    if (!o.sequence.empty()) {
        const auto win = windowed ? screen.FindWindow(o.pid, o.windowClass) : std::nullopt;
        if (windowed && !win) Usage("no such window");
        int x, y, w, h;
        place(win, x, y, w, h);
        return HoldKey(d, screen, o, x, y, w, h);
    }

    // What the screen shows before the start: --painted waits for a change from it.
    XImage* before = nullptr;
    Patch beforePatch;
    int64_t t0 = 0;
    if (o.click) {
        // The pointer goes there first and rests, so hover effects are over before t0.
        XTestFakeMotionEvent(d, -1, o.click->first, o.click->second, 0);
        XSync(d, False);
        usleep(300000);
    }
    if (o.painted && !windowed) {
        int x, y, w, h;
        place(std::nullopt, x, y, w, h);
        beforePatch = screen.Grab(x, y, w, h);
    } else if (o.painted) {
        before = XGetImage(d, DefaultRootWindow(d), 0, 0, unsigned(screen.Width()), unsigned(screen.Height()),
                           AllPlanes, ZPixmap);
    }
    if (o.spawn) {
        o.pid = Spawn(o.program, t0);
        std::printf("pid %ld\n", long(o.pid));
        std::fflush(stdout);
    } else if (!o.key.empty()) {
        const Chord code = KeyCodeOf(d, o.key);
        t0 = NowNs();
        PressKey(d, code);
    } else if (o.click) {
        t0 = NowNs();
        XTestFakeButtonEvent(d, 1, True, 0);
        XTestFakeButtonEvent(d, 1, False, 0);
        XFlush(d);
    } else {
        t0 = NowNs();
    }

    std::optional<XRectangle> win;
    int64_t candidateAt = 0;
    Patch candidate;
    for (int64_t tick = NowNs();; tick += 1000000) {
        const int64_t now = NowNs();
        if (now - t0 > int64_t(o.timeoutMs) * 1000000) {
            if (coarseSeen) return 0;  // shown, never sharp: no "sharp" line
            std::printf("timeout\n");
            return 1;
        }
        if (windowed) win = screen.FindWindow(o.pid, o.windowClass);
        if (!windowed || win) {
            int x, y, w, h;
            place(win, x, y, w, h);
            const Patch p = screen.Grab(x, y, w, h);
            if (!o.match.empty()) {
                if (!coarseSeen &&
                    pixelwatch::Matches(pixelwatch::Coarse(p, o.coarse), coarseReference, o.tolerance, o.outliers)) {
                    std::printf("ms %.1f\n", double(now - t0) / 1e6);
                    std::fflush(stdout);
                    coarseSeen = true;
                    if (o.coarse <= 1) return 0;
                }
                if (coarseSeen && pixelwatch::Matches(p, reference, o.tolerance, o.coarse > 1 ? kOutliers : o.outliers)) {
                    std::printf("sharp %.1f\n", double(now - t0) / 1e6);
                    return 0;
                }
            } else {
                const bool whole = p.width == w && p.height == h;  // not clipped by the screen's edge
                if (before && whole) beforePatch = Cut(before, x, y, w, h);
                const bool changed = whole &&
                                     !pixelwatch::Matches(p, beforePatch, o.tolerance, o.outliers);
                if (!changed) {
                    candidateAt = 0;
                } else if (!candidateAt || !pixelwatch::Matches(p, candidate, o.tolerance, o.outliers)) {
                    candidateAt = now;
                    candidate = p;
                } else if (now - candidateAt >= int64_t(o.stableMs) * 1000000) {
                    std::printf("ms %.1f\n", double(candidateAt - t0) / 1e6);
                    return 0;
                }
            }
        }
        if (tick < NowNs() - 5000000) tick = NowNs();  // a slow grab does not make a burst of catch-up polls
        SleepUntil(tick + 1000000);
    }
}
