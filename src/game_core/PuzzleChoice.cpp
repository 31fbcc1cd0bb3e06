/*
 * Builds the puzzle menu from the current choice and the picture's size. Every entry carries a
 * complete choice, a copy of the current one with one field replaced, so taking an entry over
 * whole leaves the other settings as they were.
 */
#include "game_core/PuzzleChoice.h"

namespace game {

// Czech has one form for 1, one for 2 to 4 and one for everything else, 0 included: 22 gives "22
// dílků".
std::string PieceCountText(int count) {
    const char* noun = count == 1 ? "dílek" : (count >= 2 && count <= 4) ? "dílky" : "dílků";
    return std::to_string(count) + " " + noun;
}

ChoiceMenu MakeChoiceMenu(const PuzzleChoice& current, int pictureWidth, int pictureHeight) {
    ChoiceMenu menu;
    // Named by what the player gets on this picture: the count, then columns x rows.
    for (int size : kGridSizes) {
        PuzzleChoice picks = current;
        picks.gridSize = size;
        const Grid grid = ChosenGrid(picks, pictureWidth, pictureHeight);
        menu.pieces.push_back({PieceCountText(grid.columns * grid.rows) + " (" + std::to_string(grid.columns) +
                                   " × " + std::to_string(grid.rows) + ")",
                               size == current.gridSize, picks});
    }
    for (const StyleOption& option : kStyles) {
        PuzzleChoice picks = current;
        picks.style = option.style;
        menu.styles.push_back({option.text, option.style == current.style, picks});
    }
    PuzzleChoice toggled = current;
    toggled.joinPieces = !current.joinPieces;
    menu.join = {kJoinPiecesText, current.joinPieces, toggled};
    return menu;
}

}  // namespace game
