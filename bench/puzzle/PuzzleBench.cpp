// The jigsaw engine's costs against a bare libjpeg-turbo decode of the same 1024x768 JPEG:
// building a board (decode included), building one from the picture the browser holds decoded
// (as the game window does) warm and as the first of a process, one drag step, a full redraw,
// and outline generation.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <stdexcept>
#include <vector>

#include "platform_core/Bitmap.h"
#include "platform_core/JpegImage.h"
#include "platform_core/Random.h"
#include "platform_core/Services.h"
#include "puzzle/Outlines.h"
#include "puzzle/Puzzle.h"

#include "../support/JoinedBlock.h"
#include "../support/JpegBench.h"

using namespace puzzle;

namespace {

using benchjpeg::Bytes;

// A photo-like 1024x768 picture (smooth shading plus fine texture), encoded at quality 90.
const Bytes& TestJpeg() {
    static const Bytes data = [] {
        const int w = 1024, h = 768;
        std::vector<unsigned char> rgb(size_t(w) * h * 3);
        uint32_t noise = 12345;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                noise = noise * 1103515245u + 12345u;
                const int n = int(noise >> 28);
                unsigned char* p = &rgb[(size_t(y) * w + x) * 3];
                p[0] = static_cast<unsigned char>((x * 255 / w + n) & 0xFF);
                p[1] = static_cast<unsigned char>((y * 255 / h + (x ^ y) % 16) & 0xFF);
                p[2] = static_cast<unsigned char>(((x + y) * 255 / (w + h) + n * 2) & 0xFF);
            }
        return benchjpeg::EncodeRgb(rgb.data(), w, h);
    }();
    return data;
}

// The window decodes the picture into a fresh bitmap through the platform's decoder.
plat::Bitmap DecodeToBitmap(const Bytes& jpeg) { return plat::DecodeJpeg(jpeg.data(), jpeg.size()); }

class NullImage : public BoardImage {
public:
    plat::Bitmap& Picture() override { return picture_; }
    void RepaintNow(const plat::Rect&) override {}
    void Changed() override {}
    plat::Point ScreenOrigin() const override { return {0, 0}; }

private:
    plat::Bitmap picture_{800, 600};
};

class QuietSounds : public plat::SoundService {
    void Play(const std::string&) override {}
    void PlayLooped(const std::string&) override {}
    void Stop() override {}
};
class NoConfinement : public plat::PointerConfinement {
    void Clip(const plat::Rect&) override {}
    void Release() override {}
    std::optional<plat::Rect> Current() const override { return std::nullopt; }
    plat::Point Confine(plat::Point p) override { return p; }
};

struct Quiet {
    QuietSounds sounds;
    NoConfinement confinement;
    plat::ScopedService<plat::SoundService> s{&sounds};
    plat::ScopedService<plat::PointerConfinement> c{&confinement};
};

void BM_PuzzleBareDecode(benchmark::State& state) {
    const Bytes& jpeg = TestJpeg();
    for (auto _ : state) {
        const auto frame = benchjpeg::BareDecode(jpeg.data(), jpeg.size());
        benchmark::DoNotOptimize(frame.get());
    }
}

void BM_BuildBoard(benchmark::State& state, int columns, int rows) {
    Quiet quiet;
    NullImage image;
    const Bytes& jpeg = TestJpeg();
    plat::SeedRandom(1);
    // As the game window does while it opens, before its board is built.
    BoardStorage storage;
    storage.Reserve(590, 577, 1024, 768, columns, rows);
    for (auto _ : state) {
        const plat::Bitmap picture = DecodeToBitmap(jpeg);
        TPuzzle board(storage, 190, 13, 590, 577, image, picture, 1, columns, rows);
        benchmark::DoNotOptimize(TPiece::Last());
    }
}

// The game window's build: the browser holds the shown picture decoded, and the window made the
// board's storage and the picture at board size ready while it opened; timed is the board made
// from that picture. In a fresh
// process (run once) this is the first board of the process.
void BM_BuildBoardFromShown(benchmark::State& state, int columns, int rows) {
    Quiet quiet;
    NullImage image;
    plat::SeedRandom(1);
    const plat::Bitmap picture = DecodeToBitmap(TestJpeg());
    BoardStorage storage;
    storage.Reserve(590, 577, picture.Width(), picture.Height(), columns, rows);
    for (auto _ : state) {
        state.PauseTiming();
        storage.PreparePicture(picture, 590, 577);  // as the window does while it opens
        state.ResumeTiming();
        TPuzzle board(storage, 190, 13, 590, 577, image, picture, 1, columns, rows);
        benchmark::DoNotOptimize(TPiece::Last());
    }
}

// A dealt board of the decoded picture.
struct DealtBoard {
    Quiet quiet;
    NullImage image;
    plat::Bitmap picture = DecodeToBitmap(TestJpeg());
    BoardStorage storage;
    TPuzzle board;
    DealtBoard(int columns, int rows) : board(storage, 190, 13, 590, 577, image, picture, 1, columns, rows) {
        plat::SeedRandom(2);
        board.Deal();
    }
};

void BM_Redraw(benchmark::State& state, int columns, int rows) {
    DealtBoard dealt(columns, rows);
    for (auto _ : state) dealt.board.Redraw();
}

