#include "PixelArena.h"

#include <QImage>
#include <algorithm>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace puzzle {

namespace {
constexpr size_t kChunkPixels = size_t(1) << 20;  // 4 MB
constexpr size_t kAlignPixels = 4;                // 16-byte rows starts
}  // namespace

FreshPixels::FreshPixels(size_t pixels) : size_(pixels) {
    const size_t bytes = std::max<size_t>(pixels, 1) * sizeof(plat::Color);
#if defined(__linux__)
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p != MAP_FAILED) {
        pixels_ = static_cast<plat::Color*>(p);
        mapped_ = true;
        // A present page can still fault on the program's first write to it (a virtual machine
        // maps it then: 13 ms for 8 MB here, against under 1 ms for the next pass); one write
        // per page takes that now, wherever this runs, not when the pixels are drawn.
        const size_t perPage = 4096 / sizeof(plat::Color);
        for (size_t i = 0; i < std::max<size_t>(pixels, 1); i += perPage)
            static_cast<volatile plat::Color*>(pixels_)[i] = plat::kBlack;
        return;
    }
#endif
    pixels_ = new plat::Color[std::max<size_t>(pixels, 1)];  // throws std::bad_alloc
}

FreshPixels::~FreshPixels() {
    if (!pixels_) return;
#if defined(__linux__)
    if (mapped_) {
        munmap(pixels_, std::max<size_t>(size_, 1) * sizeof(plat::Color));
        return;
    }
#endif
    delete[] pixels_;
}

// Moving hands over the pointer and leaves the block in place, so addresses already given out stay
// valid; the emptied source frees nothing.
FreshPixels::FreshPixels(FreshPixels&& other) noexcept
    : pixels_(std::exchange(other.pixels_, nullptr)), size_(other.size_), mapped_(other.mapped_) {}

plat::Bitmap FreshBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return plat::Bitmap(width, height);
    auto* pixels = new FreshPixels(size_t(width) * size_t(height));
    std::fill_n(pixels->Data(), pixels->Size(), plat::kBlack);
    // The image owns the memory: its last copy releases it.
    return plat::Bitmap(QImage(
        reinterpret_cast<uchar*>(pixels->Data()), width, height, qsizetype(width) * 4, QImage::Format_RGB32,
        [](void* info) { delete static_cast<FreshPixels*>(info); }, pixels));
}

plat::Color* PixelArena::Take(size_t pixels) {
    if (fault_ && fault_()) throw std::bad_alloc();
    const size_t need = (std::max<size_t>(pixels, 1) + kAlignPixels - 1) / kAlignPixels * kAlignPixels;
    while (current_ < chunks_.size() && chunks_[current_].Size() - used_ < need) {
        ++current_;
        used_ = 0;
    }
    if (current_ == chunks_.size()) {
        chunks_.emplace_back(std::max(need, kChunkPixels));
        used_ = 0;
    }
    plat::Color* p = chunks_[current_].Data() + used_;
    used_ += need;
    return p;
}

plat::Point* PixelArena::AllocatePoints(int n) {
    static_assert(sizeof(plat::Point) == 2 * sizeof(plat::Color) && alignof(plat::Point) <= 16);
    // A point takes two pixels' room, so 126 points need 252. The contents are not cleared.
    return reinterpret_cast<plat::Point*>(Take(size_t(std::max(n, 0)) * 2));
}

plat::Bitmap PixelArena::Allocate(int width, int height) {
    if (width <= 0 || height <= 0) return plat::Bitmap(width, height);
    plat::Color* p = Take(size_t(width) * size_t(height));
    // After a Reset the chunk still holds old pixels.
    std::fill_n(p, size_t(width) * size_t(height), plat::kBlack);
    return plat::Bitmap(QImage(reinterpret_cast<uchar*>(p), width, height, qsizetype(width) * 4,
                               QImage::Format_RGB32));
}

void PixelArena::Reserve(size_t pixels) {
    size_t room = 0;
    for (size_t i = current_; i < chunks_.size(); ++i) room += chunks_[i].Size() - (i == current_ ? used_ : 0);
    // One chunk for all that is missing: every page made ready is one the board may use.
    if (room < pixels) chunks_.emplace_back(std::max(pixels - room, kChunkPixels));
}

void PixelArena::Reset() {
    current_ = 0;
    used_ = 0;
}

}  // namespace puzzle
