#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

#include "Fakes.h"
#include "platform_core/Errors.h"
#include "puzzle/Outlines.h"
#include "puzzle/BoardStorage.h"
#include "puzzle/Puzzle.h"

using namespace puzzle;

using plat::Bitmap;
using plat::Rect;

namespace {

constexpr int kLeft = 190, kTop = 13, kWidth = 590, kHeight = 577;

int CountPieces() {
    int n = 0;
    for (TPiece* p = TPiece::First(); p; p = p->Next()) ++n;
    return n;
}

// A pixel of p's mask, in board coordinates, where p is the piece PieceAt finds.
bool FindGrip(TPiece* p, int* bx, int* by) {
    for (int y = 0; y < p->Height(); ++y)
        for (int x = 0; x < p->Width(); ++x)
            if (p->Mask().Pixel(x, y) == plat::kBlack && TPiece::PieceAt(p->X() + x, p->Y() + y) == p) {
                *bx = p->X() + x;
                *by = p->Y() + y;
                return true;
            }
    return false;
}

// The board area of the board image: what the user sees of the board.
QImage OnScreen(FakeBoardImage& image) { return image.picture.Image().copy(kLeft, kTop, kWidth, kHeight); }

class Board : public EngineTest {
protected:
    std::unique_ptr<TPuzzle> Build(const Bitmap& picture, int style, int columns, int rows) {
        return std::make_unique<TPuzzle>(storage, kLeft, kTop, kWidth, kHeight, image, picture, style, columns, rows);
    }
    // Deals, then drags every piece back until the game is won: each time the bottom-most loose
    // piece that shows somewhere (so pieces below others are raised on pick), dropped within
    // snapping distance of home. OnStop must come once, on the last drop.
    void PlayToTheEnd(TPuzzle& board) {
        int stops = 0;
        board.OnStop = [&](TPuzzle& b) {
            EXPECT_EQ(&b, &board);
            ++stops;
        };
        board.Deal();
        int drops = 0;
        while (!TPiece::AllFixed()) {
            ASSERT_EQ(stops, 0);
            TPiece* p = TPiece::First();
            int bx, by;
            while (p && !(p->Loose() && FindGrip(p, &bx, &by))) p = p->Next();
            ASSERT_NE(p, nullptr) << "loose pieces left, none of them can be picked up";
            DragHome(board, p, drops % 9 - 4, (drops * 5) % 9 - 4);
            ASSERT_FALSE(p->Loose()) << "drop " << drops;
            ++drops;
        }
        EXPECT_EQ(drops, board.Columns() * board.Rows());
        EXPECT_EQ(stops, 1);
    }
    // The won board on screen is the finished picture and nothing else: every piece at home
    // on the bare board, as ShowSolution composes it afresh, and the picture inside its frame.
    void ExpectWon(TPuzzle& board) {
        const QImage won = OnScreen(image);
        board.ShowSolution();
        EXPECT_EQ(won, OnScreen(image)) << "fragments left on the board";
        ExpectPictureAssembled(board);
    }
    // Presses on p, moves it so that it lies (dx, dy) off home, releases.
    void DragHome(TPuzzle& board, TPiece* p, int dx, int dy) {
        int bx, by;
        ASSERT_TRUE(FindGrip(p, &bx, &by));
        board.MouseDown(kLeft + bx, kTop + by);
        ASSERT_EQ(board.Dragged(), p);
        board.MouseMove(kLeft + bx + p->HomeX() + dx - p->X(), kTop + by + p->HomeY() + dy - p->Y());
        board.MouseUp(0, 0);
    }
    // Board-image pixels inside the picture frame against the scaled picture, and the
    // outlines' last column and row, just beyond the frame (where that is on the board),
    // against its nearest pixels.
    void ExpectPictureAssembled(const TPuzzle& board) {
        const Rect f = board.PictureFrame();
        const Bitmap& picture = board.Picture();
        if (picture.IsEmpty()) return;  // a zero side: no pixel to show
        for (int y = f.top; y <= std::min(f.bottom, kHeight - 1); ++y)
            for (int x = f.left; x <= std::min(f.right, kWidth - 1); ++x) {
                const int px = std::min(x - f.left, picture.Width() - 1);
                const int py = std::min(y - f.top, picture.Height() - 1);
                ASSERT_EQ(image.picture.Pixel(kLeft + x, kTop + y), picture.Pixel(px, py))
                    << "board pixel " << x << "," << y << " of frame " << f.left << "," << f.top << " - " << f.right
                    << "," << f.bottom;
            }
    }
};

}  // namespace

