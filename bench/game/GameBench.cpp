// A drag step in the real game window (engine step plus the repaint of only the changed
// rectangle) against a repaint of the whole board, on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>

#include "game/BoardSurface.h"
#include "game/Okno4.h"
#include "game/PuzzleHost.h"
#include "platform_core/JpegImage.h"
#include "platform_core/PictureFormats.h"
#include "platform_core/Services.h"
#include "puzzle/Piece.h"
#include "puzzle/Puzzle.h"
#include "platform_desktop/DesktopClock.h"
#include "platform_desktop/DesktopServices.h"

#include "../support/JoinedBlock.h"

namespace {

class SilentSounds : public plat::SoundService {
public:
    void Play(const std::string&) override {}
    void PlayLooped(const std::string&) override {}
    void Stop() override {}
};

void WritePicture(const QString& path, int w, int h, QColor base) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(base);
    QPainter p(&image);
    for (int x = 0; x < w; x += 12) {
        p.setPen(QColor::fromHsv((x * 3) % 360, 200, 230));
        p.drawLine(x, 0, w - x, h);
    }
    p.end();
    image.save(path, "JPG");
}

// A program folder with the skins and one 1024x768 album picture: 8 x 6 pieces of about
// 74 pixels, with knobs about 100 x 100, as a real game has.
class Game {
public:
    explicit Game(bool deal = true, game::PuzzleChoice choice = {}) {
        QDir root(dir_.path());
        root.mkpath("data");
        root.mkpath("Blondyny");
        WritePicture(dir_.filePath("data/Puzz800.jpm"), 800, 600, Qt::darkBlue);
        for (const char* name : {"np800", "vp800", "mp800", "op800", "kp800"}) {
            WritePicture(dir_.filePath(QString("data/%1.jpm").arg(name)), 100, 40, Qt::red);
        }
        WritePicture(dir_.filePath("Blondyny/Blondyna01.jpm"), 1024, 768, Qt::darkGreen);
        host_.folder = dir_.path() + '/';
        host_.chosen = choice;
        if (!deal) return;
        Open();
        form->ButOnClick(form->findChild<TMenuImage*>("zamichej"));
        QApplication::processEvents();
    }
    // From the puzzle command to the assembled board painted: decode the picture and the
    // skins, build the board, show the window and paint it.
    void Open() {
        form = std::make_unique<TFormPuzzle>(host_, nullptr);
        form->show();
        form->repaint();
        QApplication::processEvents();
    }
    std::unique_ptr<TFormPuzzle> form;

private:
    struct Host : game::PuzzleHost {
        QString folder;
        QWidget* HostWindow() override { return nullptr; }
        plat::Clock& Time() override { return plat::DesktopClock(); }
        QString ProgramFolder() const override { return folder; }
        QString AlbumFolder() const override { return folder + "Blondyny/"; }
        int PictureCount() const override { return 1; }
        int SelectedPicture() const override { return 0; }
        QString PictureText(int) const override { return "Blondyna01.jpm"; }
        int PuzzleGridSize() const override { return 8; }
        int PuzzlePieceStyle() const override { return 1; }
        game::PuzzleChoice chosen;
        game::PuzzleChoice ChosenPuzzle() const override { return chosen; }
        void ChoosePuzzle(const game::PuzzleChoice& c) override { chosen = c; }
        void PickRandomPicture() override {}
        Choice CurrentChoice() const override { return {1, 0}; }
        void RestoreChoice(const Choice&) override {}
        void ShowPromotionalScreen() override {}
    };
    QTemporaryDir dir_;
    Host host_;
};

// Drags what is held from (x, y) in a small circular wiggle, 3 pixels a step, as a slow hand
// drags, one step per iteration; then lets it go.
void Wiggle(benchmark::State& state, TFormPuzzle& form, int x, int y) {
    int step = 0;
    for (auto _ : state) {
        const int d = (step++ & 1) ? 3 : -3;
        x += d;
        y += d;
        form.PracObrOnMove(x, y);
    }
    form.PracObrOnMouseUp(Qt::LeftButton, x, y);
}

void BM_WindowDragStep(benchmark::State& state) {
    Game game;
    TFormPuzzle& form = *game.form;
    TPiece* piece = TPiece::Last();
    // Pick the top piece in the middle of the board so the steps never meet the edges.
    const int gripX = TFormPuzzle::BoardLeft + piece->X() + piece->Width() / 2;
    const int gripY = TFormPuzzle::BoardTop + piece->Y() + piece->Height() / 2;
    form.PracObrOnMouseDown(Qt::LeftButton, gripX, gripY);
    form.PracObrOnMove(gripX + (TFormPuzzle::BoardWidth / 2 - piece->X()),
                       gripY + (TFormPuzzle::BoardHeight / 2 - piece->Y()));
    Wiggle(state, form, form.Board()->LastX(), form.Board()->LastY());
    state.counters["piece_px"] = double(piece->Width() * piece->Height());
}

// The same wiggle of a group of 100 joined pieces (10 x 10 of the 30 x 22 board the choice of
// 30 pieces along the longer side gives the picture). Its changed rectangle is some 200 x 150
// pixels where a piece's is some 100 x 100.
void BM_WindowGroupDragStep(benchmark::State& state) {
    Game game(false, {30, 1, true});
    game.Open();
    TFormPuzzle& form = *game.form;
    const TPuzzle& board = *form.Board();
    {
        benchjoin::ScriptedDraws block(benchjoin::BlockDeal(board, 5, 10, {20, 15}));
        form.ButOnClick(form.findChild<TMenuImage*>("zamichej"));
    }
    QApplication::processEvents();
    const int number = 10 * board.Rows() + 10;
    const plat::Point grip = benchjoin::Grip(board, board.Pieces()[size_t(number)]);
    int x = TFormPuzzle::BoardLeft + grip.x, y = TFormPuzzle::BoardTop + grip.y;
    form.PracObrOnMouseDown(Qt::LeftButton, x, y);
    form.PracObrOnMouseUp(Qt::LeftButton, x, y);
    if (board.Groups().Members(number).size() != 100) {
        state.SkipWithError("the block did not join into one group of 100");
        return;
    }
    form.PracObrOnMouseDown(Qt::LeftButton, x, y);
    Wiggle(state, form, x, y);
    plat::Rect group;
    for (int n : board.Groups().Members(number)) group = plat::UnionRect(group, board.Pieces()[size_t(n)]->Bounds());
    state.counters["group_px"] = double(group.Width()) * group.Height();
}

void BM_WindowFullBoardRepaint(benchmark::State& state) {
    Game game;
    const QRect board(TFormPuzzle::BoardLeft, TFormPuzzle::BoardTop, TFormPuzzle::BoardWidth,
                      TFormPuzzle::BoardHeight);
    QWidget* surface = game.form->findChild<TPracObr*>("PracObr");
    for (auto _ : state) surface->repaint(board);
}

void BM_OpenGame(benchmark::State& state) {
    Game game(false);
    for (auto _ : state) {
        game.Open();
        state.PauseTiming();
        game.form.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_OpenGame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowGroupDragStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WindowFullBoardRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    plat::UseDesktopServices();
    QApplication app(argc, argv);
    SilentSounds sounds;
    plat::ScopedService<plat::SoundService> quiet(&sounds);
    plat::RegisterPictureFormat("jpm", "JPEG", [](const QString& path) { return plat::DecodeJpegFile(QFile::encodeName(path)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
