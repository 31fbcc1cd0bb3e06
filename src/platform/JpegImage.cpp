#include "JpegImage.h"

#include <QFile>
#include <QFileInfo>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Errors.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

namespace plat {

namespace {

enum class Failure { None, Corrupt, TooLarge };

// Everything libjpeg touches lives in this plain struct. No object with a destructor is alive
// in a frame between setjmp and longjmp: the jump skips destructors, so only the two small
// C-style functions below hold a setjmp, and C++ objects live in their callers.
struct JpegDecoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    Failure failure;
    JDIMENSION headerWidth, headerHeight;  // for the message; libjpeg's copy dies with it
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<JpegDecoder*>(cinfo->client_data);
    if (d->failure == Failure::None) d->failure = Failure::Corrupt;
    std::longjmp(d->jump, 1);
}

// Warnings (corrupt data, a truncated stream) are not shown anywhere; the decoder goes on.
void EmitMessage(j_common_ptr, int) {}
void OutputMessage(j_common_ptr) {}

// Called repeatedly while the input is absorbed: a stream of thousands of tiny progressive scans
// would otherwise keep the decoder busy for minutes.
void ProgressMonitor(j_common_ptr cinfo) {
    if (!cinfo->is_decompressor) return;
    auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (dinfo->input_scan_number > JpegLimits::kMaxProgressiveScans) ErrorExit(cinfo);
}

// Reads the header and prepares decompression into 32-bit pixels. Returns false on failure,
// with the decoder destroyed.
bool ReadHeader(JpegDecoder* d, const uint8_t* data, size_t size) {
    if (setjmp(d->jump)) {
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.client_data = d;
    d->cinfo.mem->max_memory_to_use = JpegLimits::kMaxDecoderMemory;
    d->cinfo.progress = &d->progress;
    jpeg_mem_src(&d->cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&d->cinfo, TRUE);
    // Refuse absurd sizes before libjpeg or we allocate anything for the picture.
    d->headerWidth = d->cinfo.image_width;
    d->headerHeight = d->cinfo.image_height;
    const int64_t w = d->headerWidth, h = d->headerHeight;
    if (w > JpegLimits::kMaxSide || h > JpegLimits::kMaxSide || w * h > JpegLimits::kMaxPixels) {
        d->failure = Failure::TooLarge;
        ErrorExit(reinterpret_cast<j_common_ptr>(&d->cinfo));
    }
    const J_COLOR_SPACE in = d->cinfo.jpeg_color_space;
    d->cinfo.out_color_space = (in == JCS_CMYK || in == JCS_YCCK) ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&d->cinfo);  // absorbs every scan of a progressive file
    return true;
}

// Decodes all rows into `pixels` (32-bit rows of `stride` bytes; CMYK rows go through
// `cmykRow` and are converted). Returns false on failure; the decoder is destroyed either way.
bool ReadRows(JpegDecoder* d, uint8_t* pixels, size_t stride, uint8_t* cmykRow) {
    if (setjmp(d->jump)) {
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    const bool cmyk = d->cinfo.out_color_space == JCS_CMYK;
    // Adobe writes CMYK inverted (0 = full ink); others write it straight.
    const bool inverted = d->cinfo.saw_Adobe_marker;
    const JDIMENSION width = d->cinfo.output_width;
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        uint8_t* out = pixels + size_t(d->cinfo.output_scanline) * stride;
        JSAMPROW row = cmyk ? cmykRow : out;
        // A memory source never suspends; a truncated stream is padded by libjpeg, so every
        // call yields a row. Zero would mean no progress: stop rather than spin.
        if (jpeg_read_scanlines(&d->cinfo, &row, 1) != 1) break;
        if (cmyk) {
            for (JDIMENSION x = 0; x < width; ++x) {
                unsigned c = cmykRow[4 * x], m = cmykRow[4 * x + 1], y = cmykRow[4 * x + 2],
                         k = cmykRow[4 * x + 3];
                if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
                out[4 * x + 0] = uint8_t(y * k / 255);  // B
                out[4 * x + 1] = uint8_t(m * k / 255);  // G
                out[4 * x + 2] = uint8_t(c * k / 255);  // R
                out[4 * x + 3] = 0xFF;
            }
        }
    }
    // Trailing data after the last row is not read: a damaged tail must not cost the picture.
    jpeg_destroy_decompress(&d->cinfo);
    return true;
}

const char* const kCorrupt = "Poškozený nebo nepodporovaný obrázek JPEG";

[[noreturn]] void ThrowFailure(const JpegDecoder& d) {
    if (d.failure == Failure::TooLarge) {
        throw ImageError(QStringLiteral("Obrázek je příliš velký (%1×%2)")
                             .arg(d.headerWidth)
                             .arg(d.headerHeight)
                             .toStdString());
    }
    throw ImageError(kCorrupt);
}

void InitDecoder(JpegDecoder* d) {
    std::memset(d, 0, sizeof *d);
    d->cinfo.err = jpeg_std_error(&d->err);
    d->err.error_exit = ErrorExit;
    d->err.emit_message = EmitMessage;
    d->err.output_message = OutputMessage;
    d->progress.progress_monitor = ProgressMonitor;
    d->cinfo.client_data = d;  // jpeg_create_decompress keeps err and client_data
}

}  // namespace

Bitmap DecodeJpeg(const uint8_t* data, size_t size) {
    if (data == nullptr || size == 0) throw ImageError(kCorrupt);
    JpegDecoder d;
    InitDecoder(&d);
    if (!ReadHeader(&d, data, size)) ThrowFailure(d);

    const int width = int(d.cinfo.output_width);
    const int height = int(d.cinfo.output_height);
    QImage image;
    std::vector<uint8_t> cmykRow;
    try {
        image = QImage(width, height, QImage::Format_RGB32);
        if (d.cinfo.out_color_space == JCS_CMYK) cmykRow.resize(size_t(width) * 4);
    } catch (...) {
        image = QImage();
    }
    if (image.isNull()) {
        jpeg_destroy_decompress(&d.cinfo);
        throw ImageError(QStringLiteral("Obrázek je příliš velký (%1×%2)").arg(width).arg(height).toStdString());
    }
    // libjpeg-turbo writes 0xFF into the X byte of BGRX, which is RGB32's alpha.
    if (!ReadRows(&d, image.bits(), size_t(image.bytesPerLine()), cmykRow.data())) ThrowFailure(d);
    return Bitmap(std::move(image));
}

Bitmap DecodeJpegFile(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Soubor nelze přečíst: %1").arg(path).toStdString());
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw FileError(QStringLiteral("Soubor nelze přečíst: %1").arg(path).toStdString());
    }
    return DecodeJpeg(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
}

}  // namespace plat