TEST(BoardScaling, FitsTheBoardWithoutEnlarging) {
    struct Case {
        int w, h;
        ScaledSize expected;
    } cases[] = {
        {1024, 768, {590, 442}}, {800, 600, {590, 442}}, {640, 480, {590, 442}},
        {768, 1024, {432, 577}}, {300, 1000, {173, 577}},
        {1200, 1200, {576, 577}},  // single-precision ratio, then truncation
        {591, 100, {590, 99}},     {400, 300, {400, 300}}, {590, 577, {590, 577}},
    };
    for (const Case& c : cases) EXPECT_EQ(ScalePictureToBoard(c.w, c.h, 590, 577), c.expected) << c.w << "x" << c.h;
}

TEST_F(Board, ConstructionScalesCentresAndCutsColumnMajor) {
    const Bitmap before = image.picture;
    auto board = Build(TestPicture(1024, 768), 1, 8, 6);
    EXPECT_EQ(board->Picture().Width(), 590);
    EXPECT_EQ(board->Picture().Height(), 442);
    EXPECT_EQ(board->PictureFrame(), (Rect{3, 70, 587, 508}));
    EXPECT_EQ(confinement.releases, 1);
    ASSERT_EQ(CountPieces(), 48);
    EXPECT_EQ(TPiece::First()->Next()->Points()[1], (plat::Point{0, 73}));  // column-major
    EXPECT_EQ(TPiece::Last()->Points()[59], (plat::Point{584, 438}));
    EXPECT_TRUE(TPiece::AllFixed());
    EXPECT_EQ(image.picture.Image(), before.Image());  // nothing is drawn
    // The bare board is the board area of the image as it was.
    EXPECT_EQ(board->CleanBoard().Image(), before.Image().copy(kLeft, kTop, kWidth, kHeight));

    // Before any drop, the masks at home cover every pixel of the cut rectangle.
    const Rect f = board->PictureFrame();
    for (int y = f.top; y < f.bottom; ++y)
        for (int x = f.left; x < f.right; ++x) {
            bool covered = false;
            for (TPiece* p = TPiece::First(); p && !covered; p = p->Next())
                covered = p->Mask().Pixel(x - p->HomeX(), y - p->HomeY()) == plat::kBlack;
            ASSERT_TRUE(covered) << x << "," << y;
        }

    board.reset();
    EXPECT_EQ(TPiece::First(), nullptr);
    EXPECT_EQ(TPiece::Last(), nullptr);
}

// The storage made ready before a build holds every piece's bitmaps, without wasting much.
TEST_F(Board, PreparedPieceStorageCoversTheBuild) {
    struct Case {
        int w, h, columns, rows;
    } cases[] = {{1024, 768, 8, 6}, {768, 1024, 6, 8}, {800, 800, 8, 8}, {1600, 200, 8, 1}, {1024, 768, 30, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " in " << c.columns << "x" << c.rows);
        storage.Reserve(kWidth, kHeight, c.w, c.h, c.columns, c.rows);
        auto board = Build(TestPicture(c.w, c.h), 1, c.columns, c.rows);
        size_t used = 0;
        for (const TPiece* p = TPiece::First(); p; p = p->Next())
            used += 3 * ((size_t(p->Mask().Width()) * size_t(p->Mask().Height()) + 3) / 4 * 4);
        const size_t bound = PiecePixelsBound(board->PictureSize(), c.columns, c.rows);
        EXPECT_LE(used, bound);
        EXPECT_LE(2 * bound, 5 * used);  // a single row has no knobs up or down
    }
}

