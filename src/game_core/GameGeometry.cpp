#include "game_core/GameGeometry.h"

#include <algorithm>
#include <cstdint>

#include "platform_core/Geometry.h"

namespace game {

LayoutOffset CentreLayout(int screenWidth, int screenHeight) {
    return {plat::Centred(screenWidth, kLayoutWidth), plat::Centred(screenHeight, kLayoutHeight)};
}

Grid PuzzleGrid(int width, int height, int gridSize) {
    auto clamp = [](int64_t n) { return int(std::clamp<int64_t>(n, kMinGrid, kMaxGrid)); };
    if (width <= 0 || height <= 0) return {clamp(gridSize), clamp(gridSize)};
    // The product is formed first; 64 bits keep it exact for any picture size.
    if (width > height) return {clamp(gridSize), clamp(int64_t(gridSize) * height / width)};
    return {clamp(int64_t(gridSize) * width / height), clamp(gridSize)};
}

}  // namespace game
