// Feeds arbitrary bytes to the JPEG decoder. It must either return a well-formed bitmap or
// throw ImageError; anything else (a crash, another exception, a leak, a sanitizer report)
// is a finding.
#include <cstdint>
#include <cstdlib>

#include "platform/Errors.h"
#include "platform/JpegImage.h"

namespace {

// Pictures up to the decoder's limits are legal but take seconds each under the sanitizers
// (a 200-byte stream may claim 100 megapixels that libjpeg then fills in). They would starve
// the search; the limit check itself is covered by the unit tests. So inputs where any frame
// header (SOFn) claims more than a few megapixels are passed over.
bool ClaimsLargeFrame(const uint8_t* data, size_t size) {
    for (size_t i = 0; i + 8 < size; ++i) {
        if (data[i] != 0xFF) continue;
        const uint8_t m = data[i + 1];
        if (m < 0xC0 || m > 0xCF || m == 0xC4 || m == 0xC8 || m == 0xCC) continue;
        const uint32_t h = uint32_t(data[i + 5]) << 8 | data[i + 6];
        const uint32_t w = uint32_t(data[i + 7]) << 8 | data[i + 8];
        if (uint64_t(w) * h > (4u << 20)) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (ClaimsLargeFrame(data, size)) return -1;  // not added to the corpus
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
