#pragma once
// Cameras and phones store a photo as the sensor saw it and record in EXIF how to turn it upright
// (the orientation tag, 1 to 8).
#include <QImage>
#include <cstddef>
#include <cstdint>

namespace pictures {

// The orientation tag of IFD0 in `tiff` (the TIFF data of an EXIF block: byte order, 42, IFD
// offset). Reads only inside the buffer; anything missing, malformed or out of range gives 1.
int ExifOrientation(const uint8_t* tiff, size_t size);

// Orientations 5 to 8 turn the picture by a quarter: its width becomes its height.
bool SwapsSides(int orientation);

// `image` turned upright as `orientation` says; 1 (or anything outside 2..8) leaves it as it is.
QImage ApplyOrientation(const QImage& image, int orientation);

}  // namespace pictures
