#include "platform_core/JpegImage.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <vector>

#include "platform_core/Errors.h"
#include "platform_core/PictureFile.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <jerror.h>

namespace plat {

namespace {

enum class Failure { None, Corrupt, TooLarge, Unreadable, Cancelled };

// Reads a file in chunks as libjpeg asks for them, so no more than one chunk of it is ever in
// memory, and never more than `remaining` bytes of it (a file that grows while it is read).
struct FileSource {
    static constexpr size_t kChunk = 64 * 1024;
    jpeg_source_mgr pub;
    int fd;
    int64_t remaining;
    bool started;  // some bytes were read
    JOCTET chunk[kChunk];
};

// Everything libjpeg touches lives in this plain struct. No object with a destructor is alive
// in a frame between setjmp and longjmp: the jump skips destructors, so only the two small
// C-style functions below hold a setjmp, and C++ objects live in their callers.
struct JpegDecoder {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    jpeg_progress_mgr progress;
    std::jmp_buf jump;
    Failure failure;
    const JpegLimits* limits;
    const JpegOptions* options;
    JDIMENSION headerWidth, headerHeight;  // for the message; libjpeg's copy dies with it
    // The input: a file source, or bytes in memory.
    FileSource* file;
    const uint8_t* data;
    size_t size;
};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<JpegDecoder*>(cinfo->client_data);
    if (d->failure == Failure::None) {
        switch (cinfo->err->msg_code) {
            // libjpeg's own size and memory limits: a picture too big, not a damaged one.
            case JERR_IMAGE_TOO_BIG:
            case JERR_WIDTH_OVERFLOW:
            case JERR_NO_BACKING_STORE:
            case JERR_OUT_OF_MEMORY:
                d->failure = Failure::TooLarge;
                break;
            case JERR_FILE_READ:
                d->failure = Failure::Unreadable;
                break;
            default:
                d->failure = Failure::Corrupt;
        }
    }
    if (cinfo->is_decompressor) {
        const auto* dinfo = reinterpret_cast<j_decompress_ptr>(cinfo);
        d->headerWidth = dinfo->image_width;
        d->headerHeight = dinfo->image_height;
    }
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
    auto* d = reinterpret_cast<JpegDecoder*>(cinfo->client_data);
    if (d->options->cancel && d->options->cancel->load(std::memory_order_relaxed)) {
        d->failure = Failure::Cancelled;
        ErrorExit(cinfo);
    }
    if (dinfo->input_scan_number > d->limits->maxProgressiveScans) ErrorExit(cinfo);
}

// The TIFF data of the first "Exif" APP1 segment libjpeg saved.
void FindExif(const jpeg_decompress_struct& cinfo, JpegHeader& header) {
    static constexpr uint8_t kExif[] = {'E', 'x', 'i', 'f', 0, 0};
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
        if (m->marker == JPEG_APP0 + 1 && m->data_length > sizeof kExif &&
            std::memcmp(m->data, kExif, sizeof kExif) == 0) {
            header.exif = m->data + sizeof kExif;
            header.exifSize = m->data_length - sizeof kExif;
            return;
        }
    }
}

// The caller's choice of scale, kept within 1 to 8; a callback that throws gets full size.
int ChooseScale(const JpegOptions& options, const JpegHeader& header) noexcept {
    try {
        return std::clamp(options.scaleEighths(header), 1, 8);
    } catch (...) {
        return 8;
    }
}

// The most a decode holds: its output, and for a picture of several scans every DCT coefficient
// (two bytes each) until the last scan.
int64_t DecodeBytes(jpeg_decompress_struct& cinfo) {
    jpeg_calc_output_dimensions(&cinfo);
    int64_t bytes = int64_t(cinfo.output_width) * cinfo.output_height * 4;
    if (jpeg_has_multiple_scans(&cinfo)) {
        for (int c = 0; c < cinfo.num_components; ++c)
            bytes += int64_t(cinfo.comp_info[c].width_in_blocks) * cinfo.comp_info[c].height_in_blocks * 64 * 2;
    }
    return bytes;
}

