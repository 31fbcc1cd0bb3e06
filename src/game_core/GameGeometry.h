#pragma once
// Geometry of the 800x600 game layout, as plain numbers.
#include "shared/GameLayout.h"

namespace game {

using shared::kLayoutHeight;
using shared::kLayoutWidth;
using shared::kMaxGrid;
using shared::kMinGrid;

struct LayoutOffset {
    int x = 0;
    int y = 0;
};
// Window position of the layout's top-left corner: the layout centred on the screen
// (truncating division, so a screen smaller than the layout gives negative offsets).
LayoutOffset CentreLayout(int screenWidth, int screenHeight);

struct Grid {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const Grid&, const Grid&) = default;
};
// Pieces along the width and the height of a W x H picture: gridSize along the longer side
// (the width when the sides are equal), the other side in proportion, truncated. A picture
// more than gridSize times longer than wide would give 0; the grid is held within 1..30.
Grid PuzzleGrid(int width, int height, int gridSize);

}  // namespace game
