// The game window driven headless: real board, recording services, scripted browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "Controls.h"
#include "GameFixture.h"
#include "game/BoardSurface.h"
#include "game/Okno4.h"
#include "game/PuzzleStart.h"
#include "platform_desktop/Application.h"
#include "platform_core/Errors.h"
#include "platform_core/JpegImage.h"
#include "platform_core/PictureFormats.h"
#include "puzzle/Piece.h"
#include "puzzle/BoardStorage.h"
#include "puzzle/Puzzle.h"

using namespace puzzle;

namespace {

using namespace std::chrono_literals;

// Common ground for the tests below. A test opens a window against the scripted host, then drives
// it either through its handlers, which take layout coordinates, or through Qt events sent to a
// widget or the window. The pieces hang on one list reached through TPiece::First and
// TPiece::Last, not through a window, so a test must let one window go before it opens the next.
class GameWindow : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The backdrop, the menu images and the pictures
    // here are .jpm files, so the extension must be registered before a window opens.
    static void SetUpTestSuite() {
        plat::RegisterPictureFormat("jpm", "JPEG", [](const QString& path) { return plat::DecodeJpegFile(QFile::encodeName(path)); });
    }

    // The caller owns the window, which is built but not yet shown. A picture or skin that fails
    // to load makes the constructor throw, so the call then gives no window at all.
    std::unique_ptr<TFormPuzzle> Open() { return std::make_unique<TFormPuzzle>(host, nullptr); }

    // Layout point at the centre of a piece's rectangle, which lies on the piece.
    static QPoint Centre(const TPiece* p) {
        // Piece coordinates count from the board's corner, so the board's place in the layout is
        // added. The form's offset is left out: the surface widget itself begins at that offset,
        // which makes a layout point also a point local to the surface. That is why the result
        // serves both the handlers and QTest calls aimed at the surface.
        return {TFormPuzzle::BoardLeft + p->X() + p->Width() / 2, TFormPuzzle::BoardTop + p->Y() + p->Height() / 2};
    }
    // Layout point just inside a menu image.
    static QPoint MenuPoint(const TFormPuzzle& form, const TMenuImage* m) {
        // pos() is in window coordinates and includes the centring offset; taking it off gives the
        // layout point the handlers want. Five pixels in keeps clear of the edges, where the hover
        // test is strict.
        return m->pos() - QPoint(form.OffsetX(), form.OffsetY()) + QPoint(5, 5);
    }

    // Picks the top piece, drags it (dx, dy) off its home and releases it there.
    void DragNearHome(TFormPuzzle& form, int dx, int dy) {
        // Last() is the top piece, so nothing can lie over its centre and take the press instead.
        TPiece* piece = TPiece::Last();
        const QPoint grip = Centre(piece);
        form.PracObrOnMouseDown(Qt::LeftButton, grip.x(), grip.y());
        // A failed ASSERT leaves just this helper, not the test that called it, so the caller's
        // own checks still run afterwards.
        ASSERT_EQ(form.Board()->Dragged(), piece);
        // The piece follows the pointer by the difference from its last position, so the pointer
        // must travel as far as the piece has to. With LastX 300, the piece at 120, its home at
        // 200 and dx 3, the move goes to 383 and puts the piece at 203, three pixels off home.
        form.PracObrOnMove(form.Board()->LastX() + piece->HomeX() + dx - piece->X(),
                           form.Board()->LastY() + piece->HomeY() + dy - piece->Y());
        // Released where the pointer last was, so the release itself adds no movement.
        form.PracObrOnMouseUp(Qt::LeftButton, form.Board()->LastX(), form.Board()->LastY());
    }

    // Sounds are stamped with the same clock the game pauses on, which lets a test measure the gap
    // between two of them.
    void SetUp() override { sounds.time = &host.clock; }
    // The game's timers, on the test's clock.
    const plat::Timer& Timer(const char* name) const { return *host.clock.Find(name); }

    // The order of these members matters. The folder comes first because the host is built on it,
    // and destruction runs backwards, so the folder goes last.
    FixtureFolder folder;
    FakeHost host{folder};
    RecordingSounds sounds;
    RecordingCursors cursors;
    RecordingConfinement confinement;
    RecordingMessages messages;
    // The guards put the recorders in place for the length of one test. Declared after the
    // recorders, they are destroyed before them, so no service is left pointing at a recorder that
    // has gone.
    plat::ScopedService<plat::SoundService> soundGuard{&sounds};
    plat::ScopedService<plat::CursorService> cursorGuard{&cursors};
    plat::ScopedService<plat::PointerConfinement> confinementGuard{&confinement};
    plat::ScopedService<plat::MessageService> messageGuard{&messages};
};

TEST_F(GameWindow, OpensWithThePictureAssembledAndTheClockReset) {
    auto form = Open();
    EXPECT_EQ(cursors.registered, (std::map<int, std::string>{{5, "HAND"}, {6, "GRABHAND"}}));
    // The offscreen screen is 800x800: the layout is centred below a 100-pixel band.
    EXPECT_EQ(form->OffsetX(), 0);
    // (800 - 600) / 2 = 100, while the full width of 800 leaves nothing to share out sideways.
    EXPECT_EQ(form->OffsetY(), 100);
    const QPoint offset(form->OffsetX(), form->OffsetY());
    EXPECT_EQ(Control<TPracObr>(*form, "PracObr")->geometry(), QRect(offset, QSize(800, 600)));
    EXPECT_EQ(Control<QLabel>(*form, "cas")->text(), "00:00:00");
    // Layout place (57, 297), so (57, 397) in the window once the offset is added.
    EXPECT_EQ(Control<QLabel>(*form, "cas")->geometry(), QRect(offset + QPoint(57, 297), QSize(90, 28)));
    EXPECT_TRUE(Control<QLabel>(*form, "cas")->font().italic());
    EXPECT_EQ(Control<QLabel>(*form, "cas")->font().pixelSize(), 23);
    EXPECT_FALSE(Timer("Timer1").IsActive());
    EXPECT_FALSE(Timer("Timer2").IsActive());
    // The picture already stands assembled, so there is nothing for a preview to show until a
    // deal.
    EXPECT_TRUE(form->Timing().PreviewDisabled);
    struct Place {
        TMenuImage* image;
        QRect geometry;
    } places[] = {{Control<TMenuImage>(*form, "novy"), {0, 0, 100, 40}},     {Control<TMenuImage>(*form, "volby"), {118, 45, 70, 30}},
                  {Control<TMenuImage>(*form, "zamichej"), {52, 111, 100, 40}}, {Control<TMenuImage>(*form, "ukaz"), {37, 345, 110, 40}},
                  {Control<TMenuImage>(*form, "konec"), {12, 454, 100, 40}}};
    for (const Place& p : places) {
        EXPECT_EQ(p.image->geometry(), p.geometry.translated(offset));
        // The images are in place from the start but stay hidden until the pointer lights them.
        EXPECT_TRUE(p.image->isHidden());
    }
    EXPECT_EQ(form->Picture().Width(), 400);
    // The picture is 400 x 300: eight columns, and 8 * 300 / 400 = 6 rows.
    EXPECT_EQ(form->Columns(), 8);
    EXPECT_EQ(form->Rows(), 6);
    EXPECT_TRUE(TPiece::AllFixed());
    // The board is drawn onto the surface: its area no longer shows the plain backdrop.
    const plat::Rect frame = form->Board()->PictureFrame().Offset(TFormPuzzle::BoardLeft, TFormPuzzle::BoardTop);
    // Five pixels inside the frame is a point on the picture. The surface is addressed in layout
    // coordinates and the clean board in its own, hence BoardLeft and BoardTop are taken off again
    // for the second pixel.
    EXPECT_NE(Control<TPracObr>(*form, "PracObr")->Picture().Pixel(frame.left + 5, frame.top + 5),
              form->Board()->CleanBoard().Pixel(frame.left - TFormPuzzle::BoardLeft + 5, frame.top - TFormPuzzle::BoardTop + 5));
}

