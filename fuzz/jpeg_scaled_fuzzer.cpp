// The path every photo of one's own takes: a file decoded through PictureDecoder at the size it
// is shown (the DCT scale, 1 to 8 eighths, chosen from the box), turned upright by its EXIF
// orientation, maybe cancelled. The first three bytes choose the box's width and height (0: no
// box, the picture in full) and whether the decode is cancelled; the rest is the file.
// Outcome: a picture that covers the shown size within its own, or a failure with a reason;
// never an unreadable file (it is a regular one), never a JPEG decoded when cancelled. Other
// formats the sniffing takes go through Qt's reader of each, under the same limits.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#include "FuzzCheck.h"
#include "InputFile.h"
#include "pictures/PictureDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return -1;
    static const fuzz::InputFile input("/tmp/jpeg_scaled_fuzzer.XXXXXX", "input.jpg");
    const QSize box(data[0] * 4, data[1] * 4);  // a side of 0: no box
    const std::atomic<bool> cancel{(data[2] & 1) != 0};
    ::close(input.Rewrite(data + 3, size - 3));

    const pictures::DecodedPicture d = pictures::DecodePicture({input.Path(), box}, &cancel);
    using pictures::DecodeError;
    if (d.error == DecodeError::Unreadable || (d.error == DecodeError::Cancelled && !cancel)) std::abort();
    if (!d.Ok()) {
        if (d.message.isEmpty() || !d.image.isNull()) std::abort();
        return 0;
    }
    if (cancel && pictures::IsJpegFile(input.Path())) std::abort();  // only JPEG's decode is cancelled
    const QSize have = d.image.size(), full = d.fullSize;
    if (d.image.isNull() || !pictures::Covers(d, box)) std::abort();
    if (have.width() > full.width() || have.height() > full.height()) std::abort();
    if (full.width() > fuzz::kLimits.maxSide || full.height() > fuzz::kLimits.maxSide ||
        int64_t(full.width()) * full.height() > fuzz::kLimits.maxPixels)
        std::abort();
    // A JPEG's pixels are opaque; Qt's formats (also read here) may keep their alpha.
    const QImage::Format format = d.image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied) std::abort();
    return 0;
}
