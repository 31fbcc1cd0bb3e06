#pragma once
// The picture formats the program reads, and how a file is told to be one of them: a reader of
// the format accepts the file's whole header and finds a plausible size in it. Neither the name
// nor the first two bytes decide ("BM..." text is no BMP, a .tar.gz no picture).
//
// Every format here is read by a reader that reads the bytes of the file given and nothing else:
// none follows a reference to another file, and none hands embedded data to a reader that
// guesses its format. Qt's image plugins are asked for by name only, never left to guess from the
// content, so no other plugin installed on the machine is ever used. Left out, and why:
//   svg, svgz  follow <image> references to other files (a pipe blocks; a file that names itself
//              recurses until the stack overflows); .svgz inflates without bound
//   icns       hands embedded data it does not know (and JPEG 2000) to a reader that guesses the
//              format by content, SVG included
//   mng        an animation format no desktop offers us; libmng is unmaintained
//   jpeg       Qt's own plugin: JPEG goes through the program's decoder (platform_core/JpegImage)
#include <QByteArray>
#include <QSize>
#include <span>

class QIODevice;

namespace pictures {

struct PictureFormat {
    // Qt's name of the format (QImageReader's), or null for JPEG: the program's own decoder.
    const char* qtName;
    // The MIME types of its files, as the desktop entry lists them, each ended by ';'.
    const char* mimeTypes;
    // Whether the file's first bytes can begin such a file; the format's reader then decides.
    // Spares asking every reader about every file (and their warnings about foreign files).
    bool (*mayBegin)(QByteArrayView head);
    // Its reader takes the whole file into memory (Qt's WebP reader does, to decode or to count
    // frames), so a file bigger than a picture within the limits can be is no picture, unread.
    bool readsWhole = false;
};

// The most a file read whole may hold: four bytes a pixel of the largest picture (lossless noise
// with alpha takes that), and 64 MB of metadata.
extern const qint64 kMostWholeFileBytes;

// Every format the program reads; JPEG first.
std::span<const PictureFormat> ReadFormats();

struct SniffedPicture {
    const PictureFormat* format = nullptr;  // null: no picture in any format read
    QSize size;  // as stored (before any EXIF turn)
    bool IsPicture() const { return format != nullptr; }
    bool IsJpeg() const { return format && !format->qtName; }
};

// The picture in the regular file open as `fd`. Reads without moving the descriptor's offset.
SniffedPicture SniffPicture(int fd);
// The same for a seekable device, read from its start; it is left where the reading ended.
SniffedPicture SniffPicture(QIODevice& device);

// The size in a JPEG's frame header, found by walking the markers before it; invalid when the
// data is no JPEG whose header is whole.
QSize JpegHeaderSize(QIODevice& device);

}  // namespace pictures
