// Feeds arbitrary bytes to the JPEG decoder. It must either return a well-formed bitmap or
// throw ImageError, "too big" only beyond the limits; anything else (a crash, another
// exception, a leak, a sanitizer report) is a finding.
#include <cstdint>

#include "FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        fuzz::CheckBitmap(plat::DecodeJpeg(data, size, fuzz::kLimits));
    } catch (const plat::ImageError& e) {
        fuzz::CheckRefusal(e);
    }
    return 0;
}