// One board at a time: storage a board holds refuses a second board, and so does any other
// storage while that board's pieces are in the class-wide list; the first board is untouched.
TEST_F(Board, ASecondBoardIsRefusedWhileOneLives) {
    const Bitmap picture = TestPicture(400, 300);
    auto first = Build(picture, 1, 4, 3);
    BoardStorage other;
    for (BoardStorage* s : {&storage, &other}) {
        EXPECT_THROW(TPuzzle(*s, kLeft, kTop, kWidth, kHeight, image, picture, 1, 2, 2), std::logic_error);
        EXPECT_EQ(CountPieces(), 12);
    }
    PlayToTheEnd(*first);
    ExpectWon(*first);
    first.reset();
    TPuzzle next(other, kLeft, kTop, kWidth, kHeight, image, picture, 1, 2, 2);
    EXPECT_EQ(CountPieces(), 4);
}

// Storage made ready on another thread reaches a board only through its future: a build that
// wants it waits until the preparation has ended (here held up at its first allocation).
TEST_F(Board, StorageUnderWayIsWaitedFor) {
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    auto pending = std::make_unique<BoardStorage>();
    pending->SetAllocationFault([released] {
        released.wait();
        return false;
    });
    const Bitmap picture = TestPicture(1024, 768);
    std::future<std::unique_ptr<BoardStorage>> ready =
        std::async(std::launch::async, [s = std::move(pending), picture]() mutable {
            s->Reserve(kWidth, kHeight, picture.Width(), picture.Height(), 8, 6);
            s->PreparePicture(picture, kWidth, kHeight);  // scaling asks for memory
            return std::move(s);
        });
    std::future<int> built = std::async(std::launch::async, [&] {
        const std::unique_ptr<BoardStorage> s = ready.get();
        TPuzzle board(*s, kLeft, kTop, kWidth, kHeight, image, picture, 1, 8, 6);
        return CountPieces();
    });
    EXPECT_EQ(built.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    release.set_value();
    EXPECT_EQ(built.get(), 48);
    EXPECT_EQ(TPiece::First(), nullptr);
}

TEST_F(Board, UnknownStyleGivesNoPieces) {
    auto board = Build(TestPicture(300, 200), 3, 4, 4);
    EXPECT_EQ(TPiece::First(), nullptr);
    board->Deal();
    board->Redraw();
    board->MouseDown(kLeft + 10, kTop + 10);
    EXPECT_EQ(board->Dragged(), nullptr);
}

TEST_F(Board, EmptyPictureIsRefused) {
    EXPECT_THROW(Build(Bitmap(), 1, 8, 6), plat::ImageError);
}

// The strongest property: deal, drag every piece back to within snapping distance, and the
// board shows the picture exactly, with OnStop called once, on the last drop.
TEST_F(Board, DroppingEveryPieceHomeRestoresThePicture) {
    struct Case {
        int style, w, h, columns, rows;
    } cases[] = {{1, 1024, 768, 8, 6}, {0, 1024, 768, 8, 6}, {2, 1024, 768, 8, 6},
                 {1, 300, 1000, 5, 17}, {0, 400, 300, 13, 9}, {1, 800, 600, 30, 30},
                 // Cells that fill the scaled picture: the outlines end one pixel beyond it, on
                 // the right (432 = 6 x 72) or on both sides (400 x 300 in cells of 50).
                 {1, 768, 1024, 6, 8}, {1, 400, 300, 8, 6}, {2, 400, 300, 8, 6},
                 // The smallest and the largest grids the player may choose, in each style.
                 {0, 1024, 768, 4, 3}, {1, 1024, 768, 4, 3}, {2, 768, 1024, 3, 4},
                 {0, 800, 800, 30, 30}, {2, 1024, 768, 30, 22}};
    uint32_t seed = 11;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << " grid " << c.columns << "x" << c.rows);
        plat::SeedRandom(seed++);
        auto board = Build(TestPicture(c.w, c.h), c.style, c.columns, c.rows);
        int starts = 0;
        board->OnStart = [&](TPuzzle&) { ++starts; };
        PlayToTheEnd(*board);
        EXPECT_EQ(starts, 1);
        ExpectWon(*board);
    }
}

