// Pieces joining on a real board: the rule applied to the pieces, their drawing and the screen.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Fakes.h"
#include "puzzle/Puzzle.h"

using namespace puzzle;
using plat::Point;
using plat::Rect;

namespace {

constexpr int kLeft = 190, kTop = 13, kWidth = 590, kHeight = 577;

// A 3 x 3 board of rectangles (style 2) cut from a 300 x 200 picture: cells of 100 x 66, piece
// (c, r) at home at (145 + 100 c, 190 + 66 r). The deal lays the pieces out apart, in rows of
// three, none of them near its home or its fit beside another (also on smaller pictures of
// knobbed pieces).
class Joining : public EngineTest {
protected:
    void SetUp() override { Build(2, 3, 3); }
    void Build(int style, int columns, int rows, int width = 300, int height = 200) {
        board.reset();
        board = std::make_unique<TPuzzle>(storage, kLeft, kTop, kWidth, kHeight, image, TestPicture(width, height),
                                          style, columns, rows);
        board->JoinPieces(true);
        Deal();
    }
    void Deal() {
        std::vector<Point> at;
        for (int i = 0; i < 9; ++i) at.push_back({20 + 170 * (i % 3), 20 + 150 * (i / 3)});
        Deal(at);
    }
    // Deals piece n (in the order the board made them) to at[n].
    void Deal(const std::vector<Point>& at) {
        std::vector<uint32_t> draws;
        for (Point p : at) {
            draws.push_back(uint32_t(p.x));
            draws.push_back(uint32_t(p.y));
        }
        ScopedRandomSource laidOut{Scripted(draws)};
        board->Deal();
        sounds.events.clear();
    }
    TPiece* P(int n) const { return board->Pieces()[size_t(n)]; }
    // Presses on piece n's centre, moves the pointer by (dx, dy), releases.
    void Drag(int n, int dx, int dy) {
        const int x = kLeft + P(n)->X() + P(n)->Width() / 2, y = kTop + P(n)->Y() + P(n)->Height() / 2;
        board->MouseDown(x, y);
        ASSERT_EQ(board->Dragged(), P(n));
        board->MouseMove(x + dx, y + dy);
        board->MouseUp(0, 0);
    }
    // Drags piece a to where it fits beside b, (ex, ey) off.
    void DragToFit(int a, int b, int ex, int ey) {
        Drag(a, P(b)->X() + P(a)->HomeX() - P(b)->HomeX() + ex - P(a)->X(),
             P(b)->Y() + P(a)->HomeY() - P(b)->HomeY() + ey - P(a)->Y());
    }
    plat::Color OnBoard(int bx, int by) const { return image.picture.Pixel(kLeft + bx, kTop + by); }
    QImage Screen() const { return image.picture.Image().copy(kLeft, kTop, kWidth, kHeight); }
    Rect Bounds(std::vector<int> pieces) const {
        Rect r;
        for (int n : pieces) r = plat::UnionRect(r, P(n)->Bounds());
        return r;
    }

