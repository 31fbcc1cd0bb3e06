#pragma once
// The program's limits on a picture, for every format (JPEG's decoder has them as its own).
#include <QSize>
#include <cstdint>

#include "platform_core/JpegImage.h"

namespace pictures {

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
// Fuzzing: scaled down to 1 MP, so that no input costs more than a small decode, yet each limit
// is reached.
inline constexpr plat::JpegLimits kLimits{4000, 1'000'000, 100};
#else
inline constexpr plat::JpegLimits kLimits{};
#endif
// Room for the largest picture within the limits at four bytes a pixel, in QImageReader's unit.
inline constexpr int kAllocationLimitMb = int(kLimits.maxPixels * 4 / (1 << 20)) + 1;

inline bool BeyondLimits(QSize size) {
    return size.width() > kLimits.maxSide || size.height() > kLimits.maxSide ||
           int64_t(size.width()) * size.height() > kLimits.maxPixels;
}

}  // namespace pictures