bool Admitted(const JpegOptions& options, int64_t bytes) noexcept {
    try {
        return options.admit(bytes);
    } catch (...) {
        return false;
    }
}

void InitFileSource(j_decompress_ptr) {}
void TermFileSource(j_decompress_ptr) {}

boolean FillFromFile(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    ssize_t n = 0;
    if (src->remaining > 0) {
        const size_t want = size_t(std::min<int64_t>(src->remaining, FileSource::kChunk));
        do n = ::read(src->fd, src->chunk, want);
        while (n < 0 && errno == EINTR);
    }
    if (n < 0) ERREXIT(cinfo, JERR_FILE_READ);
    if (n == 0) {
        if (!src->started) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // The end came early: hand libjpeg an end marker, as its own sources do, and it pads
        // what is missing.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->chunk[0] = 0xFF;
        src->chunk[1] = JPEG_EOI;
        n = 2;
    } else {
        src->remaining -= n;
        src->started = true;
    }
    src->pub.next_input_byte = src->chunk;
    src->pub.bytes_in_buffer = size_t(n);
    return TRUE;
}

void SkipInFile(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<FileSource*>(cinfo->src);
    if (count <= 0) return;
    while (size_t(count) > src->pub.bytes_in_buffer) {
        count -= long(src->pub.bytes_in_buffer);
        FillFromFile(cinfo);
    }
    src->pub.next_input_byte += count;
    src->pub.bytes_in_buffer -= size_t(count);
}

void InstallSource(JpegDecoder* d) {
    if (!d->file) {
        jpeg_mem_src(&d->cinfo, d->data, static_cast<unsigned long>(d->size));
        return;
    }
    FileSource* src = d->file;
    src->pub.init_source = InitFileSource;
    src->pub.fill_input_buffer = FillFromFile;
    src->pub.skip_input_data = SkipInFile;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = TermFileSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    d->cinfo.src = &src->pub;
}

// Reads the header and prepares decompression into 32-bit pixels. Returns false on failure,
// with the decoder destroyed.
bool ReadHeader(JpegDecoder* d) {
    if (setjmp(d->jump)) {
        jpeg_destroy_decompress(&d->cinfo);
        return false;
    }
    jpeg_create_decompress(&d->cinfo);
    d->cinfo.client_data = d;
    d->cinfo.mem->max_memory_to_use = long(d->limits->MaxDecoderMemory());
    d->cinfo.progress = &d->progress;
    InstallSource(d);
    if (d->options->scaleEighths) jpeg_save_markers(&d->cinfo, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&d->cinfo, TRUE);
    // Refuse absurd sizes before libjpeg or we allocate anything for the picture.
    d->headerWidth = d->cinfo.image_width;
    d->headerHeight = d->cinfo.image_height;
    const int64_t w = d->headerWidth, h = d->headerHeight;
    const JpegLimits& limits = *d->limits;
    if (w > limits.maxSide || h > limits.maxSide || w * h > limits.maxPixels) {
        d->failure = Failure::TooLarge;
        ErrorExit(reinterpret_cast<j_common_ptr>(&d->cinfo));
    }
    const J_COLOR_SPACE in = d->cinfo.jpeg_color_space;
    d->cinfo.out_color_space = (in == JCS_CMYK || in == JCS_YCCK) ? JCS_CMYK : JCS_EXT_BGRX;
    if (d->options->scaleEighths) {
        JpegHeader header{int(w), int(h)};
        FindExif(d->cinfo, header);
        d->cinfo.scale_num = unsigned(ChooseScale(*d->options, header));
        d->cinfo.scale_denom = 8;
    }
    if (d->options->admit && !Admitted(*d->options, DecodeBytes(d->cinfo))) {
        d->failure = Failure::Cancelled;
        ErrorExit(reinterpret_cast<j_common_ptr>(&d->cinfo));
    }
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
    const std::atomic<bool>* cancel = d->options->cancel;
    while (d->cinfo.output_scanline < d->cinfo.output_height) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            d->failure = Failure::Cancelled;
            jpeg_destroy_decompress(&d->cinfo);
            return false;
        }
        uint8_t* out = pixels + size_t(d->cinfo.output_scanline) * stride;
        JSAMPROW row = cmyk ? cmykRow : out;
        // Neither source suspends; a truncated stream is padded by libjpeg, so every call
        // yields a row. Zero would mean no progress: stop rather than spin.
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

