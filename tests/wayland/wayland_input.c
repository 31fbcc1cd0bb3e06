/* Input for the Wayland end-to-end test: a virtual pointer on the compositor's seat, and a
 * small launcher window that, clicked, obtains an activation token as a desktop launcher does.
 *
 * Usage: wayland_input WIDTH HEIGHT   (the output's size in pixels)
 * Reads one command a line from stdin and answers each on stdout once the compositor has
 * handled it ("ok", "token <token>", or "error <what>"):
 *   move X Y        pointer to (X, Y) in output pixels
 *   rel DX DY       pointer by (DX, DY), as a mouse moves it
 *   down | up [right | middle]   a button, the left one unless named
 *   wheel N         N notches of the wheel, down (negative: up); hwheel N: right (left)
 *   key KEY         a key pressed and released, with the modifiers held (see hold)
 *   hold MODS       ctrl, shift, ctrl+shift or none: the modifiers held from now on
 *   type TEXT       the text typed (letters, digits, space and / . _ -)
 *   launcher        show the launcher window (app id "e2e-launcher")
 *   token           an activation token for the last pointer event on the launcher
 *   close-launcher  hide the launcher window again
 * KEY is an X keysym's name for the keys the tests press (Right, space, Home, plus, o, ...).
 * The devices live as long as the program: the seat loses them when it ends. */
#define _GNU_SOURCE
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "virtual-keyboard-client-protocol.h"
#include "virtual-pointer-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

/* Turns text commands from stdin into Wayland requests on a virtual pointer and keyboard, and
   answers each only after a roundtrip with the compositor. main binds the globals, creates the
   devices and loops over the lines; Run picks the action and returns NULL on success or an error
   text. Everything shared lives in g, which the listener callbacks fill while main or a wait loop
   dispatches events. The virtual pointer's moves and clicks come back through the seat as ordinary
   pointer events on the launcher, and their serials feed RequestToken. So a token needs this
   order: launcher, a move onto it (usually a click too), token. */
enum { kLauncherWidth = 100, kLauncherHeight = 60 };

/* Static storage starts at zero, so a NULL pointer here means "not offered" or "not created yet",
   and the checks throughout rely on that. The listeners are registered with NULL user data and
   reach their state through g. */
static struct {
    struct wl_display* display;
    struct wl_compositor* compositor;
    struct wl_shm* shm;
    struct wl_seat* seat;
    struct wl_pointer* pointer;
    struct xdg_wm_base* wm_base;
    struct xdg_activation_v1* activation;
    struct zwlr_virtual_pointer_manager_v1* pointer_manager;
    struct zwlr_virtual_pointer_v1* virtual_pointer;
    struct zwp_virtual_keyboard_manager_v1* keyboard_manager;
    struct zwp_virtual_keyboard_v1* keyboard;
    /* Lasts from one hold command to the next; Tap adds shift on top of it for one key and then
       restores it. */
    uint32_t held;  /* the modifier mask held */
    unsigned width, height;
    /* the launcher */
    struct wl_surface* surface;
    struct xdg_surface* xdg_surface;
    struct xdg_toplevel* toplevel;
    struct wl_buffer* buffer;
    /* Set by SurfaceConfigure and cleared by ShowLauncher, which waits on it. */
    int configured;
    uint32_t serial;  /* of the last pointer enter or button on the launcher */
    /* A separate flag, so that no serial value has to stand for "none". */
    int have_serial;
    /* A heap copy owned here. It is NULL while a request is pending and otherwise stays until the
       next request frees it. */
    char* token;
} g;

/* Milliseconds on the monotonic clock, cut to 32 bits: 12 s and 345000000 ns give 12345. The value
   wraps after about 49 days, so only differences between timestamps mean anything. */
