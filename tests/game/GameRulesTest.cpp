// The game's pure rules: clock, preview flags and intervals, layout geometry, grid, start checks.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "FakeSystem.h"
#include "PlatformFakes.h"
#include "game_core/GameClock.h"
#include "game_core/GameGeometry.h"
#include "game_core/PuzzleChoice.h"
#include "game_core/RandomPick.h"
#include "game_core/StartCheck.h"
#include "platform_core/Geometry.h"

using namespace game;
using plat::HoverHit;

namespace {

// One tick is one counted second, as 60 ticks read 00:01:00. The clock comes back by value, so
// each caller goes on from its own state.
GameTiming TickedFromDeal(int ticks) {
    GameTiming t;
    t.Start();
    for (int i = 0; i < ticks; ++i) t.Tick();
    return t;
}

TEST(GameClock, CountsAndCarries) {
    // The rows sit on both sides of each carry: 59 to 60 carries into minutes, 3599 to 3600
    // through minutes into hours. The last row, 359999 ticks, is the largest time the label can
    // show.
    struct Case {
        int ticks;
        const char* label;
    } cases[] = {
        {1, "00:00:01"}, {59, "00:00:59"}, {60, "00:01:00"},
        {3599, "00:59:59"}, {3600, "01:00:00"}, {100 * 3600 - 1, "99:59:59"},
    };
    for (const Case& c : cases) {
        const GameTiming t = TickedFromDeal(c.ticks);
        EXPECT_EQ(t.Label, c.label) << c.ticks;
        EXPECT_TRUE(t.ClockEnabled) << c.ticks;
    }
}

// Tick 360000 carries all the way to 100 hours. The counters keep that value, while the label
// gives way to a word and the clock stops itself.
TEST(GameClock, GivesUpAfterTheLargestTime) {
    GameTiming t = TickedFromDeal(100 * 3600 - 1);
    t.Tick();
    EXPECT_EQ(t.Label, " AMEN ");
    EXPECT_FALSE(t.ClockEnabled);
    EXPECT_EQ(t.Counters.Hours, 100);
    EXPECT_EQ(t.Counters.Minutes, 0);
    EXPECT_EQ(t.Counters.Seconds, 0);
}

// Start clears the counters but must leave the label alone, so the winner's time stays readable
// after the next deal. Here 754 ticks give 00:12:34, and the first tick after the new deal shows
// 00:00:01, not 00:12:35.
TEST(GameClock, WonTimeStaysUntilTheFirstTickAfterANewDeal) {
    GameTiming t = TickedFromDeal(12 * 60 + 34);
    t.Stop();
    EXPECT_EQ(t.Label, "00:12:34");
    EXPECT_FALSE(t.ClockEnabled);
    t.Start();
    EXPECT_EQ(t.Label, "00:12:34");
    EXPECT_TRUE(t.ClockEnabled);
    t.Tick();
    EXPECT_EQ(t.Label, "00:00:01");
}

TEST(GameClock, NewGameResetsFromEveryState) {
    GameTiming running = TickedFromDeal(5);
    // One tick past the largest time, so this clock has already stopped itself before the reset.
    GameTiming givenUp = TickedFromDeal(100 * 3600);
    GameTiming won = TickedFromDeal(7);
    won.Stop();
    // The loop goes over pointers so that the resets act on the three clocks themselves; the
    // elements of a braced list are const.
    for (GameTiming* t : {&running, &givenUp, &won}) {
        t->ResetForNewGame();
        t->ShowNewGame();
        EXPECT_EQ(t->Label, "00:00:00");
        EXPECT_FALSE(t->ClockEnabled);
        EXPECT_TRUE(t->PreviewDisabled);
        EXPECT_EQ(t->Counters.Hours + t->Counters.Minutes + t->Counters.Seconds, 0);
    }
}

// PreviewDisabled, the clock timer and the preview timer through the game's transitions.
TEST(GameTiming, PreviewFlagsAndIntervalsThroughEveryTransition) {
    using Step = std::function<void(GameTiming&)>;
    // A deal is Start followed by Dealt. The clock tests above call Start alone, but the preview
    // flag expected here is that of the pair.
    const Step deal = [](GameTiming& t) { t.Start(); t.Dealt(); };
    const Step preview = [](GameTiming& t) { t.BeginPreview(); };
    const Step previewEnds = [](GameTiming& t) { t.EndPreview(); };
    const Step win = [](GameTiming& t) { t.Stop(); };
    const Step newGame = [](GameTiming& t) { t.ResetForNewGame(); t.ShowNewGame(); };
    // The rows are one continuous run on a single object, so each expectation depends on the rows
    // before it; moving or inserting a row changes what the later ones start from. The interval is
    // 100 just while a preview runs and 1000 otherwise, and a preview leaves the clock as it found
    // it, running or stopped.
    struct Expect {
        const char* state;
        Step step;
        bool previewDisabled, clockEnabled, previewRunning;
        int interval;
    } steps[] = {
        {"deal from assembled", deal, false, true, false, 1000},
        {"preview", preview, true, true, true, 100},
        {"preview ends", previewEnds, false, true, false, 1000},
        {"deal again while playing", deal, false, true, false, 1000},
        {"win", win, true, false, false, 1000},
        {"deal after a win", deal, false, true, false, 1000},
        {"new game while playing", newGame, true, false, false, 1000},
        {"preview with the clock stopped", preview, true, false, true, 100},
        {"press ends it", previewEnds, false, false, false, 1000},
        {"win then new game", win, true, false, false, 1000},
        {"new game from won", newGame, true, false, false, 1000},
    };
    // A fresh object must already be in the state of a new game: preview disabled, clock stopped,
    // label at zero.
    GameTiming t;
    EXPECT_TRUE(t.PreviewDisabled);
    EXPECT_FALSE(t.ClockEnabled);
    EXPECT_EQ(t.Label, "00:00:00");
    for (const Expect& e : steps) {
        e.step(t);
        EXPECT_EQ(t.PreviewDisabled, e.previewDisabled) << e.state;
        EXPECT_EQ(t.ClockEnabled, e.clockEnabled) << e.state;
        EXPECT_EQ(t.PreviewRunning, e.previewRunning) << e.state;
        EXPECT_EQ(t.ClockInterval, e.interval) << e.state;
    }
}

TEST(GameGeometry, LayoutCentredOnTheScreen) {
    // The offset is half of what the screen has beyond 800 x 600: (1024 - 800) / 2 = 112 and (768
    // - 600) / 2 = 84. An odd pixel is dropped, so 801 x 601 still gives 0, 0.
    struct Case {
        int w, h, x, y;
    } cases[] = {{1024, 768, 112, 84}, {800, 600, 0, 0}, {1920, 1080, 560, 240}, {801, 601, 0, 0}};
    for (const Case& c : cases) {
        const LayoutOffset o = CentreLayout(c.w, c.h);
        EXPECT_EQ(o.x, c.x) << c.w;
        EXPECT_EQ(o.y, c.y) << c.h;
    }
}

// The edges themselves do not count: a hit needs L < x < L + w and T < y < T + h. With these
// numbers that is x from 38 to 156 and y from 346 to 384, one column and one row fewer than the
// box's size.
TEST(GameGeometry, HoverEdgesAreStrict) {
    const int L = 37, T = 345, w = 120, h = 40;
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {
        {L, T + 10, false},     {L + 1, T + 10, true},      {L + w - 1, T + 10, true},
        {L + w, T + 10, false}, {L + 10, T, false},         {L + 10, T + 1, true},
        {L + 10, T + h - 1, true}, {L + 10, T + h, false},  {L + 1, T + 1, true},
    };
    for (const Case& c : cases) EXPECT_EQ(HoverHit(L, T, w, h, c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(GameGeometry, GridFromPictureProportions) {
    // The longer side gets the full size and the other its truncated share: 1000 x 999 gives 8 *
    // 999 / 1000 = 7.99, so 7 rows. For 1000 x 100 the share is 0.8, which would truncate to no
    // rows and is raised to 1.
    struct Case {
        int w, h, columns, rows;
    } cases[] = {
        {1024, 768, 8, 6}, {768, 1024, 6, 8}, {800, 800, 8, 8}, {1000, 999, 8, 7},
        {999, 1000, 7, 8},
        // More than eight times longer than wide would give no piece across: one is kept.
        {1000, 100, 8, 1}, {100, 1000, 1, 8}, {9000, 1, 8, 1}, {1, 30000, 1, 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PuzzleGrid(c.w, c.h, 8), (Grid{c.columns, c.rows})) << c.w << "x" << c.h;
    }
    // The limit of 30 applies to each side after the proportion is taken: 40 x 30 becomes 30 x 30.
    // Limiting the size first would give 30 x 22.
    EXPECT_EQ(PuzzleGrid(1024, 768, 40), (Grid{30, 30}));
}

// Every size offered, on pictures of each proportion: the size along the longer side, the
// other side in proportion (truncated, never below 1), up to 30 x 30.
TEST(PuzzleChoice, GridForEveryChoiceAndProportion) {
    // The expected grids are matched to the sizes by index, so a size added or removed must stop
    // the build until the table below follows.
    static_assert(std::size(kGridSizes) == 9);
    // For 1024 x 768 at 30 the rows are 30 * 768 / 1024 = 22.5, cut to 22. For 200 x 3000 the
    // columns stay at 1 up to size 25 (1.67) and reach 2 only at 30.
    struct Case {
        int w, h;
        Grid grids[9];  // for 4, 6, 8, 10, 12, 16, 20, 25, 30
    } cases[] = {
        {1024, 768, {{4, 3}, {6, 4}, {8, 6}, {10, 7}, {12, 9}, {16, 12}, {20, 15}, {25, 18}, {30, 22}}},
        {768, 1024, {{3, 4}, {4, 6}, {6, 8}, {7, 10}, {9, 12}, {12, 16}, {15, 20}, {18, 25}, {22, 30}}},
        {800, 800, {{4, 4}, {6, 6}, {8, 8}, {10, 10}, {12, 12}, {16, 16}, {20, 20}, {25, 25}, {30, 30}}},
        {1000, 999, {{4, 3}, {6, 5}, {8, 7}, {10, 9}, {12, 11}, {16, 15}, {20, 19}, {25, 24}, {30, 29}}},
        {1600, 400, {{4, 1}, {6, 1}, {8, 2}, {10, 2}, {12, 3}, {16, 4}, {20, 5}, {25, 6}, {30, 7}}},
        {200, 3000, {{1, 4}, {1, 6}, {1, 8}, {1, 10}, {1, 12}, {1, 16}, {1, 20}, {1, 25}, {2, 30}}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < std::size(kGridSizes); ++i) {
            const PuzzleChoice choice{kGridSizes[i], 1, false};
            EXPECT_EQ(ChosenGrid(choice, c.w, c.h), c.grids[i]) << c.w << "x" << c.h << " at " << kGridSizes[i];
        }
    }
    EXPECT_EQ(PuzzleChoice{}, (PuzzleChoice{8, 1, false})) << "opened without a choice: the browser's settings";
}

TEST(PuzzleChoice, MenuNamesWhatEachEntryGivesThisPicture) {
    const ChoiceMenu menu = MakeChoiceMenu(PuzzleChoice{}, 1024, 768);
    EXPECT_EQ(menu.piecesTitle, "Počet dílků");
    EXPECT_EQ(menu.styleTitle, "Tvar dílků");
    // An assertion that ends the test, since the lines below index into the list and would read
    // past its end if it were shorter.
    ASSERT_EQ(menu.pieces.size(), 9u);
    EXPECT_EQ(menu.pieces[0].text, "12 dílků (4 × 3)");
    EXPECT_EQ(menu.pieces[2].text, "48 dílků (8 × 6)");
    EXPECT_EQ(menu.pieces[8].text, "660 dílků (30 × 22)");
    EXPECT_EQ(MakeChoiceMenu(PuzzleChoice{}, 800, 800).pieces[8].text, "900 dílků (30 × 30)");
    // At size 4 the rows would be 4 * 200 / 1600 = 0.5, raised to 1; the text must count the four
    // pieces really given.
    EXPECT_EQ(MakeChoiceMenu(PuzzleChoice{}, 1600, 200).pieces[0].text, "4 dílky (4 × 1)");
    // The default size 8 is the third one offered, hence index 2 and no other.
    for (size_t i = 0; i < menu.pieces.size(); ++i) EXPECT_EQ(menu.pieces[i].checked, i == 2) << i;
    ASSERT_EQ(menu.styles.size(), 3u);
    // The entries do not follow the style numbers: the first stands for style 1, the second for 0
    // and the third for 2, as the checks here and below show. A style number must not be used as
    // an index into this list.
    EXPECT_EQ(menu.styles[0].text, "Klasické");
    EXPECT_EQ(menu.styles[1].text, "Vlnité");
    EXPECT_EQ(menu.styles[2].text, "Rovné");
    EXPECT_TRUE(menu.styles[0].checked);
    EXPECT_FALSE(menu.styles[1].checked || menu.styles[2].checked);
    EXPECT_EQ(menu.join.text, "Spojovat dílky");
    EXPECT_FALSE(menu.join.checked);

    // Each entry changes its own part of the choice and keeps the rest.
    const PuzzleChoice current{16, 0, true};
    // Size 16 is at index 5. Each entry carries a complete choice, so picking one can replace the
    // current choice whole.
    const ChoiceMenu chosen = MakeChoiceMenu(current, 1024, 768);
    EXPECT_EQ(chosen.pieces[8].picks, (PuzzleChoice{30, 0, true}));
    EXPECT_TRUE(chosen.pieces[5].checked);
    EXPECT_EQ(chosen.styles[2].picks, (PuzzleChoice{16, 2, true}));
    EXPECT_TRUE(chosen.styles[1].checked);
    EXPECT_TRUE(chosen.join.checked);
    // The join entry is a toggle: it carries the opposite of the current value, here false because
    // joining is on.
    EXPECT_EQ(chosen.join.picks, (PuzzleChoice{16, 0, false}));
}

TEST(PuzzleChoice, CzechPieceCounts) {
    // One piece, two to four pieces and five or more take different word forms. The whole number
    // decides, not its last digit: 22 takes the form of 5, not that of 2.
    struct Case {
        int count;
        const char* text;
    } cases[] = {{1, "1 dílek"}, {2, "2 dílky"}, {4, "4 dílky"}, {5, "5 dílků"}, {22, "22 dílků"}, {900, "900 dílků"}};
    for (const Case& c : cases) EXPECT_EQ(PieceCountText(c.count), c.text);
}

TEST(PuzzleStartCheck, Decisions) {
    // Width is judged first and for both families, so a narrow NT screen is refused too. NT then
    // passes even with 0 percent. For the other family 30 percent is the lowest accepted, a
    // missing function refuses the start, and a library that does not load lets it go on.
    struct Case {
        const char* name;
        int screenWidth;
        plat::PlatformFamily family;
        bool loads, hasFunction;
        int percent;
        StartRefusal expected;
    } cases[] = {
        {"wide NT", 1024, plat::PlatformFamily::NT, true, true, 0, StartRefusal::None},
        {"narrow", 640, plat::PlatformFamily::NT, true, true, 50, StartRefusal::ScreenTooNarrow},
        {"exactly 800", 800, plat::PlatformFamily::Windows, true, true, 50, StartRefusal::None},
        {"799", 799, plat::PlatformFamily::Windows, true, true, 50, StartRefusal::ScreenTooNarrow},
        {"30 %", 1024, plat::PlatformFamily::Windows, true, true, 30, StartRefusal::None},
        {"29 %", 1024, plat::PlatformFamily::Windows, true, true, 29, StartRefusal::LowResources},
        {"no function", 1024, plat::PlatformFamily::Windows, true, false, 0,
         StartRefusal::MeterFunctionMissing},
        {"no library", 1024, plat::PlatformFamily::Windows, false, true, 0, StartRefusal::None},
    };
    for (const Case& c : cases) {
        // A new fake for each row, so that the recorded folder, unloads and arguments belong to
        // that row alone.
        FakeSystem system;
        system.family = c.family;
        system.libraryLoads = c.loads;
        system.hasFunction = c.hasFunction;
        system.percent = c.percent;
        EXPECT_EQ(CheckPuzzleStart(c.screenWidth, "/opt/p/", system), c.expected) << c.name;
        // The library is looked for only when the width has passed and the family is not NT. In
        // the other rows the recorded folder must stay empty, which shows that nothing was asked.
        const bool examined = c.family == plat::PlatformFamily::Windows && c.screenWidth >= 800;
        EXPECT_EQ(system.folderAsked, examined ? "/opt/p/data" : "") << c.name;
        // A library that loaded is unloaded exactly once, also when its function is missing and
        // the start is refused.
        if (examined && c.loads) {
            EXPECT_EQ(system.unloads, 1) << c.name;
        }
        if (examined && c.loads && c.hasFunction) {
            EXPECT_EQ(system.arguments, std::vector<int>{1}) << c.name;
        }
    }
}

TEST(RandomPicture, FirstAlbumInFiftyOneDrawsOfAHundred) {
    // The draw is taken modulo 100, and remainders 0 to 50, which are 51 values, give node 1. So
    // 150 leaves 50 and gives 1, while 151 leaves 51 and gives 2.
    struct Case {
        uint32_t draw;
        int node;
    } cases[] = {{0, 1}, {50, 1}, {51, 2}, {99, 2}, {100, 1}, {150, 1}, {151, 2}};
    for (const Case& c : cases) {
        ScopedRandomSource scripted{Scripted({c.draw})};
        EXPECT_EQ(RandomAlbumNode(), c.node) << c.draw;
    }
    ScopedRandomSource scripted{Scripted({23})};
    // Clears the draws counted in the loop above, so the counts below are those of the picture
    // index alone.
    plat::ResetRandomDrawCount();
    // An empty album must be answered before the remainder is taken, as a remainder by zero is
    // undefined. The scripted 23 is thus still there for the next call, where 23 % 9 gives 5.
    EXPECT_EQ(RandomPictureIndex(0), 0);
    EXPECT_EQ(plat::RandomDrawCount(), 0u) << "an empty album takes no draw";
    EXPECT_EQ(RandomPictureIndex(9), 23 % 9);
    EXPECT_EQ(plat::RandomDrawCount(), 1u);
}

// As the real system reports NT, the start check there can refuse only for the screen's width, by
// the rules tested above.
TEST(PuzzleStartCheck, DesktopReportsTheNtFamilyAndLoadsNoMeter) {
    EXPECT_EQ(plat::SystemInfo::Get().Family(), plat::PlatformFamily::NT);
    EXPECT_EQ(plat::SystemInfo::Get().LoadLibrary("/nowhere/data", "rsrc32.dll"), nullptr);
}

}  // namespace
