#pragma once
#include <QImage>
#include <QPixmap>
#include <QString>
#include <functional>

#include "platform_core/Bitmap.h"

namespace plat {

// Picture files are told apart only by their extension: a decoder is registered for an
// extension, and LoadPictureFile picks it from the file name (case-insensitive).
using PictureDecoder = std::function<Bitmap(const QString& path)>;

void RegisterPictureFormat(const QString& extension, const QString& description,
                           PictureDecoder decoder);
// Throws ImageError for an extension nobody registered, and whatever the decoder throws.
Bitmap LoadPictureFile(const QString& path);

// The program's picture files: ".jpm" is JPEG ("JPM> Image"). Registered once, at start.
void RegisterProgramFormats();

// A picture of the program's own resources, read as the format its extension names (PNG or
// BMP); null when it cannot be read. Left to find the format itself, Qt would load every
// image plugin it has (a dozen libraries, at start) to ask each whether it reads the file.
QImage ReadResourceImage(const QString& resource);
QPixmap ReadResourcePixmap(const QString& resource);

}  // namespace plat
