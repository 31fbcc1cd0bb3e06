#pragma once
#include <cstdint>
#include <functional>

namespace plat {

// The one process-wide pseudo-random generator. Every draw is a non-negative integer below 2^31.
void SeedRandom(uint32_t seed);
uint32_t RandomDraw();
// n draws at once: the same values, in the same order and counted the same, as n calls of
// RandomDraw(); a loop drawing thousands of times pays one call.
void RandomDraws(uint32_t* out, int n);
// random(m): the draw modulo |m|; 0 without a draw when m is 0.
int Random(int m);

// Tests replace the source (a scripted sequence, all zeros, ...); an empty function restores
// the seeded generator. Returns the previous replacement.
using RandomSource = std::function<uint32_t()>;
RandomSource SetRandomSource(RandomSource source);

// Counts draws since the last reset (tests check how many draws an algorithm makes).
uint64_t RandomDrawCount();
void ResetRandomDrawCount();

}  // namespace plat
