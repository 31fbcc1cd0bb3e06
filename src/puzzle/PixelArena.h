#pragma once
// Pixel storage for the pieces' bitmaps. A board makes hundreds of small bitmaps at once and
// frees them together; fresh heap pages cost far more to touch than the pixels cost to
// draw, so the storage is carved from large chunks that are kept from one board to the next.
// Bitmaps from the arena wrap its memory: a copy of one must not outlive Reset().
#include <cstddef>
#include <functional>
#include <vector>

#include "platform_core/Bitmap.h"

namespace puzzle {

// Decides whether a request for the engine's memory fails as if the heap had run out, so
// tests can see a board build fail at any request (see BoardStorage).
using AllocationFault = std::function<bool()>;

// Pixel memory whose pages are present from the start. Where the system allows, the kernel
// supplies the whole range in one call, which costs a fraction of faulting the pages in one
// by one as the pixels are first written (the first board of a run pays for every page).
class FreshPixels {
public:
    explicit FreshPixels(size_t pixels);
    ~FreshPixels();
    FreshPixels(FreshPixels&& other) noexcept;
    FreshPixels& operator=(FreshPixels&&) = delete;
    FreshPixels(const FreshPixels&) = delete;

    plat::Color* Data() const { return pixels_; }
    size_t Size() const { return size_; }

private:
    plat::Color* pixels_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
};

// A black width x height bitmap over fresh pixels of its own (released with its last copy).
plat::Bitmap FreshBitmap(int width, int height);

class PixelArena {
public:
    // Each request asks `fault` (owned by the caller, outliving the arena) first.
    explicit PixelArena(const AllocationFault& fault) : fault_(fault) {}
    PixelArena(const PixelArena&) = delete;
    PixelArena& operator=(const PixelArena&) = delete;

    // A black width x height bitmap over arena memory (a plain bitmap when empty).
    plat::Bitmap Allocate(int width, int height);
    // Uninitialised room for n points.
    plat::Point* AllocatePoints(int n);
    // Every bitmap handed out is dead: reuse the memory from the start.
    void Reset();
    // Room for `pixels` more made present now, so that handing them out faults no page in.
    void Reserve(size_t pixels);
    // How many blocks of memory it has taken: one more means fresh pages faulted in.
    size_t Blocks() const { return chunks_.size(); }

private:
    // 16-byte aligned room for `pixels` 32-bit words.
    plat::Color* Take(size_t pixels);

    const AllocationFault& fault_;
    std::vector<FreshPixels> chunks_;
    size_t current_ = 0;  // chunk being filled
    size_t used_ = 0;     // pixels used in it
};

}  // namespace puzzle
