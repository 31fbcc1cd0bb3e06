/*
 * Builds three animated image files in memory and saves them to a folder. makeAnimations draws the
 * shared frames once, hands the same pictures to the GIF, APNG and WebP writers with delays in
 * each format's own unit, then writes the returned bytes. The GIF writer codes pixels itself,
 * while the other two let Qt encode each frame as a still, pull the compressed chunks out and wrap
 * them again with timing data. Every writer appends to a growing byte array, so the order of the
 * Put calls is the file layout.
 */
#include "Animations.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <cstdio>
#include <zlib.h>

namespace media {

namespace {

// The Put helpers keep only the low bits of their width, so a larger value is cut without notice.
// GIF and WebP fields use the LE forms, PNG fields the BE ones.
void PutU16LE(QByteArray& out, int v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void PutU24LE(QByteArray& out, int v) {
    PutU16LE(out, v & 0xFFFF);
    out += char((v >> 16) & 0xFF);
}
void PutU32LE(QByteArray& out, quint32 v) {
    PutU16LE(out, int(v & 0xFFFF));
    PutU16LE(out, int(v >> 16));
}
void PutU16BE(QByteArray& out, int v) {
    out += char((v >> 8) & 0xFF);
    out += char(v & 0xFF);
}
void PutU32BE(QByteArray& out, quint32 v) {
    PutU16BE(out, int(v >> 16));
    PutU16BE(out, int(v & 0xFFFF));
}
// Each byte passes through uchar first, or a char of 0x80 and up would sign-extend and spoil the
// higher bytes. The caller must make sure at + 3 is inside the array.
quint32 GetU32BE(const QByteArray& in, qsizetype at) {
    return quint32(uchar(in[at])) << 24 | quint32(uchar(in[at + 1])) << 16 | quint32(uchar(in[at + 2])) << 8 |
           quint32(uchar(in[at + 3]));
}

// A negative quality keeps the plugin's default. A failed write is printed but not signalled to
// the caller, who gets whatever bytes reached the buffer.
QByteArray Encode(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0) writer.setQuality(quality);
    if (!writer.write(image)) std::fprintf(stderr, "mkmedia: %s: %s\n", format, qPrintable(writer.errorString()));
    return bytes;
}

// GIF: nine-bit codes, each a colour index, with a clear code often enough that the decoder's
// table never grows past nine bits. Larger than real LZW, and exactly as valid.
QByteArray GifCodes(const QImage& image) {
    // After a clear the decoder's next free entry is 258, and each code but the first adds one.
    // 250 codes therefore bring it to 258 + 249 = 507, still below 512, where codes would widen to
    // ten bits.
    constexpr int kClear = 256, kEnd = 257, kCodesPerClear = 250;
    QByteArray bytes;
    quint32 bits = 0;
    int count = 0;
    // Packs codes low bit first, as GIF expects. At most 7 bits wait between calls, so adding 9
    // gives at most 16 and never overflows the 32-bit store.
    const auto put = [&](int code) {
        bits |= quint32(code) << count;
        count += 9;
        while (count >= 8) {
            bytes += char(bits & 0xFF);
            bits >>= 8;
            count -= 8;
        }
    };
    put(kClear);
    int sinceClear = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // The inverse of GifPaletteColour: light grey (182, 182, 170) gives 5, 5 and 2, so 101
            // 101 10 in binary, index 0xB6.
            put((qRed(c) >> 5) << 5 | (qGreen(c) >> 5) << 2 | qBlue(c) >> 6);
            if (++sinceClear == kCodesPerClear) {
                put(kClear);
                sinceClear = 0;
            }
        }
    }
    put(kEnd);
    if (count > 0) bytes += char(bits & 0xFF);
    return bytes;
}

// The length of a block is a single byte, hence the pieces of at most 255. A zero length ends the
// list, so empty data yields just that terminator.
void PutSubBlocks(QByteArray& out, const QByteArray& data) {
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, data.size() - at);
        out += char(n);
        out += data.mid(at, n);
    }
    out += char(0);
}

