#pragma once
// Pixel storage for the pieces' bitmaps. A board makes hundreds of small bitmaps at once and
// frees them together; fresh heap pages cost far more to touch than the pixels cost to
// draw, so the storage is carved from large chunks that are kept from one board to the next.
// Bitmaps from the arena wrap its memory: a copy of one must not outlive Reset().
#include <memory>
#include <vector>

#include "platform/Bitmap.h"

class PixelArena {
public:
    // A black width x height bitmap over arena memory (a plain bitmap when empty).
    plat::Bitmap Allocate(int width, int height);
    // Uninitialised room for n points.
    plat::Point* AllocatePoints(int n);
    // Every bitmap handed out is dead: reuse the memory from the start.
    void Reset();

private:
    // 16-byte aligned room for `pixels` 32-bit words.
    plat::Color* Take(size_t pixels);

    struct Chunk {
        std::unique_ptr<plat::Color[]> pixels;
        size_t size = 0;
    };
    std::vector<Chunk> chunks_;
    size_t current_ = 0;  // chunk being filled
    size_t used_ = 0;     // pixels used in it
};
