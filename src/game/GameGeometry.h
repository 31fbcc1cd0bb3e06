#pragma once
// Geometry of the 800x600 game layout, as plain numbers.

inline constexpr int kLayoutWidth = 800;
inline constexpr int kLayoutHeight = 600;

// The board area inside the layout: columns 190..779, rows 13..589.
inline constexpr int kBoardLeft = 190;
inline constexpr int kBoardTop = 13;
inline constexpr int kBoardWidth = 590;
inline constexpr int kBoardHeight = 577;

// The clock label, in layout coordinates.
inline constexpr int kClockLeft = 57;
inline constexpr int kClockTop = 297;
inline constexpr int kClockWidth = 90;
inline constexpr int kClockHeight = 28;

// The board accepts 1..30 pieces in each direction.
inline constexpr int kMinGrid = 1;
inline constexpr int kMaxGrid = 30;

struct LayoutOffset {
    int x = 0;
    int y = 0;
};
// Window position of the layout's top-left corner: the layout centred on the screen
// (truncating division, so a screen smaller than the layout gives negative offsets).
LayoutOffset CentreLayout(int screenWidth, int screenHeight);

// The hover test of a menu image at (left, top) of size width x height: strict on all four
// sides, so the image's leftmost column and top row are outside.
bool HoverHit(int left, int top, int width, int height, int x, int y);

struct Grid {
    int columns = 0;
    int rows = 0;
    friend bool operator==(const Grid&, const Grid&) = default;
};
// Pieces along the width and the height of a W x H picture: gridSize along the longer side
// (the width when the sides are equal), the other side in proportion, truncated. A picture
// more than gridSize times longer than wide would give 0; the grid is held within 1..30.
Grid PuzzleGrid(int width, int height, int gridSize);
