// The two demonstration albums: nine pictures each, of varied sizes and proportions.
#include <QDir>

#include "Draw.h"
#include "Media.h"

namespace media {
namespace {

struct AlbumPicture {
    int width, height;
    Scene scene;
};

// The first picture of each album is 1024x768 (the one shown at start). Between them the
// albums hold the usual screen sizes, a square, two portraits, a panorama wider than 2:1
// and one picture smaller than any view.
constexpr AlbumPicture kFair[9] = {
    {1024, 768, Scene::Countryside}, {800, 600, Scene::Harbour}, {768, 1024, Scene::StillLife},
    {1800, 700, Scene::Lake},        {640, 480, Scene::Meadow},  {800, 800, Scene::Mosaic},
    {1200, 900, Scene::Town},        {400, 300, Scene::Harbour}, {1600, 1200, Scene::Countryside},
};
constexpr AlbumPicture kDark[9] = {
    {1024, 768, Scene::Lake},     {1200, 900, Scene::StillLife}, {640, 480, Scene::Town},
    {800, 800, Scene::Mosaic},    {768, 1024, Scene::Meadow},    {1600, 1200, Scene::Harbour},
    {800, 600, Scene::Countryside}, {1280, 720, Scene::Town},    {900, 1200, Scene::StillLife},
};

bool makeAlbum(const QString& folder, const QString& stem, const AlbumPicture (&pictures)[9],
               const Palette& palette, uint64_t seed) {
    bool ok = true;
    for (int i = 0; i < 9; ++i) {
        const AlbumPicture& pic = pictures[i];
        const QImage img = drawScene(pic.scene, pic.width, pic.height, palette, seed + uint64_t(i) * 7919);
        ok &= saveJpeg(img, QDir(folder).filePath(QStringLiteral("%1%2.jpm").arg(stem).arg(i + 1, 2, 10, QChar('0'))));
    }
    return ok;
}

}  // namespace

bool makeAlbums(const QString& binDir) {
    const QDir bin(binDir);
    const shared::Album& fair = shared::kAlbums[0];
    const shared::Album& dark = shared::kAlbums[1];
    return makeAlbum(bin.filePath(fair.folder), fair.stem, kFair, goldenPalette(), 1001) &
           makeAlbum(bin.filePath(dark.folder), dark.stem, kDark, deepPalette(), 2002);
}

}  // namespace media
