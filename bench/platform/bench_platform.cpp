// Decoding and raster figures of the platform layer. The bare libjpeg-turbo decode is the
// yardstick other goals divide by: it is what this machine can do at best for a picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "platform_core/Bitmap.h"
#include "platform_core/JpegImage.h"

#include "../support/JpegBench.h"

namespace {

using benchjpeg::Bytes;

// A photo-like picture: smooth gradients, noise and a few hard-edged shapes, encoded at
// quality 90 with 4:2:0 chroma, as a camera or an editor would write it.
Bytes MakePhoto(int width, int height) {
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    uint32_t seed = 12345;
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return int(seed >> 27) - 16;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double fx = double(x) / width, fy = double(y) / height;
            int r = int(120 + 90 * std::sin(fx * 5.0 + fy * 2.0));
            int g = int(110 + 80 * std::cos(fy * 4.0 - fx));
            int b = int(100 + 70 * std::sin((fx + fy) * 3.0));
            const double dx = fx - 0.55, dy = fy - 0.45;
            if (dx * dx + dy * dy < 0.04) r = 230, g = 190, b = 160;  // a face-sized disc
            if (x % 97 < 8 && y > height / 3) r = g = b = 40;        // posts
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            p[0] = uint8_t(std::clamp(r + noise(), 0, 255));
            p[1] = uint8_t(std::clamp(g + noise(), 0, 255));
            p[2] = uint8_t(std::clamp(b + noise(), 0, 255));
        }
    }
    return benchjpeg::EncodeRgb(rgb.data(), width, height);
}

const Bytes& Photo(int width) {
    static std::map<int, Bytes> photos;
    Bytes& b = photos[width];
    if (b.empty()) b = MakePhoto(width, width * 3 / 4);
    return b;
}

void BM_BareDecode(benchmark::State& state) {
    const Bytes& data = Photo(int(state.range(0)));
    for (auto _ : state) {
        const auto frame = benchjpeg::BareDecode(data.data(), data.size());
        benchmark::DoNotOptimize(frame.get());
    }
    state.counters["px"] = double(state.range(0)) * double(state.range(0) * 3 / 4);
}
BENCHMARK(BM_BareDecode)->Arg(1024)->Arg(1600)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
    const Bytes& data = Photo(int(state.range(0)));
    for (auto _ : state) {
        plat::Bitmap b = plat::DecodeJpeg(data.data(), data.size());
        benchmark::DoNotOptimize(b.Row(0));
    }
}
BENCHMARK(BM_DecodeJpeg)->Arg(1600)->Unit(benchmark::kMillisecond);

// A piece's sprite step over the whole board area: AND the mask, OR the image.
void BM_BitmapAndOr(benchmark::State& state) {
    plat::Bitmap board(590, 577), mask(590, 577), image(590, 577);
    board.Fill(plat::Rgb(90, 120, 150));
    mask.Fill(plat::kWhite);
    image.Fill(plat::Rgb(10, 20, 30));
    for (auto _ : state) {
        board.Copy(board.Bounds(), mask, 0, 0, plat::RasterOp::SrcAnd);
        board.Copy(board.Bounds(), image, 0, 0, plat::RasterOp::SrcPaint);
        benchmark::DoNotOptimize(board.Row(0));
    }
}
BENCHMARK(BM_BitmapAndOr)->Unit(benchmark::kMicrosecond);

// One mask of the largest pieces: a 118-point wavy outline in a 120x120 bitmap.
void BM_PolygonMask(benchmark::State& state) {
    std::vector<plat::Point> pts;
    for (int i = 0; i < 117; ++i) {
        const double a = 2 * M_PI * i / 117;
        const double r = 48 + 10 * std::sin(a * 8);
        pts.push_back({int(60 + r * std::cos(a)), int(60 + r * std::sin(a))});
    }
    pts.push_back(pts.front());
    plat::Bitmap mask(120, 120);
    for (auto _ : state) {
        mask.Fill(plat::kWhite);
        mask.Polygon(pts.data(), int(pts.size()), plat::kBlack, plat::kBlack);
        benchmark::DoNotOptimize(mask.Row(0));
    }
}
BENCHMARK(BM_PolygonMask)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
