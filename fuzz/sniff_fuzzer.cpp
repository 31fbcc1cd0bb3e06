// Telling a picture by its content (pictures/Formats.h), as the folder listing and the decoder
// do: any bytes give a format with a plausible size, or no picture, and JpegHeaderSize agrees
// with the sniffing on JPEG. Qt's readers run on the input as they do in the program (only our
// own code is instrumented).
#include <QBuffer>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

#include "pictures/Formats.h"
#include "pictures/PictureLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool limited = [] {
        QImageReader::setAllocationLimit(pictures::kAllocationLimitMb);  // as the decoder sets it
        return true;
    }();
    (void)limited;
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (!buffer.open(QIODevice::ReadOnly)) std::abort();
    const pictures::SniffedPicture sniffed = pictures::SniffPicture(buffer);
    const QSize jpeg = pictures::JpegHeaderSize(buffer);
    if (sniffed.IsPicture() && (!sniffed.size.isValid() || sniffed.size.isEmpty())) std::abort();
    if (sniffed.IsJpeg() != jpeg.isValid()) std::abort();
    if (sniffed.IsJpeg() && (sniffed.size != jpeg || size < 2 || data[0] != 0xFF || data[1] != 0xD8)) std::abort();
    return 0;
}