TEST_F(GameWindow, PictureChoiceAndGrid) {
    // Extreme shapes, to test the lower limit of one row or column. For 2000 x 100 the proportion
    // gives 8 * 100 / 2000 = 0.4 rows, which must become 1; for 2 x 3000 the height is the longer
    // side, so the eight go to the rows and a single column is left.
    folder.Write("Blondyny/Long.jpm", 2000, 100, Qt::blue);
    folder.Write("Blondyny/Thread.jpm", 2, 3000, Qt::blue);
    struct Case {
        const char* name;
        QString album;
        QStringList pictures;
        int width, columns, rows;
    } cases[] = {
        {"empty list plays the promotional picture", "", {}, 640, 8, 6},
        {"selected item", "Blondyny", {"Blondyna01.jpm", "Blondyna02.jpm"}, 400, 8, 6},
        {"twenty times wider keeps one row", "Blondyny", {"Long.jpm"}, 2000, 8, 1},
        {"a thread thinner than a pixel on the board", "Blondyny", {"Thread.jpm"}, 2, 1, 8},
    };
    for (const Case& c : cases) {
        // An empty list has no item to select, hence the index -1.
        host.Select(c.album, c.pictures, c.pictures.isEmpty() ? -1 : 0);
        // The window lives for one turn of the loop, so its pieces are gone before the next case
        // opens another.
        auto form = Open();
        EXPECT_EQ(form->Picture().Width(), c.width) << c.name;
        EXPECT_EQ(form->Columns(), c.columns) << c.name;
        EXPECT_EQ(form->Rows(), c.rows) << c.name;
        int pieces = 0;
        // Counted by walking the piece list, so pieces left over from the case before would show
        // up here as a surplus.
        for (TPiece* p = TPiece::First(); p; p = p->Next()) ++pieces;
        EXPECT_EQ(pieces, c.columns * c.rows) << c.name;
    }
}

TEST_F(GameWindow, RightAfterOpeningAPressPicksNothing) {
    auto form = Open();
    const QPoint centre = Centre(TPiece::Last());
    // Sent as a real event to the surface. The piece under the point is fixed at home, so it must
    // not be taken, and the pointer must not be confined either.
    QTest::mousePress(Control<TPracObr>(*form, "PracObr"), Qt::LeftButton, {}, centre);
    EXPECT_EQ(form->Board()->Dragged(), nullptr);
    EXPECT_EQ(sounds.Count("PICK"), 0);
    EXPECT_FALSE(confinement.clip);
}

TEST_F(GameWindow, EveryMouseButtonActsLikeTheLeft) {
    auto form = Open();
    // Without a deal the pieces are fixed and no button could pick one.
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // Read anew for each button, as picking and dropping may change which piece is on top.
        TPiece* top = TPiece::Last();
        // The counter runs on through the loop, so each button is judged by its own increase of
        // one.
        const int picks = sounds.Count("PICK");
        QTest::mousePress(Control<TPracObr>(*form, "PracObr"), button, {}, Centre(top));
        EXPECT_EQ(form->Board()->Dragged(), top) << button;
        EXPECT_EQ(sounds.Count("PICK"), picks + 1) << button;
        EXPECT_TRUE(confinement.clip) << button;
        // Released where it was pressed; the drag ends and the pointer is set free whichever
        // button was used.
        QTest::mouseRelease(Control<TPracObr>(*form, "PracObr"), button, {}, Centre(top));
        EXPECT_EQ(form->Board()->Dragged(), nullptr) << button;
        EXPECT_FALSE(confinement.clip) << button;
    }
}

TEST_F(GameWindow, DraggedPieceIsHeldInsideTheBoardAndSnapsHome) {
    auto form = Open();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    TPiece* piece = TPiece::Last();
    const QPoint grip = Centre(piece);
    form->PracObrOnMouseDown(Qt::LeftButton, grip.x(), grip.y());
    ASSERT_EQ(form->Board()->Dragged(), piece);
    // Far beyond the board in both directions, so that the limit and not the pointer decides where
    // the piece stops.
    form->PracObrOnMove(5000, 5000);
    // The far limit keeps one pixel free: X + Width comes to BoardWidth - 1. A piece 100 wide on a
    // board 600 wide would stop at 499, not 500.
    EXPECT_EQ(piece->X(), TFormPuzzle::BoardWidth - piece->Width() - 1);
    EXPECT_EQ(piece->Y(), TFormPuzzle::BoardHeight - piece->Height() - 1);
    // On the near side the limit is exactly 0, with no pixel kept free.
    form->PracObrOnMove(-5000, -5000);
    EXPECT_EQ(piece->X(), 0);
    EXPECT_EQ(piece->Y(), 0);
    // Dropped in the corner the piece stays loose and on top, so the helper below picks up the
    // same one again.
    form->PracObrOnMouseUp(Qt::LeftButton, 0, 0);

    // Three pixels across and two down is close enough to snap. The coordinates are then compared
    // exactly, since a fixed piece must sit on its home and not merely near it.
    DragNearHome(*form, 3, 2);
    EXPECT_EQ(sounds.events.back().name, "DROPFIX");
    EXPECT_FALSE(piece->Loose());
    EXPECT_EQ(piece->X(), piece->HomeX());
    EXPECT_EQ(piece->Y(), piece->HomeY());
    EXPECT_FALSE(confinement.clip);
}