    std::unique_ptr<TPuzzle> board;
};

// The middle of piece 4's side, in board coordinates, and the picture pixel it shows there.
struct SidePoint {
    Side side;
    int neighbour;
    Point onPiece;  // from piece 4's top-left
};
constexpr SidePoint kMiddleSides[] = {
    {Side::Left, 1, {0, 33}}, {Side::Bottom, 5, {50, 66}}, {Side::Right, 7, {100, 33}}, {Side::Top, 3, {50, 0}}};

TEST_F(Joining, ADroppedPieceJoinsANeighbourInEachDirectionAndNoLineRunsBetweenThem) {
    for (const SidePoint& s : kMiddleSides) {
        SCOPED_TRACE(::testing::Message() << "side " << int(s.side));
        Deal();
        Drag(0, P(4)->X() - 70 - P(0)->X(), P(4)->Y() - 45 - P(0)->Y());  // over piece 4's top-left corner
        sounds.events.clear();
        DragToFit(s.neighbour, 4, 3, -2);
        EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"PICK", "DROPFIX"}));
        // The joined pair comes to the top as one, and the board is composed as its list says.
        EXPECT_TRUE(TPiece::Last() == P(4) || TPiece::Last()->Prev() == P(4));
        const QImage joined = Screen();
        board->Redraw();
        EXPECT_EQ(Screen(), joined);
        EXPECT_TRUE(board->Groups().Together(4, s.neighbour));
        EXPECT_EQ(P(s.neighbour)->X() - P(4)->X(), P(s.neighbour)->HomeX() - P(4)->HomeX());
        EXPECT_EQ(P(s.neighbour)->Y() - P(4)->Y(), P(s.neighbour)->HomeY() - P(4)->HomeY());
        EXPECT_TRUE(P(4)->Loose());
        // The joined side shows the picture (piece 4 is cut from (100, 66) of it), the other
        // three their edge lines.
        for (const SidePoint& t : kMiddleSides) {
            const plat::Color picture = board->Picture().Pixel(100 + t.onPiece.x, 66 + t.onPiece.y);
            EXPECT_EQ(OnBoard(P(4)->X() + t.onPiece.x, P(4)->Y() + t.onPiece.y),
                      t.side == s.side ? picture : plat::kBlack)
                << "side " << int(t.side);
        }
    }
    // Not chosen, the same drop leaves the piece where it fell, as a piece always did.
    board->JoinPieces(false);
    Deal();
    DragToFit(7, 4, 3, -2);
    EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"PICK", "DROP"}));
    EXPECT_FALSE(board->Groups().Together(4, 7));
    EXPECT_EQ(OnBoard(P(4)->X() + 100, P(4)->Y() + 33), plat::kBlack);
}

// Picked by any of its pieces from under another piece, a group of knobbed pieces rises,
// moves and drops as one; each step puts on screen the union of its pieces' rectangles before
// and after, no more; what it leaves is what a fresh composition of the board shows.
TEST_F(Joining, AGroupRisesMovesAndDropsAsOne) {
    Build(1, 3, 3, 240, 160);
    DragToFit(7, 4, 0, 0);
    DragToFit(8, 7, 1, -1);  // an L: 4, 7 right of it, 8 below 7
    ASSERT_TRUE(board->Groups().Together(4, 8));
    Drag(0, P(4)->X() - 60 - P(0)->X(), P(4)->Y() - P(0)->Y());  // over the left of piece 4
    ASSERT_EQ(TPiece::Last(), P(0));
    const Rect group = Bounds({4, 7, 8});
    std::vector<Point> before;
    for (int n : {4, 7, 8}) before.push_back({P(n)->X(), P(n)->Y()});
    const int x = kLeft + P(8)->X() + P(8)->Width() / 2, y = kTop + P(8)->Y() + P(8)->Height() / 2;
    sounds.events.clear();
    board->MouseDown(x, y);
    ASSERT_EQ(board->Dragged(), P(8));
    EXPECT_EQ(image.repaints.back(), group.Offset(kLeft, kTop));
    board->MouseMove(x + 30, y + 40);
    EXPECT_EQ(image.repaints.back(), MoveChange(group, 30, 40).Offset(kLeft, kTop));
    board->MouseMove(x + 25, y + 45);
    EXPECT_EQ(image.repaints.back(), MoveChange(group.Offset(30, 40), -5, 5).Offset(kLeft, kTop));
    const QImage dragged = Screen();
    board->MouseUp(0, 0);
    EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"PICK", "DROP"}));
    EXPECT_EQ(Screen(), dragged) << "the drop changed what the drag showed";
    EXPECT_EQ(board->WorkBoard().Image(), dragged) << "the work board is not what is shown";
    int i = 0;
    for (int n : {4, 7, 8}) EXPECT_EQ((Point{P(n)->X(), P(n)->Y()}), (Point{before[size_t(i)].x + 25, before[size_t(i++)].y + 45})) << n;
    EXPECT_NE(TPiece::Last(), P(0));
    EXPECT_FALSE(TPiece::Last()->Prev() == P(0) || TPiece::Last()->Prev()->Prev() == P(0)) << "the group is not on top";
    board->Redraw();
    EXPECT_EQ(Screen(), dragged) << "the drag left the board other than its pieces compose it";
}

