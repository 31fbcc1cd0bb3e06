// The board's half of joining pieces: the rule (PieceGroups) decides, these apply it to the
// pieces in their drawing list.
#include <algorithm>

#include "Puzzle.h"
#include "platform_core/Services.h"

using plat::Point;
using plat::Rect;
using namespace puzzle;

std::vector<TPiece*> TPuzzle::GroupInOrder(int piece) const {
    std::vector<TPiece*> members;
    members.reserve(groups_.Members(piece).size());
    for (TPiece* p = TPiece::First(); p; p = p->Next())
        if (groups_.Together(NumberOf(p), piece)) members.push_back(p);
    return members;
}

std::vector<PiecePlace> TPuzzle::Places() const {
    std::vector<PiecePlace> places;
    places.reserve(pieces_.size());
    for (const TPiece* p : pieces_) places.push_back({{p->HomeX(), p->HomeY()}, {p->X(), p->Y()}, p->Width(), p->Height()});
    return places;
}

Rect TPuzzle::RaiseGroup(const std::vector<TPiece*>& members) {
    // Bottom up, so the members keep their order among themselves on top of the rest.
    Rect r;
    for (TPiece* p : members) r = plat::UnionRect(r, p->BringToFront());
    return r;
}

Rect TPuzzle::DropJoining() {
    const int number = NumberOf(dragged_);
    std::vector<TPiece*> members = GroupInOrder(number);
    if (sprite_.Lifted()) {
        // The pieces take the sprite's place again, each drawn where the sprite took it.
        const Point moved = sprite_.PutDown();
        for (TPiece* p : members) {
            p->PlaceAt(p->X() + moved.x, p->Y() + moved.y);
            p->Draw();
        }
    }
    std::vector<PiecePlace> places = Places();
    const Rect dropped = GroupBounds(groups_, places, number);
    const DropOutcome outcome = DecideDrop(groups_, places, number, boardWidth_, boardHeight_);
    plat::SoundService::Get().Play(outcome.moves.empty() ? "DROP" : "DROPFIX");
    if (outcome.moves.empty()) return dropped;

    Rect changed = dropped;
    if (outcome.joined) {
        // How far each piece taking part moves, known by the groups as they were.
        std::vector<Point> by(pieces_.size());
        for (const GroupMove& move : outcome.moves)
            for (int m : groups_.Members(move.piece)) by[size_t(m)] = move.by;
        for (const GroupMove& move : outcome.moves) groups_.Join(number, move.piece);
        // The joined group comes to the top as one, then every piece of it is drawn again
        // where it now lies, without the edge lines between its pieces.
        members = GroupInOrder(number);
        changed = plat::UnionRect(changed, RaiseGroup(members));
        for (auto it = members.rbegin(); it != members.rend(); ++it) (*it)->Erase();
        for (TPiece* p : members) {
            const int n = NumberOf(p);
            p->PlaceAt(p->X() + by[size_t(n)].x, p->Y() + by[size_t(n)].y);
            p->MakeBitmapsLined(groups_.LinedSides(n));
            p->Draw();
            changed = plat::UnionRect(changed, p->Bounds());
        }
    }
    if (outcome.home) {
        // From the top down each is the top-most piece when it snaps, as a single piece is.
        for (auto it = members.rbegin(); it != members.rend(); ++it) changed = plat::UnionRect(changed, (*it)->SnapHome());
    }
    return changed;
}