// One drag step of the top piece: MoveBy and ShowArea of the changed rectangle. The counter
// px is the changed rectangle's area, for the cost per pixel.
void BM_DragStep(benchmark::State& state, int columns, int rows) {
    DealtBoard dealt(columns, rows);
    TPiece* top = TPiece::Last();
    // Keep clear of the board's edges so the rectangle is never clipped.
    top->MoveBy(200 - top->X(), 200 - top->Y());
    int step = 1;
    plat::Rect changed;
    for (auto _ : state) {
        changed = top->MoveBy(step, step);
        dealt.board.ShowArea(changed);
        step = -step;
    }
    state.counters["px"] = double(changed.Width()) * changed.Height();
}

// One drag step of a group of 100 joined pieces (10 x 10 of a 30 x 30 board): the board's own
// MouseMove, which moves the group's sprite and shows the changed rectangle. The counter px is
// that rectangle's area, as for a single piece's step.
void BM_GroupDragStep(benchmark::State& state) {
    Quiet quiet;
    NullImage image;
    const plat::Bitmap picture = DecodeToBitmap(TestJpeg());
    BoardStorage storage;
    TPuzzle board(storage, 190, 13, 590, 577, image, picture, 1, 30, 30);
    board.JoinPieces(true);
    // The deal lays columns and rows 5 to 14 out where they fit together; one release then
    // joins the 100.
    {
        benchjoin::ScriptedDraws block(benchjoin::BlockDeal(board, 5, 10, {20, 15}));
        board.Deal();
    }
    const plat::Point grip = benchjoin::Grip(board, board.Pieces()[10 * 30 + 10]);
    int x = 190 + grip.x, y = 13 + grip.y;
    board.MouseDown(x, y);
    board.MouseUp(x, y);
    if (board.Groups().Members(10 * 30 + 10).size() != 100) {
        state.SkipWithError("the block did not join into one group of 100");
        return;
    }
    board.MouseDown(x, y);
    int step = 1;
    for (auto _ : state) {
        x += step;
        y += step;
        board.MouseMove(x, y);
        step = -step;
    }
    board.MouseUp(x, y);
    plat::Rect group;
    for (int n : board.Groups().Members(10 * 30 + 10)) group = plat::UnionRect(group, board.Pieces()[size_t(n)]->Bounds());
    state.counters["px"] = double(group.Width() + 1) * (group.Height() + 1);
}

// Outlines of a grid cut from the 1024x768 picture scaled onto the board (590x442).
void BM_Outlines(benchmark::State& state, int style, int columns, int rows) {
    std::unique_ptr<plat::Point[]> buffer(new plat::Point[kOutlineBufferPoints]);
    plat::SeedRandom(3);
    for (auto _ : state) {
        GenerateOutlines(style, buffer.get(), 590, 442, columns, rows);
        benchmark::DoNotOptimize(buffer.get());
    }
}

}  // namespace

int main(int argc, char** argv) {
    using benchmark::RegisterBenchmark;
    if (std::getenv("PROHLIZEC_BENCH_FIRST")) {
        // The first board of a fresh process, nothing built before it: one build per process,
        // so scripts/bench starts the program once per measurement.
        RegisterBenchmark("BM_BuildBoardFromShownFirst/8x6", BM_BuildBoardFromShown, 8, 6)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
    } else {
        RegisterBenchmark("BM_PuzzleBareDecode/1024", BM_PuzzleBareDecode)->Unit(benchmark::kMillisecond);
        RegisterBenchmark("BM_BuildBoard/8x6", BM_BuildBoard, 8, 6)->Unit(benchmark::kMillisecond);
        RegisterBenchmark("BM_BuildBoard/30x30", BM_BuildBoard, 30, 30)->Unit(benchmark::kMillisecond);
        RegisterBenchmark("BM_BuildBoardFromShown/8x6", BM_BuildBoardFromShown, 8, 6)->Unit(benchmark::kMillisecond);
        RegisterBenchmark("BM_BuildBoardFromShown/30x30", BM_BuildBoardFromShown, 30, 30)->Unit(benchmark::kMillisecond);
        RegisterBenchmark("BM_Redraw/8x6", BM_Redraw, 8, 6)->Unit(benchmark::kMicrosecond);
        RegisterBenchmark("BM_DragStep/8x6", BM_DragStep, 8, 6)->Unit(benchmark::kMicrosecond);
        RegisterBenchmark("BM_DragStep/30x30", BM_DragStep, 30, 30)->Unit(benchmark::kMicrosecond);
        RegisterBenchmark("BM_GroupDragStep/100", BM_GroupDragStep)->Unit(benchmark::kMicrosecond);
        // Style 1 is the one the game plays, at the grid it plays (8 along the longer side) and
        // at the largest; the other two styles are kept for comparison only.
        RegisterBenchmark("BM_Outlines/Style1_8x6", BM_Outlines, 1, 8, 6)->Unit(benchmark::kMicrosecond);
        for (int style : {1, 0, 2}) {
            const std::string name = "BM_Outlines/Style" + std::to_string(style) + "_30x30";
            RegisterBenchmark(name.c_str(), BM_Outlines, style, 30, 30)->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
