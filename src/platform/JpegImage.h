#pragma once
#include <QString>
#include <cstddef>
#include <cstdint>

#include "Bitmap.h"

namespace plat {

// Limits no real photograph reaches; a header that claims more is refused before any
// allocation, so a tiny hostile file cannot make the decoder allocate gigabytes.
struct JpegLimits {
    static constexpr int kMaxSide = 30000;                   // pixels per side
    static constexpr int64_t kMaxPixels = 100'000'000;       // 100 megapixels
    static constexpr long kMaxDecoderMemory = 512L << 20;    // libjpeg's own working memory
    static constexpr int kMaxProgressiveScans = 100;         // scan-bomb guard
};

// Decodes JPEG data into a bitmap. Throws ImageError on anything libjpeg rejects or on a
// size beyond JpegLimits. A truncated stream decodes what it has (the rest grey), as viewers do.
Bitmap DecodeJpeg(const uint8_t* data, size_t size);
// Reads and decodes a file; throws FileError when it cannot be read.
Bitmap DecodeJpegFile(const QString& path);

}  // namespace plat
