/*
 * Turns a picture file into a DecodedPicture, with failures as values. DecodePicture catches
 * whatever DecodeFile throws; DecodeFile opens the file, sniffs its content and hands it to
 * DecodeJpeg or DecodeWithQt. Both use ShownSize to learn how small they may decode, pass their
 * memory needs through `admit`, and return an upright image together with the full upright size.
 * Covers measures by ShownSize too, so decoding and the later check for reuse agree on what a box
 * needs.
 */
#include "pictures/PictureDecoder.h"

#include <QFile>
#include <QImageIOHandler>
#include <QImageReader>
#include <algorithm>
#include <new>

#include "pictures/ExifOrientation.h"
#include "pictures/Formats.h"
#include "pictures/PictureLimits.h"
#include "platform_core/Errors.h"
#include "platform_core/JpegImage.h"
#include "platform_core/PictureFile.h"

namespace pictures {

namespace {

DecodedPicture Failed(DecodeError error, const QString& message) {
    DecodedPicture d;
    d.error = error;
    d.message = message;
    return d;
}

// Used for texts; DecodeFile opens the raw bytes, since a name that is not valid UTF-8 may not
// survive this conversion.
QString Shown(const QByteArray& path) { return QFile::decodeName(path); }

DecodedPicture Unreadable(const QByteArray& path) {
    return Failed(DecodeError::Unreadable, plat::UnreadableText(Shown(path)));
}

// Running out of memory is reported this way too, so `size` may be invalid when the picture's size
// was not yet known.
DecodedPicture TooLarge(QSize size) { return Failed(DecodeError::Damaged, plat::TooLargeText(size)); }

DecodedPicture OverBudget(const QByteArray& path) {
    return Failed(DecodeError::OverBudget, QStringLiteral("Na obrázek teď není místo v paměti: %1").arg(Shown(path)));
}

// `admit`, remembering whether it refused.
struct CountedAdmit {
    const Admit& admit;
    bool refused = false;
    bool operator()(int64_t bytes) {
        if (!admit || admit(bytes)) return true;
        refused = true;
        return false;
    }
};

DecodedPicture DecodeJpeg(const plat::RegularFile& file, const PictureRequest& request,
                          const std::atomic<bool>* cancel, const Admit& admit) {
    int orientation = 1;
    QSize fullSize;
    CountedAdmit counted{admit};
    plat::JpegOptions options;
    options.cancel = cancel;
    if (admit) options.admit = [&counted](int64_t bytes) { return counted(bytes); };
    // Runs once the header is read. Besides choosing the scale it fills `orientation` and
    // `fullSize`, which the code after the decode relies on.
    options.scaleEighths = [&](const plat::JpegHeader& header) {
        orientation = ExifOrientation(header.exif, header.exifSize);
        fullSize = QSize(header.width, header.height);
        // The box is meant for the upright picture, so a 4000x3000 file with a quarter turn is
        // measured as 3000x4000.
        if (SwapsSides(orientation)) fullSize.transpose();
        return ScaleEighthsToCover(fullSize, request.box);
    };
    try {
        const plat::Bitmap bitmap = plat::DecodeJpegFile(file, Shown(request.path), kLimits, options);
        DecodedPicture d;
        d.image = ApplyOrientation(bitmap.Image(), orientation);
        d.fullSize = fullSize;
        return d;
    } catch (const plat::DecodeCancelled& e) {
        // A refused `admit` and a set cancel flag arrive as the same exception; the counter tells
        // them apart.
        if (counted.refused) return OverBudget(request.path);
        return Failed(DecodeError::Cancelled, QString::fromUtf8(e.what()));
    } catch (const plat::FileError& e) {
        return Failed(DecodeError::Unreadable, QString::fromUtf8(e.what()));
    } catch (const plat::ImageError& e) {
        return Failed(DecodeError::Damaged, QString::fromUtf8(e.what()));
    } catch (const std::bad_alloc&) {
        return TooLarge(fullSize);
    }
}

DecodedPicture NotAPicture(const QByteArray& path) {
    return Failed(DecodeError::NotAPicture, QStringLiteral("Soubor není obrázek ve známém formátu: %1").arg(Shown(path)));
}

// A format read through Qt's plugin of that name (see Formats.h), and no other.
DecodedPicture DecodeWithQt(plat::RegularFile regular, const PictureRequest& request, const char* format,
                            const std::atomic<bool>* cancel, const Admit& admit) {
    QFile file;
    if (!file.open(regular.Descriptor(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return Unreadable(request.path);
    regular.Release();  // the QFile closes it
    QImageReader reader(&file, format);
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    reader.setAllocationLimit(kAllocationLimitMb);
    if (!reader.canRead()) return NotAPicture(request.path);
    const QSize stored = reader.size();
    if (stored.isValid() && BeyondLimits(stored)) return TooLarge(stored);
    // The 90-degree bit is also set in the 270-degree turn and the mirrored quarter turns, so this
    // one test finds each transformation that swaps the sides.
    const bool swaps = reader.transformation() & QImageIOHandler::TransformationRotate90;
    QSize fullSize = swaps ? stored.transposed() : stored;
    // Only where the plugin itself decodes smaller; shrinking afterwards would only cost time.
    QSize decoded = stored;
    if (stored.isValid() && !request.box.isEmpty() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize shown = ShownSize(fullSize, request.box);
        // The plugin scales before the reader turns the picture, so the size is given in stored
        // orientation: 600x800 upright is asked for as 800x600.
        if (shown != fullSize) reader.setScaledSize(decoded = swaps ? shown.transposed() : shown);
    }
    // The picture as the plugin makes it and, in another format, its copy in the view's.
    CountedAdmit counted{admit};
    // Without a size from the plugin nothing can be asked for here, and the limits are checked
    // only after reading.
    if (decoded.isValid()) {
        const int64_t pixels = int64_t(decoded.width()) * decoded.height();
        const int depth = QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
        // The view's format takes 4 bytes a pixel, and a plugin format of another depth has its
        // own buffer beside it: 1000x1000 at 24 bits asks for 4,000,000 + 3,000,000 bytes.
        if (!counted(pixels * 4 + (depth == 32 ? 0 : pixels * depth / 8))) return OverBudget(request.path);
    }
    QImage image;
    try {
        if (!reader.read(&image) || image.isNull()) {
            return Failed(DecodeError::Damaged,
                          QStringLiteral("Poškozený nebo nepodporovaný obrázek: %1").arg(Shown(request.path)));
        }
        if (!fullSize.isValid()) fullSize = image.size();
        if (BeyondLimits(image.size())) return TooLarge(image.size());
        image = InViewFormat(std::move(image));
    } catch (const std::bad_alloc&) {
        return TooLarge(fullSize);
    }
    if (image.isNull()) return TooLarge(fullSize);  // the conversion found no memory
    DecodedPicture d;
    d.image = std::move(image);
    d.fullSize = fullSize;
    // A moving picture's frames, all of them whole; turned by EXIF, they would not fit the still.
    Animation animation = ReadAnimation(file, cancel, [&counted](int64_t bytes) { return counted(bytes); });
    // The frames were asked for through the same counter, so a refusal there gives up the still
    // picture as well, although it is already decoded.
    if (counted.refused) return OverBudget(request.path);
    if (animation.Moving() && animation.size == fullSize) {
        // The still then shares its pixels with the first frame, which is why HeldBytes counts the
        // frames and leaves `image` out.
        d.image = animation.frames.front().image;
        d.animation = std::make_shared<const Animation>(std::move(animation));
    }
    return d;
}

}  // namespace

int64_t HeldBytes(const DecodedPicture& picture) {
    int64_t bytes = picture.frame.sizeInBytes();
    if (!picture.animation) return bytes + picture.image.sizeInBytes();
    for (const AnimationFrame& f : picture.animation->frames) bytes += f.image.sizeInBytes();  // the first is `image`
    return bytes;
}

QImage InViewFormat(QImage image) {
    if (!image.hasAlphaChannel()) return std::move(image).convertToFormat(QImage::Format_RGB32);
    QImage argb = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Stops at the first row with a pixel that is not opaque. constScanLine reads without
    // detaching the image. A failed conversion gives a null image with no rows, which is returned
    // null for the caller to check.
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        if (!std::all_of(row, row + argb.width(), [](QRgb p) { return qAlpha(p) == 255; })) return argb;
    }
    argb.reinterpretAsFormat(QImage::Format_RGB32);  // every alpha byte is 0xFF, as RGB32 wants
    return argb;
}

QSize ShownSize(QSize fullSize, QSize box) {
    if (box.isEmpty() || fullSize.isEmpty()) return fullSize;
    const int64_t w = fullSize.width(), h = fullSize.height(), bw = box.width(), bh = box.height();
    if (w <= bw && h <= bh) return fullSize;
    const auto ceilDiv = [](int64_t a, int64_t b) { return int((a + b - 1) / b); };
    // Compares bw/w with bh/h by 64-bit products, without fractions. For 4000x3000 in 1000x1000,
    // 3,000,000 <= 4,000,000, so the width limits and the height is 750. Rounding up also keeps a
    // thin picture visible: 10000x1 in 100x100 becomes 100x1, not 100x0.
    if (bw * h <= bh * w) return QSize(int(bw), std::min(int(h), ceilDiv(h * bw, w)));  // width limits
    return QSize(std::min(int(w), ceilDiv(w * bh, h)), int(bh));
}

int ScaleEighthsToCover(QSize fullSize, QSize box) {
    const QSize shown = ShownSize(fullSize, box);
    const auto scaled = [](int side, int n) { return (int64_t(side) * n + 7) / 8; };
    // For 4000x3000 shown at 1000x750, n = 1 gives 500x375, too small, and n = 2 gives exactly
    // 1000x750.
    for (int n = 1; n < 8; ++n) {
        if (scaled(fullSize.width(), n) >= shown.width() && scaled(fullSize.height(), n) >= shown.height()) {
            return n;
        }
    }
    // Full scale is enough in the end, as ShownSize never exceeds the full size.
    return 8;
}

bool Covers(const DecodedPicture& picture, QSize box) {
    if (!picture.Ok()) return false;
    const QSize have = picture.image.size();
    // Measured by what the box shows, not by the box: a whole 300x200 picture covers a 1000x1000
    // box, because it is not enlarged.
    const QSize need = ShownSize(picture.fullSize, box);
    return have.width() >= need.width() && have.height() >= need.height();
}

namespace {

DecodedPicture DecodeFile(const PictureRequest& request, const std::atomic<bool>* cancel, const Admit& admit) {
    plat::RegularFile file = plat::RegularFile::Open(request.path);
    // Tested before the general failure below, to give this case its own text.
    if (file.Why() == plat::RegularFile::Failure::NotRegular)
        return Failed(DecodeError::Unreadable, QStringLiteral("Není to soubor s obrázkem: %1").arg(Shown(request.path)));
    if (!file.IsOpen()) return Unreadable(request.path);
    const SniffedPicture sniffed = SniffPicture(file.Descriptor());
    if (!sniffed.IsPicture()) return NotAPicture(request.path);
    // The file is moved because DecodeWithQt passes the descriptor on to its QFile; DecodeJpeg
    // only borrows it.
    if (!sniffed.IsJpeg()) return DecodeWithQt(std::move(file), request, sniffed.format->qtName, cancel, admit);
    return DecodeJpeg(file, request, cancel, admit);
}

}  // namespace

bool IsJpegFile(const QByteArray& path) {
    const plat::RegularFile regular = plat::RegularFile::Open(path);
    QFile file;
    // Here the QFile borrows the descriptor, which stays with `regular`; declared later, the QFile
    // is also destroyed first.
    if (!regular.IsOpen() || !file.open(regular.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle))
        return false;
    return JpegHeaderSize(file).isValid();
}

DecodedPicture DecodePicture(const PictureRequest& request, const std::atomic<bool>* cancel, const Admit& admit) {
    try {
        return DecodeFile(request, cancel, admit);
    } catch (...) {  // nothing escapes to the worker that called us
        return Failed(DecodeError::Damaged,
                      QStringLiteral("Poškozený nebo nepodporovaný obrázek: %1").arg(Shown(request.path)));
    }
}

}  // namespace pictures
