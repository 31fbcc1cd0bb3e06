#include <gtest/gtest.h>

#include <memory>

#include "Fakes.h"
#include "puzzle/Puzzle.h"

using plat::Bitmap;
using plat::Rect;

namespace {

constexpr int kLeft = 190, kTop = 13;

// A board of `columns` style-1 pieces in one row, dealt to the given positions (x, y pairs
// in drawing order) and redrawn.
class Pieces : public EngineTest {
protected:
    void Deal(int columns, std::vector<uint32_t> positions) {
        plat::SeedRandom(21);
        board = std::make_unique<TPuzzle>(storage, kLeft, kTop, 590, 577, image, TestPicture(100 * columns, 100), 1, columns, 1);
        ScopedRandomSource scripted{Scripted(std::move(positions))};
        board->Deal();
    }
    std::vector<TPiece*> Order() const {
        std::vector<TPiece*> order;
        for (TPiece* p = TPiece::First(); p; p = p->Next()) order.push_back(p);
        return order;
    }
    // The work board as the pieces compose it in the current order: the bare board, the
    // picture frame, then each piece's mask ANDed and image ORed where it lies. Composed
    // aside, so the pieces' saved backgrounds are left exactly as the code under test left them.
    QImage Composed() const {
        Bitmap expected = board->CleanBoard();
        expected.FrameRect(board->PictureFrame(), plat::kWhite);
        for (const TPiece* p : Order()) {
            expected.Copy(p->Bounds(), p->Mask(), 0, 0, plat::RasterOp::SrcAnd);
            expected.Copy(p->Bounds(), p->Image(), 0, 0, plat::RasterOp::SrcPaint);
        }
        return expected.Image();
    }
    // Takes every piece off, top-most first: each restores what it saved beneath it, so a
    // stale saved background leaves a fragment on what must be the bare board with its frame.
    void ExpectBackgroundsHoldWhatLiesBeneath() {
        const std::vector<TPiece*> order = Order();
        for (auto p = order.rbegin(); p != order.rend(); ++p) (*p)->Erase();
        Bitmap bare = board->CleanBoard();
        bare.FrameRect(board->PictureFrame(), plat::kWhite);
        EXPECT_EQ(board->WorkBoard().Image(), bare.Image());
        for (TPiece* p : order) p->Draw();  // back as they were
    }
    std::unique_ptr<TPuzzle> board;
};

bool MaskAt(const TPiece* p, int bx, int by) { return p->Mask().Pixel(bx - p->X(), by - p->Y()) == plat::kBlack; }

}  // namespace

TEST_F(Pieces, BringToFrontAndSendToBackRelayerOnlyWhatOverlaps) {
    Deal(3, {10, 10, 40, 20, 70, 30});
    const auto [a, b, c] = std::tuple{Order()[0], Order()[1], Order()[2]};
    const QImage before = board->WorkBoard().Image().copy();

    const Rect r = a->BringToFront();
    EXPECT_EQ(r, a->Bounds());
    EXPECT_EQ(Order(), (std::vector<TPiece*>{b, c, a}));
    EXPECT_EQ(TPiece::Last(), a);
    EXPECT_EQ(board->WorkBoard().Image(), Composed());  // the other two redrawn inside r in their order
    EXPECT_NE(board->WorkBoard().Image(), before);
    // The two above a saved what now lies beneath them, a no longer.
    ExpectBackgroundsHoldWhatLiesBeneath();

    EXPECT_EQ(a->SendToBack(), r);
    EXPECT_EQ(Order(), (std::vector<TPiece*>{a, b, c}));
    EXPECT_EQ(board->WorkBoard().Image(), before);
    ExpectBackgroundsHoldWhatLiesBeneath();
}

TEST_F(Pieces, MoveByStopsAtZeroAndReportsTheUnclampedRectangle) {
    Deal(1, {3, 50});
    TPiece* p = TPiece::First();
    ASSERT_EQ(p->X(), 3);
    const Rect r = p->MoveBy(-10, 0);
    EXPECT_EQ(p->X(), 0);
    EXPECT_EQ(p->Y(), 50);
    EXPECT_EQ(r, (Rect{-7, 50, 3 + p->Width(), 50 + p->Height()}));
    EXPECT_EQ(board->WorkBoard().Image(), Composed());
    ExpectBackgroundsHoldWhatLiesBeneath();
}

TEST_F(Pieces, PieceAtFallsThroughOutsideTheOutlineAndIgnoresFixedPieces) {
    Deal(2, {0, 0, 60, 0});
    const auto [lower, upper] = std::pair{Order()[0], Order()[1]};
    // Points in the upper piece's rectangle but outside its outline.
    int seenLower = 0, seenNone = 0;
    for (int y = upper->Y(); y < upper->Y() + upper->Height(); ++y) {
        for (int x = upper->X(); x < upper->X() + upper->Width(); ++x) {
            if (MaskAt(upper, x, y)) {
                EXPECT_EQ(TPiece::PieceAt(x, y), upper);
                continue;
            }
            const bool onLower = lower->Bounds().Contains(x, y) && MaskAt(lower, x, y);
            EXPECT_EQ(TPiece::PieceAt(x, y), onLower ? lower : nullptr) << x << "," << y;
            // Hovering shows the open hand exactly over loose outlines.
            board->MouseMove(kLeft + x, kTop + y);
            EXPECT_EQ(cursors.current, onLower ? plat::crHand : plat::crDefault) << x << "," << y;
            ++(onLower ? seenLower : seenNone);
        }
    }
    EXPECT_GT(seenLower, 0);
    EXPECT_GT(seenNone, 0);

    // Fix the lower piece: it is no longer found, even where nothing else lies.
    board->MouseDown(kLeft + 30, kTop + 30);
    ASSERT_EQ(board->Dragged(), lower);
    board->MouseMove(kLeft + 30 + lower->HomeX(), kTop + 30 + lower->HomeY());
    board->MouseUp(0, 0);
    ASSERT_FALSE(lower->Loose());
    sounds.events.clear();
    const int hx = lower->HomeX() + 30, hy = lower->HomeY() + 50;
    ASSERT_TRUE(MaskAt(lower, hx, hy));
    EXPECT_EQ(TPiece::PieceAt(hx, hy), nullptr);
    const int cursorChanges = int(cursors.sets.size());
    board->MouseDown(kLeft + hx, kTop + hy);
    EXPECT_EQ(board->Dragged(), nullptr);
    EXPECT_TRUE(sounds.events.empty());
    EXPECT_EQ(int(cursors.sets.size()), cursorChanges);
}

TEST_F(Pieces, ScatterOfAPieceAsWideAsTheBoard) {
    // 590 wide picture, one piece: width 591 with the corner column, so the range is negative.
    board = std::make_unique<TPuzzle>(storage, kLeft, kTop, 590, 577, image, TestPicture(590, 100), 2, 1, 1);
    ScopedRandomSource scripted{Scripted({7, 7})};
    board->Deal();
    EXPECT_EQ(TPiece::First()->X(), 0);  // 7 mod 1
    board->Redraw();
}

TEST(PieceList, AllFixedOnAnEmptyList) {
    ASSERT_EQ(TPiece::First(), nullptr);
    EXPECT_TRUE(TPiece::AllFixed());
    EXPECT_EQ(TPiece::PieceAt(0, 0), nullptr);
}
