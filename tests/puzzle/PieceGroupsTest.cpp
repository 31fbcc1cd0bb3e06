// The joining rule on plain numbers: neighbours, fitting beside one, groups, their moves and
// their confinement.
#include <gtest/gtest.h>

#include <vector>

#include "puzzle/PieceGroups.h"

using namespace puzzle;
using plat::Point;
using plat::Rect;

namespace {

constexpr int kBoardWidth = 200;
constexpr int kBoardHeight = 120;

// A 3 x 3 picture of 20 x 10 cells whose top-left lies at (10, 30) on the board; every piece
// starts at home. Different cell sides catch a column taken for a row.
struct Board {
    PieceGrid grid{3, 3};
    PieceGroups groups{grid};
    std::vector<PiecePlace> pieces;
    Board() {
        for (int p = 0; p < grid.Count(); ++p) {
            const Point home{10 + 20 * grid.Column(p), 30 + 10 * grid.Row(p)};
            pieces.push_back({home, home, 20, 10});
        }
    }
    // Puts the group of `piece` at that offset from home.
    void Offset(int piece, Point offset) {
        for (int m : groups.Members(piece))
            pieces[size_t(m)].at = {pieces[size_t(m)].home.x + offset.x, pieces[size_t(m)].home.y + offset.y};
    }
    // Every piece far from home and from the others' fits.
    void Scatter() {
        for (int p = 0; p < grid.Count(); ++p) Offset(p, {7 * p - 30, 50 - 11 * p});
    }
    DropOutcome Drop(int piece) { return DecideDrop(groups, pieces, piece, kBoardWidth, kBoardHeight); }
    // Applies an outcome as the board does: moves, then joins.
    void Apply(const DropOutcome& o) {
        for (const GroupMove& m : o.moves) {
            const Point now = pieces[size_t(m.piece)].Offset();
            Offset(m.piece, {now.x + m.by.x, now.y + m.by.y});
        }
        if (o.joined)
            for (const GroupMove& m : o.moves) groups.Join(o.moves[0].piece, m.piece);
    }
};

TEST(PieceGroups, NeighboursAcrossEachSide) {
    const PieceGrid grid{3, 2};  // pieces 0 1 | 2 3 | 4 5, column by column
    struct Case {
        int piece, left, bottom, right, top;
    } cases[] = {
        {0, -1, 1, 2, -1},  // top-left corner
        {2, 0, 3, 4, -1},   // top edge
        {5, 3, -1, -1, 4},  // bottom-right corner
        {3, 1, -1, 5, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Neighbour(grid, c.piece, Side::Left), c.left) << c.piece;
        EXPECT_EQ(Neighbour(grid, c.piece, Side::Bottom), c.bottom) << c.piece;
        EXPECT_EQ(Neighbour(grid, c.piece, Side::Right), c.right) << c.piece;
        EXPECT_EQ(Neighbour(grid, c.piece, Side::Top), c.top) << c.piece;
    }
}

// The middle piece dropped near its fit beside each of its four neighbours: at most 4 pixels
// off on both axes it takes the neighbour's offset and joins it; 5 off on either axis it stays.
TEST(PieceGroups, JoinsANeighbourInEachDirectionWithinTheSnapDistance) {
    const int middle = PieceGrid{3, 3}.Index(1, 1);
    for (Side side : kSides) {
        struct Case {
            Point off;
            bool joins;
        } cases[] = {{{0, 0}, true}, {{4, -4}, true}, {{-4, 4}, true}, {{5, 0}, false}, {{0, -5}, false},
                     {{-5, 4}, false}};
        for (const Case& c : cases) {
            Board b;
            b.Scatter();
            const int neighbour = Neighbour(b.grid, middle, side);
            b.Offset(neighbour, {40, 20});
            b.Offset(middle, {40 + c.off.x, 20 + c.off.y});
            const DropOutcome o = b.Drop(middle);
            EXPECT_FALSE(o.home);
            ASSERT_EQ(o.joined, c.joins) << int(side) << " " << c.off.x << "," << c.off.y;
            if (!c.joins) {
                EXPECT_TRUE(o.moves.empty());
                continue;
            }
            ASSERT_EQ(o.moves.size(), 2u);
            EXPECT_EQ(o.moves[0].piece, middle);
            EXPECT_EQ(o.moves[0].by, (Point{-c.off.x, -c.off.y}));
            EXPECT_EQ(o.moves[1].by, (Point{0, 0}));  // the neighbour stays
            b.Apply(o);
            EXPECT_TRUE(b.groups.Together(middle, neighbour));
            EXPECT_TRUE(b.groups.JoinedAcross(middle, side));
            EXPECT_EQ(b.pieces[size_t(middle)].Offset(), (Point{40, 20}));
        }
    }
}

TEST(PieceGroups, OnlyNeighboursJoin) {
    Board b;
    b.Scatter();
    // Piece 8 (column 2, row 2) is diagonal to 4 and two columns from 2: fitting them exactly
    // joins neither.
    b.Offset(4, {40, 20});
    b.Offset(2, {40, 20});
    b.Offset(8, {40, 20});
    EXPECT_FALSE(b.Drop(8).joined);
}

// Two pairs joined apart, then one pair dropped beside the other: one group of four, whose
// sides between its pieces carry no edge line and whose outer sides do.
TEST(PieceGroups, AGroupOfGroups) {
    Board b;
    b.Scatter();
    b.Offset(0, {60, 40});
    b.Offset(1, {62, 39});  // below 0
    b.Apply(b.Drop(1));
    b.Offset(3, {10, 10});
    b.Offset(4, {13, 12});  // below 3
    b.Apply(b.Drop(4));
    ASSERT_TRUE(b.groups.Together(3, 4));
    ASSERT_FALSE(b.groups.Together(0, 3));

    b.Offset(3, {61, 43});  // 3 sits right of 0, 4 right of 1
    const DropOutcome o = b.Drop(4);
    ASSERT_TRUE(o.joined);
    EXPECT_EQ(o.moves[0].by, (Point{-1, -3}));
    b.Apply(o);
    const std::vector<int> members(b.groups.Members(1).begin(), b.groups.Members(1).end());
    EXPECT_EQ(members, (std::vector<int>{0, 1, 3, 4}));
    for (int p : members) EXPECT_EQ(b.pieces[size_t(p)].Offset(), (Point{60, 40})) << p;
    EXPECT_EQ(GroupBounds(b.groups, b.pieces, 0), Rect::FromSize(70, 70, 40, 20));
    EXPECT_TRUE(b.groups.JoinedAcross(0, Side::Right));
    EXPECT_TRUE(b.groups.JoinedAcross(4, Side::Top));
    EXPECT_FALSE(b.groups.JoinedAcross(4, Side::Bottom));  // piece 5 is not in the group
    EXPECT_FALSE(b.groups.JoinedAcross(0, Side::Left));    // the picture's border

    b.groups.SeparateAll();
    EXPECT_EQ(b.groups.Members(0).size(), 1u);
    EXPECT_FALSE(b.groups.JoinedAcross(0, Side::Right));
}

TEST(PieceGroups, AGroupSnapsHomeAsOne) {
    Board b;
    b.Scatter();
    b.Offset(0, {50, 50});
    b.Offset(3, {50, 50});
    b.groups.Join(0, 3);
    b.Offset(0, {4, -3});
    const DropOutcome o = b.Drop(3);
    EXPECT_TRUE(o.home);
    EXPECT_FALSE(o.joined);
    ASSERT_EQ(o.moves.size(), 1u);
    EXPECT_EQ(o.moves[0].by, (Point{-4, 3}));
    b.Apply(o);
    EXPECT_EQ(b.pieces[0].at, b.pieces[0].home);
    EXPECT_EQ(b.pieces[3].at, b.pieces[3].home);

    // Joining a group that lies near home takes the dropped piece home with it.
    Board c;
    c.Scatter();
    c.Offset(0, {2, 1});
    c.Offset(1, {6, 1});
    const DropOutcome joinedHome = c.Drop(1);
    EXPECT_TRUE(joinedHome.home);
    EXPECT_TRUE(joinedHome.joined);
    c.Apply(joinedHome);
    EXPECT_EQ(c.pieces[0].Offset(), (Point{0, 0}));
    EXPECT_EQ(c.pieces[1].Offset(), (Point{0, 0}));
}

// Fitting two groups at once: the nearer decides where the piece goes; a group beside what
// joined that then fits within the snap distance is drawn in, one that does not stays.
TEST(PieceGroups, TheNearestFitDecidesAndWhatThenFitsIsDrawnIn) {
    Board b;
    b.Scatter();
    b.Offset(3, {40, 20});  // above 4, 3 off
    b.Offset(5, {44, 22});  // below 4, 1 off: the nearest
    b.Offset(7, {47, 17});  // right of 4, 4 off the piece but 5 off the nearest fit
    b.Offset(6, {45, 21});  // right of 3 only: drawn in with it
    b.Offset(4, {43, 21});
    const DropOutcome o = b.Drop(4);
    ASSERT_TRUE(o.joined);
    ASSERT_EQ(o.moves.size(), 4u);
    EXPECT_EQ(o.moves[0].by, (Point{1, 1}));
    EXPECT_EQ(o.moves[1].piece, 5);
    EXPECT_EQ(o.moves[1].by, (Point{0, 0}));
    EXPECT_EQ(o.moves[2].piece, 3);
    EXPECT_EQ(o.moves[2].by, (Point{4, 2}));
    EXPECT_EQ(o.moves[3].piece, 6);
    EXPECT_EQ(o.moves[3].by, (Point{-1, 1}));
    b.Apply(o);
    EXPECT_TRUE(b.groups.Together(3, 5));
    EXPECT_TRUE(b.groups.Together(6, 5));
    EXPECT_FALSE(b.groups.Together(4, 7));
}

// Joined at the board's edge, the group comes back inside as a dragged piece stays: left and
// top at 0 or more, right and bottom one pixel short of the board's (200 x 120).
TEST(PieceGroups, WhatJoinsStaysInsideTheBoard) {
    struct Case {
        const char* name;
        int still;
        Point stillOffset;
        int dropped;  // a neighbour of `still`, dropped where it fits
        Point droppedOffset;
        Point at;  // where piece 0 then lies
    } cases[] = {
        {"left", 3, {-13, 20}, 0, {-10, 22}, {0, 50}},    // 0 at x = 0 fits 3, whose fit is x = -3
        {"top", 1, {80, -33}, 0, {82, -30}, {90, 0}},     // 0 at y = 0 fits 1 at y = -3
        {"right", 0, {149, 20}, 3, {146, 21}, {159, 50}}, // the pair ends at x = 199: inside
        {"right, out", 0, {150, 20}, 3, {147, 21}, {159, 50}},
        {"bottom, out", 0, {20, 70}, 1, {22, 67}, {30, 99}},
    };
    for (const Case& c : cases) {
        Board b;
        b.Scatter();
        b.Offset(c.still, c.stillOffset);
        b.Offset(c.dropped, c.droppedOffset);
        const DropOutcome o = b.Drop(c.dropped);
        ASSERT_TRUE(o.joined) << c.name;
        b.Apply(o);
        EXPECT_EQ(b.pieces[0].at, c.at) << c.name;
        EXPECT_EQ(b.pieces[size_t(c.still)].Offset(), b.pieces[size_t(c.dropped)].Offset()) << c.name;
    }
}

// A group's move changes the union of its pieces' rectangles before and after, no more; one
// piece alone stops at the edge as a piece does, its change reaching where it was asked to go.
TEST(PieceGroups, TheChangedRectangleOfAGroupsMove) {
    Board b;
    b.Scatter();
    b.Offset(0, {30, 40});
    b.Offset(3, {30, 40});
    b.Offset(4, {30, 40});
    b.groups.Join(0, 3);
    b.groups.Join(3, 4);  // an L: (0,0), (1,0), (1,1)
    const Rect bounds = GroupBounds(b.groups, b.pieces, 4);
    EXPECT_EQ(bounds, Rect::FromSize(40, 70, 40, 20));
    EXPECT_EQ(MoveChange(bounds, 3, -2), (Rect{40, 68, 83, 90}));
    EXPECT_EQ(MoveChange(bounds, -5, 7), (Rect{35, 70, 80, 97}));
    // A single piece at x = 3 moved by -10: the piece stops at 0, the change reaches -7.
    const Rect piece = Rect::FromSize(3, 50, 20, 10);
    EXPECT_EQ(DragStep(piece, -10, 0), (Point{-3, 0}));
    EXPECT_EQ(MoveChange(piece, -10, 0), (Rect{-7, 50, 23, 60}));
    // The group stops at the left and top edges as one.
    EXPECT_EQ(DragStep(Rect{2, 1, 50, 40}, -5, -5), (Point{-2, -1}));
    EXPECT_EQ(DragStep(Rect{2, 1, 50, 40}, 5, -1), (Point{5, -1}));
}

// The pointer held inside the confinement keeps the group on the board: at the confinement's
// four limits the group touches each edge of its range.
TEST(PieceGroups, AGroupIsConfinedAtEachBoardEdge) {
    const Point board{190, 13};  // the board's top-left on screen
    const Rect group{40, 30, 100, 60};
    const Point grip{50, 35};  // a board point on the group, under the pointer
    const Rect clip = DragConfinement(board, grip, group, 590, 577);
    const Point pointer{board.x + grip.x, board.y + grip.y};
    ASSERT_TRUE(clip.Contains(pointer.x, pointer.y));
    auto groupAt = [&](int x, int y) { return group.Offset(x - pointer.x, y - pointer.y); };
    EXPECT_EQ(groupAt(clip.left, pointer.y).left, 0);
    EXPECT_EQ(groupAt(clip.right - 1, pointer.y).right, 590 - 1);
    EXPECT_EQ(groupAt(pointer.x, clip.top).top, 0);
    EXPECT_EQ(groupAt(pointer.x, clip.bottom - 1).bottom, 577 - 1);
}

}  // namespace