TEST_F(GameWindow, FixingTheLastPieceStopsTheClockAndApplaudsHalfASecondLater) {
    // A grid of one leaves a single piece, so fixing it wins the game.
    host.gridSize = 1;
    auto form = Open();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    EXPECT_TRUE(Timer("Timer1").IsActive());
    // The ticks are made by hand, one second each; no real time has to pass for the label to reach
    // five seconds.
    for (int i = 0; i < 5; ++i) form->OnTimer();
    // Dropped exactly at home: this one call fixes the piece, stops the clock and runs through the
    // pause to the applause.
    DragNearHome(*form, 0, 0);
    EXPECT_FALSE(Timer("Timer1").IsActive());
    EXPECT_EQ(Control<QLabel>(*form, "cas")->text(), "00:00:05");
    EXPECT_TRUE(form->Timing().PreviewDisabled);
    ASSERT_GE(sounds.events.size(), 2u);
    const auto& applause = sounds.events.back();
    // The last event but one; the size check above keeps this index from running below zero.
    const auto& drop = sounds.events[sounds.events.size() - 2];
    EXPECT_EQ(applause.name, "APLAUS");
    EXPECT_EQ(drop.name, "DROPFIX");
    EXPECT_EQ(applause.at - drop.at, 500);
    // The half second is a pause on the test's clock, the single one recorded, so the timing is
    // exact and the test does not wait for it.
    EXPECT_EQ(host.clock.Pauses(), std::vector<int>{500}) << "the window handles nothing meanwhile";

    // A new deal leaves the won time up until its first tick.
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    EXPECT_EQ(Control<QLabel>(*form, "cas")->text(), "00:00:05");
    form->OnTimer();
    // One second, not six: the deal has reset the count, and the label merely catches up with it
    // at the first tick.
    EXPECT_EQ(Control<QLabel>(*form, "cas")->text(), "00:00:01");
}

TEST_F(GameWindow, PreviewIgnoresInputAndEndsByTimerOrPress) {
    struct Ender {
        const char* name;
        std::function<void(TFormPuzzle&)> end;
    } enders[] = {
        {"timer", [](TFormPuzzle& f) { f.OnTim2(); }},
        {"press", [](TFormPuzzle& f) {
             // Aimed at the top piece, which outside a preview would be picked up. That nothing is
             // dragged shows that the press which ends the preview is used up by ending it.
             QTest::mousePress(Control<TPracObr>(f, "PracObr"), Qt::RightButton, {}, Centre(TPiece::Last()));
             EXPECT_EQ(f.Board()->Dragged(), nullptr);
             QTest::mouseRelease(Control<TPracObr>(f, "PracObr"), Qt::RightButton, {}, Centre(TPiece::Last()));
         }},
    };
    for (const Ender& e : enders) {
        auto form = Open();
        form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
        // Drops what the deal recorded, so the exact lists below hold the preview's sounds and
        // cursors alone.
        sounds.events.clear();
        cursors.sets.clear();
        form->ButOnClick(Control<TMenuImage>(*form, "ukaz"));
        EXPECT_EQ(sounds.Names(), std::vector<std::string>{"CLICK"}) << e.name;
        // The hourglass while the solution is drawn, then the "no" cursor for as long as the
        // preview stands.
        EXPECT_EQ(cursors.sets, (std::vector<int>{plat::crHourGlass, plat::crNo})) << e.name;
        EXPECT_TRUE(Timer("Timer2").IsActive()) << e.name;
        // The clock's timer is kept running at another interval during the preview; the end must
        // put it back to 1000, or the seconds would be counted at the wrong pace.
        EXPECT_EQ(Timer("Timer1").Interval(), 100) << e.name;
        EXPECT_TRUE(Control<TMenuImage>(*form, "ukaz")->isHidden()) << e.name;

        // Moves and releases do nothing meanwhile; no menu item lights.
        form->PracObrOnMove(MenuPoint(*form, Control<TMenuImage>(*form, "novy")).x(), MenuPoint(*form, Control<TMenuImage>(*form, "novy")).y());
        form->PracObrOnMouseUp(Qt::LeftButton, 400, 300);
        EXPECT_TRUE(Control<TMenuImage>(*form, "novy")->isHidden()) << e.name;
        EXPECT_EQ(sounds.Count("OVER"), 0) << e.name;

        // Cleared again so that the cursors set by the end of the preview can be compared as a
        // whole list.
        cursors.sets.clear();
        e.end(*form);
        EXPECT_FALSE(Timer("Timer2").IsActive()) << e.name;
        EXPECT_EQ(Timer("Timer1").Interval(), 1000) << e.name;
        EXPECT_TRUE(Timer("Timer1").IsActive()) << e.name;
        EXPECT_FALSE(form->Timing().PreviewDisabled) << e.name;
        EXPECT_EQ(cursors.sets, (std::vector<int>{plat::crHourGlass, plat::crDefault})) << e.name;
        EXPECT_EQ(form->Board()->Dragged(), nullptr) << e.name;
        // Counted since the preview began, so a piece picked by the ending press would show here
        // even if it had been dropped at once.
        EXPECT_EQ(sounds.Count("PICK"), 0) << e.name;
    }
}

TEST_F(GameWindow, PreviewItemLightsOnlyWhileOffered) {
    // One piece, so the drag further down is a win.
    host.gridSize = 1;
    auto form = Open();
    const QPoint preview = MenuPoint(*form, Control<TMenuImage>(*form, "ukaz"));
    // Moves to the board first to put out whatever is lit, then onto the preview item. Without the
    // first move an image still lit from the last call would pass for one lit now.
    auto lightsUp = [&] {
        form->PracObrOnMove(400, 300);
        form->PracObrOnMove(preview.x(), preview.y());
        return !Control<TMenuImage>(*form, "ukaz")->isHidden();
    };
    EXPECT_FALSE(lightsUp()) << "before the first deal";
    // Checked right after a move that lit nothing, so the cursor belongs to that spot.
    EXPECT_EQ(cursors.current, plat::crDefault) << "left of the board nothing lit: default cursor";
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    EXPECT_TRUE(lightsUp()) << "after a deal";
    form->ButOnClick(Control<TMenuImage>(*form, "ukaz"));
    // Ends the preview by hand, as its timer would; until then no item lights.
    form->OnTim2();
    EXPECT_TRUE(lightsUp()) << "after a preview";
    DragNearHome(*form, 0, 0);
    EXPECT_FALSE(lightsUp()) << "after a win";
    // The win has already withdrawn the preview. This deal offers it again, so the check after the
    // new game shows that the new game withdraws it too.
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    form->ButOnClick(Control<TMenuImage>(*form, "novy"));
    EXPECT_FALSE(lightsUp()) << "after new game";
}

