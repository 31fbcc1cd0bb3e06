#include "PixelArena.h"

#include <algorithm>

namespace {
constexpr size_t kChunkPixels = size_t(1) << 20;  // 4 MB
constexpr size_t kAlignPixels = 4;                // 16-byte rows starts
}  // namespace

plat::Color* PixelArena::Take(size_t pixels) {
    const size_t need = (std::max<size_t>(pixels, 1) + kAlignPixels - 1) / kAlignPixels * kAlignPixels;
    while (current_ < chunks_.size() && chunks_[current_].size - used_ < need) {
        ++current_;
        used_ = 0;
    }
    if (current_ == chunks_.size()) {
        const size_t size = std::max(need, kChunkPixels);
        chunks_.push_back({std::make_unique_for_overwrite<plat::Color[]>(size), size});
        used_ = 0;
    }
    plat::Color* p = chunks_[current_].pixels.get() + used_;
    used_ += need;
    return p;
}

plat::Point* PixelArena::AllocatePoints(int n) {
    static_assert(sizeof(plat::Point) == 2 * sizeof(plat::Color) && alignof(plat::Point) <= 16);
    return reinterpret_cast<plat::Point*>(Take(size_t(std::max(n, 0)) * 2));
}

plat::Bitmap PixelArena::Allocate(int width, int height) {
    if (width <= 0 || height <= 0) return plat::Bitmap(width, height);
    plat::Color* p = Take(size_t(width) * size_t(height));
    std::fill_n(p, size_t(width) * size_t(height), plat::kBlack);
    return plat::Bitmap(QImage(reinterpret_cast<uchar*>(p), width, height, qsizetype(width) * 4,
                               QImage::Format_RGB32));
}

void PixelArena::Reset() {
    current_ = 0;
    used_ = 0;
}