// A picture scaled ahead serves only the build of that very picture on a board of that size;
// any other build scales its own picture. Either way the solved board is what a build without
// preparation shows.
TEST_F(Board, APreparedPictureServesOnlyItsOwnBuild) {
    const Bitmap picture = TestPicture(1024, 768);
    const Bitmap other = TestPicture(1000, 750);
    const auto solved = [&](const Bitmap& p) {
        plat::SeedRandom(5);
        auto board = Build(p, 1, 8, 6);
        board->ShowSolution();
        return OnScreen(image);
    };
    const QImage expected = solved(picture);
    struct Case {
        const char* name;
        Bitmap prepared;
        int boardWidth, boardHeight;
    } cases[] = {{"the same picture", picture, kWidth, kHeight},
                 {"another picture", other, kWidth, kHeight},
                 {"another board size", picture, kWidth / 2, kHeight / 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storage.PreparePicture(c.prepared, c.boardWidth, c.boardHeight);
        EXPECT_EQ(solved(picture), expected);
    }
}

// A press on a piece that lies below another raises it: it is drawn on top at once, on screen
// too, and becomes the last in the drawing order.
TEST_F(Board, PickRaisesAPieceFromBelow) {
    plat::SeedRandom(3);
    auto board = Build(TestPicture(200, 100), 1, 2, 1);
    {
        ScopedRandomSource overlapping{Scripted({0, 0, 30, 0})};
        board->Deal();
    }
    TPiece* lower = TPiece::First();  // its right part lies under the other piece
    int bx, by;
    ASSERT_TRUE(FindGrip(lower, &bx, &by));
    const QImage before = OnScreen(image);
    board->MouseDown(kLeft + bx, kTop + by);
    ASSERT_EQ(board->Dragged(), lower);
    EXPECT_EQ(TPiece::Last(), lower);
    const QImage picked = OnScreen(image);
    EXPECT_NE(picked, before);
    board->Redraw();  // the whole board composed afresh in the new order
    EXPECT_EQ(picked, OnScreen(image));
}

TEST_F(Board, DealOnACompletedBoardStartsAgain) {
    plat::SeedRandom(5);
    auto board = Build(TestPicture(400, 300), 1, 3, 2);
    int starts = 0;
    board->OnStart = [&](TPuzzle&) { ++starts; };
    board->Deal();
    while (!TPiece::AllFixed()) DragHome(*board, TPiece::Last(), 0, 0);
    sounds.events.clear();
    board->Deal();
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"loop DEAL", "stop"}));
    for (TPiece* p = TPiece::First(); p; p = p->Next()) {
        EXPECT_TRUE(p->Loose());
        // The edge line: the outline's pixels are black in the image.
        const plat::Point corner = p->Points()[1];
        int minX = p->Points()[0].x, minY = p->Points()[0].y;
        for (int k = 0; k < p->PointCount(); ++k) {
            minX = std::min(minX, p->Points()[k].x);
            minY = std::min(minY, p->Points()[k].y);
        }
        EXPECT_EQ(p->Image().Pixel(corner.x - minX, corner.y - minY), plat::kBlack);
    }
}

