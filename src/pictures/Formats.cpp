#include "pictures/Formats.h"

#include <QFile>
#include <QImageReader>
#include <unistd.h>

#include "pictures/PictureLimits.h"

namespace pictures {

namespace {

uchar At(QByteArrayView head, qsizetype i) { return i < head.size() ? uchar(head[i]) : 0; }

bool JpegBegins(QByteArrayView h) { return h.startsWith("\xFF\xD8\xFF"); }
bool PngBegins(QByteArrayView h) { return h.startsWith("\x89PNG\r\n\x1A\n"); }
bool GifBegins(QByteArrayView h) { return h.startsWith("GIF87a") || h.startsWith("GIF89a"); }
bool WebpBegins(QByteArrayView h) { return h.startsWith("RIFF") && h.size() >= 12 && h.sliced(8, 4) == "WEBP"; }
bool BmpBegins(QByteArrayView h) { return h.startsWith("BM"); }
bool TiffBegins(QByteArrayView h) {
    return h.startsWith(QByteArrayView("II*\0", 4)) || h.startsWith(QByteArrayView("MM\0*", 4));
}
// Reserved 0, type 1 (icon) or 2 (cursor), at least one image.
bool IcoBegins(QByteArrayView h) {
    return h.size() >= 6 && At(h, 0) == 0 && At(h, 1) == 0 && (At(h, 2) == 1 || At(h, 2) == 2) && At(h, 3) == 0 &&
           (At(h, 4) | At(h, 5)) != 0;
}
// TGA has no magic: Qt reads uncompressed true colour only, at 16, 24 or 32 bits.
bool TgaBegins(QByteArrayView h) { return h.size() >= 18 && At(h, 2) == 2 && (At(h, 16) == 16 || At(h, 16) == 24 || At(h, 16) == 32); }
// Type 0, fixed header 0; the reader then wants the data to fill the file exactly.
bool WbmpBegins(QByteArrayView h) { return h.size() >= 4 && At(h, 0) == 0 && At(h, 1) == 0; }
bool PnmBegins(QByteArrayView h) { return h.size() >= 3 && At(h, 0) == 'P' && At(h, 1) >= '1' && At(h, 1) <= '6'; }
bool XbmBegins(QByteArrayView h) { return h.contains("#define"); }
bool XpmBegins(QByteArrayView h) { return h.startsWith("/* XPM */"); }

// In the order they are tried: those with a magic first, the loosest (TGA, WBMP) last. Why each
// reads only the file given:
//   jpeg      the program's own decoder (libjpeg on the file's bytes)
//   png       libpng on the device; no chunk names another file
//   gif, bmp, ppm (PBM/PGM/PPM), xbm, xpm, tga, wbmp
//             Qt's own parsers of the device's bytes
//   webp      libwebp on the bytes, which its reader takes whole (readsWhole bounds them)
//   tiff      libtiff through the device's read and seek; sub-images lie in the same file
//   ico       Qt's own parser; an entry goes to the PNG reader by name only when it begins with
//             PNG's signature, which that reader takes, so nothing is left to guessing
constexpr PictureFormat kFormats[] = {
    {nullptr, "image/jpeg;", JpegBegins},
    {"png", "image/png;", PngBegins},
    {"gif", "image/gif;", GifBegins},
    {"webp", "image/webp;", WebpBegins, true},
    {"bmp", "image/bmp;", BmpBegins},
    {"tiff", "image/tiff;", TiffBegins},
    {"ppm", "image/x-portable-anymap;image/x-portable-bitmap;image/x-portable-graymap;image/x-portable-pixmap;",
     PnmBegins},
    {"xbm", "image/x-xbitmap;", XbmBegins},
    {"xpm", "image/x-xpixmap;", XpmBegins},
    {"ico", "image/x-icon;image/vnd.microsoft.icon;", IcoBegins},
    {"tga", "image/x-tga;", TgaBegins},
    {"wbmp", "image/vnd.wap.wbmp;", WbmpBegins},
};

// Enough for every format's first bytes (an XBM may begin with a comment).
constexpr qint64 kHeadBytes = 256;
// Segments before the frame header: a photo has a dozen; extended XMP and ICC profiles come in
// 64 KB pieces, some dozens more.
constexpr int kMaxJpegSegments = 4096;

}  // namespace

const qint64 kMostWholeFileBytes = 4 * kLimits.maxPixels + (qint64(64) << 20);

std::span<const PictureFormat> ReadFormats() { return kFormats; }

QSize JpegHeaderSize(QIODevice& device) {
    const auto byte = [&device]() -> int {
        char c;
        return device.getChar(&c) ? uchar(c) : -1;
    };
    const auto word = [&byte]() -> int {
        const int high = byte(), low = byte();
        return high < 0 || low < 0 ? -1 : high << 8 | low;
    };
    if (!device.seek(0) || byte() != 0xFF || byte() != 0xD8) return {};
    for (int segment = 0; segment < kMaxJpegSegments; ++segment) {
        if (byte() != 0xFF) return {};
        int marker;
        do marker = byte();  // fill bytes may come before a marker
        while (marker == 0xFF);
        if ((marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) continue;  // no segment follows
        // Baseline, extended, progressive, and both arithmetic ones: the frames libjpeg decodes.
        const bool frame = marker == 0xC0 || marker == 0xC1 || marker == 0xC2 || marker == 0xC9 || marker == 0xCA;
        // Tables, restart interval, application data, comments: anything else before the frame
        // (an image's end, a scan, another kind of frame, a reserved code) is no header we read.
        const bool table = marker == 0xC4 || marker == 0xCC || marker == 0xDB || marker == 0xDD ||
                           (marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE;
        const int length = word();
        if (!(frame || table) || length < 2) return {};
        if (frame) {
            const int precision = byte(), height = word(), width = word(), components = byte();
            const bool whole = precision == 8 && height > 0 && width > 0 && components >= 1 && components <= 4 &&
                               length == 8 + 3 * components;
            return whole ? QSize(width, height) : QSize();
        }
        const qint64 next = device.pos() + length - 2;
        if (next > device.size() || !device.seek(next)) return {};
    }
    return {};
}

SniffedPicture SniffPicture(QIODevice& device) {
    if (!device.seek(0)) return {};
    const QByteArray head = device.peek(kHeadBytes);
    for (const PictureFormat& format : kFormats) {
        if (!format.mayBegin(head) || (format.readsWhole && device.size() > kMostWholeFileBytes)) continue;
        QSize size;
        if (!format.qtName) {
            size = JpegHeaderSize(device);
        } else if (device.seek(0)) {
            QImageReader reader(&device, format.qtName);
            reader.setAutoDetectImageFormat(false);  // this reader or none
            if (reader.canRead()) size = reader.size();
        }
        if (size.isValid() && !size.isEmpty()) return {&format, size};
    }
    return {};
}

SniffedPicture SniffPicture(int fd) {
    const off_t offset = ::lseek(fd, 0, SEEK_CUR);
    QFile file;
    if (offset < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    const SniffedPicture sniffed = SniffPicture(file);
    file.close();
    ::lseek(fd, offset, SEEK_SET);
    return sniffed;
}

}  // namespace pictures
