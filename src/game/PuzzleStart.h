#pragma once
#include <QString>

#include "game/GameSkins.h"
#include "game_core/StartCheck.h"

namespace game {

class PuzzleHost;
// The checks with their effects: hourglass cursor, then on a refusal its message box and the
// default cursor. Returns whether the game may be opened (the hourglass then stays).
bool PuzzleStartAllowed(int screenWidth, const QString& programFolder);

// The browser's puzzle command up to the end of the game: the checks, then the game window
// with the host window as owner, shown modally (FormPuzzle holds it meanwhile) and destroyed
// when it closes. Bringing the browser in line with the game afterwards is the host's part.
// A skin or picture that fails to decode throws plat::Error out of here; the cursor is then
// back to the default and no window was shown. Returns whether the game window was shown
// (false after a refusal, which leaves the browser as it was).
// `ready`: what was made ready for the game ahead.
bool PuzzleStart(PuzzleHost& host, GameReady ready = {});

}  // namespace game
