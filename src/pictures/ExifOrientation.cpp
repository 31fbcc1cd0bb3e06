#include "pictures/ExifOrientation.h"

#include <QTransform>

namespace pictures {

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kShort = 3;
constexpr size_t kEntrySize = 12;

// Reads numbers in the block's byte order; every caller checks the bounds first.
struct TiffReader {
    const uint8_t* data;
    bool littleEndian;
    uint32_t U16(size_t at) const {
        return littleEndian ? data[at] | data[at + 1] << 8 : data[at] << 8 | data[at + 1];
    }
    uint32_t U32(size_t at) const {
        return littleEndian ? U16(at) | U16(at + 2) << 16 : U16(at) << 16 | U16(at + 2);
    }
};

}  // namespace

int ExifOrientation(const uint8_t* tiff, size_t size) {
    if (tiff == nullptr || size < 8) return 1;
    TiffReader r{tiff, false};
    if (tiff[0] == 'I' && tiff[1] == 'I') {
        r.littleEndian = true;
    } else if (!(tiff[0] == 'M' && tiff[1] == 'M')) {
        return 1;
    }
    if (r.U16(2) != 42) return 1;
    const size_t ifd = r.U32(4);
    if (ifd > size || size - ifd < 2) return 1;
    const size_t count = r.U16(ifd);
    for (size_t i = 0; i < count; ++i) {
        const size_t entry = ifd + 2 + i * kEntrySize;
        if (size - entry < kEntrySize) return 1;  // entry ≤ size holds: the previous one fitted
        if (r.U16(entry) != kOrientationTag) continue;
        if (r.U16(entry + 2) != kShort || r.U32(entry + 4) != 1) return 1;
        const int value = int(r.U16(entry + 8));  // a single short sits left in the value field
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

bool SwapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

QImage ApplyOrientation(const QImage& image, int orientation) {
    // Quarter turns are exact pixel moves in QImage (no filtering).
    const auto turned = [](const QImage& i, int degrees) { return i.transformed(QTransform().rotate(degrees)); };
    switch (orientation) {
        case 2: return image.mirrored(true, false);
        case 3: return image.mirrored(true, true);
        case 4: return image.mirrored(false, true);
        case 5: return turned(image.mirrored(true, false), 270);  // transpose
        case 6: return turned(image, 90);
        case 7: return turned(image.mirrored(true, false), 90);  // transverse
        case 8: return turned(image, 270);
        default: return image;
    }
}

}  // namespace pictures
