// Writes the desktop entry from its template, with the MIME types of exactly the formats the
// program reads (pictures/Formats.h): "Open with" offers it for those and no others.
//   prohlizec_desktop_entry TEMPLATE OUTPUT
#include <QByteArray>
#include <QFile>
#include <cstdio>

#include "pictures/Formats.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TEMPLATE OUTPUT\n", argv[0]);
        return 2;
    }
    QFile in(QFile::decodeName(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    QByteArray types;
    for (const pictures::PictureFormat& format : pictures::ReadFormats()) types += format.mimeTypes;
    QByteArray entry = in.readAll();
    if (!entry.contains("@MIME_TYPES@")) {
        std::fprintf(stderr, "%s: %s has no @MIME_TYPES@\n", argv[0], argv[1]);
        return 1;
    }
    entry.replace("@MIME_TYPES@", types);
    QFile out(QFile::decodeName(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(entry) != entry.size()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    return 0;
}
