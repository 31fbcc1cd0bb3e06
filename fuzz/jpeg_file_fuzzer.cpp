// The file-reading path: each input is written to a file that the decoder then reads in chunks
// through its own source, as the program reads a picture. The first byte chooses what follows
// the rest of the input in the file (a hole of zeros, read like any data, or one that makes the
// file too big to be a picture), so those cost no disk and no time to make.
// A readable regular file never gives FileError; the rest is as for the memory path.
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "FuzzCheck.h"
#include "InputFile.h"

namespace {

enum Tail : uint8_t {
    kZeros = 1,    // a megabyte of zeros after the data
    kTooBig = 2,   // a hole past the largest file a picture within the limits can be
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return -1;
    const uint8_t tail = data[0];
    static const fuzz::InputFile input("/tmp/jpeg_file_fuzzer.XXXXXX", "input.jpm");
    const QByteArray& path = input.Path();
    const int fd = input.Rewrite(data + 1, size - 1);
    off_t length = off_t(size - 1);
    if (tail & kZeros) length += 1 << 20;
    if (tail & kTooBig) length = off_t(fuzz::kLimits.MaxFileBytes()) + 1;
    if (::ftruncate(fd, length) != 0) std::abort();
    ::close(fd);

    try {
        fuzz::CheckBitmap(plat::DecodeJpegFile(path, fuzz::kLimits));
        if (tail & kTooBig) std::abort();  // must be refused unread
    } catch (const plat::ImageError& e) {
        fuzz::CheckRefusal(e);
        // Only a file past the bound is refused for its size unread.
        if (!(tail & kTooBig) && std::strstr(e.what(), "Soubor je na obrázek příliš velký")) std::abort();
    } catch (const plat::FileError&) {
        std::abort();
    }
    return 0;
}
