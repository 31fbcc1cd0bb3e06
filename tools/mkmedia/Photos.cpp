// Camera-sized photos for the benchmarks: 6000x4000 scenes with sensor-like grain, so each
// file is as large and as costly to decode as a 24-megapixel photo from a camera.
#include <QDir>

#include "Draw.h"
#include "Media.h"

namespace media {

bool makePhotos(const QString& dir, int count) {
    // Not the countryside first: the first album's first picture is one.
    constexpr Scene kScenes[] = {Scene::Harbour, Scene::StillLife, Scene::Mosaic, Scene::Town,
                                 Scene::Meadow,  Scene::Lake,      Scene::Countryside};
    constexpr int kScenesCount = int(std::size(kScenes));
    bool ok = true;
    for (int i = 0; i < count; ++i) {
        // Scenes and palettes by turns, so no two neighbours look alike at any place.
        const uint64_t seed = 5005 + uint64_t(i) * 104729;
        QImage img = drawScene(kScenes[i % kScenesCount], 6000, 4000,
                               (i / kScenesCount) % 2 ? deepPalette() : goldenPalette(), seed);
        // A sensor's noise: the fine detail that makes a camera's JPEG 8-12 MB.
        Rng rng(seed ^ 0x9e3779b97f4a7c15ull);
        addGrain(img, rng, 12);
        // Zero-padded names: every program lists them in the same order.
        ok &= saveJpeg(img, QDir(dir).filePath(QStringLiteral("photo-%1.jpg").arg(i + 1, 2, 10, QChar('0'))), 92);
    }
    return ok;
}

}  // namespace media
