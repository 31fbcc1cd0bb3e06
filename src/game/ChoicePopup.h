#pragma once
// The choice of puzzle as a small pop-up menu: "Počet dílků" and "Tvar dílků", each a submenu of
// exclusive options, and the switch "Spojovat dílky".
#include <QPoint>
#include <functional>
#include <optional>

#include "game_core/PuzzleChoice.h"

class QWidget;

namespace game {

// Shows the menu for the current choice and the picture on the board (W x H as loaded) at the
// screen point `at`, and waits until the player picks an entry or dismisses it. Returns what
// the entry picked makes of the choice; nothing when dismissed. `hovered` hears what the
// entry under the pointer would pick, so that its board can be made ready meanwhile.
std::optional<PuzzleChoice> AskPuzzleChoice(QWidget* parent, const PuzzleChoice& current, int pictureWidth,
                                            int pictureHeight, QPoint at,
                                            const std::function<void(const PuzzleChoice&)>& hovered);

}  // namespace game