quint32 Crc32(const QByteArray& bytes) {
    return quint32(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
}

// The length counts the data alone, but the checksum covers the type and the data.
void PutPngChunk(QByteArray& out, const char* type, const QByteArray& data) {
    PutU32BE(out, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    out += typed;
    PutU32BE(out, Crc32(typed));
}

struct PngParts {
    QByteArray ihdr;
    QByteArray idat;  // every IDAT's data, in order
};
// Starts after the 8-byte signature; the 12 bytes besides the data are length, type and checksum.
// The IDAT pieces are one compressed stream cut up, so they can be joined and written again as a
// single chunk.
PngParts ParsePng(const QByteArray& png) {
    PngParts parts;
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qsizetype(GetU32BE(png, at));
        const QByteArray type = png.mid(at + 4, 4);
        const QByteArray data = png.mid(at + 8, length);
        if (type == "IHDR") parts.ihdr = data;
        if (type == "IDAT") parts.idat += data;
        at += 12 + length;
    }
    return parts;
}

// The stored size leaves out the pad byte that keeps the next chunk on an even offset.
void PutRiffChunk(QByteArray& out, const char* fourcc, const QByteArray& payload) {
    out += QByteArray(fourcc, 4);
    PutU32LE(out, quint32(payload.size()));
    out += payload;
    if (payload.size() % 2) out += char(0);
}

// The chunks of a still WebP that hold its picture (VP8L, or ALPH and VP8).
QByteArray WebpImageChunks(const QByteArray& webp) {
    QByteArray chunks;
    for (qsizetype at = 12; at + 8 <= webp.size();) {
        const QByteArray fourcc = webp.mid(at, 4);
        // The quint32 on the top byte makes the whole expression unsigned, so a large size does
        // not turn negative.
        const qsizetype size = qsizetype(uchar(webp[at + 4]) | uchar(webp[at + 5]) << 8 | uchar(webp[at + 6]) << 16 |
                                         quint32(uchar(webp[at + 7])) << 24);
        const qsizetype padded = size + size % 2;
        // Chunks are copied with their header and padding, ready to sit inside an ANMF chunk.
        if (fourcc == "VP8 " || fourcc == "VP8L" || fourcc == "ALPH") chunks += webp.mid(at, 8 + padded);
        at += 8 + padded;
    }
    return chunks;
}

}  // namespace

QRgb GifPaletteColour(int index) {
    // Multiplying before dividing lets the top level reach exactly 255; red level 5 gives 5 * 255
    // / 7 = 182.
    return qRgb(((index >> 5) & 7) * 255 / 7, ((index >> 2) & 7) * 255 / 7, (index & 3) * 255 / 3);
}