TEST_F(GameWindow, HoverTestIsStrictAtTheImageEdges) {
    auto form = Open();
    // Back from window to layout coordinates, which the move handler takes.
    const QRect r = Control<TMenuImage>(*form, "zamichej")->geometry().translated(-form->OffsetX(), -form->OffsetY());
    struct Case {
        int x, y;
        // Strict on both sides. The image stands at (52, 111) and is 100 x 40, so x = 52 stays
        // dark, 53 lights and 52 + 100 = 152 is dark again; likewise y = 111 is dark and 112
        // lights.
        bool lit;
    } cases[] = {{r.left(), r.top() + 5, false},       {r.left() + 1, r.top() + 5, true},
                 {r.left() + r.width(), r.top() + 5, false}, {r.left() + 5, r.top(), false},
                 {r.left() + 5, r.top() + 1, true}};
    for (const Case& c : cases) {
        // Put out by hand, so each case starts unlit and OVER can sound for this move alone.
        Control<TMenuImage>(*form, "zamichej")->hide();
        const int overs = sounds.Count("OVER");
        form->PracObrOnMove(c.x, c.y);
        EXPECT_EQ(!Control<TMenuImage>(*form, "zamichej")->isHidden(), c.lit) << c.x << "," << c.y;
        EXPECT_EQ(sounds.Count("OVER"), overs + (c.lit ? 1 : 0));
        if (c.lit) {
            EXPECT_EQ(cursors.current, plat::crHandPoint);
        }
    }
}

// Real pointer events on a shown window: a lit image takes the pointer, so OVER plays once
// per entry, and a click on it reaches the menu command (CLICK first).
TEST_F(GameWindow, MenuImageLightsOncePerEntryAndTakesTheClick) {
    auto form = Open();
    form->show();
    // Stops the test here if the window does not come up, since the events below are meant for a
    // window on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Events go to the window rather than to a chosen widget, so Qt itself finds what lies under
    // the pointer. That is what shows whether a lit image really takes it.
    QWindow* window = form->windowHandle();
    // pos() already counts from the window, so the offset is kept here, unlike in the points made
    // for the handlers.
    const QPoint inside = Control<TMenuImage>(*form, "novy")->pos() + QPoint(5, 5);
    QTest::mouseMove(window, QPoint(400, 300));
    QTest::mouseMove(window, inside);
    // Still within the 100 x 40 image, at (25, 15) and (35, 17) from its corner, so neither move
    // is a new entry.
    QTest::mouseMove(window, inside + QPoint(20, 10));
    QTest::mouseMove(window, inside + QPoint(30, 12));
    EXPECT_TRUE(Control<TMenuImage>(*form, "novy")->isVisible());
    EXPECT_EQ(sounds.Count("OVER"), 1);
    QTest::mouseMove(window, QPoint(400, 300));
    EXPECT_FALSE(Control<TMenuImage>(*form, "novy")->isVisible());
    QTest::mouseMove(window, inside);
    EXPECT_EQ(sounds.Count("OVER"), 2);

    sounds.events.clear();
    QTest::mouseClick(window, Qt::LeftButton, {}, inside);
    // Counts the random pictures asked of the host, and so the new games started.
    EXPECT_EQ(host.randomPicks, 1);
    ASSERT_FALSE(sounds.events.empty());
    EXPECT_EQ(sounds.events.front().name, "CLICK");

    // The second press of a double-click arrives as a double-click event: still one command.
    QTest::mouseDClick(window, Qt::LeftButton, {}, inside);
    // Totals since the start: one from the single click and one from the whole double-click.
    // Acting on both of its presses would give three.
    EXPECT_EQ(host.randomPicks, 2);
    EXPECT_EQ(sounds.Count("CLICK"), 2);
}

TEST_F(GameWindow, NewGamePlaysTheBrowsersRandomPictureAssembled) {
    auto form = Open();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    for (int i = 0; i < 3; ++i) form->OnTimer();
    cursors.sets.clear();
    // Opening and dealing may have released the pointer too, so only the increase is judged.
    const int releases = confinement.releases;
    form->ButOnClick(Control<TMenuImage>(*form, "novy"));
    EXPECT_EQ(host.randomPicks, 1);
    EXPECT_EQ(form->Picture().Width(), 240);
    // A square picture of 240 x 240: eight columns and 8 * 240 / 240 = 8 rows.
    EXPECT_EQ(form->Columns(), 8);
    EXPECT_EQ(form->Rows(), 8);
    EXPECT_TRUE(TPiece::AllFixed());
    // Unlike a deal, a new game resets the label at once, without waiting for a tick.
    EXPECT_EQ(Control<QLabel>(*form, "cas")->text(), "00:00:00");
    EXPECT_FALSE(Timer("Timer1").IsActive());
    EXPECT_TRUE(form->Timing().PreviewDisabled);
    EXPECT_EQ(cursors.sets.front(), plat::crHourGlass);
    // The command comes from a menu image, so when the hourglass goes the hand over that image has
    // to return.
    EXPECT_EQ(cursors.sets.back(), plat::crHandPoint);
    EXPECT_EQ(confinement.releases, releases + 1) << "a new board releases the pointer";
}

TEST_F(GameWindow, OptionsAndEnd) {
    auto form = Open();
    // Shown first, or the check that "konec" hides the window would hold without it.
    form->show();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    form->ButOnClick(Control<TMenuImage>(*form, "volby"));
    EXPECT_EQ(host.promotions, 1);
    EXPECT_TRUE(Timer("Timer1").IsActive()) << "the clock runs on under the promotional screen";
    form->ButOnClick(Control<TMenuImage>(*form, "konec"));
    EXPECT_FALSE(form->isVisible());
    // Ending the game takes down the board and its pieces at once, though the window object itself
    // still exists here.
    EXPECT_EQ(form->Board(), nullptr);
    EXPECT_EQ(TPiece::First(), nullptr);
    // One for each of the three commands, the one that closes the window included.
    EXPECT_EQ(sounds.Count("CLICK"), 3);
}

TEST_F(GameWindow, BrokenFileMeansNoWindow) {
    struct Case {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"missing backdrop", [&] { QFile::remove(folder.File("data/Puzz800.jpm")); }},
        {"corrupt menu image", [&] { folder.WriteGarbage("data/kp800.jpm"); }},
        {"missing picture", [&] { host.Select("Blondyny", {"Gone.jpm"}, 0); }},
    };
    for (const Case& c : cases) {
        FixtureFolder fresh;
        FakeHost freshHost(fresh);
        // Spoils one thing at a time in the folder or host that Open uses.
        c.spoil();
        EXPECT_THROW(Open(), plat::Error) << c.name;
        // A constructor that throws runs no destructor of its own class, so pieces could stay on
        // the list; it must be left empty for the next window.
        EXPECT_EQ(TPiece::First(), nullptr) << c.name;
        // Undoes whatever the case spoiled, so the next one fails for its own reason and not for
        // this one.
        host.Select("Blondyny", {"Blondyna01.jpm"}, 0);
        folder.Write("data/Puzz800.jpm", 800, 600, Qt::darkBlue);
        folder.Write("data/kp800.jpm", 100, 40, Qt::magenta);
    }
}

