// Feeds arbitrary bytes to the JPEG decoder. It must either return a well-formed bitmap or
// throw ImageError; anything else (a crash, another exception, a leak, a sanitizer report)
// is a finding.
#include <cstdint>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/JpegImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const plat::Bitmap b = plat::DecodeJpeg(data, size);
        if (b.IsEmpty() || b.Image().format() != QImage::Format_RGB32) std::abort();
        // Spot-check the opaque-alpha invariant on the first and last rows.
        for (int y : {0, b.Height() - 1})
            for (int x = 0; x < b.Width(); ++x)
                if ((b.Row(y)[x] >> 24) != 0xFF) std::abort();
    } catch (const plat::ImageError&) {
    }
    return 0;
}