std::string TooLargeMessage(JDIMENSION width, JDIMENSION height) {
    return TooLargeText(QSize(int(width), int(height))).toStdString();
}

FileError Unreadable(const QString& path) { return FileError(UnreadableText(path).toStdString()); }

// `path` names the file for a read failure.
[[noreturn]] void ThrowFailure(const JpegDecoder& d, const QString& path = {}) {
    switch (d.failure) {
        case Failure::TooLarge:
            throw ImageError(TooLargeMessage(d.headerWidth, d.headerHeight));
        case Failure::Unreadable:
            throw Unreadable(path);
        case Failure::Cancelled:
            throw DecodeCancelled();
        default:
            throw ImageError(kCorrupt);
    }
}

void InitDecoder(JpegDecoder* d, const JpegLimits& limits, const JpegOptions& options) {
    std::memset(d, 0, sizeof *d);
    d->limits = &limits;
    d->options = &options;
    d->cinfo.err = jpeg_std_error(&d->err);
    d->err.error_exit = ErrorExit;
    d->err.emit_message = EmitMessage;
    d->err.output_message = OutputMessage;
    d->progress.progress_monitor = ProgressMonitor;
    d->cinfo.client_data = d;  // jpeg_create_decompress keeps err and client_data
}

// Decodes from the input set in `d`; `path` names a file input in messages.
Bitmap Decode(JpegDecoder& d, const QString& path = {}) {
    if (!ReadHeader(&d)) ThrowFailure(d, path);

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
        throw ImageError(TooLargeMessage(JDIMENSION(width), JDIMENSION(height)));
    }
    // libjpeg-turbo writes 0xFF into the X byte of BGRX, which is RGB32's alpha.
    if (!ReadRows(&d, image.bits(), size_t(image.bytesPerLine()), cmykRow.data())) ThrowFailure(d, path);
    return Bitmap(std::move(image));
}

}  // namespace

Bitmap DecodeJpeg(const uint8_t* data, size_t size, const JpegLimits& limits) {
    if (data == nullptr || size == 0) throw ImageError(kCorrupt);
    const JpegOptions options;
    JpegDecoder d;
    InitDecoder(&d, limits, options);
    d.data = data;
    d.size = size;
    return Decode(d);
}

Bitmap DecodeJpegFile(const QByteArray& path, const JpegLimits& limits, const JpegOptions& options) {
    const RegularFile file = RegularFile::Open(path);
    if (!file.IsOpen()) throw Unreadable(QFile::decodeName(path));
    return DecodeJpegFile(file, QFile::decodeName(path), limits, options);
}

Bitmap DecodeJpegFile(const RegularFile& file, const QString& path, const JpegLimits& limits,
                      const JpegOptions& options) {
    if (file.Size() > limits.MaxFileBytes()) {
        throw ImageError(QStringLiteral("Soubor je na obrázek příliš velký: %1").arg(path).toStdString());
    }
    auto source = std::make_unique<FileSource>();
    source->fd = file.Descriptor();
    source->remaining = limits.MaxFileBytes();
    JpegDecoder d;
    InitDecoder(&d, limits, options);
    d.file = source.get();
    return Decode(d, path);
}

}  // namespace plat
