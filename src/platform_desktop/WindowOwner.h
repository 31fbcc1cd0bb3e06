#pragma once
// Secondary windows (message boxes, the promotional screen) name the window they belong to,
// so the compositor places them over it and keeps them above it (a Wayland compositor places
// every window itself).
class QWidget;

namespace plat {

// The window a secondary window opened now belongs to: the top modal window, else the active
// window, else the first visible top-level window; nullptr while there is none.
QWidget* OwnerWindow();

// Makes `owner` the transient parent of the top-level `window` without making it its parent:
// `window` may outlive `owner`. Call before `window` is first shown.
void SetTransientOwner(QWidget& window, QWidget* owner);

}  // namespace plat
