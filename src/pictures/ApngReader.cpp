/*
 * Splits an animated PNG into frames in a single forward pass over its chunks. The constructor
 * collects what all frames share and stops at the first chunk that belongs to a frame or the still
 * picture; each ReadFrame then takes one frame control and the data after it. Both find their end
 * only by reading one chunk too far, so that chunk waits in peeked_ for the next call. Frames come
 * out as bare regions: placing and blending them is left to the caller.
 */
#include "pictures/ApngReader.h"

#include <QBuffer>
#include <QImageReader>
#include <climits>
#include <utility>
#include <zlib.h>

#include "pictures/PictureLimits.h"

namespace pictures {

namespace {

const QByteArray kSignature("\x89PNG\r\n\x1A\n", 8);

quint32 U32(const QByteArray& bytes, int at) {
    return quint32(uchar(bytes[at])) << 24 | quint32(uchar(bytes[at + 1])) << 16 | quint32(uchar(bytes[at + 2])) << 8 |
           quint32(uchar(bytes[at + 3]));
}
int U16(const QByteArray& bytes, int at) { return uchar(bytes[at]) << 8 | uchar(bytes[at + 1]); }

QByteArray BigEndian(quint32 v) {
    const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return QByteArray(bytes, 4);
}

// A PNG chunk's CRC covers its type and data but not its length, so callers pass those two joined.
quint32 Crc(const QByteArray& typeAndData) {
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(typeAndData.constData()), uInt(typeAndData.size())));
}

QByteArray ChunkBytes(const QByteArray& type, const QByteArray& data) {
    const QByteArray typed = type + data;
    return BigEndian(quint32(data.size())) + typed + BigEndian(Crc(typed));
}

}  // namespace

// Each early return leaves animated_ false, and ReadFrame then yields nothing.
ApngReader::ApngReader(QIODevice& device) : device_(device) {
    if (device_.read(8) != kSignature) return;
    const std::optional<Chunk> header = NextChunk();
    if (!header || header->type != "IHDR" || header->data.size() != 13) return;
    const quint32 width = U32(header->data, 0), height = U32(header->data, 4);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX) return;
    ihdr_ = header->data;
    size_ = QSize(int(width), int(height));
    bool control = false;
    // Up to the picture data or the first frame: acTL must come before them.
    while (const std::optional<Chunk> chunk = NextChunk()) {
        if (chunk->type == "IDAT" || chunk->type == "fcTL") {
            // Put back unread: ReadFrame must see this chunk itself to tell whether the picture
            // data is the first frame.
            peeked_ = chunk;
            animated_ = control;
            return;
        }
        if (chunk->type == "IEND") return;
        if (chunk->type == "acTL") {
            if (chunk->data.size() != 8 || control) return;
            control = true;
            // Capped because a larger value would turn negative as an int.
            frameCount_ = int(std::min<quint32>(U32(chunk->data, 0), INT_MAX));
            plays_ = int(std::min<quint32>(U32(chunk->data, 4), INT_MAX));
            continue;
        }
        // Kept in file order and rebuilt with length and CRC, ready to be pasted ahead of each
        // frame's data.
        shared_ += ChunkBytes(chunk->type, chunk->data);
    }
}

std::optional<ApngReader::Chunk> ApngReader::NextChunk() {
    if (peeked_) return std::exchange(peeked_, std::nullopt);
    if (broken_) return std::nullopt;
    const QByteArray head = device_.read(8);
    if (head.size() != 8) return std::nullopt;
    const quint32 length = U32(head, 0);
    // A length past the end of the file is refused before anything is allocated for it.
    if (length > INT_MAX - 4 || (!device_.isSequential() && device_.size() - device_.pos() < qint64(length) + 4)) {
        broken_ = true;
        return std::nullopt;
    }
    Chunk chunk{head.mid(4, 4), device_.read(qint64(length))};
    const QByteArray crc = device_.read(4);
    // A sequential device cannot tell its size beforehand, so there a chunk cut short is noticed
    // only here.
    if (chunk.data.size() != qsizetype(length) || crc.size() != 4 || U32(crc, 0) != Crc(chunk.type + chunk.data)) {
        broken_ = true;
        return std::nullopt;
    }
    return chunk;
}

