#pragma once
// A block of pieces ready to join into one group, for the group benchmarks: the draws that
// make a board's deal lay a size x size block of its pieces out where they fit together (`off`
// from home; every other piece at the board's corner, where none fits another), and the grip
// point of a piece (its cell's centre), in board coordinates.
#include <cstdint>
#include <vector>

#include "platform_core/Geometry.h"
#include "platform_core/Random.h"
#include "puzzle/Puzzle.h"

namespace benchjoin {

inline std::vector<uint32_t> BlockDeal(const TPuzzle& board, int first, int size, plat::Point off) {
    std::vector<uint32_t> draws;
    for (const TPiece* p : board.Pieces()) {
        const int n = board.NumberOf(p), c = n / board.Rows(), r = n % board.Rows();
        const bool block = c >= first && c < first + size && r >= first && r < first + size;
        draws.push_back(block ? uint32_t(p->HomeX() + off.x) : 0u);
        draws.push_back(block ? uint32_t(p->HomeY() + off.y) : 0u);
    }
    return draws;
}

inline plat::Point Grip(const TPuzzle& board, const TPiece* p) {
    const plat::Rect frame = board.PictureFrame();
    return {p->X() + p->Points()[0].x - (p->HomeX() - frame.left), p->Y() + p->Points()[0].y - (p->HomeY() - frame.top)};
}

// Plays `draws` for as long as it lives, then the generator again.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<uint32_t> draws)
        : previous_(plat::SetRandomSource([draws = std::move(draws), i = size_t(0)]() mutable {
              return i < draws.size() ? draws[i++] : 0u;
          })) {}
    ~ScriptedDraws() { plat::SetRandomSource(std::move(previous_)); }

private:
    plat::RandomSource previous_;
};

}  // namespace benchjoin