TEST_F(GameWindow, BrokenPictureInNewGameKeepsTheCurrentGame) {
    // The second picture is selected on purpose: going back to index 1 cannot be mistaken for
    // falling back to the first item.
    host.Select("Blondyny", {"Blondyna01.jpm", "Blondyna02.jpm"}, 1);
    auto form = Open();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    form->OnTimer();
    // Kept to compare addresses: the failed new game must leave this very board, not an equal one
    // built again.
    const TPuzzle* board = form->Board();
    // The picture the host's random pick leads to.
    folder.WriteGarbage("Brunety/Bruneta01.jpm");
    EXPECT_THROW(form->ButOnClick(Control<TMenuImage>(*form, "novy")), plat::Error);
    EXPECT_EQ(form->Board(), board);
    EXPECT_FALSE(TPiece::AllFixed());
    EXPECT_TRUE(Timer("Timer1").IsActive());
    EXPECT_EQ(Control<QLabel>(*form, "cas")->text(), "00:00:01");
    // A new game switches the preview off; one that fails must leave it on offer for the deal
    // still being played.
    EXPECT_FALSE(form->Timing().PreviewDisabled);
    // The browser goes back to the picture being played.
    EXPECT_EQ(host.restores, 1);
    EXPECT_EQ(host.AlbumFolder(), folder.Path() + "Blondyny/");
    EXPECT_EQ(host.SelectedPicture(), 1);
}

// A picture whose decode never comes back is given up at the deadline, the way of a file that
// fails: at the start no window; in a new game the current game stays and the browser goes back
// to the picture played. The stuck threads are abandoned: nothing waits for them, not even the
// window's end.
TEST_F(GameWindow, APictureThatNeverDecodesIsGivenUpAtTheDeadline) {
    // Holds up the decodes started below until the test fulfils it in its last line.
    std::promise<void> release;
    // Shared, so that several stuck decodes can wait on copies of the same future.
    const std::shared_future<void> released = release.get_future().share();
    // Held through a shared pointer because the decoding threads may go on after this test's
    // locals have gone; they count down after the release.
    const auto stuck = std::make_shared<std::atomic<int>>(0);  // decodes under way
    host.deadline = 200ms;
    const auto neverDecodes = [&](const QString&) {
        // No bitmap at hand, just a way to decode one. The function takes its future and counter
        // by value, as it may outlive this scope, and it ignores the flag passed to it, so a
        // request to stop would not help.
        return game::PictureSource{{}, [released, stuck](const std::atomic<bool>&) {
                                       ++*stuck;
                                       released.wait();
                                       --*stuck;
                                       return plat::Bitmap(8, 8);
                                   }};
    };
    // Measured on the steady clock, which changes to the system time do not disturb.
    const auto within = [](auto&& action, std::chrono::milliseconds limit) {
        const auto start = std::chrono::steady_clock::now();
        action();
        return std::chrono::steady_clock::now() - start < limit;
    };
    const auto failsInTime = [&](auto&& action) {
        // Two seconds against a deadline of 200 ms leaves room for a slow machine, yet still tells
        // giving up from waiting.
        EXPECT_TRUE(within([&] { EXPECT_THROW(action(), plat::ImageError); }, 2s));
    };

    host.pictureAt = neverDecodes;
    failsInTime([&] { game::PuzzleStart(host); });
    EXPECT_EQ(FormPuzzle, nullptr);
    // The failed start must not leave the hourglass behind.
    EXPECT_EQ(cursors.current, plat::crDefault);

    // Back to the picture files, so this window opens in the ordinary way.
    host.pictureAt = nullptr;
    auto form = Open();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    const TPuzzle* board = form->Board();
    host.pictureAt = neverDecodes;
    failsInTime([&] { form->ButOnClick(Control<TMenuImage>(*form, "novy")); });
    EXPECT_EQ(form->Board(), board);
    EXPECT_FALSE(TPiece::AllFixed());
    EXPECT_EQ(host.restores, 1);
    EXPECT_EQ(host.AlbumFolder(), folder.Path() + "Blondyny/");
    // Destroying the window must not join the stuck thread: that would block for good, as the
    // release comes only at the end.
    EXPECT_TRUE(within([&] { form.reset(); }, 1s));
    // One from the failed start and one from the failed new game.
    EXPECT_EQ(*stuck, 2) << "both decodes still stuck, and nothing waited for them";
    // Lets the two threads finish; what they still touch they hold themselves.
    release.set_value();
}

// Running out of memory while a new game builds its board: the standard box, and the game
// goes on with the bare board; the menu still lights, deal and preview have nothing to act
// on, and the next new game plays.
TEST_F(GameWindow, OutOfMemoryInANewGameIsReportedAndTheGameGoesOn) {
    auto form = Open();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    QWindow* window = form->windowHandle();
    // Goes the player's way: off the menu, onto the image so that it lights, then the click, which
    // the lit image takes. An image that does not light fails the check before the click.
    auto click = [&](TMenuImage* image) {
        const QPoint inside = image->pos() + QPoint(5, 5);
        QTest::mouseMove(window, QPoint(400, 300));
        QTest::mouseMove(window, inside);
        EXPECT_TRUE(image->isVisible());
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
    };
    click(Control<TMenuImage>(*form, "zamichej"));

    // Makes the board storage's allocations fail from here on. The earlier hook is kept and put
    // back right after the one command, so the later new game can get its memory.
    const AllocationFault previous = form->Storage().SetAllocationFault([] { return true; });
    click(Control<TMenuImage>(*form, "novy"));
    form->Storage().SetAllocationFault(previous);
    // The click itself does not throw; the failure comes out as exactly one message box.
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, QString::fromUtf8(plat::kOutOfMemoryText));
    EXPECT_EQ(messages.boxes[0].caption, "Chyba");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(cursors.current, plat::crHandPoint) << "no hourglass left over the lit image";
    // The old board is already gone when the new one fails, so there is none to go back to, unlike
    // after a broken picture.
    EXPECT_EQ(form->Board(), nullptr);
    EXPECT_EQ(TPiece::First(), nullptr);
    const QRect board(TFormPuzzle::BoardLeft, TFormPuzzle::BoardTop, TFormPuzzle::BoardWidth, TFormPuzzle::BoardHeight);
    const plat::Bitmap backdrop = plat::LoadPictureFile(folder.File("data/Puzz800.jpm"));
    // Compared over the board's area alone, in the surface's own coordinates: no trace of the old
    // pieces may be left on it.
    EXPECT_EQ(Control<TPracObr>(*form, "PracObr")->Picture().Image().copy(board), backdrop.Image().copy(board)) << "the bare board";
    EXPECT_EQ(Control<QLabel>(*form, "cas")->text(), "00:00:00");

    click(Control<TMenuImage>(*form, "zamichej"));
    // Called directly, since the preview item is not on offer without a board and a click could
    // not light it.
    form->ButOnClick(Control<TMenuImage>(*form, "ukaz"));
    // A press on the bare board has to cope with the missing board as well.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_FALSE(Timer("Timer1").IsActive());
    EXPECT_FALSE(Timer("Timer2").IsActive());

    click(Control<TMenuImage>(*form, "novy"));
    // The storage is usable again after the failure, in the same window.
    ASSERT_NE(form->Board(), nullptr);
    EXPECT_EQ(form->Picture().Width(), 240);
    // Still the one box from before: none of the commands without a board reported anything.
    EXPECT_EQ(messages.boxes.size(), 1u);
}

