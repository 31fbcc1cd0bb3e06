#include "platform/Random.h"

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

TEST(Random, ModuloUsesTheMagnitudeAndZeroDrawsNothing) {
    std::vector<uint32_t> script = {17, 17, 17, 0x7FFFFFFF};
    size_t next = 0;
    RandomSource previous = SetRandomSource([&] { return script[next++]; });
    ResetRandomDrawCount();
    EXPECT_EQ(Random(0), 0);
    EXPECT_EQ(RandomDrawCount(), 0u);
    EXPECT_EQ(Random(5), 2);
    EXPECT_EQ(Random(-5), 2);
    EXPECT_EQ(Random(1), 0);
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
    for (int c : counts) chi2 += (c - kDraws / 8.0) * (c - kDraws / 8.0) / (kDraws / 8.0);
    EXPECT_LT(chi2, 24.3);
}
