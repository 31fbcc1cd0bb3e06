#pragma once
// What the Wayland module (built from this folder) offers the program, which opens it with
// dlopen only when it draws through a Wayland compositor. Plain C entry points: looked up by name.

#define PROHLIZEC_WAYLAND_EXPORT __attribute__((visibility("default")))

// The module's file name: beside the executable in the build tree, in the installed module folder.
#define PROHLIZEC_WAYLAND_MODULE "prohlizec-wayland.so"

extern "C" {
// Keeps the pointer inside the screen rectangle (right and bottom exclusive) of the window that
// took the current press, replacing any earlier confinement; false when the compositor lacks
// pointer constraints or no pressed window has a surface. `report` receives the compositor's
// answers ("pointer confined", "pointer unconfined") for the end-to-end tests.
using ProhlizecWaylandConfinePointer = bool (*)(int left, int top, int width, int height,
                                                void (*report)(const char* line));
// Lets the pointer go again; harmless when nothing is confined.
using ProhlizecWaylandReleasePointer = void (*)();
}