static uint32_t Now(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

/* ---- our own pointer: the serials a launcher acts on ---- */

static void PointerEnter(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s, wl_fixed_t x,
                         wl_fixed_t y) {
    (void)d, (void)p, (void)x, (void)y;
    /* The test for a null s matters: with no launcher shown g.surface is NULL too, and the two
       would compare equal. */
    if (s && s == g.surface) g.serial = serial, g.have_serial = 1;
}
/* The serial is kept on leave, so a token can still be requested after the pointer has moved off
   the launcher. */
static void PointerLeave(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
    (void)d, (void)p, (void)serial, (void)s;
}
static void PointerMotion(void* d, struct wl_pointer* p, uint32_t t, wl_fixed_t x, wl_fixed_t y) {
    (void)d, (void)p, (void)t, (void)x, (void)y;
}
static void PointerButton(void* d, struct wl_pointer* p, uint32_t serial, uint32_t t, uint32_t b, uint32_t state) {
    (void)d, (void)p, (void)t, (void)b, (void)state;
    g.serial = serial, g.have_serial = 1;  /* buttons reach only the surface under the pointer */
}
static void PointerAxis(void* d, struct wl_pointer* p, uint32_t t, uint32_t a, wl_fixed_t v) {
    (void)d, (void)p, (void)t, (void)a, (void)v;
}
/* The handlers that do nothing must stay, because libwayland aborts when an event arrives for an
   empty listener slot. The seat is bound at version 1 and the pointer inherits that version, so
   these five events are the whole set. */
static const struct wl_pointer_listener kPointerListener = {
    .enter = PointerEnter, .leave = PointerLeave, .motion = PointerMotion, .button = PointerButton, .axis = PointerAxis};

static void SeatCapabilities(void* d, struct wl_seat* seat, uint32_t caps) {
    (void)d;
    /* Capabilities can be announced more than once, and a seat may gain its pointer only when the
       virtual one is created. The second test keeps a repeated announcement from creating another
       wl_pointer. */
    if ((caps & WL_SEAT_CAPABILITY_POINTER) && !g.pointer) {
        g.pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(g.pointer, &kPointerListener, NULL);
    }
}
static void SeatName(void* d, struct wl_seat* s, const char* name) { (void)d, (void)s, (void)name; }
static const struct wl_seat_listener kSeatListener = {SeatCapabilities, SeatName};

/* ---- the launcher window ---- */

static void WmPing(void* d, struct xdg_wm_base* base, uint32_t serial) {
    (void)d;
    /* Pings are answered only while events are dispatched, that is, in the roundtrip after a
       command or in a wait loop. */
    xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener kWmListener = {WmPing};

static void SurfaceConfigure(void* d, struct xdg_surface* s, uint32_t serial) {
    (void)d;
    /* xdg-shell wants the configure acknowledged before a buffer is committed; the flag then lets
       ShowLauncher go on to attach one. */
    xdg_surface_ack_configure(s, serial);
    g.configured = 1;
}
static const struct xdg_surface_listener kSurfaceListener = {SurfaceConfigure};

/* The suggested size is ignored, since the launcher asks for a fixed size and draws its buffer at
   that size. */
static void ToplevelConfigure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h, struct wl_array* s) {
    (void)d, (void)t, (void)w, (void)h, (void)s;
}
/* A close request from the compositor has no effect; the window goes away through CloseLauncher. */
static void ToplevelClose(void* d, struct xdg_toplevel* t) { (void)d, (void)t; }
static const struct xdg_toplevel_listener kToplevelListener = {.configure = ToplevelConfigure, .close = ToplevelClose};

/* Makes a one-colour shared memory buffer, or returns NULL if the memory cannot be had. At 4 bytes
   a pixel, 100 by 60 gives a stride of 400 and a size of 24000 bytes. XRGB8888 ignores the top
   byte of argb. */
static struct wl_buffer* SolidBuffer(int width, int height, uint32_t argb) {
    const int stride = width * 4, size = stride * height;
    const int fd = memfd_create("launcher", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, size) != 0) return NULL;
    uint32_t* pixels = mmap(NULL, (size_t)size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) return NULL;
    for (int i = 0; i < width * height; ++i) pixels[i] = argb;
    /* The pixels are final, so our mapping can go. The buffer keeps the pool's memory alive after
       the pool is destroyed, and libwayland sends its own duplicate of the descriptor, so closing
       ours is fine too. */
    munmap(pixels, (size_t)size);
    struct wl_shm_pool* pool = wl_shm_create_pool(g.shm, fd, size);
    struct wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

static const char* ShowLauncher(void) {
    /* The surface doubles as the "already shown" mark, so repeating the command succeeds without a
       second window. */
    if (g.surface) return NULL;
    if (!g.wm_base || !g.shm) return "no xdg_wm_base or wl_shm";
    g.surface = wl_compositor_create_surface(g.compositor);
    g.xdg_surface = xdg_wm_base_get_xdg_surface(g.wm_base, g.surface);
    xdg_surface_add_listener(g.xdg_surface, &kSurfaceListener, NULL);
    g.toplevel = xdg_surface_get_toplevel(g.xdg_surface);
    xdg_toplevel_add_listener(g.toplevel, &kToplevelListener, NULL);
    xdg_toplevel_set_app_id(g.toplevel, "e2e-launcher");
    xdg_toplevel_set_title(g.toplevel, "launcher");
    /* Equal minimum and maximum sizes ask the compositor for a window that is not resized. */
    xdg_toplevel_set_min_size(g.toplevel, kLauncherWidth, kLauncherHeight);
    xdg_toplevel_set_max_size(g.toplevel, kLauncherWidth, kLauncherHeight);
    /* Must be cleared before the commit. A 1 left from an earlier launcher would skip the wait,
       and attaching a buffer before the first configure is a protocol error. */
    g.configured = 0;
    /* This commit carries no buffer; it only asks for the first configure. The window appears with
       the second commit, below. */
    wl_surface_commit(g.surface);
    /* Each dispatch also sends queued requests and may deliver unrelated events, hence a loop and
       not a single call. */
    while (!g.configured)
        if (wl_display_dispatch(g.display) < 0) return "connection lost";
    g.buffer = SolidBuffer(kLauncherWidth, kLauncherHeight, 0xff2060c0);
    if (!g.buffer) return "no buffer";
    wl_surface_attach(g.surface, g.buffer, 0, 0);
    wl_surface_damage(g.surface, 0, 0, kLauncherWidth, kLauncherHeight);
    wl_surface_commit(g.surface);
    return NULL;
}

static void CloseLauncher(void) {
    if (!g.surface) return;
    /* The order is fixed by xdg-shell: the toplevel goes before its xdg_surface, and that before
       the wl_surface. */
    xdg_toplevel_destroy(g.toplevel);
    xdg_surface_destroy(g.xdg_surface);
    wl_surface_destroy(g.surface);
    if (g.buffer) wl_buffer_destroy(g.buffer);
    g.surface = NULL, g.xdg_surface = NULL, g.toplevel = NULL, g.buffer = NULL;
    /* A serial from the closed window must not serve a token request for the next one. */
    g.have_serial = 0;
}

/* ---- activation token ---- */

static void TokenDone(void* d, struct xdg_activation_token_v1* t, const char* token) {
    (void)d, (void)t;
    /* The string belongs to the event and is gone after this callback, so a copy is kept. */
    g.token = strdup(token);
}
static const struct xdg_activation_token_v1_listener kTokenListener = {TokenDone};

static const char* RequestToken(void) {
    /* Both checks come before anything is created, so a refused request leaves the previous token
       in place. */
    if (!g.activation) return "no xdg_activation_v1";
    if (!g.have_serial) return "the launcher has seen no pointer event";
    struct xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(g.activation);
    xdg_activation_token_v1_add_listener(request, &kTokenListener, NULL);
    /* The serial of the user's click ties the token to the seat, as a launcher's click does. */
    xdg_activation_token_v1_set_serial(request, g.serial, g.seat);
    xdg_activation_token_v1_commit(request);
    /* The old token has to be cleared before dispatching, or the loop below would end at once with
       a stale one. Clearing it after the commit is early enough, because TokenDone runs only from
       a dispatch. */
    free(g.token);
    g.token = NULL;
    while (!g.token)
        if (wl_display_dispatch(g.display) < 0) return "connection lost";
    xdg_activation_token_v1_destroy(request);
    return NULL;
}

/* ---- globals ---- */

static void Global(void* d, struct wl_registry* r, uint32_t name, const char* iface, uint32_t version) {
    (void)d, (void)version;
    /* Interfaces are matched by name and others are ignored. One that is not announced leaves its
       field NULL, to be reported by main or by the command that needs it. */
    if (!strcmp(iface, wl_compositor_interface.name))
        g.compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
    else if (!strcmp(iface, wl_shm_interface.name))
        g.shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
    else if (!strcmp(iface, wl_seat_interface.name) && !g.seat) {
        /* Only the first seat is taken, and all devices go on it. The listener is added straight
           after the bind, before any dispatch could deliver the capabilities event. */
        g.seat = wl_registry_bind(r, name, &wl_seat_interface, 1);
        wl_seat_add_listener(g.seat, &kSeatListener, NULL);
    } else if (!strcmp(iface, xdg_wm_base_interface.name)) {
        g.wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(g.wm_base, &kWmListener, NULL);
    } else if (!strcmp(iface, xdg_activation_v1_interface.name))
        g.activation = wl_registry_bind(r, name, &xdg_activation_v1_interface, 1);
    else if (!strcmp(iface, zwlr_virtual_pointer_manager_v1_interface.name))
        g.pointer_manager = wl_registry_bind(r, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    else if (!strcmp(iface, zwp_virtual_keyboard_manager_v1_interface.name))
        g.keyboard_manager = wl_registry_bind(r, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
}
static void GlobalRemove(void* d, struct wl_registry* r, uint32_t name) { (void)d, (void)r, (void)name; }
static const struct wl_registry_listener kRegistryListener = {Global, GlobalRemove};

/* ---- the keyboard: a US layout, keys by their evdev codes ---- */

enum { kShift = 1, kCtrl = 4 };  /* the modifier masks of that layout */

/* Names the layout by xkb includes, which the compositor resolves from its own xkb data. KeyCode's
   shift flags and the two modifier masks assume this US layout. */
static const char kKeymap[] =
    "xkb_keymap {\n"
    "  xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
    "  xkb_types { include \"complete\" };\n"
    "  xkb_compat { include \"complete\" };\n"
    "  xkb_symbols { include \"pc+us+inet(evdev)\" };\n"
    "};\n";

static int SetUpKeyboard(void) {
    /* Having no keyboard is not fatal: main prints a notice and the pointer commands still work. */
    if (!g.keyboard_manager) return 0;
    g.keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(g.keyboard_manager, g.seat);
    const int fd = memfd_create("keymap", MFD_CLOEXEC);
    /* sizeof counts the terminating NUL as well, because the keymap format is a NUL-terminated
       string and the size sent must cover it. */
    if (fd < 0 || write(fd, kKeymap, sizeof kKeymap) != (ssize_t)sizeof kKeymap) return 0;
    zwp_virtual_keyboard_v1_keymap(g.keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, sizeof kKeymap);
    close(fd);
    return 1;
}

/* The third field says whether the US layout needs shift for the symbol: plus shares a key with
   equal, and underscore with minus. */
static const struct {
    const char* name;
    int code;
    int shift;
} kKeys[] = {
    {"Right", KEY_RIGHT, 0}, {"Left", KEY_LEFT, 0}, {"Up", KEY_UP, 0}, {"Down", KEY_DOWN, 0},
    {"space", KEY_SPACE, 0}, {"Home", KEY_HOME, 0}, {"End", KEY_END, 0}, {"Return", KEY_ENTER, 0},
    {"Escape", KEY_ESC, 0}, {"BackSpace", KEY_BACKSPACE, 0}, {"Tab", KEY_TAB, 0}, {"F1", KEY_F1, 0},
    {"Prior", KEY_PAGEUP, 0}, {"Next", KEY_PAGEDOWN, 0}, {"plus", KEY_EQUAL, 1}, {"equal", KEY_EQUAL, 0},
    {"minus", KEY_MINUS, 0}, {"KP_Add", KEY_KPPLUS, 0}, {"KP_Subtract", KEY_KPMINUS, 0},
    {"slash", KEY_SLASH, 0}, {"period", KEY_DOT, 0}, {"underscore", KEY_MINUS, 1},
};
/* A table is needed because evdev codes follow the rows of the keyboard, not the alphabet: KEY_A
   is 30 and KEY_B is 48. */
static const int kLetters[26] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
                                 KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
/* Indexed by the digit's value. In evdev the 0 key comes after 9, so the codes cannot be computed
   by adding to KEY_0. */
static const int kDigits[10] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};

/* The evdev code of a key by its name or character; -1 for one we do not know. */
static int KeyCode(const char* name, int* shift) {
    *shift = 0;
    /* Names are tried first. Each is at least two characters long, so none can hide a single
       character handled below. */
    for (size_t i = 0; i < sizeof kKeys / sizeof kKeys[0]; ++i)
        if (!strcmp(name, kKeys[i].name)) return *shift = kKeys[i].shift, kKeys[i].code;
    if (strlen(name) != 1) return -1;
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return kLetters[c - 'a'];
    /* The comma sets the shift flag and then yields the code, so "A" gives KEY_A with shift 1. */
    if (c >= 'A' && c <= 'Z') return *shift = 1, kLetters[c - 'A'];
    if (c >= '0' && c <= '9') return kDigits[c - '0'];
    if (c == ' ') return KEY_SPACE;
    if (c == '/') return KEY_SLASH;
    if (c == '.') return KEY_DOT;
    if (c == '-') return KEY_MINUS;
    if (c == '_') return *shift = 1, KEY_MINUS;
    return -1;
}

/* Sends the complete state: mask as the pressed modifiers, with nothing latched or locked and
   layout group 0. Each call replaces the one before, so callers must include what is held. */
static void Modifiers(uint32_t mask) { zwp_virtual_keyboard_v1_modifiers(g.keyboard, mask, 0, 0, 0); }

/* Presses and releases one key, adding shift through the modifier mask when the symbol needs it
   and it is not already held. With ctrl held (4), "plus" sends mask 5, the key, then mask 4 again;
   with shift held, no mask is sent. */
static void Tap(int code, int shift) {
    if (shift && !(g.held & kShift)) Modifiers(g.held | kShift);
    zwp_virtual_keyboard_v1_key(g.keyboard, Now(), (uint32_t)code, WL_KEYBOARD_KEY_STATE_PRESSED);
    zwp_virtual_keyboard_v1_key(g.keyboard, Now(), (uint32_t)code, WL_KEYBOARD_KEY_STATE_RELEASED);
    if (shift && !(g.held & kShift)) Modifiers(g.held);
}

/* Sends one scroll step both as a distance, 15 units a notch, and as a notch count: 2 gives 30 and
   2, -1 gives -15 and -1. The closing frame groups the events into one pointer action. */
static void Wheel(uint32_t axis, int notches) {
    struct zwlr_virtual_pointer_v1* vp = g.virtual_pointer;
    zwlr_virtual_pointer_v1_axis_source(vp, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(vp, Now(), axis, wl_fixed_from_int(15 * notches), notches);
    zwlr_virtual_pointer_v1_frame(vp);
}

/* ---- commands ---- */

static const char* Run(const char* line) {
    int x, y;
    struct zwlr_virtual_pointer_v1* vp = g.virtual_pointer;
    /* The count of numbers read is part of the match: "move 5" fails here, fits no later branch
       and ends as an unknown command. */
    if (sscanf(line, "move %d %d", &x, &y) == 2) {
        /* Coordinates run from 0 to size minus one, so an 800 wide output accepts x from 0 to 799. */
        if (x < 0 || y < 0 || (unsigned)x >= g.width || (unsigned)y >= g.height) return "outside the output";
        zwlr_virtual_pointer_v1_motion_absolute(vp, Now(), (uint32_t)x, (uint32_t)y, g.width, g.height);
        zwlr_virtual_pointer_v1_frame(vp);
    } else if (sscanf(line, "rel %d %d", &x, &y) == 2) {
        zwlr_virtual_pointer_v1_motion(vp, Now(), wl_fixed_from_int(x), wl_fixed_from_int(y));
        zwlr_virtual_pointer_v1_frame(vp);
    } else if (!strncmp(line, "down", 4) || !strncmp(line, "up", 2)) {
        /* What follows the verb, including its space: "down right" leaves " right", and a bare
           "up" leaves an empty string, which means the left button. Anything else yields 0 and is
           refused. */
        const char* which = line + (line[0] == 'd' ? 4 : 2);
        const uint32_t button = !strcmp(which, " right") ? BTN_RIGHT : !strcmp(which, " middle") ? BTN_MIDDLE
                                : !*which                ? BTN_LEFT
                                                         : 0;
        if (!button) return "no such button";
        zwlr_virtual_pointer_v1_button(vp, Now(), button,
                                       line[0] == 'd' ? WL_POINTER_BUTTON_STATE_PRESSED
                                                      : WL_POINTER_BUTTON_STATE_RELEASED);
        zwlr_virtual_pointer_v1_frame(vp);
    } else if (sscanf(line, "wheel %d", &x) == 1) {
        Wheel(WL_POINTER_AXIS_VERTICAL_SCROLL, x);
    } else if (sscanf(line, "hwheel %d", &x) == 1) {
        Wheel(WL_POINTER_AXIS_HORIZONTAL_SCROLL, x);
    } else if (!strncmp(line, "key ", 4) || !strncmp(line, "hold ", 5) || !strncmp(line, "type ", 5)) {
        if (!g.keyboard) return "the compositor offers no virtual keyboard";
        int shift;
        /* The first letter is enough to tell the three apart, as the condition above admits only
           key, hold and type. */
        if (line[0] == 'k') {
            const int code = KeyCode(line + 4, &shift);
            if (code < 0) return "unknown key";
            Tap(code, shift);
        } else if (line[0] == 'h') {
            const char* mods = line + 5;
            g.held = !strcmp(mods, "ctrl") ? kCtrl : !strcmp(mods, "shift") ? kShift
                     : !strcmp(mods, "ctrl+shift") ? kCtrl | kShift : 0;
            /* "none" and an unknown word both come out as 0 above; this tells them apart. */
            if (!g.held && strcmp(mods, "none")) return "unknown modifiers";
            Modifiers(g.held);
        } else {
            for (const char* c = line + 5; *c; ++c) {
                /* KeyCode takes a string, so each character is wrapped in one. Thus "type Up"
                   types a shifted U and a p, not the arrow key. Characters before an unknown one
                   have already been sent when the error returns. */
                const char one[2] = {*c, 0};
                const int code = KeyCode(one, &shift);
                if (code < 0) return "a character without a key";
                Tap(code, shift);
            }
        }
    } else if (!strcmp(line, "launcher")) {
        const char* error = ShowLauncher();
        if (error) return error;
    } else if (!strcmp(line, "token")) {
        /* Success only means that g.token is filled; main prints it. */
        return RequestToken();
    } else if (!strcmp(line, "close-launcher")) {
        CloseLauncher();
    } else {
        return "unknown command";
    }
    return NULL;
}

int main(int argc, char** argv) {
    /* atoi gives 0 for text that is not a number, so such arguments are refused along with zero
       and negative sizes. */
    if (argc != 3 || atoi(argv[1]) <= 0 || atoi(argv[2]) <= 0) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    g.width = (unsigned)atoi(argv[1]);
    g.height = (unsigned)atoi(argv[2]);
    g.display = wl_display_connect(NULL);
    if (!g.display) {
        fprintf(stderr, "wayland_input: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(g.display);
    wl_registry_add_listener(registry, &kRegistryListener, NULL);
    /* The registry announces the globals during this roundtrip, so the fields can be checked right
       after it. */
    wl_display_roundtrip(g.display);
    /* Just what the pointer needs is required here. The shell, shared memory, activation and
       keyboard interfaces are optional. */
    if (!g.pointer_manager || !g.seat || !g.compositor) {
        fprintf(stderr, "wayland_input: the compositor offers no virtual pointer\n");
        return 1;
    }
    g.virtual_pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointer_manager, g.seat);
    if (!SetUpKeyboard()) fprintf(stderr, "wayland_input: no virtual keyboard\n");
    /* Two are needed: the first delivers the capabilities event, whose handler queues the
       wl_pointer request, and the second carries that request to the compositor. After that the
       launcher can receive enter and button events. */
    wl_display_roundtrip(g.display);  /* the seat announces its new pointer */
    wl_display_roundtrip(g.display);

    char line[256];
    /* Line buffering sends each answer off at once. Into a pipe, stdout would otherwise be fully
       buffered, and a test waiting for "ok" would hang. */
    setvbuf(stdout, NULL, _IOLBF, 0);
    while (fgets(line, sizeof line, stdin)) {
        line[strcspn(line, "\r\n")] = '\0';
        /* Blank lines are skipped and get no answer. */
        if (!line[0]) continue;
        const char* error = Run(line);
        /* Done even after a failed command. It ensures the compositor has handled the requests
           before the answer goes out, and it dispatches the events they caused, so a click's
           serial is normally in g before the next command is read. */
        if (wl_display_roundtrip(g.display) < 0) error = "connection lost";
        if (error)
            printf("error %s\n", error);
        else if (!strcmp(line, "token"))
            printf("token %s\n", g.token);
        else
            printf("ok\n");
        /* A lost connection ends the program; after other errors it goes on with the next line. */
        if (error && !strcmp(error, "connection lost")) return 1;
    }
    CloseLauncher();
    zwlr_virtual_pointer_v1_destroy(g.virtual_pointer);
    if (g.keyboard) zwp_virtual_keyboard_v1_destroy(g.keyboard);
    /* Lets the compositor process the destroy requests before the connection closes. */
    wl_display_roundtrip(g.display);
    wl_display_disconnect(g.display);
    return 0;
}
