#include "platform_core/Random.h"

#include <cstdlib>
#include <utility>

namespace plat {

namespace {

// A 64-bit linear congruential generator (Knuth's MMIX constants); a draw is the top 31 bits
// of the state, whose low bits are the weak ones of an LCG.
struct Generator {
    uint64_t state = 0x853C49E6748FEA9Bull;
    RandomSource replacement;
    uint64_t draws = 0;
};

constexpr uint64_t kMultiplier = 6364136223846793005ull;
constexpr uint64_t kIncrement = 1442695040888963407ull;

Generator& TheGenerator() {
    static Generator g;
    return g;
}

}  // namespace

void SeedRandom(uint32_t seed) {
    Generator& g = TheGenerator();
    // Spread the seed over the state so that near seeds (consecutive seconds) diverge at once.
    uint64_t z = uint64_t(seed) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    g.state = z ^ (z >> 31);
}

uint32_t RandomDraw() {
    Generator& g = TheGenerator();
    ++g.draws;
    if (g.replacement) return g.replacement() & 0x7FFFFFFFu;
    g.state = g.state * kMultiplier + kIncrement;
    return uint32_t(g.state >> 33);
}

void RandomDraws(uint32_t* out, int n) {
    if (n <= 0) return;
    Generator& g = TheGenerator();
    g.draws += uint64_t(n);
    if (g.replacement) {
        for (int i = 0; i < n; ++i) out[i] = g.replacement() & 0x7FFFFFFFu;
        return;
    }
    uint64_t state = g.state;
    for (int i = 0; i < n; ++i) {
        state = state * kMultiplier + kIncrement;
        out[i] = uint32_t(state >> 33);
    }
    g.state = state;
}

int Random(int m) {
    if (m == 0) return 0;
    return int(int64_t(RandomDraw()) % std::llabs(int64_t(m)));
}

RandomSource SetRandomSource(RandomSource source) {
    return std::exchange(TheGenerator().replacement, std::move(source));
}

uint64_t RandomDrawCount() { return TheGenerator().draws; }

void ResetRandomDrawCount() { TheGenerator().draws = 0; }

}  // namespace plat
