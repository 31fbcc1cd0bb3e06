#pragma once
// The pointer on a Wayland compositor. No client may move the pointer there; instead the
// compositor is asked to keep it inside a rectangle of a window (zwp_pointer_constraints_v1,
// which Qt does not wrap, so we bind it ourselves).
#include <QRect>

namespace plat::wayland {

// True when the program draws through a Wayland compositor.
bool IsWaylandSession();

// Keeps the pointer inside `screenRect` (screen coordinates as Qt maps them, right and bottom
// exclusive) of the window that took the current press, replacing any earlier confinement.
// False when the compositor lacks the protocol or no pressed window has a surface: then
// nothing holds the pointer.
bool ConfinePointer(const QRect& screenRect);

// Lets the pointer go again; harmless when nothing is confined.
void ReleasePointer();

}  // namespace plat::wayland
