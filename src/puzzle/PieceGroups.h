#pragma once
// Pieces that join, when the player chooses it: a piece dropped where it fits beside one of its
// neighbours joins it, and from then on the two move, rise, fall and snap home as one group.
// These are the rules alone, on plain numbers; the board applies them to its pieces.
#include <span>
#include <vector>

#include "platform_core/Geometry.h"

namespace puzzle {

// Pieces are numbered as the board makes them, column by column: piece c * rows + r lies in
// column c and row r.
struct PieceGrid {
    int columns = 0;
    int rows = 0;
    int Count() const { return columns * rows; }
    int Index(int column, int row) const { return column * rows + row; }
    int Column(int piece) const { return piece / rows; }
    int Row(int piece) const { return piece % rows; }
};

// A piece's sides in the order its outline runs: down the left, along the bottom, up the
// right, back along the top.
enum class Side { Left, Bottom, Right, Top };
inline constexpr Side kSides[] = {Side::Left, Side::Bottom, Side::Right, Side::Top};
// Sets of sides, a bit each.
constexpr unsigned SideBit(Side side) { return 1u << unsigned(side); }
inline constexpr unsigned kAllSides = 0xFu;
// The piece across that side, or -1 on the picture's border.
int Neighbour(const PieceGrid& grid, int piece, Side side);

// A piece in board coordinates: where its top-left lies when the picture is solved, where it
// lies now, and its size.
struct PiecePlace {
    plat::Point home;
    plat::Point at;
    int width = 0;
    int height = 0;
    // Two pieces lie correctly side by side exactly when they lie equally far from home; every
    // piece of a group does.
    plat::Point Offset() const { return {at.x - home.x, at.y - home.y}; }
    plat::Rect Bounds() const { return plat::Rect::FromSize(at.x, at.y, width, height); }
};

// At most 4 pixels off on both axes is close enough to snap, home or beside a neighbour.
inline constexpr int kSnapDistance = 5;
bool WithinSnap(plat::Point offset, plat::Point target);

// Which pieces belong together. Each piece is in exactly one group; a new board and every
// deal have each piece on its own.
class PieceGroups {
public:
    explicit PieceGroups(PieceGrid grid);
    const PieceGrid& Grid() const { return grid_; }
    void SeparateAll();
    // The pieces of `piece`'s group, itself among them, in ascending order.
    std::span<const int> Members(int piece) const;
    bool Together(int a, int b) const { return groupOf_[size_t(a)] == groupOf_[size_t(b)]; }
    void Join(int a, int b);
    // Whether the piece across that side is of the same group: no edge line is drawn there.
    bool JoinedAcross(int piece, Side side) const;
    // The sides that carry the piece's edge line: those not joined.
    unsigned LinedSides(int piece) const;

private:
    PieceGrid grid_;
    std::vector<int> groupOf_;             // per piece
    std::vector<std::vector<int>> members_;  // per group, ascending; empty once merged away
};

// The union of the bounds of `piece`'s group.
plat::Rect GroupBounds(const PieceGroups& groups, std::span<const PiecePlace> pieces, int piece);

// How far something of these bounds dragged by (dx, dy) moves: as a single piece it stops at
// the board's left and top edges, its pieces keeping their places in it. The pointer's
// confinement keeps it off the right and bottom edges.
plat::Point DragStep(const plat::Rect& bounds, int dx, int dy);
// The board rectangle a drag by (dx, dy) changes: the bounds before and after the step asked
// for. It holds the step taken, which only ever stops short.
plat::Rect MoveChange(const plat::Rect& bounds, int dx, int dy);
// The pointer's confinement, in screen coordinates, while something of these board bounds is
// dragged by board point `grip` (the board's top-left pixel lies at `boardOnScreen`): its left
// edge then ranges over 0 .. boardWidth - width - 1, its top over 0 .. boardHeight - height - 1.
// Right and bottom are exclusive.
plat::Rect DragConfinement(plat::Point boardOnScreen, plat::Point grip, const plat::Rect& bounds, int boardWidth,
                           int boardHeight);

// What releasing a dragged group does, with joining chosen.
struct GroupMove {
    int piece;  // any piece of the group that moves
    plat::Point by;
};
struct DropOutcome {
    bool home = false;    // every piece taking part is fixed at home
    bool joined = false;  // the dropped group joined at least one other
    // The groups taking part, the dropped one first, and how far each moves. Empty when the
    // group stays where it was dropped.
    std::vector<GroupMove> moves;
};
// Near home (within the snap distance) the group snaps home. Otherwise it joins the nearest
// group beside it that lies within the snap distance of where it would fit, taking that
// group's place; any other group beside the two that then lies within the snap distance of
// fitting is drawn in too. What joined is kept inside the board (its left and top edges at 0
// or more, its right and bottom at least one pixel short of the board's, as a dragged piece
// is) and snaps home should it then be near home. `pieces` holds every piece, by number.
DropOutcome DecideDrop(const PieceGroups& groups, std::span<const PiecePlace> pieces, int dropped, int boardWidth,
                       int boardHeight);

}  // namespace puzzle
