/*
 * Computes where the layout sits, whether a point hits an image, and how many pieces a picture
 * gets.
 */
#include "GameGeometry.h"

#include <algorithm>
#include <cstdint>

LayoutOffset CentreLayout(int screenWidth, int screenHeight) {
    return {(screenWidth - kLayoutWidth) / 2, (screenHeight - kLayoutHeight) / 2};
}

bool HoverHit(int left, int top, int width, int height, int x, int y) {
    return left < x && x < left + width && top < y && y < top + height;
}

Grid PuzzleGrid(int width, int height, int gridSize) {
    auto clamp = [](int64_t n) { return int(std::clamp<int64_t>(n, kMinGrid, kMaxGrid)); };
    // Keeps a zero side out of the divisions below.
    if (width <= 0 || height <= 0) return {clamp(gridSize), clamp(gridSize)};
    // The product is formed first; 64 bits keep it exact for any picture size.
    if (width > height) return {clamp(gridSize), clamp(int64_t(gridSize) * height / width)};
    // A 600x900 picture with gridSize 10 gets 10 * 600 / 900 = 6 columns and 10 rows.
    return {clamp(int64_t(gridSize) * width / height), clamp(gridSize)};
}