// Another button pressed while a group is held picks it again, as a held piece is picked again:
// the sound, and the group goes on with the pointer; what it leaves is what a fresh
// composition of the board shows.
TEST_F(Joining, AnotherButtonPressedWhileAGroupIsHeldKeepsItHeld) {
    DragToFit(1, 0, 0, 0);
    Drag(6, P(0)->X() + 20 - P(6)->X(), P(0)->Y() + 60 - P(6)->Y());  // under the pair's lower half
    const Point start{P(0)->X(), P(0)->Y()};
    const int x = kLeft + P(0)->X() + 50, y = kTop + P(0)->Y() + 30;
    sounds.events.clear();
    board->MouseDown(x, y);
    board->MouseMove(x + 40, y + 30);
    board->MouseDown(x + 40, y + 30);  // the second button
    ASSERT_EQ(board->Dragged(), P(0));
    board->MouseMove(x + 70, y + 90);
    const QImage dragged = Screen();
    board->MouseUp(0, 0);
    EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"PICK", "PICK", "DROP"}));
    for (int n : {0, 1}) EXPECT_EQ(P(n)->X() - P(n)->HomeX(), start.x + 70 - P(0)->HomeX()) << n;
    EXPECT_EQ(P(1)->Y() - P(0)->Y(), P(1)->HomeY() - P(0)->HomeY());
    EXPECT_EQ(P(0)->Y(), start.y + 90);
    EXPECT_EQ(Screen(), dragged) << "the drop changed what the drag showed";
    board->Redraw();
    EXPECT_EQ(Screen(), dragged) << "the drag left the board other than its pieces compose it";
}

// Two pairs joined apart, then one dropped beside the other: one group of four with no line
// where its pieces meet.
TEST_F(Joining, AGroupOfGroups) {
    DragToFit(1, 0, 0, 0);  // 1 below 0
    DragToFit(4, 3, 1, 1);  // 4 below 3
    ASSERT_FALSE(board->Groups().Together(0, 3));
    sounds.events.clear();
    DragToFit(4, 1, -2, 4);  // the pair {3, 4} right of the pair {0, 1}
    EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"PICK", "DROPFIX"}));
    const std::span<const int> members = board->Groups().Members(0);
    EXPECT_EQ(std::vector<int>(members.begin(), members.end()), (std::vector<int>{0, 1, 3, 4}));
    for (int n : {1, 3, 4}) {
        EXPECT_EQ(P(n)->X() - P(0)->X(), P(n)->HomeX() - P(0)->HomeX()) << n;
        EXPECT_EQ(P(n)->Y() - P(0)->Y(), P(n)->HomeY() - P(0)->HomeY()) << n;
    }
    // Where the four meet, and along the inner sides, the picture; around them the lines.
    const int cx = P(4)->X(), cy = P(4)->Y();
    EXPECT_EQ(OnBoard(cx, cy), board->Picture().Pixel(100, 66));
    EXPECT_EQ(OnBoard(cx - 50, cy), board->Picture().Pixel(50, 66));
    EXPECT_EQ(OnBoard(cx, cy + 33), board->Picture().Pixel(100, 99));
    EXPECT_EQ(OnBoard(cx + 100, cy), plat::kBlack);
    EXPECT_EQ(OnBoard(cx - 100, cy - 33), plat::kBlack);
    // Dragged by any of its pieces, the four go together.
    std::vector<Point> before;
    for (int n : {0, 1, 3, 4}) before.push_back({P(n)->X(), P(n)->Y()});
    Drag(0, -5, 7);
    int i = 0;
    for (int n : {0, 1, 3, 4}) EXPECT_EQ((Point{P(n)->X(), P(n)->Y()}), (Point{before[size_t(i)].x - 5, before[size_t(i++)].y + 7})) << n;
}

// Near home, a group snaps home as one: a single DROPFIX, every piece fixed without an edge
// line; when that fixes the last loose pieces the game is won once, and the board shows the
// finished picture.
TEST_F(Joining, AGroupSnapsHomeAsOneAndCanWinTheGame) {
    Build(1, 2, 1);  // two knobbed pieces
    int stops = 0;
    board->OnStop = [&](TPuzzle&) { ++stops; };
    DragToFit(1, 0, 2, 2);
    ASSERT_TRUE(board->Groups().Together(0, 1));
    sounds.events.clear();
    Drag(0, P(0)->HomeX() - P(0)->X() - 4, P(0)->HomeY() - P(0)->Y() + 4);
    EXPECT_EQ(sounds.Names(), (std::vector<std::string>{"PICK", "DROPFIX"}));
    for (int n : {0, 1}) {
        EXPECT_FALSE(P(n)->Loose()) << n;
        EXPECT_EQ((Point{P(n)->X(), P(n)->Y()}), (Point{P(n)->HomeX(), P(n)->HomeY()})) << n;
    }
    EXPECT_EQ(stops, 1);
    const Rect f = board->PictureFrame();
    for (int y = f.top; y < f.bottom; ++y)
        for (int x = f.left; x < f.right; ++x)
            ASSERT_EQ(OnBoard(x, y), board->Picture().Pixel(x - f.left, y - f.top)) << x << "," << y;
}

