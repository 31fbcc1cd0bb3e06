// Switching pictures in the browser against the least libjpeg-turbo needs to decode the same
// file. The switch runs the browser's own steps: the registered decoder reads and decodes the
// file, the fit layout places it in a view the size the window has on a 1280x800 screen, and
// the picture control paints it once (scaling it to the view).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "browser_core/BrowserGeometry.h"
#include "browser/PictureView.h"
#include "platform_core/JpegImage.h"
#include "platform_core/PictureFormats.h"

#include "../support/JpegBench.h"
#include "platform_desktop/DesktopServices.h"

namespace {

QString PicturePath() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Blondyny/Blondyna09.jpm");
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

// The browser's steps for one switch; the first run of a process meets what nothing warmed yet.
void BM_PictureSwitch(benchmark::State& state) {
    plat::RegisterPictureFormat(QStringLiteral("jpm"), QStringLiteral("JPM> Image"),
                                [](const QString& path) { return plat::DecodeJpegFile(path); });
    const QString path = PicturePath();
    browser::TImage image;
    QImage screen(kView.outerWidth, kView.outerHeight, QImage::Format_RGB32);
    plat::Bitmap shown;
    for (auto _ : state) {
        shown = plat::LoadPictureFile(path);
        const auto layout = browser::LayoutPictureRect(kView, shown.Width(), shown.Height(), false);
        image.SetStretch(layout.stretch);
        image.setGeometry(layout.left, layout.top, layout.width, layout.height);
        image.SetPicture(shown);
        image.render(&screen, QPoint(layout.left, layout.top));
        benchmark::DoNotOptimize(screen.constBits());
    }
    // Checked after the timing, so no decode warms the first switch.
    if (shown.Width() != state.range(0) || shown.Height() != state.range(0) * 3 / 4)
        state.SkipWithError("the album picture is not 1600x1200");
    state.counters["shown_px"] = double(image.width()) * image.height();
}

}  // namespace

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    QApplication app(argc, argv);
    if (std::getenv("PROHLIZEC_BENCH_FIRST")) {
        // The first switch of a fresh process: one per process, scripts/bench starts it again.
        benchmark::RegisterBenchmark("BM_PictureSwitchFirst", BM_PictureSwitch)
            ->Arg(1600)->Iterations(1)->Unit(benchmark::kMillisecond);
    } else {
        benchmark::RegisterBenchmark("BM_BrowserBareDecode", BM_BrowserBareDecode)->Arg(1600)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_PictureSwitch", BM_PictureSwitch)->Arg(1600)->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