// Takes the next sequence number, so it must be called exactly once for each fcTL, in file order.
std::optional<ApngReader::Control> ApngReader::ParseControl(const QByteArray& data) {
    if (data.size() != 26 || U32(data, 0) != sequence_++) return std::nullopt;
    // 64 bits keep the sums below from wrapping: in 32 bits, x = 4294967295 with width 1 would add
    // up to 0 and pass as inside the picture.
    const quint64 width = U32(data, 4), height = U32(data, 8), x = U32(data, 12), y = U32(data, 16);
    if (width == 0 || height == 0 || x + width > quint64(size_.width()) || y + height > quint64(size_.height()))
        return std::nullopt;
    const int dispose = uchar(data[24]), blend = uchar(data[25]);
    if (dispose > 2 || blend > 1) return std::nullopt;
    Control control;
    control.size = QSize(int(width), int(height));
    control.frame.at = QPoint(int(x), int(y));
    const int numerator = U16(data, 20), denominator = U16(data, 22);
    // A denominator of 0 stands for hundredths.
    const int perSecond = denominator == 0 ? 100 : denominator;
    // Half the divisor is added to round to the nearest millisecond: 2/3 s gives (2000 + 1) / 3 =
    // 667. The largest numerator, 65535, still fits an int after the multiplication.
    control.frame.delayMs = (numerator * 1000 + perSecond / 2) / perSecond;
    control.frame.dispose = ApngDispose(dispose);
    control.frame.blendOver = blend == 1;
    return control;
}

QImage ApngReader::DecodeFrame(QSize size, const QByteArray& pictureData) const {
    QByteArray header = ihdr_;
    // Only width and height, the first 8 bytes, are the frame's own; bit depth, colour type and
    // interlacing stay the picture's.
    header.replace(0, 8, BigEndian(quint32(size.width())) + BigEndian(quint32(size.height())));
    QByteArray png = kSignature + ChunkBytes("IHDR", header) + shared_ + ChunkBytes("IDAT", pictureData) +
                     ChunkBytes("IEND", {});
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(kAllocationLimitMb);
    QImage image;
    if (!reader.read(&image) || image.size() != size) return {};
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

std::optional<ApngFrame> ApngReader::ReadFrame() {
    if (!animated_ || broken_ || framesRead_ >= frameCount_) return std::nullopt;
    // A failure is final: with broken_ set, later calls cannot resume in the middle of a frame.
    const auto fail = [this] {
        broken_ = true;
        return std::nullopt;
    };
    std::optional<Control> control;
    while (!control) {
        const std::optional<Chunk> chunk = NextChunk();
        if (!chunk || chunk->type == "IEND" || chunk->type == "fdAT") return fail();
        if (chunk->type == "IDAT") pictureDataSeen_ = true;  // a still picture that is no frame
        if (chunk->type == "fcTL" && !(control = ParseControl(chunk->data))) return fail();
    }
    // The picture data is the first frame when its control comes ahead of it.
    const bool fromPictureData = framesRead_ == 0 && !pictureDataSeen_;
    // The picture data is always as large as the header says, so a frame made of it must cover the
    // whole picture.
    if (fromPictureData && (control->frame.at != QPoint() || control->size != size_)) return fail();
    QByteArray data;
    for (;;) {
        std::optional<Chunk> chunk = NextChunk();
        if (!chunk) return fail();
        if (chunk->type == "IDAT") {
            if (!fromPictureData) return fail();
            pictureDataSeen_ = true;
            data += chunk->data;
        } else if (chunk->type == "fdAT") {
            // fcTL and fdAT share one counter, while IDAT has no number: fcTL 0, IDAT, fcTL 1,
            // fdAT 2, fdAT 3, fcTL 4. The number fills the first 4 bytes and must be cut off
            // before the pieces are joined.
            if (fromPictureData || chunk->data.size() < 4 || U32(chunk->data, 0) != sequence_++) return fail();
            data += chunk->data.mid(4);
        } else if (chunk->type == "fcTL" || chunk->type == "IEND") {
            // The next frame's control, or the end, is what closes this frame; without putting it
            // back the next call would miss it.
            peeked_ = std::move(chunk);
            break;
        }
    }
    if (data.isEmpty()) return fail();
    control->frame.image = DecodeFrame(control->size, data);
    if (control->frame.image.isNull()) return fail();
    ++framesRead_;
    return std::move(control->frame);
}

}  // namespace pictures
