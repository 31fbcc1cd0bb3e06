#pragma once
// The player's choice of puzzle: how many pieces, how they are cut, whether they join. It holds
// for the board on screen and every new game until the program ends, and is never written
// anywhere. Opened without the choice, the game plays the browser's settings: 8 pieces along
// the longer side, style 1, no joining.
#include <string>
#include <vector>

#include "game_core/GameGeometry.h"

namespace game {

struct PuzzleChoice {
    int gridSize = 8;  // pieces along the picture's longer side
    int style = 1;     // outline style
    bool joinPieces = false;
    friend bool operator==(const PuzzleChoice&, const PuzzleChoice&) = default;
};

// The sizes offered, smallest first; the browser's 8 among them.
inline constexpr int kGridSizes[] = {4, 6, 8, 10, 12, 16, 20, 25, 30};

struct StyleOption {
    int style;
    const char* text;  // UTF-8
};
// The cuts offered, the browser's first.
inline constexpr StyleOption kStyles[] = {
    {1, "Klasické"},  // one rounded knob on every inner edge
    {0, "Vlnité"},    // three lobes on every inner edge
    {2, "Rovné"},     // straight cuts
};

inline constexpr const char* kPieceCountTitle = "Počet dílků";
inline constexpr const char* kPieceStyleTitle = "Tvar dílků";
inline constexpr const char* kJoinPiecesText = "Spojovat dílky";

// The grid a choice gives a W x H picture.
inline Grid ChosenGrid(const PuzzleChoice& choice, int width, int height) {
    return PuzzleGrid(width, height, choice.gridSize);
}

// "1 dílek", "3 dílky", "48 dílků".
std::string PieceCountText(int count);

// The choice as a small menu: two submenus of exclusive options and one switch. Each entry
// says what picking it makes of the current choice.
struct ChoiceEntry {
    std::string text;  // UTF-8
    bool checked = false;
    PuzzleChoice picks;
};
struct ChoiceMenu {
    std::string piecesTitle = kPieceCountTitle;
    std::vector<ChoiceEntry> pieces;  // one per size, named by what it gives this picture
    std::string styleTitle = kPieceStyleTitle;
    std::vector<ChoiceEntry> styles;
    ChoiceEntry join;
};
// The menu for the current choice and the picture on the board (W x H as loaded).
ChoiceMenu MakeChoiceMenu(const PuzzleChoice& current, int pictureWidth, int pictureHeight);

}  // namespace game