TEST_F(GameWindow, EndToEndReportAfterEachDeal) {
    auto form = Open();
    testing::internal::CaptureStdout();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "silent unless asked for";

    // Set between two deals of one window, so the switch must be looked at when dealing and not
    // just when the window opens.
    qputenv("PROHLIZEC_E2E", "1");
    testing::internal::CaptureStdout();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    // Unset before the first ASSERT, which could leave the test early and let the variable reach
    // the tests after it.
    qunsetenv("PROHLIZEC_E2E");

    const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
    // One line a piece; the indexing in the loop below relies on this count.
    ASSERT_EQ(lines.size(), form->Columns() * form->Rows());
    // Groups 1 to 7 are the index, home, position and size; the grip, groups 8 and 9, is optional.
    // Home and position may be negative, size and grip may not.
    static const QRegularExpression format(
        R"(^piece (\d+) home (-?\d+) (-?\d+) at (-?\d+) (-?\d+) size (\d+) (\d+)(?: grip (\d+) (\d+))?$)");
    int i = 0;
    for (const TPiece* p = TPiece::First(); p; p = p->Next(), ++i) {
        const auto m = format.match(lines[i]);
        ASSERT_TRUE(m.hasMatch()) << lines[i].toStdString();
        // The report speaks in window coordinates: the layout offset, the board's place in the
        // layout and the piece's place on the board are added up.
        const int left = form->OffsetX() + TFormPuzzle::BoardLeft;
        const int top = form->OffsetY() + TFormPuzzle::BoardTop;
        const int values[] = {i, left + p->HomeX(), top + p->HomeY(), left + p->X(), top + p->Y(), p->Width(), p->Height()};
        for (int k = 0; k < 7; ++k) EXPECT_EQ(m.captured(k + 1).toInt(), values[k]) << lines[i].toStdString();
        // Pressing at the grip point (the rectangle's centre when none is given) grabs the piece.
        const bool grip = m.hasCaptured(8);
        const int gx = grip ? m.captured(8).toInt() : p->Width() / 2;
        const int gy = grip ? m.captured(9).toInt() : p->Height() / 2;
        // The grip counts from the corner of the piece's own rectangle, as the mask does. Black in
        // the mask is where the piece is, so a tab or a hollow at the centre cannot mislead
        // whoever presses there.
        EXPECT_EQ(p->Mask().Pixel(gx, gy), plat::kBlack) << lines[i].toStdString();
    }
}

