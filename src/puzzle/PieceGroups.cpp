/*
 * Tracks which puzzle pieces move as one and works out where a released group ends up. Two tables
 * describe the grouping from both directions, piece to group slot and slot to sorted member list,
 * so they must change together. The drop decision reads the grouping and the piece places, tries
 * home first, then a neighbouring fit, and gathers further groups around that fit. It changes
 * neither input: the result lists displacements, and merging the groups is a separate call to
 * Join.
 */
#include "PieceGroups.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <numeric>

using plat::Point;
using plat::Rect;

namespace puzzle {

namespace {

Point Minus(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }

// The groups across the border of the groups in `inside` (one member of each, its lowest).
std::vector<int> GroupsAround(const PieceGroups& groups, const std::vector<int>& inside) {
    std::vector<int> around;
    // Tests by group, so an entry of `inside` may be any member of its group; DecideDrop passes
    // the dropped piece as it is.
    auto isInside = [&](int p) {
        return std::any_of(inside.begin(), inside.end(), [&](int g) { return groups.Together(g, p); });
    };
    for (int g : inside)
        for (int m : groups.Members(g))
            for (Side side : kSides) {
                const int n = Neighbour(groups.Grid(), m, side);
                if (n < 0 || isInside(n)) continue;
                const int lowest = groups.Members(n).front();
                if (std::find(around.begin(), around.end(), lowest) == around.end()) around.push_back(lowest);
            }
    // Ascending order is what lets DecideDrop settle equal distances in favour of the lowest piece
    // number.
    std::sort(around.begin(), around.end());
    return around;
}

// How far a span from `low` to `high` (exclusive) must move along an axis of the board of
// `limit` pixels to lie where a dragged piece may: from 0 to at most limit - 1. A span too long
// for that keeps its start at 0.
int IntoRange(int low, int high, int limit) {
    if (low < 0) return -low;
    // With limit 100, a span 70..102 moves by -3 to 67..99. The overlong span 5..120 would need
    // -21, but -5 wins and it starts at 0.
    if (high > limit - 1) return std::max(limit - 1 - high, -low);
    return 0;
}

}  // namespace

int Neighbour(const PieceGrid& grid, int piece, Side side) {
    const int c = grid.Column(piece), r = grid.Row(piece);
    switch (side) {
        case Side::Left: return c > 0 ? grid.Index(c - 1, r) : -1;
        case Side::Bottom: return r + 1 < grid.rows ? grid.Index(c, r + 1) : -1;
        case Side::Right: return c + 1 < grid.columns ? grid.Index(c + 1, r) : -1;
        // The row test matters because numbers run on between columns: with 3 rows, piece 3 tops
        // column 1, and piece 2 just before it is the bottom of column 0.
        case Side::Top: return r > 0 ? grid.Index(c, r - 1) : -1;
    }
    return -1;
}

bool WithinSnap(Point offset, Point target) {
    return std::abs(offset.x - target.x) < kSnapDistance && std::abs(offset.y - target.y) < kSnapDistance;
}

PieceGroups::PieceGroups(PieceGrid grid) : grid_(grid) { SeparateAll(); }

void PieceGroups::SeparateAll() {
    // A negative count would turn into a huge size_t, so it is clamped first.
    const size_t n = size_t(std::max(grid_.Count(), 0));
    groupOf_.resize(n);
    std::iota(groupOf_.begin(), groupOf_.end(), 0);
    members_.resize(n);
    for (size_t i = 0; i < n; ++i) members_[i].assign(1, int(i));
}

std::span<const int> PieceGroups::Members(int piece) const { return members_[size_t(groupOf_[size_t(piece)])]; }

void PieceGroups::Join(int a, int b) {
    int into = groupOf_[size_t(a)], from = groupOf_[size_t(b)];
    if (into == from) return;
    // Keeping the longer list means fewer pieces to relabel. The surviving slot therefore depends
    // on size, not argument order.
    if (members_[size_t(into)].size() < members_[size_t(from)].size()) std::swap(into, from);
    std::vector<int>& kept = members_[size_t(into)];
    std::vector<int>& gone = members_[size_t(from)];
    for (int p : gone) groupOf_[size_t(p)] = into;
    std::vector<int> merged;
    merged.reserve(kept.size() + gone.size());
    // Merging two ascending lists keeps the order that GroupsAround needs when it takes front() as
    // the lowest piece.
    std::merge(kept.begin(), kept.end(), gone.begin(), gone.end(), std::back_inserter(merged));
    // This replaces the group's storage, so a span obtained from Members before the join must not
    // be used afterwards.
    kept = std::move(merged);
    gone.clear();
}

bool PieceGroups::JoinedAcross(int piece, Side side) const {
    const int other = Neighbour(grid_, piece, side);
    return other >= 0 && Together(piece, other);
}

unsigned PieceGroups::LinedSides(int piece) const {
    unsigned sides = 0;
    for (Side side : kSides)
        if (!JoinedAcross(piece, side)) sides |= SideBit(side);
    return sides;
}

Rect GroupBounds(const PieceGroups& groups, std::span<const PiecePlace> pieces, int piece) {
    Rect r = pieces[size_t(piece)].Bounds();
    for (int m : groups.Members(piece)) r = plat::UnionRect(r, pieces[size_t(m)].Bounds());
    return r;
}

Point DragStep(const Rect& bounds, int dx, int dy) {
    return {std::max(dx, -bounds.left), std::max(dy, -bounds.top)};
}

Rect MoveChange(const Rect& bounds, int dx, int dy) { return plat::UnionRect(bounds, bounds.Offset(dx, dy)); }

Rect DragConfinement(Point boardOnScreen, Point grip, const Rect& bounds, int boardWidth, int boardHeight) {
    Rect clip;
    clip.left = boardOnScreen.x + grip.x - bounds.left;
    clip.top = boardOnScreen.y + grip.y - bounds.top;
    // With the board at screen x 200 and 500 wide, a 60-wide piece at 40 gripped at 55 gives
    // 215..655. The last pointer position, 654, puts its left edge at 439.
    clip.right = clip.left + boardWidth - bounds.Width();
    clip.bottom = clip.top + boardHeight - bounds.Height();
    return clip;
}

DropOutcome DecideDrop(const PieceGroups& groups, std::span<const PiecePlace> pieces, int dropped, int boardWidth,
                       int boardHeight) {
    DropOutcome outcome;
    const Point offset = pieces[size_t(dropped)].Offset();
    if (WithinSnap(offset, {0, 0})) {
        outcome.home = true;
        outcome.moves.push_back({dropped, Minus({0, 0}, offset)});
        return outcome;
    }

    // The nearest fit on either axis; the lowest piece number among equals.
    int nearest = -1;
    int nearestDistance = 0;
    for (int g : GroupsAround(groups, {dropped})) {
        const Point fit = pieces[size_t(g)].Offset();
        if (!WithinSnap(offset, fit)) continue;
        // The larger axis difference counts: a fit off by (3, 3) beats one off by (4, 1).
        const int distance = std::max(std::abs(fit.x - offset.x), std::abs(fit.y - offset.y));
        if (nearest < 0 || distance < nearestDistance) {
            nearest = g;
            nearestDistance = distance;
        }
    }
    if (nearest < 0) return outcome;

    Point target = pieces[size_t(nearest)].Offset();
    std::vector<int> joining{dropped, nearest};
    for (bool grew = true; grew;) {
        grew = false;
        // The loop walks a returned list, so `joining` may grow meanwhile. Groups beside a
        // newcomer are found on the next pass, and the target stays fixed so a chain cannot drift.
        for (int g : GroupsAround(groups, joining)) {
            if (!WithinSnap(pieces[size_t(g)].Offset(), target)) continue;
            joining.push_back(g);
            grew = true;
        }
    }

    // Where the joined group's bounds fall once every part takes the target's offset.
    Rect bounds = GroupBounds(groups, pieces, dropped).Offset(target.x - offset.x, target.y - offset.y);
    for (int g : joining) {
        const Point by = Minus(target, pieces[size_t(g)].Offset());
        bounds = plat::UnionRect(bounds, GroupBounds(groups, pieces, g).Offset(by.x, by.y));
    }
    target.x += IntoRange(bounds.left, bounds.right, boardWidth);
    target.y += IntoRange(bounds.top, bounds.bottom, boardHeight);
    // Tested after the shift into the board, which can itself bring the target near home: an x of
    // 7 shifted by -4 becomes 3.
    if (WithinSnap(target, {0, 0})) {
        target = {0, 0};
        outcome.home = true;
    }
    outcome.joined = true;
    // Computed last, from the final target, so all the groups end with one common offset.
    for (int g : joining) outcome.moves.push_back({g, Minus(target, pieces[size_t(g)].Offset())});
    return outcome;
}

}  // namespace puzzle
