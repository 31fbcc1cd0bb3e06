#pragma once
// A window shown before its controls are made: the window manager maps and places it meanwhile,
// and its first paint follows construction without waiting for that. Qt shows a control with
// its window only when the window is shown after the control was made, so the later ones are
// shown here.
class QWidget;

namespace plat {

// Shows the direct children of `window` that were never shown or hidden on purpose (theirs
// go with them).
void ShowControlsMadeSinceShown(QWidget& window);

}  // namespace plat
