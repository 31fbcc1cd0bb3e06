/*
 * Maps file extensions to decoders and reads the program's own resource images through Qt.
 * Registration and lookup both pass the extension through NormalExtension(), so ".JPM" and "jpm"
 * meet at the same key. The map has no lock, so registering must not overlap a load.
 */
#include "platform_core/PictureFormats.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <map>

#include "platform_core/Errors.h"
#include "platform_core/JpegImage.h"

namespace plat {

namespace {

struct Format {
    QString description;
    PictureDecoder decoder;
};

// Keyed by the lower-case extension without its dot.
std::map<QString, Format>& Formats() {
    static std::map<QString, Format> formats;
    return formats;
}

QString NormalExtension(QString extension) {
    if (extension.startsWith(QLatin1Char('.'))) extension.remove(0, 1);
    return extension.toLower();
}

}  // namespace

void RegisterPictureFormat(const QString& extension, const QString& description, PictureDecoder decoder) {
    // Registering an extension again replaces its description and decoder.
    Formats()[NormalExtension(extension)] = Format{description, std::move(decoder)};
}

void RegisterProgramFormats() {
    RegisterPictureFormat(QStringLiteral("jpm"), QStringLiteral("JPM> Image"),
                          [](const QString& path) { return DecodeJpegFile(QFile::encodeName(path)); });
}

Bitmap LoadPictureFile(const QString& path) {
    // suffix() is what follows the last dot: "a.b.JPM" is looked up as "jpm".
    const auto it = Formats().find(NormalExtension(QFileInfo(path).suffix()));
    // An empty decoder counts as an unknown format; calling it would throw std::bad_function_call
    // instead of ImageError.
    if (it == Formats().end() || !it->second.decoder) {
        throw ImageError(QStringLiteral("Neznámý formát obrázku: %1").arg(path).toStdString());
    }
    return it->second.decoder(path);
}

QImage ReadResourceImage(const QString& resource) {
    QImageReader reader(resource, QFileInfo(resource).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QPixmap ReadResourcePixmap(const QString& resource) { return QPixmap::fromImage(ReadResourceImage(resource)); }

}  // namespace plat