// Each refusal: its box, then the default cursor; the game may open only without one.
TEST_F(GameWindow, StartRefusalsShowTheirBoxes) {
    struct Case {
        const char* name;
        int screenWidth;
        bool hasFunction;
        int percent;
        const char* text;
        const char* caption;
    } cases[] = {
        {"narrow screen", 640, true, 50, "Tento program vyžaduje minimální grafické rozlišení 800x600", "Chyba puzzle"},
        {"no meter function", 1024, false, 50, "_MyGetFreeSystemResources32@4 funkci nelze nalézt.", "Chyba rsrc32.dll"},
        {"29 % free", 1024, true, 29,
         "Nedostatek systémových prostředků, \nukončete ostatní aplikace, \npopřípadě restartujte počítač", "Chyba GDI"},
        {"30 % free", 1024, true, 30, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A new one each turn, put in force for that turn by the guard below.
        FakeSystem system;  // the 95/98 family
        system.hasFunction = c.hasFunction;
        system.percent = c.percent;
        plat::ScopedService<plat::SystemInfo> systemGuard(&system);
        messages.boxes.clear();
        cursors.sets.clear();
        EXPECT_EQ(game::PuzzleStartAllowed(c.screenWidth, folder.Path()), c.text == nullptr) << c.name;
        if (!c.text) {
            EXPECT_TRUE(messages.boxes.empty()) << c.name;
            // When allowed, the hourglass is left on, since opening the game comes next; a refusal
            // has to bring the default cursor back itself.
            EXPECT_EQ(cursors.sets, std::vector<int>{plat::crHourGlass}) << c.name;
            continue;
        }
        ASSERT_EQ(messages.boxes.size(), 1u) << c.name;
        // The expected texts are UTF-8 literals with Czech letters and must be decoded as such
        // before comparing.
        EXPECT_EQ(messages.boxes[0].text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(messages.boxes[0].caption, QString::fromUtf8(c.caption)) << c.name;
        EXPECT_EQ(messages.boxes[0].icon, plat::MessageIcon::Error) << c.name;
        EXPECT_EQ(cursors.sets, (std::vector<int>{plat::crHourGlass, plat::crDefault})) << c.name;
    }
}

TEST_F(GameWindow, StartShowsTheGameModallyUntilItEnds) {
    bool shownModally = false;
    // PuzzleStart does not return until the game ends, so the checks and the closing command are
    // queued beforehand and run from its event loop. Without the "konec" here the call would not
    // come back.
    QTimer::singleShot(0, [&] {
        ASSERT_NE(FormPuzzle, nullptr);
        shownModally = FormPuzzle->isModal() && FormPuzzle->isVisible();
        FormPuzzle->ButOnClick(Control<TMenuImage>(*FormPuzzle, "konec"));
    });
    game::PuzzleStart(host);
    EXPECT_TRUE(shownModally);
    // The global pointer is cleared when the game is over, so nobody can reach the window that has
    // gone.
    EXPECT_EQ(FormPuzzle, nullptr);
    EXPECT_EQ(TPiece::First(), nullptr);
}

// The browser has the game's pictures decoded while the pointer rests on its puzzle button: the
// game opens with them as with the files. They are taken once; a file that fails gives none,
// and the game then decodes the files itself and says what failed.
TEST_F(GameWindow, SkinsDecodedAheadOpenTheSameGame) {
    game::GameAhead ahead;
    ahead.Start(host.ProgramFolder());
    // Asked for straight after the start, with no wait in the test: what is handed over must
    // already be complete.
    game::GameReady ready = ahead.Take();
    ASSERT_TRUE(ready.skins);
    // The first Take moved the skins out, so a second one finds none.
    EXPECT_FALSE(ahead.Take().skins);
    // Takes samples of what the skins paint: a strip at the top left of the layout and the five
    // menu images. Two windows with the same samples were dressed alike.
    const auto looks = [](TFormPuzzle& form) {
        std::vector<QImage> parts{form.grab(QRect(form.OffsetX(), form.OffsetY(), 150, 12)).toImage()};
        for (const char* name : {"novy", "zamichej", "ukaz", "konec", "volby"})
            parts.push_back(Control<TMenuImage>(form, name)->grab().toImage());
        return parts;
    };
    // One board at a time: each game goes before the next opens.
    const auto decodedHere = looks(*Open());
    // The window is a temporary here too, so it and its pieces are gone at the end of the
    // statement.
    EXPECT_EQ(looks(*std::make_unique<TFormPuzzle>(host, nullptr, false, std::move(ready))), decodedHere);

    QFile::remove(folder.File("data/np800.jpm"));
    ahead.Start(host.ProgramFolder());
    // Nothing was decoded ahead because a file is missing, so the start tries the files itself and
    // throws as it would without any preparation.
    EXPECT_THROW(game::PuzzleStart(host, ahead.Take()), plat::Error);
    EXPECT_EQ(FormPuzzle, nullptr);
}

// While the pointer rests on the puzzle button the board the player's choice cuts is given its
// room: the game then builds it in memory taken before, whatever the choice; a choice changed
// since is made room for when the game opens.
TEST_F(GameWindow, TheBoardMadeReadyAheadIsBuiltInTheRoomMadeForIt) {
    const plat::Bitmap picture = plat::LoadPictureFile(folder.File("Blondyny/Blondyna01.jpm"));
    // Hands out the bitmap already decoded, so preparation and game work from the same picture and
    // its size.
    host.pictureAt = [&](const QString&) { return game::PictureSource{picture, {}}; };
    struct Case {
        game::PuzzleChoice ahead, played;
        // Whether the room made ahead is enough for the board played.
        bool ready;
    };
    const Case cases[] = {
        {{8, 1, false}, {8, 1, false}, true},
        {{30, 0, true}, {30, 0, true}, true},
        {{8, 1, false}, {30, 1, false}, false},  // 900 pieces want more than 48 were given
    };
    for (const Case& c : cases) {
        game::GameAhead ahead;
        ahead.Start(host.ProgramFolder(), picture, c.ahead);
        game::GameReady ready = ahead.Take();
        ASSERT_TRUE(ready.storage);
        // Noted before the storage is moved into the window. The same number afterwards means the
        // board fitted into the blocks taken ahead; a higher one means more had to be added.
        const size_t blocks = ready.storage->Arena().Blocks();
        // The choice must be in the host before the window opens, because the constructor cuts the
        // board by it.
        host.ChoosePuzzle(c.played);
        auto form = std::make_unique<TFormPuzzle>(host, nullptr, false, std::move(ready));
        ASSERT_NE(form->Board(), nullptr);
        // The expected grid comes from the same rule the game uses, so a board cut to the prepared
        // choice instead of the played one fails here.
        const game::Grid grid = game::ChosenGrid(c.played, picture.Width(), picture.Height());
        EXPECT_EQ(form->Board()->Columns() * form->Board()->Rows(), grid.columns * grid.rows);
        if (c.ready)
            EXPECT_EQ(form->Storage().Arena().Blocks(), blocks) << c.played.gridSize;
        else
            EXPECT_GT(form->Storage().Arena().Blocks(), blocks) << c.played.gridSize;
    }
}

TEST_F(GameWindow, StartWithABrokenSkinThrowsAndRestoresTheCursor) {
    QFile::remove(folder.File("data/np800.jpm"));
    EXPECT_THROW(game::PuzzleStart(host), plat::Error);
    EXPECT_EQ(FormPuzzle, nullptr);
    // The exception leaves PuzzleStart, and the cursor must be restored on that way out too.
    EXPECT_EQ(cursors.current, plat::crDefault);
}

// A right-click as the window system delivers it: the press, the context menu event for the
// widget under the pointer (going up to its parents while ignored), the release.
void RightClick(QWidget* w, QPoint at) {
    // The three events are sent one by one to the given widget, so the order is fixed and the menu
    // event falls between press and release.
    QTest::mousePress(w, Qt::RightButton, {}, at);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &menu);
    QTest::mouseRelease(w, Qt::RightButton, {}, at);
}

// The choice of puzzle opens where the game's own presses do nothing: a right-click left of the
// board (on the backdrop or a lit menu image), or the menu key; never on the board, during the
// preview (whose ending press does nothing more) or a drag.
TEST_F(GameWindow, ARightClickLeftOfTheBoardOrTheMenuKeyOpensTheChoice) {
    auto form = Open();
    form->show();
    std::vector<QPoint> asked;
    // Stands in for the choice dialog: notes where it was asked for and gives no pick, so the
    // board stays as it is.
    form->AskChoice = [&](QPoint at) -> std::optional<game::PuzzleChoice> {
        asked.push_back(at);
        return std::nullopt;
    };
    TPracObr* surface = Control<TPracObr>(*form, "PracObr");
    RightClick(surface, QPoint(95, 235));
    ASSERT_EQ(asked.size(), 1u);
    // The point handed on is in screen coordinates, where a popup has to be placed.
    EXPECT_EQ(asked[0], surface->mapToGlobal(QPoint(95, 235)));
    // The board's first column already belongs to the board, so this is the nearest point at which
    // the choice stays shut.
    RightClick(surface, QPoint(TFormPuzzle::BoardLeft, 235));
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(95, 235));
    EXPECT_EQ(asked.size(), 1u) << "on the board, or with the left button";
    const QPoint lit = MenuPoint(*form, Control<TMenuImage>(*form, "konec"));
    // The image has to be lit first, as a hidden one could not be under the pointer.
    form->PracObrOnMove(lit.x(), lit.y());
    ASSERT_FALSE(Control<TMenuImage>(*form, "konec")->isHidden());
    RightClick(Control<TMenuImage>(*form, "konec"), QPoint(20, 20));
    EXPECT_EQ(asked.size(), 2u) << "on a lit menu image";
    // The right-click over "konec" asks for the choice and must not carry out the item's command
    // as well.
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form.get(), Qt::Key_Menu);
    QTest::keyClick(form.get(), Qt::Key_F10, Qt::ShiftModifier);
    // The menu key and Shift+F10 count one each, from two to four.
    EXPECT_EQ(asked.size(), 4u);

    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    form->ButOnClick(Control<TMenuImage>(*form, "ukaz"));
    QTest::keyClick(form.get(), Qt::Key_Menu);
    // The key is ignored without ending the preview, unlike a press.
    ASSERT_TRUE(form->PreviewRuns());
    RightClick(surface, QPoint(95, 235));  // ends the preview, and no more
    EXPECT_FALSE(form->PreviewRuns());
    EXPECT_EQ(asked.size(), 4u) << "during the preview";
    RightClick(surface, QPoint(95, 235));
    // With the preview over, the same right-click asks again, so the one before was used up by
    // ending it.
    EXPECT_EQ(asked.size(), 5u);

    const QPoint grip = Centre(TPiece::Last());
    form->PracObrOnMouseDown(Qt::LeftButton, grip.x(), grip.y());
    ASSERT_NE(form->Board()->Dragged(), nullptr);
    QTest::keyClick(form.get(), Qt::Key_Menu);
    EXPECT_EQ(asked.size(), 5u) << "during a drag";
    // Ends the drag before the window is destroyed.
    form->PracObrOnMouseUp(Qt::LeftButton, grip.x(), grip.y());
}

