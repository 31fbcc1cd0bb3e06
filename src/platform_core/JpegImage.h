#pragma once
#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform_core/Bitmap.h"
#include "platform_core/Errors.h"
#include "platform_core/PictureFile.h"

namespace plat {

// Limits no real photograph reaches; a header that claims more is refused before any
// allocation, so a tiny hostile file cannot make the decoder allocate gigabytes. The defaults are
// the program's; every other bound follows from them.
struct JpegLimits {
    int maxSide = 30000;               // pixels per side
    int64_t maxPixels = 100'000'000;   // 100 megapixels
    int maxProgressiveScans = 100;     // scan-bomb guard

    // Samples of one full-size component within the limits, each side padded to whole MCUs
    // (at most 32 pixels): W·H + 32·(W + H) + 32², and W + H is largest at the longest side.
    constexpr int64_t MaxPaddedSamples() const {
        return maxPixels + 32 * (maxSide + maxPixels / maxSide + 1) + 32 * 32;
    }
    // libjpeg's own working memory. A progressive (or multi-scan) picture keeps every DCT
    // coefficient until its last scan: two bytes per sample of up to four full-size components
    // (CMYK at 4:4:4); beside them tables and row buffers, a few rows of the widest picture.
    // Any picture within the limits fits, so a refusal for memory means a picture beyond them.
    constexpr int64_t MaxDecoderMemory() const {
        return 4 * 2 * MaxPaddedSamples() + int64_t(maxSide) * 4 * 128 + (1 << 20);
    }
    // Largest file a picture within the limits can come in. Huffman coding spends at most
    // 16 code bits and 11 value bits on a coefficient: under 3.4 bytes a sample. Pure noise at
    // quality 100, 4:4:4, measures 1.6 (standard tables; progressive or optimised, less). Four
    // bytes per sample of four full-size components, plus 64 MB of metadata and trailing data,
    // is out of any real file's reach (1.7 GB for the program's limits); a bigger file is refused
    // unread.
    constexpr int64_t MaxFileBytes() const { return 4 * 4 * MaxPaddedSamples() + (int64_t(64) << 20); }
};

// What the decoder knows of a picture once its header is read.
struct JpegHeader {
    int width = 0, height = 0;     // the full size
    const uint8_t* exif = nullptr;  // the TIFF data of the first "Exif" APP1 segment, or none
    size_t exifSize = 0;
};

// Beyond the data, a decode may be given:
struct JpegOptions {
    // The output scale in eighths of the full size, 1 to 8 (libjpeg's DCT scaling: far less work
    // than decoding everything and shrinking it). None: full size.
    std::function<int(const JpegHeader&)> scaleEighths;
    // Read between scans and rows: once it holds true, the decode stops with DecodeCancelled.
    const std::atomic<bool>* cancel = nullptr;
    // Asked, once the header is read and before the decode takes its memory, for the most bytes
    // it will hold (its output, and libjpeg's coefficients of a picture of several scans);
    // false stops it with DecodeCancelled. None: any.
    std::function<bool(int64_t bytes)> admit;
};

// A decode stopped through JpegOptions::cancel.
class DecodeCancelled : public Error {
public:
    DecodeCancelled() : Error("Načítání obrázku přerušeno") {}
};

// Decodes JPEG data into a bitmap. Throws ImageError on anything libjpeg rejects or on a
// size beyond the limits, saying "too big" for a size and never calling such a picture damaged.
// A truncated stream decodes what it has (the rest grey), as viewers do.
Bitmap DecodeJpeg(const uint8_t* data, size_t size, const JpegLimits& limits = {});
// Decodes the file at `path` (as the file system spells it: a name need not be valid UTF-8), read
// in chunks as the decoder asks for them. Throws FileError when it cannot be read or is no
// regular file (a pipe or a device would never end), ImageError as DecodeJpeg does and for a
// file bigger than MaxFileBytes(), before reading it.
Bitmap DecodeJpegFile(const QByteArray& path, const JpegLimits& limits = {}, const JpegOptions& options = {});
// The same for a file opened already, read from its start; `path` names it in messages.
Bitmap DecodeJpegFile(const RegularFile& file, const QString& path, const JpegLimits& limits = {},
                      const JpegOptions& options = {});

}  // namespace plat
