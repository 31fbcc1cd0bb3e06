/*
 * Pins down the shared random generator: a seed fixes the sequence, bulk and single draws consume
 * one and the same stream, and Random(n) reduces a single draw modulo the magnitude of n. The
 * seed, the replaceable source and the draw counter are global, so each test seeds or resets what
 * it relies on and puts the source back before it ends.
 */
#include "platform_core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace plat;

TEST(Random, SeedRepeatsTheSequenceAndDrawsStayBelow2To31) {
    SeedRandom(12345);
    std::vector<uint32_t> first;
    for (int i = 0; i < 1000; ++i) first.push_back(RandomDraw());
    SeedRandom(12345);
    for (uint32_t v : first) {
        EXPECT_EQ(RandomDraw(), v);
        EXPECT_LT(v, 1u << 31);
    }
    SeedRandom(12346);  // the next second's seed starts elsewhere
    EXPECT_NE(RandomDraw(), first[0]);
}

TEST(Random, ManyDrawsAtOnceEqualSingleDraws) {
    SeedRandom(99);
    std::vector<uint32_t> single;
    for (int i = 0; i < 40; ++i) single.push_back(RandomDraw());
    SeedRandom(99);
    ResetRandomDrawCount();
    std::vector<uint32_t> bulk(40);
    RandomDraws(bulk.data(), 1);
    // A bulk draw of zero must consume nothing, or the 39 draws after it would be shifted against
    // the single ones.
    RandomDraws(bulk.data() + 1, 0);
    RandomDraws(bulk.data() + 1, 39);
    EXPECT_EQ(bulk, single);
    EXPECT_EQ(RandomDrawCount(), 40u);
    const uint32_t after = RandomDraw();  // the generator goes on where the bulk draws left it
    SeedRandom(99);
    for (int i = 0; i < 40; ++i) RandomDraw();
    EXPECT_EQ(RandomDraw(), after);

    uint32_t next = 0xFFFFFFF0u;  // a replacement source is honoured, masked to 31 bits
    RandomSource previous = SetRandomSource([&] { return next++; });
    uint32_t scripted[3];
    RandomDraws(scripted, 3);
    EXPECT_EQ(scripted[0], 0x7FFFFFF0u);
    EXPECT_EQ(scripted[2], 0x7FFFFFF2u);
    SetRandomSource(previous);
}

TEST(Random, ModuloUsesTheMagnitudeAndZeroDrawsNothing) {
    std::vector<uint32_t> script = {17, 17, 17, 0x7FFFFFFF};
    size_t next = 0;
    RandomSource previous = SetRandomSource([&] { return script[next++]; });
    ResetRandomDrawCount();
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(RandomDrawCount(), 0u);
    // 17 % 5 is 2, and the same draw with -5 gives 2 again because only the magnitude counts.
    EXPECT_EQ(Random(5), 2);
    EXPECT_EQ(Random(-5), 2);
    EXPECT_EQ(Random(1), 0);
    // The magnitude of INT32_MIN is 2147483648, larger than the largest draw, so 2147483647 comes
    // back unreduced.
    EXPECT_EQ(Random(INT32_MIN), 0x7FFFFFFF);
    EXPECT_EQ(RandomDrawCount(), 4u);
    SetRandomSource(previous);
}

TEST(Random, RestoringTheSourceResumesTheSeededGenerator) {
    SeedRandom(7);
    const uint32_t a = RandomDraw();
    SeedRandom(7);
    SetRandomSource([] { return 0u; });
    EXPECT_EQ(RandomDraw(), 0u);
    // Null brings the seeded generator back; the replacement did not advance it, so the first draw
    // after seed 7 is still to come.
    SetRandomSource(nullptr);
    EXPECT_EQ(RandomDraw(), a);
}

TEST(Random, SmallModuliAreRoughlyUniform) {
    SeedRandom(1);
    std::array<int, 8> counts{};
    constexpr int kDraws = 80000;
    for (int i = 0; i < kDraws; ++i) ++counts[Random(8)];
    // Chi-square with 7 degrees of freedom; 24.3 is the 0.1 % tail.
    double chi2 = 0;
    // Each bucket expects 10000 hits; one with 10100 adds 100 * 100 / 10000 = 1 to the sum.
    for (int c : counts) chi2 += (c - kDraws / 8.0) * (c - kDraws / 8.0) / (kDraws / 8.0);
    EXPECT_LT(chi2, 24.3);
}