TEST_F(Board, SolutionThenRedrawGivesTheSameScreen) {
    plat::SeedRandom(9);
    auto board = Build(TestPicture(1024, 768), 1, 8, 6);
    board->Deal();
    DragHome(*board, TPiece::Last(), 1, 1);  // one fixed, the rest loose
    const Bitmap before = image.picture;
    board->ShowSolution();
    EXPECT_NE(image.picture.Image(), before.Image());
    board->Redraw();
    EXPECT_EQ(image.picture.Image(), before.Image());
    board->ShowEmpty();
    EXPECT_EQ(image.picture.Image().copy(kLeft, kTop, kWidth, kHeight), board->CleanBoard().Image());
}

// One piece of style 2 (its mask is its whole rectangle) on a board of its own.
class SinglePiece : public Board {
protected:
    void SetUp() override {
        board = Build(TestPicture(100, 80), 2, 1, 1);
        piece = TPiece::First();
        ScopedRandomSource corner{[] { return 0u; }};
        board->Deal();  // to (0, 0)
    }
    void Drag(int fromX, int fromY, int dx, int dy) {
        board->MouseDown(fromX, fromY);
        board->MouseMove(fromX + dx, fromY + dy);
        board->MouseUp(0, 0);
    }
    std::unique_ptr<TPuzzle> board;
    TPiece* piece = nullptr;
};

TEST_F(SinglePiece, SnapsAtFourPixelsOffButNotAtFive) {
    struct Case {
        int dx, dy;
        bool snaps;
    } cases[] = {{-4, -4, true}, {3, 2, true}, {4, 4, true}, {5, 0, false}, {0, -5, false}, {-5, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
        ScopedRandomSource corner{[] { return 0u; }};
        board->Deal();
        sounds.events.clear();
        Drag(kLeft + 1, kTop + 1, piece->HomeX() + c.dx, piece->HomeY() + c.dy);
        EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"PICK", c.snaps ? "DROPFIX" : "DROP"}));
        EXPECT_EQ(piece->Loose(), !c.snaps);
        EXPECT_EQ(piece->X(), piece->HomeX() + (c.snaps ? 0 : c.dx));
        EXPECT_EQ(cursors.current, plat::crDefault);
        EXPECT_FALSE(confinement.clip.has_value());
        EXPECT_EQ(board->Dragged(), nullptr);
    }
}

TEST_F(SinglePiece, PressesOutsideTheBoardPickNothing) {
    // Move the piece flush with the board's right edge.
    Drag(kLeft + 1, kTop + 1, kWidth - piece->Width(), 0);
    ASSERT_EQ(piece->X() + piece->Width(), kWidth);
    sounds.events.clear();
    cursors.sets.clear();
    board->MouseDown(kLeft + kWidth, kTop + 5);  // bx = BoardWidth
    EXPECT_EQ(board->Dragged(), nullptr);
    EXPECT_EQ(board->LastX(), kLeft + kWidth);
    board->MouseDown(kLeft - 1, kTop + 5);  // bx = -1
    EXPECT_EQ(board->Dragged(), nullptr);
    EXPECT_EQ(board->LastX(), kLeft - 1);
    EXPECT_TRUE(sounds.events.empty());
    EXPECT_TRUE(cursors.sets.empty());
    board->MouseDown(kLeft + kWidth - 1, kTop + 5);  // bx = BoardWidth - 1
    EXPECT_EQ(board->Dragged(), piece);
    EXPECT_EQ(sounds.Names(), std::vector<std::string>{"PICK"});
    EXPECT_EQ(cursors.current, plat::crGrabHand);
}

