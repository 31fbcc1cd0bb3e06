// mkmedia: draws the program's pictures, skins, icons, cursors and sounds.
//   mkmedia files DIR       album folders and data/ (beside the executable)
//   mkmedia resources DIR   the files the resource library compiles in
//   mkmedia icons DIR       the program icon in the sizes of a desktop icon theme
//   mkmedia composite BIN RES OUT.png   a contact sheet of all of it
//   mkmedia photos DIR COUNT   24-megapixel photos for the benchmarks (not part of the program)
//   mkmedia animations DIR     moving pictures (GIF, PNG, WebP) for the tests and screenshots
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Animations.h"
#include "Media.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // fonts and image writers need it
    const auto usage = [] {
        std::fprintf(stderr, "usage: mkmedia files DIR | resources DIR | icons DIR | composite BIN RES OUT.png | photos DIR COUNT | animations DIR\n");
        return 2;
    };
    if (argc < 3) return usage();
    const QString dir = QString::fromLocal8Bit(argv[2]);
    bool ok = false;
    if (std::strcmp(argv[1], "files") == 0) {
        ok = media::makeAlbums(dir) & media::makeGameSkins(dir) & media::makePromoPictures(dir);
    } else if (std::strcmp(argv[1], "resources") == 0) {
        ok = media::makeTexture(dir) & media::makeTreeIcons(dir) & media::makeButtons(dir) &
             media::makeLinkCaptions(dir) & media::makeCursors(dir) & media::makeAppIcon(dir) &
             media::makeSounds(dir);
    } else if (std::strcmp(argv[1], "icons") == 0) {
        ok = media::makeThemeIcons(dir);
    } else if (std::strcmp(argv[1], "photos") == 0 && argc == 4 && std::atoi(argv[3]) > 0) {
        ok = media::makePhotos(dir, std::atoi(argv[3]));
    } else if (std::strcmp(argv[1], "animations") == 0) {
        ok = media::makeAnimations(dir);
    } else if (std::strcmp(argv[1], "composite") == 0 && argc == 5) {
        ok = media::makeComposite(dir, QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    } else {
        return usage();
    }
    return ok ? 0 : 1;
}
