/*
 * Turns a missed picture deadline into an ImageError that names the path.
 */
#include "platform_core/Deadline.h"

namespace plat {

ImageError TimedOut(const QString& path) {
    return ImageError(QStringLiteral("Nepodařilo se včas načíst: %1").arg(path).toStdString());
}

Bitmap DecodeInTime(PictureDecode decode, const QString& path, std::chrono::milliseconds deadline) {
    std::optional<Bitmap> picture = RunWithDeadline<Bitmap>(std::move(decode), deadline);
    // Empty means only a missed deadline; a decode's own error is rethrown above.
    if (!picture) throw TimedOut(path);
    return std::move(*picture);
}

}  // namespace plat