QByteArray WriteGif(QSize canvas, const std::vector<GifFrame>& frames, std::optional<int> loops) {
    QByteArray out("GIF89a");
    PutU16LE(out, canvas.width());
    PutU16LE(out, canvas.height());
    out += char(0xF7);  // a global table of 256 colours
    out += char(0);     // background: colour 0
    out += char(0);
    for (int i = 0; i < 256; ++i) {
        const QRgb c = GifPaletteColour(i);
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    // A value of 0 still counts as set and writes the extension; only an empty optional leaves it
    // out.
    if (loops) {
        out += QByteArray("\x21\xFF\x0BNETSCAPE2.0\x03\x01", 16);
        PutU16LE(out, *loops);
        out += char(0);
    }
    for (const GifFrame& frame : frames) {
        out += QByteArray("\x21\xF9\x04", 3);
        out += char((frame.disposal & 7) << 2);
        PutU16LE(out, frame.delayCs);
        out += char(0);  // no transparent colour
        out += char(0);
        out += char(0x2C);
        PutU16LE(out, frame.at.x());
        PutU16LE(out, frame.at.y());
        PutU16LE(out, frame.image.width());
        PutU16LE(out, frame.image.height());
        out += char(0);  // the global table, not interlaced
        // This size also fixes the codes GifCodes relies on: clear is 256, end is 257, and the
        // first codes are nine bits wide.
        out += char(8);  // eight-bit indexes
        PutSubBlocks(out, GifCodes(frame.image));
    }
    out += char(0x3B);
    return out;
}

QByteArray WriteApng(QSize canvas, const std::vector<ApngFrame>& frames, int plays,
                     const std::optional<QImage>& hiddenDefault) {
    const auto encoded = [](const QImage& image) { return ParsePng(Encode(image.convertToFormat(QImage::Format_ARGB32), "png")); };
    std::vector<PngParts> parts;
    for (const ApngFrame& frame : frames) parts.push_back(encoded(frame.image));
    // No frames gives an empty result, which makeAnimations reports as a failed file.
    if (parts.empty()) return {};
    QByteArray out("\x89PNG\r\n\x1A\n", 8);
    QByteArray ihdr = parts.front().ihdr;  // every frame is eight-bit RGBA
    // The first 8 bytes are width and height. They become the canvas size, and the depth and
    // colour type after them serve all frames. Without hiddenDefault the first frame's IDAT is
    // read at this size, so that frame must fill the canvas.
    ihdr.replace(0, 8, [&] {
        QByteArray size;
        PutU32BE(size, quint32(canvas.width()));
        PutU32BE(size, quint32(canvas.height()));
        return size;
    }());
    PutPngChunk(out, "IHDR", ihdr);
    QByteArray actl;
    PutU32BE(actl, quint32(frames.size()));
    PutU32BE(actl, quint32(plays));
    PutPngChunk(out, "acTL", actl);
    // Standing before any fcTL keeps this picture out of the animation. It is scaled because IDAT
    // is read at the IHDR size.
    if (hiddenDefault) PutPngChunk(out, "IDAT", encoded(hiddenDefault->scaled(canvas)).idat);
    // One counter runs through fcTL and fdAT together, while IDAT carries no number. Two frames
    // without a hidden picture give fcTL 0, IDAT, fcTL 1, fdAT 2.
    quint32 sequence = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const ApngFrame& f = frames[i];
        QByteArray fctl;
        PutU32BE(fctl, sequence++);
        PutU32BE(fctl, quint32(f.image.width()));
        PutU32BE(fctl, quint32(f.image.height()));
        PutU32BE(fctl, quint32(f.at.x()));
        PutU32BE(fctl, quint32(f.at.y()));
        PutU16BE(fctl, f.delayNum);
        PutU16BE(fctl, f.delayDen);
        fctl += char(f.dispose);
        fctl += char(f.blend);
        PutPngChunk(out, "fcTL", fctl);
        if (i == 0 && !hiddenDefault) {
            PutPngChunk(out, "IDAT", parts[i].idat);
        } else {
            QByteArray fdat;
            PutU32BE(fdat, sequence++);
            PutPngChunk(out, "fdAT", fdat + parts[i].idat);
        }
    }
    PutPngChunk(out, "IEND", {});
    return out;
}