// A pick rebuilds the board at once with the same picture, assembled, the clock reset, as a
// new game does; the choice then holds for every new game and the next window.
TEST_F(GameWindow, AChoiceRebuildsTheBoardAndHoldsForEveryNewGame) {
    auto form = Open();  // a 400 x 300 picture
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    form->OnTimer();
    form->AskChoice = [](QPoint) { return game::PuzzleChoice{30, 0, true}; };
    cursors.sets.clear();
    sounds.events.clear();
    // The position is of no interest here, since the function set above ignores it.
    form->OpenChoice({});
    EXPECT_EQ(host.ChosenPuzzle(), (game::PuzzleChoice{30, 0, true}));
    EXPECT_EQ(form->Columns(), 30);
    // 30 * 300 / 400 = 22.5, cut down to 22 rows.
    EXPECT_EQ(form->Rows(), 22);
    ASSERT_NE(form->Board(), nullptr);
    EXPECT_TRUE(form->Board()->JoiningPieces());
    // The number of points on the outline tells which style was cut, which the grid alone would
    // not show.
    EXPECT_EQ(TPiece::First()->PointCount(), 126) << "style 0";
    // 30 columns by 22 rows.
    EXPECT_EQ(form->Board()->Pieces().size(), 660u);
    EXPECT_TRUE(TPiece::AllFixed());
    EXPECT_EQ(Control<QLabel>(*form, "cas")->text(), "00:00:00");
    EXPECT_FALSE(Timer("Timer1").IsActive());
    EXPECT_TRUE(form->Timing().PreviewDisabled);
    // The default cursor at the end, not the hand: no menu image is involved in this command.
    EXPECT_EQ(cursors.sets, (std::vector<int>{plat::crHourGlass, plat::crDefault}));
    EXPECT_TRUE(sounds.events.empty());
    // On screen: every piece at home, as a new game shows its board.
    const QImage shown = Control<TPracObr>(*form, "PracObr")->Picture().Image();
    // Board() gives a const pointer, hence the cast. Drawing the solution over the board must
    // change nothing; a difference would mean that the rebuild left something undrawn.
    const_cast<TPuzzle*>(form->Board())->ShowSolution();
    EXPECT_EQ(Control<TPracObr>(*form, "PracObr")->Picture().Image(), shown);

    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    // A rebuild here would throw away the game in progress, so an unchanged choice must be
    // recognised before anything is touched.
    form->OpenChoice({});  // the same choice again: nothing to rebuild, the game goes on
    EXPECT_FALSE(TPiece::AllFixed());
    EXPECT_TRUE(Timer("Timer1").IsActive());

    form->ButOnClick(Control<TMenuImage>(*form, "novy"));  // a 240 x 240 picture
    EXPECT_EQ(form->Columns(), 30);
    // The square picture gives as many rows as columns, so the choice sets the columns and the
    // picture's shape the rows.
    EXPECT_EQ(form->Rows(), 30);
    EXPECT_TRUE(form->Board()->JoiningPieces());
    // The old window goes first, as the piece list serves one board at a time. The choice survives
    // it because the host keeps it.
    form.reset();
    auto next = Open();
    EXPECT_EQ(next->Columns(), 30);
    EXPECT_EQ(TPiece::First()->PointCount(), 126);
    EXPECT_TRUE(next->Board()->JoiningPieces());
}

// Escape does what "Konec" does, but first ends a preview, as a press on the board does; a held
// piece is let go of first.
TEST_F(GameWindow, EscapeEndsThePreviewThenTheGame) {
    auto form = Open();
    form->show();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    form->ButOnClick(Control<TMenuImage>(*form, "ukaz"));
    // From here on the list holds what the three Escapes and the one drag cause.
    sounds.events.clear();
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->PreviewRuns());
    EXPECT_TRUE(form->isVisible());
    const QPoint grip = Centre(TPiece::Last());
    form->PracObrOnMouseDown(Qt::LeftButton, grip.x(), grip.y());
    // While a piece is held, Escape must not take the board away from under the drag.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible()) << "while a piece is held";
    form->PracObrOnMouseUp(Qt::LeftButton, grip.x(), grip.y());
    // No preview and no held piece any more, so this one ends the game.
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->Board(), nullptr);
    // One DROP for the one PICK, though both Escape and the release came after it. There is no
    // CLICK either: ending by Escape does not sound like the menu item.
    EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"PICK", "DROP"}));
}

// A window that takes the pointer over the game (F1's promotional screen) while a piece is held
// gets its release: the piece is let go of where it lies, as that release would, and does not
// follow the pointer once the window has gone.
TEST_F(GameWindow, AWindowOpenedOverAHeldPieceLetsGoOfIt) {
    auto form = Open();
    form->show();
    form->ButOnClick(Control<TMenuImage>(*form, "zamichej"));
    TPiece* piece = TPiece::Last();
    const QPoint grip = Centre(piece);
    form->PracObrOnMouseDown(Qt::LeftButton, grip.x(), grip.y());
    // A short way off the grip, so the piece is really under way when the other window opens.
    form->PracObrOnMove(grip.x() + 7, grip.y() + 5);
    sounds.events.clear();
    {
        // In a block of its own, so the dialog is gone before the last move is tried.
        QDialog promotional;
        promotional.setWindowModality(Qt::ApplicationModal);
        // show() returns at once even for a modal window, which lets the checks run while it is
        // up.
        promotional.show();
        EXPECT_EQ(form->Board()->Dragged(), nullptr);
        EXPECT_FALSE(confinement.clip);
        EXPECT_EQ(cursors.current, plat::crDefault);
    }
    // The button was never released through the handler, yet the drop sounds once, as for an
    // ordinary release.
    EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"DROP"}));
    const QPoint at{piece->X(), piece->Y()};
    // Far enough to shift a piece still held; its place must stay as noted.
    form->PracObrOnMove(grip.x() + 60, grip.y() + 40);
    EXPECT_EQ((QPoint{piece->X(), piece->Y()}), at);
}

}  // namespace
