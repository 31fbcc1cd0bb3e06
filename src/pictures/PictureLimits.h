#pragma once
// The program's limits on a picture, for every format (JPEG's decoder has them as its own).
#include <QSize>
#include <cstdint>
#include <functional>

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

// What the decoded pictures kept while the user browses (the shown one and its neighbours) and
// those being decoded ahead may take together; the shown picture is kept whatever it takes. So
// the most held is about two pictures at the limits (the one on screen until the next can be
// painted, and the next: 800 MB), however many neighbours are wanted. It holds the neighbours of
// any photo (a 24 MP one decoded for the view takes some 4 MB) and a moving picture's frames,
// which are held whole and so must fit in it: 64 MP of frames, 30 of 1920x1080.
inline constexpr int64_t kKeptPicturesBytes = int64_t(256) << 20;

// Asked by a decode, before it takes memory, for the bytes it will hold more than it holds (its
// picture, and what its reader holds beside it meanwhile); false stops it. None: any amount.
using Admit = std::function<bool(int64_t moreBytes)>;

inline bool BeyondLimits(QSize size) {
    return size.width() > kLimits.maxSide || size.height() > kLimits.maxSide ||
           int64_t(size.width()) * size.height() > kLimits.maxPixels;
}

}  // namespace pictures
