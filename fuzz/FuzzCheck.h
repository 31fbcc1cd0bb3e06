#pragma once
// What every JPEG fuzz target checks of a decode's outcome, and the limits it decodes under.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pictures/PictureLimits.h"
#include "platform_core/Errors.h"
#include "platform_core/JpegImage.h"

namespace fuzz {

// The program's limits as a fuzzing build has them (scaled down to 1 MP a frame): headers that
// claim more are refused at once, and a picture just within them exercises the decoder's memory
// cap, derived from them as the program's own is.
inline constexpr plat::JpegLimits kLimits = pictures::kLimits;
static_assert(kLimits.maxPixels == 1'000'000, "the fuzzers build with FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION");

// A decoded bitmap: 32-bit, opaque on its first and last rows, never bigger than the limits.
inline void CheckBitmap(const plat::Bitmap& b) {
    if (b.IsEmpty() || b.Image().format() != QImage::Format_RGB32) std::abort();
    if (b.Width() > kLimits.maxSide || b.Height() > kLimits.maxSide ||
        int64_t(b.Width()) * b.Height() > kLimits.maxPixels) {
        std::abort();
    }
    for (int y : {0, b.Height() - 1})
        for (int x = 0; x < b.Width(); ++x)
            if ((b.Row(y)[x] >> 24) != 0xFF) std::abort();
}

// A picture refused for its size must be beyond the limits: within them, the decoder's memory
// cap and the pixel limit disagree. Any other refusal is fine.
inline void CheckRefusal(const plat::ImageError& e) {
    const char* size = std::strstr(e.what(), "velký (");
    if (!size) return;
    unsigned long w = 0, h = 0;
    if (std::sscanf(size + std::strlen("velký ("), "%lu\xC3\x97%lu", &w, &h) != 2) std::abort();
    if (w <= unsigned(kLimits.maxSide) && h <= unsigned(kLimits.maxSide) &&
        uint64_t(w) * h <= uint64_t(kLimits.maxPixels)) {
        std::fprintf(stderr, "refused as too big within the limits: %s\n", e.what());
        std::abort();
    }
}

}  // namespace fuzz
