#pragma once
// Decoding one picture file for showing it at a given size: JPEG through the program's own
// decoder (at the smallest DCT scale that still covers the shown size), the other formats of
// Formats.h through Qt's plugin of each. The format is told by the content, never by the name.
// Errors are values; nothing throws.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "pictures/Animation.h"

namespace pictures {

struct PictureRequest {
    QByteArray path;  // as the file system spells it (a name need not be valid UTF-8)
    // The picture is shown fitted into this box: shrunk to fit, never enlarged. Empty: at its
    // actual size, so decoded in full.
    QSize box;
    friend bool operator==(const PictureRequest&, const PictureRequest&) = default;
};

enum class DecodeError {
    None,
    Unreadable,   // missing, no regular file, no permission, gone since it was listed
    NotAPicture,  // no format we read
    Damaged,      // a picture that cannot be decoded, or one beyond the size limits
    Cancelled,
    OverBudget,   // refused the memory it needs (a picture decoded ahead): decoded when it is shown
};

struct DecodedPicture {
    // Upright (EXIF orientation applied), covering the shown size: at least ShownSize(fullSize,
    // box) in both directions. Format_RGB32, or Format_ARGB32_Premultiplied when it has alpha.
    QImage image;
    QSize fullSize;  // the picture's own size, upright: what layout and scroll ranges work with
    // The picture stretched to the size it is shown at, made ahead by the loader's worker (see
    // PictureLoader::Framer); null when none was made.
    QImage frame;
    // The frames of a moving picture (each the whole picture, full size; `image` is its still
    // picture, the first frame); null for a still one.
    std::shared_ptr<const Animation> animation;
    DecodeError error = DecodeError::None;
    QString message;  // for the user, in Czech, when error is set
    bool Ok() const { return error == DecodeError::None; }
};

// The memory `picture` holds: its picture, its frame and its animation's frames.
int64_t HeldBytes(const DecodedPicture& picture);

// Premultiplied ARGB32 where some pixel is not opaque, else RGB32: an alpha channel with nothing
// transparent in it is an opaque picture, shown and played as one. Converted in place where it
// can be (a picture of one's own may be 400 MB).
QImage InViewFormat(QImage image);

// The size a picture of `fullSize` takes fitted into `box` (never enlarged; proportions kept;
// a side that comes out fractional is rounded up). `fullSize` itself when the box is empty.
QSize ShownSize(QSize fullSize, QSize box);
// The smallest n of 1 to 8 for which n/8 of `fullSize` (each side rounded up, as libjpeg
// scales) covers ShownSize(fullSize, box) in both directions.
int ScaleEighthsToCover(QSize fullSize, QSize box);
// Whether `picture` is good for `box` too: decoded in full, or covering what the box shows.
bool Covers(const DecodedPicture& picture, QSize box);

// A regular file whose content begins with a JPEG's whole header (looked at without blocking; false for
// anything else). Such a file is decoded by the program's own decoder alone, without Qt's image
// plugins, so also before the application object exists.
bool IsJpegFile(const QByteArray& path);

// `cancel` (may be null) is read while a JPEG decodes; once true, the decode ends Cancelled.
// `admit` is asked for memory before the decode takes it; refused, the decode ends OverBudget.
DecodedPicture DecodePicture(const PictureRequest& request, const std::atomic<bool>* cancel = nullptr,
                             const Admit& admit = {});

}  // namespace pictures
