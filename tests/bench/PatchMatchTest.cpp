// The rule the screen watcher uses to tell a patch of screen from a reference.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "PatchMatch.h"

using pixelwatch::Matches;
using pixelwatch::Patch;

namespace {

// A 10x10 patch of one grey, with the first `off` pixels' red channel raised by `delta`.
Patch Grey(int off = 0, int delta = 0, int width = 10) {
    Patch p{width, 10, std::vector<uint8_t>(size_t(width) * 10 * 3, 100)};
    // Red is the first of a pixel's three bytes. The sum wraps past 255: a delta of 200 stores 44,
    // which is still 56 away from 100.
    for (int i = 0; i < off; ++i) p.rgb[size_t(i) * 3] = uint8_t(100 + delta);
    return p;
}

}  // namespace

TEST(PatchMatch, ToleranceAndOutlierShare) {
    // The patch has 100 pixels, so a share of 0.02 allows two outliers and a third fails. A
    // difference of exactly 16 is still within the tolerance.
    struct Case {
        const char* what;
        int off, delta;
        bool matches;
    } cases[] = {
        {"identical", 0, 0, true},
        {"every pixel off by the tolerance", 100, 16, true},
        {"every pixel off by one more", 100, 17, false},
        {"outliers within the share", 2, 200, true},
        {"outliers past the share", 3, 200, false},
        {"a darker channel counts as well", 100, -17, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Matches(Grey(c.off, c.delta), Grey(), 16, 0.02), c.matches) << c.what;
}

// Tolerance 255 and share 1.0 would accept any pixels, so the size alone must cause the refusal.
TEST(PatchMatch, DifferentSizesOrAnEmptyGrabNeverMatch) {
    EXPECT_FALSE(Matches(Grey(0, 0, 9), Grey(), 255, 1.0));
    EXPECT_FALSE(Matches(Patch{}, Grey(), 255, 1.0));
}

TEST(PatchMatch, OneColourIdentifiesNoPicture) {
    EXPECT_TRUE(pixelwatch::Uniform(Grey(), 0));
    // Half the pixels differ from the rest by 10, within the tolerance of 16; by 40 they are a
    // second colour.
    EXPECT_TRUE(pixelwatch::Uniform(Grey(50, 10), 16));
    EXPECT_FALSE(pixelwatch::Uniform(Grey(50, 40), 16));
}

TEST(PatchMatch, ReferenceSurvivesTheFile) {
    Patch p = Grey(7, 50);
    // Byte 5 is the second pixel's blue; a zero there checks that the file is handled as binary,
    // not as text.
    p.rgb[5] = 0;
    const std::string path = testing::TempDir() + "patch.ppm";
    ASSERT_TRUE(pixelwatch::WritePpm(path, p));
    Patch back;
    ASSERT_TRUE(pixelwatch::ReadPpm(path, back));
    EXPECT_EQ(back.width, 10);
    EXPECT_EQ(back.rgb, p.rgb);
    FILE* f = std::fopen(path.c_str(), "wb");
    // The header promises 10 by 10 pixels, 300 bytes, but five follow.
    std::fputs("P6\n10 10\n255\nshort", f);
    std::fclose(f);
    EXPECT_FALSE(pixelwatch::ReadPpm(path, back)) << "a truncated reference is refused";
}

namespace {

// A 32x16 picture: a left and a right half of two greys, with grain of +-`grain` in a
// checkerboard, as a nearest-pixel scaling of a grainy photo shows it.
Patch Halves(int left, int right, int grain) {
    // Pixels with an odd x + y get the grain added, the others get it taken away, so any
    // even-sided square within one half averages to that half's grey.
    Patch p{32, 16, {}};
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            for (int c = 0; c < 3; ++c)
                p.rgb.push_back(uint8_t((x < 16 ? left : right) + ((x + y) % 2 ? grain : -grain)));
    return p;
}

}  // namespace

TEST(PatchMatch, CoarseMeansTellPicturesNotRenderings) {
    const Patch smooth = Halves(80, 160, 0), rough = Halves(80, 160, 30);
    EXPECT_FALSE(Matches(rough, smooth, 16, 0.02)) << "pixel by pixel the grain is far off";
    // Squares of 8 give 4 by 2 means, none straddling the halves at column 16. The grain of 30
    // cancels out, leaving 80 and 160 in both patches.
    EXPECT_TRUE(Matches(pixelwatch::Coarse(rough, 8), pixelwatch::Coarse(smooth, 8), 16, 0.02));
    EXPECT_FALSE(Matches(pixelwatch::Coarse(Halves(160, 80, 0), 8), pixelwatch::Coarse(smooth, 8), 16, 0.02))
        << "another picture still differs in its means";
    const Patch c = pixelwatch::Coarse(smooth, 5);
    EXPECT_EQ(c.width, 6) << "a part square at the edge is left out";
    EXPECT_EQ(c.height, 3);
    EXPECT_EQ(c.rgb[0], 80);
    // The sixth square covers columns 25 to 29, wholly in the right half; the fourth, columns 15
    // to 19, would mix both greys.
    EXPECT_EQ(c.rgb[5 * 3], 160);
}

TEST(PatchMatch, HeldKeyFollowsTheSequenceForward) {
    // Pictures 0-3 of a held key: 1 and 3 look alike, as photos repeating a scene do.
    const std::vector<Patch> refs = {Halves(40, 200, 0), Halves(200, 40, 0), Halves(120, 120, 0), Halves(200, 40, 0)};
    // The search starts at the picture last known as shown and goes no further than index sent,
    // the last one a press can have brought.
    struct Case {
        const char* what;
        Patch now;
        size_t shown, sent, expected;
    } cases[] = {
        {"still the picture before", refs[0], 0, 2, 0},
        {"moves on to the next", refs[1], 0, 1, 1},
        {"skips to one further on", refs[2], 0, 3, 2},
        {"not to one no press has brought yet", refs[2], 0, 1, 0},
        {"a picture still shown is not taken for its look-alike ahead", refs[1], 1, 3, 1},
        {"its look-alike once the screen moved past it", refs[3], 2, 3, 3},
        {"nothing known between two pictures (a half-painted frame)", Halves(90, 90, 0), 1, 3, 1},
        {"never back", refs[0], 2, 3, 2},
    };
    // When nothing in that range matches, the answer stays at shown: grey 90 is 30 away from even
    // the nearest picture, the plain 120.
    for (const Case& c : cases)
        EXPECT_EQ(pixelwatch::ShownInSequence(c.now, refs, c.shown, c.sent, 16, 0.02), c.expected) << c.what;
}
