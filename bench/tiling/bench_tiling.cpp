// The view's texture background against Qt's own tiling of the same texture over the same area,
// both through a QPainter into a 1920×1080 RGB32 image, as the view paints on screen.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "browser_core/Tiling.h"

using namespace browser;

namespace {

constexpr int kW = 1920;
constexpr int kH = 1080;

// A 128×128 texture with no two neighbouring pixels alike, so no blit can cheat on runs.
plat::Bitmap MakeTexture() {
    plat::Bitmap t(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) t.SetPixel(x, y, plat::Rgb(x * 2, y * 2, (x * 7 + y * 13) & 0xFF));
    return t;
}

BackgroundState EmptyListView() {
    BackgroundState s;
    s.pictureReady = true;
    s.pictureCovers = false;  // no picture over it: the whole box is tiled
    s.paintBoxWidth = kW;
    s.paintBoxHeight = kH;
    return s;
}

void PaintBackgroundThroughPainter(benchmark::State& state) {
    const plat::Bitmap texture = MakeTexture();
    plat::Bitmap tile(128, 128);
    QImage view(kW, kH, QImage::Format_RGB32);
    const BackgroundState s = EmptyListView();
    for (auto _ : state) {
        QPainter p(&view);
        PainterTileTarget target(p, kW, kH);
        TileBackground(target, texture, tile, s);
        p.end();
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void PaintBackgroundIntoBitmap(benchmark::State& state) {
    const plat::Bitmap texture = MakeTexture();
    plat::Bitmap tile(128, 128);
    plat::Bitmap view(kW, kH);
    const BackgroundState s = EmptyListView();
    for (auto _ : state) {
        BitmapTileTarget target(view);
        TileBackground(target, texture, tile, s);
        benchmark::DoNotOptimize(view.Image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

void QtDrawTiledPixmap(benchmark::State& state) {
    const QPixmap texture = QPixmap::fromImage(MakeTexture().Image());
    QImage view(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&view);
        p.drawTiledPixmap(QRect(0, 0, kW, kH), texture);
        p.end();
        benchmark::DoNotOptimize(view.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kW * kH);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);  // QPixmap needs a platform; benchmarks run offscreen
    // Qt's raster engine spreads a large tiled fill over its own thread pool, so its CPU column
    // shows the calling thread only; the goal compares wall-clock time.
    benchmark::RegisterBenchmark("BM_PaintBackground/1920x1080", PaintBackgroundThroughPainter);
    benchmark::RegisterBenchmark("BM_PaintBackgroundBitmap/1920x1080", PaintBackgroundIntoBitmap);
    benchmark::RegisterBenchmark("BM_QtDrawTiledPixmap/1920x1080", QtDrawTiledPixmap);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
