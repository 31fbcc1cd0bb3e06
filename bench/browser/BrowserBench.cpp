// Switching pictures in the browser against the least libjpeg-turbo needs to decode the same
// file. A switch to a picture nobody decoded ahead (a jump in the list) runs the browser's own
// steps: the registered decoder reads and decodes the file, the fit layout places it in a view
// the size the window has on a 1280x800 screen, and the picture control paints it once
// (scaling it to the view). A switch to a neighbour finds it decoded ahead by the picture
// loader, as the browser does after each switch, and is a layout and a paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "browser_core/BrowserGeometry.h"
#include "browser/PictureView.h"
#include "platform_core/JpegImage.h"
#include "platform_core/PictureFormats.h"
#include "pictures/PictureLoader.h"

#include "../support/JpegBench.h"
#include "platform_desktop/DesktopServices.h"

namespace {

QString PicturePath(const char* name = "Blondyna09.jpm") {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Blondyny/") + QLatin1String(name);
}

QByteArray ReadPicture() {
    QFile file(PicturePath());
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// The view of the browser on a 1280x800 screen: nine tenths of the screen, less the left panel
// (185) and the splitter handle across, less the title panel (33) and the bottom panel (32) down.
constexpr browser::ViewMeasures kView{1152 - 185 - 4, 720 - 33 - 32, 1, 0, 0};

void BM_BrowserBareDecode(benchmark::State& state) {
    const QByteArray data = ReadPicture();
    if (data.isEmpty()) {
        state.SkipWithError("no 1600x1200 album picture next to the program");
        return;
    }
    for (auto _ : state) {
        const auto frame = benchjpeg::BareDecode(reinterpret_cast<const unsigned char*>(data.constData()),
                                                 size_t(data.size()));
        benchmark::DoNotOptimize(frame.get());
    }
}

// What the window does with a decoded picture: lay it out in the view and paint it there.
void ShowInView(const plat::Bitmap& shown, browser::TImage& image, QImage& screen) {
    const auto layout = browser::LayoutPictureRect(kView, shown.Width(), shown.Height(), false);
    image.SetStretch(layout.stretch);
    image.setGeometry(layout.ShownLeft, layout.ShownTop, layout.width, layout.height);
    image.SetPicture(shown.Image());
    image.render(&screen, QPoint(layout.ShownLeft, layout.ShownTop));
}

// The browser's steps for one switch; the first run of a process meets what nothing warmed yet.
void BM_PictureSwitch(benchmark::State& state) {
    plat::RegisterPictureFormat(QStringLiteral("jpm"), QStringLiteral("JPM> Image"),
                                [](const QString& path) { return plat::DecodeJpegFile(QFile::encodeName(path)); });
    const QString path = PicturePath();
    browser::TImage image;
    QImage screen(kView.outerWidth, kView.outerHeight, QImage::Format_RGB32);
    plat::Bitmap shown;
    for (auto _ : state) {
        shown = plat::LoadPictureFile(path);
        ShowInView(shown, image, screen);
        benchmark::DoNotOptimize(screen.constBits());
    }
    // Checked after the timing, so no decode warms the first switch.
    if (shown.Width() != state.range(0) || shown.Height() != state.range(0) * 3 / 4)
        state.SkipWithError("the album picture is not 1600x1200");
    state.counters["shown_px"] = double(image.width()) * image.height();
}

// A switch to the next picture as the browser does it: the shown picture (the album's first, as
// at start: decoded at once and painted) was left in view while the loader decoded the next one
// ahead; timed is the switch itself, so the new picture comes from the loader's cache and is
// laid out and painted (scaled into the view). Each switch gets a loader of its own, so each
// paints a picture never painted before, as stepping through an album does. In a fresh process
// (run once) the switch meets only what start-up and the first picture left warm.
void BM_NeighbourSwitch(benchmark::State& state) {
    const auto request = [](const char* name) {
        return pictures::PictureRequest{QFile::encodeName(PicturePath(name)), QSize()};
    };
    const pictures::PictureRequest first = request("Blondyna01.jpm"), next = request("Blondyna09.jpm");
    browser::TImage image;
    QImage screen(kView.outerWidth, kView.outerHeight, QImage::Format_RGB32);
    plat::Bitmap shown;
    bool preloaded = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto loader = std::make_unique<pictures::PictureLoader>();
        ShowInView(plat::Bitmap(loader->ShowNow(first, {next}).image), image, screen);
        // The user rests on the shown picture: the next is decoded ahead meanwhile.
        for (int waited = 0; loader->CachedCount() < 2 && waited < 5000; ++waited) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        preloaded = preloaded && loader->CachedCount() == 2;
        state.ResumeTiming();
        shown = plat::Bitmap(loader->ShowNow(next, {first}).image);
        ShowInView(shown, image, screen);
        benchmark::DoNotOptimize(screen.constBits());
        state.PauseTiming();
        loader.reset();
        state.ResumeTiming();
    }
    if (!preloaded) state.SkipWithError("the next picture was not decoded ahead");
    if (shown.Width() != state.range(0) || shown.Height() != state.range(0) * 3 / 4)
        state.SkipWithError("the album picture is not 1600x1200");
}

}  // namespace

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    QApplication app(argc, argv);
    if (std::getenv("PROHLIZEC_BENCH_FIRST")) {
        // The first switch of a fresh process: one per process, scripts/bench starts it again.
        benchmark::RegisterBenchmark("BM_NeighbourSwitchFirst", BM_NeighbourSwitch)
            ->Arg(1600)->Iterations(1)->Unit(benchmark::kMillisecond);
    } else {
        benchmark::RegisterBenchmark("BM_BrowserBareDecode", BM_BrowserBareDecode)->Arg(1600)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PictureSwitch", BM_PictureSwitch)->Arg(1600)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_NeighbourSwitch", BM_NeighbourSwitch)->Arg(1600)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