// Held by the pointer's confinement, a group's edges reach the board's and stop there.
TEST_F(Joining, AGroupIsHeldInsideTheBoardAtEachEdge) {
    DragToFit(5, 4, 0, 0);  // a pair 101 x 133
    image.origin = {100, 50};
    auto dragTo = [&](int screenX, int screenY) {
        const int x = kLeft + P(4)->X() + 50, y = kTop + P(4)->Y() + 30;
        board->MouseDown(x, y);
        ASSERT_TRUE(confinement.clip.has_value());
        const Rect pair = Bounds({4, 5});
        EXPECT_EQ(*confinement.clip, DragConfinement({100 + kLeft, 50 + kTop}, {x - kLeft, y - kTop}, pair, kWidth, kHeight));
        const Point p = confinement.Confine({screenX, screenY});
        board->MouseMove(p.x - image.origin.x, p.y - image.origin.y);
        board->MouseUp(0, 0);
    };
    dragTo(100000, 100000);
    EXPECT_EQ(Bounds({4, 5}).right, kWidth - 1);
    EXPECT_EQ(Bounds({4, 5}).bottom, kHeight - 1);
    dragTo(-100000, -100000);
    EXPECT_EQ(Bounds({4, 5}).left, 0);
    EXPECT_EQ(Bounds({4, 5}).top, 0);
    EXPECT_TRUE(board->Groups().Together(4, 5));
}

TEST_F(Joining, EveryDealPartsTheGroups) {
    DragToFit(1, 0, 0, 0);
    DragToFit(7, 4, 0, 0);
    board->Deal();
    for (int n = 0; n < 9; ++n) {
        EXPECT_EQ(board->Groups().Members(n).size(), 1u) << n;
        // Every side carries its line again.
        for (Point onPiece : {Point{0, 33}, Point{50, 66}, Point{100, 33}, Point{50, 0}})
            EXPECT_EQ(P(n)->Image().Pixel(onPiece.x, onPiece.y), plat::kBlack) << n;
    }
}

// Piece after piece joined to one growing group, which is then taken home whole: every join
// sounds DROPFIX, the board stays composed as its list says, and the last drop wins the game.
TEST_F(Joining, AGameWonByJoiningEveryPieceThenTakingTheWholeHome) {
    Build(1, 4, 3, 240, 160);  // cells of 60 x 53
    // Piece 0 apart where the whole picture will fit around it; the others in rows above.
    std::vector<Point> at{{330, 400}};
    for (int i = 0; i < 11; ++i) at.push_back({5 + 120 * (i % 4), 5 + 110 * (i / 4)});
    Deal(at);
    int stops = 0;
    board->OnStop = [&](TPuzzle&) { ++stops; };
    for (int k = 1; k < 12; ++k) {
        SCOPED_TRACE(::testing::Message() << "piece " << k);
        DragToFit(k, k % 3 ? k - 1 : k - 3, k % 3 - 1, (k * 2) % 3 - 1);  // beside the one above, else the left
        ASSERT_EQ(board->Groups().Members(0).size(), size_t(k + 1));
        const QImage joined = Screen();
        board->Redraw();
        ASSERT_EQ(Screen(), joined);
    }
    Drag(5, P(0)->HomeX() - P(0)->X() + 3, P(0)->HomeY() - P(0)->Y() - 2);
    EXPECT_EQ(sounds.Count("DROPFIX"), 12);
    EXPECT_EQ(sounds.Count("DROP"), 0);
    EXPECT_TRUE(TPiece::AllFixed());
    EXPECT_EQ(stops, 1);
    const Rect f = board->PictureFrame();
    for (int y = f.top; y < f.bottom; ++y)
        for (int x = f.left; x < f.right; ++x)
            ASSERT_EQ(OnBoard(x, y), board->Picture().Pixel(x - f.left, y - f.top)) << x << "," << y;
}

}  // namespace
