/*
 * Checks that GIF, WebP and APNG bytes become composed frames with delays and a play count, and
 * that a time on the clock picks the right frame. Gif, Webp and Apng encode the same four shared
 * pictures through the media writers, so one set of expected values serves all three formats. Read
 * hands the bytes to ReadAnimation through a memory buffer; still, refused or cancelled input is
 * expected back as an Animation without frames. MomentAt is tested on made-up delays without
 * pictures, and the last test goes through real files and DecodePicture.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QPainter>

#include "Animations.h"
#include "PictureFiles.h"
#include "pictures/Animation.h"
#include "pictures/PictureDecoder.h"

using namespace pictures;

namespace {

// QBuffer works on the array it is pointed at, so the bytes are taken by value: the copy outlives
// the buffer and temporaries can be passed in.
Animation Read(QByteArray bytes, const std::atomic<bool>* cancel = nullptr) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadAnimation(buffer, cancel);
}

QImage Solid(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The delays of the frames, as played.
std::vector<int> Delays(const Animation& a) {
    std::vector<int> delays;
    for (const AnimationFrame& f : a.frames) delays.push_back(f.delayMs);
    return delays;
}

// The program's own animation: four distinct frames of 160x120.
const std::vector<QImage>& Frames() {
    // Made once and shared, so the encoders and the comparisons see the same pictures, and the
    // reference returned stays valid for the whole run.
    static const std::vector<QImage> frames = media::animationFrames();
    return frames;
}

// Delays are in hundredths of a second, as GIF stores them: 10 becomes 100 ms. delaysCs needs an
// entry for each of the four frames, as it is indexed without a check. Without a value in loops,
// no loop extension is written.
QByteArray Gif(std::optional<int> loops, std::vector<int> delaysCs = {10, 20, 30, 40}) {
    std::vector<media::GifFrame> frames;
    for (size_t i = 0; i < Frames().size(); ++i) frames.push_back({Frames()[i], {}, delaysCs[i]});
    return media::WriteGif(Frames()[0].size(), frames, loops);
}
QByteArray Webp(int loops) {
    std::vector<media::WebpFrame> frames;
    // WebP times are whole milliseconds: 100, 200, 300, 400, the same as the default delays of
    // Gif.
    for (size_t i = 0; i < Frames().size(); ++i) frames.push_back({Frames()[i], int(i + 1) * 100});
    return media::WriteAnimatedWebp(Frames()[0].size(), frames, loops);
}
QByteArray Apng(int plays) {
    std::vector<media::ApngFrame> frames;
    // An APNG delay is a fraction of a second, here (i + 1) / 10, so the frames again last 100 to
    // 400 ms.
    for (size_t i = 0; i < Frames().size(); ++i) frames.push_back({Frames()[i], {}, int(i + 1), 10});
    return media::WriteApng(Frames()[0].size(), frames, plays);
}

}  // namespace

TEST(ReadAnimation, EveryFormatGivesItsFramesTheirTimesAndItsPlays) {
    struct Case {
        const char* name;
        QByteArray bytes;
        // Total plays, 0 meaning without end. GIF stores the repeats after the first play, so a
        // stored 2 is 3 plays and a missing extension is 1; WebP and APNG store the total itself.
        int plays;
    } cases[] = {
        {"GIF looping for ever", Gif(0), 0},
        {"GIF looping twice more", Gif(2), 3},
        {"GIF without a loop extension", Gif(std::nullopt), 1},
        {"WebP looping for ever", Webp(0), 0},
        {"WebP played three times", Webp(3), 3},
        {"APNG played for ever", Apng(0), 0},
        {"APNG played twice", Apng(2), 2},
    };
    for (const Case& c : cases) {
        const Animation a = Read(c.bytes);
        ASSERT_TRUE(a.Moving()) << c.name;
        EXPECT_EQ(a.size, Frames()[0].size()) << c.name;
        EXPECT_EQ(a.plays, c.plays) << c.name;
        EXPECT_EQ(Delays(a), (std::vector<int>{100, 200, 300, 400})) << c.name;
        // Must stop the test on a mismatch, because the loop below indexes a.frames by the count
        // of the source pictures.
        ASSERT_EQ(a.frames.size(), Frames().size()) << c.name;
        for (size_t i = 0; i < Frames().size(); ++i) {
            // QImage equality also compares the pixel format, so the decoded frame is brought to
            // RGB32 first.
            EXPECT_EQ(a.frames[i].image.convertToFormat(QImage::Format_RGB32), Frames()[i]) << c.name << " frame " << i;
        }
    }
}

TEST(ReadAnimation, FramesOfTenMillisecondsOrLessPlayForAHundred) {
    // 0 and 1 hundredths are 0 and 10 ms and are raised to 100; 2 and 7 are above the limit and
    // stay 20 and 70 ms.
    EXPECT_EQ(Delays(Read(Gif(0, {0, 1, 2, 7}))), (std::vector<int>{100, 100, 20, 70}));
    // The fractions are 0/0, 1/100 and 11/1000 of a second. The zero denominator must not break
    // the division, and 10 ms against 11 ms pins the exact edge of the rule.
    std::vector<media::ApngFrame> frames{{Frames()[0], {}, 0, 0}, {Frames()[1], {}, 1, 100}, {Frames()[2], {}, 11, 1000}};
    EXPECT_EQ(Delays(Read(media::WriteApng(Frames()[0].size(), frames, 0))), (std::vector<int>{100, 100, 11}));
}

TEST(ReadAnimation, StillPicturesHaveNoFrames) {
    const QImage still = Frames()[0];
    const QByteArray oneFrameGif = media::WriteGif(Frames()[0].size(), {{.image = still}}, 0);
    const QByteArray oneFrameApng = media::WriteApng(Frames()[0].size(), {{.image = still}}, 0);
    // An empty array would also read as having no frames, and the loop below would then prove
    // nothing about a GIF with one frame.
    ASSERT_FALSE(oneFrameGif.isEmpty());
    for (const QByteArray& bytes : {test::Encoded(still, "PNG"), test::Encoded(still, "JPEG"), test::Encoded(still, "WEBP"),
                                    test::Encoded(still, "BMP"), oneFrameGif, oneFrameApng, QByteArray("GIF89a and no more")}) {
        EXPECT_FALSE(Read(bytes).Moving()) << bytes.left(4).toStdString();
        EXPECT_TRUE(Read(bytes).frames.empty());
    }
}

TEST(ReadAnimation, ApngFramesAreComposedAsTheirBlendAndDisposalSay) {
    // A green 4x4 picture; a red 2x2 drawn over its top left and cleared afterwards; a
    // half-transparent blue 2x2 blended over the bottom right and put back afterwards; a white
    // 1x1 replacing the pixel at (3, 0). The still picture the file shows without animation is
    // black and no frame.
    const QSize canvas(4, 4);
    // The last two numbers are disposal and blend. Disposal 0 leaves the frame in place, 1 clears
    // its region, 2 restores what was there before; blend 0 replaces the pixels, alpha included,
    // and 1 draws over them.
    const std::vector<media::ApngFrame> frames{
        {Solid(canvas, 0xFF00FF00), {0, 0}, 1, 10, 0, 0},
        {Solid({2, 2}, 0xFFFF0000), {0, 0}, 1, 10, 1, 0},
        {Solid({2, 2}, 0x800000FF), {2, 2}, 1, 10, 2, 1},
        {Solid({1, 1}, 0x00FFFFFF), {3, 0}, 1, 10, 0, 0},
    };
    const Animation a = Read(media::WriteApng(canvas, frames, 0, Solid(canvas, 0xFF000000)));
    ASSERT_EQ(a.frames.size(), 4u);
    const auto at = [&](int frame, int x, int y) { return a.frames[size_t(frame)].image.pixel(x, y); };
    EXPECT_EQ(at(0, 0, 0), 0xFF00FF00);
    EXPECT_EQ(at(1, 0, 0), 0xFFFF0000);
    // Outside the red square the first frame must still show, since a smaller frame changes only
    // its own region.
    EXPECT_EQ(at(1, 3, 3), 0xFF00FF00);
    EXPECT_EQ(at(2, 0, 0), 0x00000000u);  // the red region cleared to transparency
    // Alpha 0x80 is 128 of 255, so blue gives about 128 and the green below keeps about 127; the
    // tolerance of 2 allows for rounding.
    EXPECT_NEAR(qBlue(at(2, 3, 3)), 128, 2);   // blue over green, half and half
    EXPECT_NEAR(qGreen(at(2, 3, 3)), 127, 2);
    EXPECT_EQ(qAlpha(at(2, 3, 3)), 255);
    EXPECT_EQ(at(3, 3, 3), 0xFF00FF00);  // put back as it was before the blue
    EXPECT_EQ(qAlpha(at(3, 3, 0)), 0);   // replaced, transparency and all
    // No later frame touches (2, 1): red ends at x = 1 and blue starts at y = 2.
    EXPECT_EQ(at(3, 2, 1), 0xFF00FF00);
}

TEST(ReadAnimation, BrokenOrOversizedAnimationsHaveNoFrames) {
    const QByteArray apng = Apng(0);
    QByteArray flipped = apng;
    // XOR with a value other than zero changes the byte whatever it was, so the damage is certain.
    flipped[flipped.size() - 40] = char(flipped[flipped.size() - 40] ^ 0x55);  // inside the last frame's data
    QByteArray longChunk = apng;
    // A PNG chunk has its four length bytes just before its type. The new length, 0x7FFFFF00, is
    // nearly 2 GB; the explicit size of 4 keeps the zero byte at the end, and the file itself
    // stays as long as it was.
    longChunk.replace(apng.indexOf("fcTL") - 4, 4, QByteArray("\x7F\xFF\xFF\x00", 4));
    // Eight pixels from x = 156 reach 164, past the width of 160.
    const QByteArray outside = media::WriteApng(Frames()[0].size(), {{.image = Frames()[0]}, {.image = Solid({8, 8}, 0xFFFFFFFF), .at = {156, 0}}}, 0);
    const QByteArray firstNotWhole = media::WriteApng(Frames()[0].size(), {{.image = Solid({8, 8}, 0xFFFFFFFF)}, {.image = Frames()[1]}}, 0);
    // Many frames of a large picture together pass the limit of one picture: 101 of 1000x1000.
    std::vector<media::GifFrame> many(101, media::GifFrame{.image = Solid({1, 1}, 0xFF000000)});
    // The frames are 1x1, so the file is small; what counts is the whole canvas held for each
    // composed frame, 101 million pixels in all.
    const QByteArray tooManyPixels = media::WriteGif({1000, 1000}, many, 0);
    // Within it, but past the memory kept for pictures while browsing: 70 of 1000x1000, 280 MB.
    const QByteArray tooMuchMemory = media::WriteGif({1000, 1000}, {many.begin(), many.begin() + 70}, 0);
    // On a 1x1 canvas pixels and memory stay tiny, so only the number of frames can be the reason
    // to refuse.
    std::vector<media::GifFrame> tiny(10001, media::GifFrame{.image = Solid({1, 1}, 0xFF000000)});
    const QByteArray tooManyFrames = media::WriteGif({1, 1}, tiny, 0);
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"APNG cut short", apng.left(apng.size() * 2 / 3)},
        {"APNG without its end", apng.left(apng.size() - 12)},
        {"APNG with a damaged frame", flipped},
        {"APNG chunk longer than the file", longChunk},
        {"APNG frame outside the picture", outside},
        {"APNG first frame not the whole picture", firstNotWhole},
        {"GIF frames past the pixel limit", tooManyPixels},
        {"GIF frames past the memory kept for pictures", tooMuchMemory},
        {"GIF of more frames than any animation has", tooManyFrames},
    };
    for (const Case& c : cases) EXPECT_TRUE(Read(c.bytes).frames.empty()) << c.name;
    // The same files whole, within the limits, do move.
    EXPECT_TRUE(Read(apng).Moving());
    // The same canvas and the same tiny frames, only three of them, so the refusals above come
    // from the totals.
    EXPECT_TRUE(Read(media::WriteGif({1000, 1000}, {many.begin(), many.begin() + 3}, 0)).Moving());

    // Set before the read starts: a cancelled read gives no frames at all, not the ones it had so
    // far.
    std::atomic<bool> cancel{true};
    EXPECT_TRUE(Read(apng, &cancel).frames.empty());
    EXPECT_TRUE(Read(Gif(0), &cancel).frames.empty());
}

TEST(MomentAt, FramesByTheClockLoopingOrStoppingOnTheLast) {
    Animation a;
    // One round lasts 600 ms: frame 0 until 100, frame 1 until 300, frame 2 until 600.
    for (int delay : {100, 200, 300}) a.frames.push_back({QImage(), delay});
    struct Case {
        int plays;
        int64_t elapsed;
        // The frame shown and the time until the next, -1 when there is none. At 6050 ms ten
        // rounds are over and 50 ms of frame 0 have passed, leaving 50. Two plays end at 1200, and
        // from then on the last frame stays. A negative time counts as 0.
        AnimationMoment moment;
    } cases[] = {
        {0, 0, {0, 100}},   {0, 99, {0, 1}},      {0, 100, {1, 200}},   {0, 599, {2, 1}},
        {0, 600, {0, 100}}, {0, 6050, {0, 50}},   {0, -5, {0, 100}},    {2, 1199, {2, 1}},
        {2, 1200, {2, -1}}, {2, 1'000'000'000, {2, -1}}, {1, 650, {2, -1}},
    };
    for (const Case& c : cases) {
        a.plays = c.plays;
        const AnimationMoment m = MomentAt(a, c.elapsed);
        EXPECT_EQ(m.frame, c.moment.frame) << c.plays << " plays at " << c.elapsed;
        EXPECT_EQ(m.untilNextMs, c.moment.untilNextMs) << c.plays << " plays at " << c.elapsed;
    }
    EXPECT_EQ(MomentAt(Animation{}, 500), (AnimationMoment{0, -1}));  // a still picture stays
}

TEST(DecodePicture, AMovingPictureComesWithItsFramesItsFirstFrameAsItsPicture) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString moving = dir.filePath(QStringLiteral("moving.gif")), still = dir.filePath(QStringLiteral("still.png"));
    test::WriteFile(moving, Gif(0));
    test::WriteFile(still, test::Encoded(Frames()[1], "PNG"));
    // Decoded for a box smaller than the picture: the frames come whole all the same.
    const DecodedPicture picture = DecodePicture({QFile::encodeName(moving), QSize(40, 30)});
    ASSERT_TRUE(picture.Ok());
    ASSERT_TRUE(picture.animation);
    EXPECT_EQ(picture.animation->frames.size(), Frames().size());
    // The picture too has its full size despite the 40x30 box, or it would not equal the source
    // frame.
    EXPECT_EQ(picture.image.convertToFormat(QImage::Format_RGB32), Frames()[0]);  // what the puzzle plays
    EXPECT_EQ(picture.fullSize, Frames()[0].size());
    EXPECT_FALSE(DecodePicture({QFile::encodeName(still), {}}).animation);
}
