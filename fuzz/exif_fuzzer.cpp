// Feeds arbitrary bytes to the EXIF orientation reader, as a photo's APP1 block could. It must
// read nothing outside the buffer and always answer an orientation from 1 to 8.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "pictures/ExifOrientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read one byte beyond is caught.
    const std::vector<uint8_t> block(data, data + size);
    const int orientation = pictures::ExifOrientation(block.data(), block.size());
    if (orientation < 1 || orientation > 8) std::abort();
    return 0;
}