QByteArray WriteAnimatedWebp(QSize canvas, const std::vector<WebpFrame>& frames, int loops) {
    QByteArray body("WEBP");
    QByteArray vp8x;
    vp8x += char(0x02);  // animation
    vp8x += QByteArray(3, '\0');
    // WebP stores sizes minus one, so a width of 160 is written as 159.
    PutU24LE(vp8x, canvas.width() - 1);
    PutU24LE(vp8x, canvas.height() - 1);
    PutRiffChunk(body, "VP8X", vp8x);
    QByteArray anim;
    PutU32LE(anim, 0xFFFFFFFFu);  // background white
    PutU16LE(anim, loops);
    PutRiffChunk(body, "ANIM", anim);
    for (const WebpFrame& frame : frames) {
        QByteArray anmf;
        PutU24LE(anmf, 0);
        PutU24LE(anmf, 0);
        PutU24LE(anmf, frame.image.width() - 1);
        PutU24LE(anmf, frame.image.height() - 1);
        PutU24LE(anmf, frame.durationMs);
        anmf += char(0x02);  // replaces what was there; no disposal
        // Qt's WebP writer is lossless at quality 100. RGB32 drops alpha, in keeping with the VP8X
        // flags, which announce animation only.
        anmf += WebpImageChunks(Encode(frame.image.convertToFormat(QImage::Format_RGB32), "webp", 100));
        PutRiffChunk(body, "ANMF", anmf);
    }
    QByteArray out("RIFF");
    // The RIFF size counts all that follows it, including the "WEBP" tag that body starts with.
    PutU32LE(out, quint32(body.size()));
    return out + body;
}

std::vector<QImage> animationFrames() {
    // Colours of the GIF's table only, drawn without smoothing: every format holds them exactly.
    constexpr QSize kCanvas(160, 120);
    const QRgb stripes[2] = {GifPaletteColour(0xFF), GifPaletteColour(0xB6)};  // white, light grey
    const QRgb balls[4] = {GifPaletteColour(0xE0), GifPaletteColour(0x1C), GifPaletteColour(0x03), GifPaletteColour(0xFC)};
    std::vector<QImage> frames;
    for (int k = 0; k < 4; ++k) {
        QImage image(kCanvas, QImage::Format_RGB32);
        QPainter p(&image);
        // The eight stripes cover all 160 columns, which matters because a new QImage starts with
        // undefined pixels.
        for (int x = 0; x < kCanvas.width(); x += 20) p.fillRect(x, 0, 20, kCanvas.height(), QColor(stripes[(x / 20) % 2]));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(balls[k]));
        // The centres run (30, 70), (63, 30), (96, 70), (129, 30). With a radius of 20 the lowest
        // ball ends near 90, clear of the bar that starts at 100.
        p.drawEllipse(QPoint(30 + k * 33, 50 + (k % 2 ? -20 : 20)), 20, 20);
        p.fillRect(0, kCanvas.height() - 20, kCanvas.width(), 20, QColor(balls[k]));
        frames.push_back(image);
    }
    return frames;
}

bool makeAnimations(const QString& dir) {
    const std::vector<QImage> images = animationFrames();
    const QSize canvas = images.front().size();
    std::vector<GifFrame> gif;
    std::vector<ApngFrame> apng;
    std::vector<WebpFrame> webp;
    for (size_t k = 0; k < images.size(); ++k) {
        const int ms = kAnimationFrameMs[k % std::size(kAnimationFrameMs)];
        // The same 300 ms becomes 30 hundredths for GIF, 300/1000 for APNG and stays 300 for WebP.
        // Durations should be multiples of 10, or GIF loses the remainder.
        gif.push_back({images[k], {}, ms / 10});
        apng.push_back({images[k], {}, ms, 1000});
        webp.push_back({images[k], ms});
    }
    const std::pair<const char*, QByteArray> files[] = {
        {"animace.gif", WriteGif(canvas, gif, 0)},
        {"animace.png", WriteApng(canvas, apng, 0)},
        {"animace.webp", WriteAnimatedWebp(canvas, webp, 0)},
    };
    QDir().mkpath(dir);
    bool ok = true;
    // A failed file does not stop the others; the result is true only if all were written in full.
    for (const auto& [name, bytes] : files) {
        QFile f(QDir(dir).filePath(QLatin1String(name)));
        const bool written = !bytes.isEmpty() && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        if (!written) std::fprintf(stderr, "mkmedia: cannot write %s\n", qPrintable(f.fileName()));
        ok &= written;
    }
    return ok;
}

}  // namespace media