TEST_F(SinglePiece, ConfinementKeepsTheDraggedPieceInsideTheBoard) {
    image.origin = {100, 50};
    const int gripX = 7, gripY = 9;
    board->MouseDown(kLeft + gripX, kTop + gripY);
    ASSERT_TRUE(confinement.clip.has_value());
    const Rect clip = *confinement.clip;
    EXPECT_EQ(clip, (Rect{100 + kLeft + gripX, 50 + kTop + gripY, 100 + kLeft + gripX + kWidth - piece->Width(),
                          50 + kTop + gripY + kHeight - piece->Height()}));
    // The window hands the board confined pointer positions.
    auto moveTo = [&](int screenX, int screenY) {
        const plat::Point p = confinement.Confine({screenX, screenY});
        board->MouseMove(p.x - image.origin.x, p.y - image.origin.y);
    };
    moveTo(100000, 100000);
    EXPECT_EQ(piece->X(), kWidth - piece->Width() - 1);
    EXPECT_EQ(piece->Y(), kHeight - piece->Height() - 1);
    moveTo(-100000, -100000);
    EXPECT_EQ(piece->X(), 0);
    EXPECT_EQ(piece->Y(), 0);
    // Each step puts exactly the changed rectangle on screen.
    EXPECT_EQ(image.repaints.back(), (Rect{0, 0, kWidth - 1, kHeight - 1}).Offset(kLeft, kTop));
}

// Cells of zero width or height give the generators' zero-area outlines: pieces that are
// lines, or a single pixel where both sides are zero. Each can still be seen, picked up and
// fixed, so the game can be won.
TEST_F(Board, DegeneratePiecesCanStillBePlayedToTheEnd) {
    struct Case {
        int style, w, h, columns, rows;
        ScaledSize size;
        plat::Point cut;   // the last piece's bottom-right corner
        Rect frame;
    } cases[] = {
        // Wider or taller than the board by far: a zero side once scaled.
        {1, 3000, 2, 8, 1, {590, 0}, {584, 0}, {3, 289, 587, 289}},
        {0, 2, 3000, 1, 8, {0, 577}, {0, 576}, {295, 1, 295, 577}},
        {2, 3000, 2, 8, 1, {590, 0}, {584, 0}, {3, 289, 587, 289}},
        // Smaller than the grid both ways: every piece a single pixel, all with one home.
        {1, 10, 10, 30, 30, {10, 10}, {0, 0}, {295, 289, 295, 289}},
    };
    uint32_t seed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "style " << c.style << ", " << c.w << "x" << c.h);
        plat::SeedRandom(seed++);
        EXPECT_EQ(ScalePictureToBoard(c.w, c.h, kWidth, kHeight), c.size);
        auto board = Build(TestPicture(c.w, c.h), c.style, c.columns, c.rows);
        EXPECT_EQ(board->PictureSize(), c.size);
        ASSERT_EQ(CountPieces(), c.columns * c.rows);
        EXPECT_EQ(TPiece::Last()->Points()[TPiece::Last()->PointCount() / 2], c.cut);
        EXPECT_EQ(board->PictureFrame(), c.frame);
        PlayToTheEnd(*board);
        ExpectWon(*board);
    }
}

// Memory can run out at any request of a board build: the outline buffer, a board bitmap,
// the scaled picture, a piece or its bitmaps. Each failure leaves no piece behind, and the
// next build works.
TEST_F(Board, RunningOutOfMemoryAnywhereInABuildLeavesNoPiece) {
    const Bitmap picture = TestPicture(1200, 900);  // scaled, so the scaling asks too
    int failures = 0;
    for (int failAt = 1;; ++failAt) {
        SCOPED_TRACE(::testing::Message() << "request " << failAt << " fails");
        int requests = 0;
        const AllocationFault previous = storage.SetAllocationFault([&] { return ++requests == failAt; });
        std::unique_ptr<TPuzzle> board;
        try {
            board = Build(picture, 1, 2, 2);
        } catch (const std::bad_alloc&) {
            ++failures;
        }
        storage.SetAllocationFault(previous);
        if (board) break;  // past the last request: it was built whole
        EXPECT_EQ(TPiece::First(), nullptr);
        EXPECT_EQ(TPiece::Last(), nullptr);
    }
    EXPECT_GE(failures, 4 + 4 * 5) << "the outline buffer, two boards, the scaling, five per piece";

    auto board = Build(picture, 1, 2, 2);
    PlayToTheEnd(*board);
    ExpectWon(*board);
}
