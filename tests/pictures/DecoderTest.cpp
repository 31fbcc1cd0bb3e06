#include <gtest/gtest.h>

#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "Animations.h"
#include "PictureFiles.h"
#include "pictures/ExifOrientation.h"
#include "pictures/PictureDecoder.h"

using namespace pictures;
using namespace pictures::test;

namespace {

// An empty QByteArray still hands out a non-null pointer here, so the null pointer needs its own
// check below.
int Orientation(const QByteArray& tiff) {
    return ExifOrientation(reinterpret_cast<const uint8_t*>(tiff.constData()), size_t(tiff.size()));
}

// The default box is an invalid QSize, which asks for the actual size.
PictureRequest Request(const QString& path, QSize box = {}) { return {QFile::encodeName(path), box}; }

}  // namespace

TEST(ExifOrientation, ReadsTheTagInBothByteOrdersAndGivesOneForAnythingElse) {
    for (int value = 1; value <= 8; ++value) {
        EXPECT_EQ(Orientation(OrientationTiff(value, true)), value);
        EXPECT_EQ(Orientation(OrientationTiff(value, false)), value);
    }
    // The offsets follow the TIFF layout: the magic 42 at byte 2, the directory's offset at 4, its
    // entry count at 8, and the first entry from 10 with tag, type (12), count (14) and value
    // (18). Each block below spoils one of these fields and leaves the value 6 in place, so a
    // result of 6 means that the field was not checked.
    QByteArray wrongType = OrientationTiff(6);
    wrongType[12] = 4;  // LONG
    QByteArray twoValues = OrientationTiff(6);
    twoValues[14] = 2;
    // The directory is now said to start at 240 or later, far behind the end of the block.
    QByteArray farIfd = OrientationTiff(6);
    farIfd[4] = char(0xF0);
    QByteArray manyEntries = OrientationTiff(6);
    manyEntries[8] = 9;  // nine entries claimed, the first is not the tag: the rest lies beyond
    manyEntries[10] = 0x13;
    QByteArray wrongMagic = OrientationTiff(6);
    wrongMagic[2] = 43;
    // The first three blocks are well formed and only their value lies outside 1 to 8. The "IX"
    // one has no valid byte order mark.
    for (const QByteArray& bad : {OrientationTiff(0), OrientationTiff(9), OrientationTiff(0xFFFF), wrongType,
                                  twoValues, farIfd, manyEntries, wrongMagic, QByteArray("IX*\0", 4), QByteArray()}) {
        EXPECT_EQ(Orientation(bad), 1) << bad.toHex().toStdString();
    }
    // The length claims data that the pointer does not have, so testing the size alone would not
    // be enough.
    EXPECT_EQ(ExifOrientation(nullptr, 100), 1);
    // Every cut short block is malformed; under the sanitizers this also shows no read beyond it.
    const QByteArray whole = OrientationTiff(6, false);
    // The value takes bytes 18 and 19, so 19 bytes are still one too few. In this big-endian block
    // the 6 itself is in the last of them.
    for (qsizetype n = 0; n < 20; ++n) {
        const QByteArray cut(whole.constData(), n);  // a buffer of exactly n bytes
        EXPECT_EQ(Orientation(cut), 1) << n;
    }
}

// Where the stored top-left and top-right pixels of a 3×2 picture end up once upright.
TEST(ExifOrientation, TurnsThePictureUpright) {
    // Two marked corners are enough to tell all eight orientations apart: one shows where the
    // corner went, the other in which direction the row runs, which separates a turn from a mirror
    // image. The unequal sides reveal a missing swap.
    QImage stored(3, 2, QImage::Format_RGB32);
    stored.fill(Qt::black);
    stored.setPixel(0, 0, qRgb(255, 0, 0));
    stored.setPixel(2, 0, qRgb(0, 255, 0));
    struct Case {
        int orientation;
        QSize size;
        QPoint topLeft, topRight;
    };
    // Orientation 6 turns clockwise, taking stored (x, y) to (1 - y, x): (0, 0) lands on (1, 0)
    // and (2, 0) on (1, 2). The last row expects the invalid 0 to leave the picture as it is.
    const Case cases[] = {
        {1, {3, 2}, {0, 0}, {2, 0}}, {2, {3, 2}, {2, 0}, {0, 0}}, {3, {3, 2}, {2, 1}, {0, 1}},
        {4, {3, 2}, {0, 1}, {2, 1}}, {5, {2, 3}, {0, 0}, {0, 2}}, {6, {2, 3}, {1, 0}, {1, 2}},
        {7, {2, 3}, {1, 2}, {1, 0}}, {8, {2, 3}, {0, 2}, {0, 0}}, {0, {3, 2}, {0, 0}, {2, 0}},
    };
    for (const Case& c : cases) {
        const QImage upright = ApplyOrientation(stored, c.orientation);
        // Stops the test on a wrong size, as the pixels read next could lie outside the image.
        ASSERT_EQ(upright.size(), c.size) << c.orientation;
        EXPECT_EQ(upright.pixel(c.topLeft), qRgb(255, 0, 0)) << c.orientation;
        EXPECT_EQ(upright.pixel(c.topRight), qRgb(0, 255, 0)) << c.orientation;
        // Just orientations 5 to 8 have an upright width of 2 here.
        EXPECT_EQ(SwapsSides(c.orientation), c.size.width() == 2) << c.orientation;
    }
}

TEST(PictureDecoder, ScaleIsTheSmallestThatCoversTheShownSize) {
    struct Case {
        QSize full, box, shown;
        int eighths;
    };
    // The tighter side sets the shown size and the other is rounded up: 6000×4000 in 1000×800 is
    // limited by the width to 1/6, which gives 1000×667. One eighth would be only 750 wide, so two
    // eighths are needed. For 401×301, four eighths of 800 is 400, one pixel short, hence 5.
    const Case cases[] = {
        {{6000, 4000}, {1000, 800}, {1000, 667}, 2},   // 24 MP fitted into a window
        {{12000, 1000}, {1000, 800}, {1000, 84}, 1},   // a panorama: the width limits
        {{4000, 6000}, {1000, 800}, {534, 800}, 2},    // portrait: the height limits
        {{65, 49}, {9, 7}, {9, 7}, 1},                  // 1/8 of odd sides rounds up
        {{800, 600}, {401, 301}, {401, 301}, 5},        // just over a half
        {{800, 600}, {401, 300}, {400, 300}, 4},        // the height limits it to a half
        {{800, 600}, {400, 300}, {400, 300}, 4},        // exactly a half
        {{640, 480}, {800, 600}, {640, 480}, 8},        // fits: never enlarged, full size
        {{6000, 4000}, {}, {6000, 4000}, 8},            // actual size
        {{6000, 4000}, {0, 500}, {6000, 4000}, 8},      // no box is actual size
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShownSize(c.full, c.box), c.shown) << c.full.width() << "x" << c.full.height();
        EXPECT_EQ(ScaleEighthsToCover(c.full, c.box), c.eighths) << c.full.width() << "x" << c.full.height();
    }
}

TEST(PictureDecoder, JpegIsDecodedSmallAndUpright) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("phone.jpg");
    WriteFile(path, JpegWithOrientation(Quadrants(128, 64), 6));  // stored on its side

    // The box is meant for the upright picture. The stored 128×64 becomes 64×128, and 16 of 64 is
    // two eighths.
    const DecodedPicture small = DecodePicture(Request(path, {16, 32}));
    ASSERT_TRUE(small.Ok()) << small.message.toStdString();
    EXPECT_EQ(small.fullSize, QSize(64, 128));
    EXPECT_EQ(small.image.size(), QSize(16, 32));  // 2/8: the shown 16×32 exactly
    // The same box is covered, but twice the box would need 32×64 pixels and the actual size all
    // 64×128.
    EXPECT_TRUE(Covers(small, {16, 32}));
    EXPECT_FALSE(Covers(small, {32, 64}));
    EXPECT_FALSE(Covers(small, {}));

    const DecodedPicture full = DecodePicture(Request(path));
    ASSERT_TRUE(full.Ok());
    EXPECT_EQ(full.image.size(), QSize(64, 128));
    EXPECT_EQ(full.image.format(), QImage::Format_RGB32);
    EXPECT_TRUE(Covers(full, {}));
    // A quarter turn clockwise: the stored left edge is on top.
    const QImage& i = full.image;
    // The points lie 8 pixels from the outer edges, well inside their quadrants, because JPEG
    // blurs colours where two quadrants meet. Near allows for the remaining loss.
    EXPECT_TRUE(Near(i.pixel(8, 8), Qt::blue));
    EXPECT_TRUE(Near(i.pixel(56, 8), Qt::red));
    EXPECT_TRUE(Near(i.pixel(8, 120), Qt::white));
    EXPECT_TRUE(Near(i.pixel(56, 120), Qt::green));

    // The flag is set before the decode starts, so the outcome does not depend on timing.
    std::atomic<bool> cancel{true};
    EXPECT_EQ(DecodePicture(Request(path), &cancel).error, DecodeError::Cancelled);
}

// The content decides, whatever the name says.
TEST(PictureDecoder, EveryFormatQtReadsIsToldByItsContent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage quadrants = Quadrants(64, 32);
    QImage translucent = quadrants.convertToFormat(QImage::Format_ARGB32);
    // The transparent pixel is in the far corner, so the red checked at (0, 0) stays opaque.
    translucent.setPixel(63, 31, qRgba(0, 0, 0, 0));
    // GIF89a, 1×1, one red pixel; Qt writes no GIF.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 35);
    struct Case {
        QByteArray name;
        QByteArray bytes;
        QSize size;
        QImage::Format format;
    };
    // Opaque pictures are expected as RGB32 whatever their source, and the one with transparency
    // as premultiplied ARGB32.
    const Case cases[] = {
        {"png-named.jpg", Encoded(quadrants, "PNG"), {64, 32}, QImage::Format_RGB32},
        {"alpha.png", Encoded(translucent, "PNG"), {64, 32}, QImage::Format_ARGB32_Premultiplied},
        {"bitmap.png", Encoded(quadrants, "BMP"), {64, 32}, QImage::Format_RGB32},
        {"noextension", Encoded(quadrants, "WEBP"), {64, 32}, QImage::Format_RGB32},
        {"scan.tif", Encoded(quadrants, "TIFF"), {64, 32}, QImage::Format_RGB32},
        {"anim.gif", gif, {1, 1}, QImage::Format_RGB32},
        {"jpeg-named.png", Encoded(quadrants, "JPEG"), {64, 32}, QImage::Format_RGB32},
        {"\xFF\xFE-not-utf8.jpg", Encoded(quadrants, "JPEG"), {64, 32}, QImage::Format_RGB32},
    };
    for (const Case& c : cases) {
        // Joined as bytes, because a name that is no UTF-8 would not survive the way through
        // QString.
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + c.name;
        QFile f(QFile::decodeName(path));
        {
            FILE* out = std::fopen(path.constData(), "wb");
            ASSERT_TRUE(out);
            std::fwrite(c.bytes.constData(), 1, size_t(c.bytes.size()), out);
            std::fclose(out);
        }
        // Passes the bytes directly, since Request() takes a QString.
        const DecodedPicture d = DecodePicture({path, {}});
        ASSERT_TRUE(d.Ok()) << c.name.toStdString() << ": " << d.message.toStdString();
        EXPECT_EQ(d.image.size(), c.size) << c.name.toStdString();
        EXPECT_EQ(d.fullSize, c.size) << c.name.toStdString();
        EXPECT_EQ(d.image.format(), c.format) << c.name.toStdString();
        EXPECT_TRUE(Near(d.image.pixel(0, 0), Qt::red)) << c.name.toStdString();
        ::unlink(path.constData());  // QTemporaryDir cannot name a file that is no UTF-8
    }
}

// Nothing hangs, nothing throws: each failure is a value with a reason.
TEST(PictureDecoder, BadFilesFailWithAReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("fifo.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WriteFile(dir.filePath("empty.jpg"), {});
    WriteFile(dir.filePath("notes.jpg"), "just some text, no picture\n");
    // A whole header, then no tables and no scan.
    const QByteArray jpeg = Encoded(Quadrants(32, 32), "JPEG");
    const qsizetype frame = jpeg.indexOf("\xFF\xC0");
    WriteFile(dir.filePath("broken.jpg"), jpeg.left(frame + 19) + "garbage");
    // A BMP header claiming 16000×16000 pixels (256 megapixels) and nothing after it.
    const auto u32 = LittleU32;
    WriteFile(dir.filePath("huge.bmp"), "BM" + u32(54) + u32(0) + u32(54) + u32(40) + u32(16000) + u32(16000) +
                                            QByteArray("\x01\x00\x18\x00", 4) + u32(0) + u32(0) + u32(2835) +
                                            u32(2835) + u32(0) + u32(0));
    QDir(dir.path()).mkdir("folder.jpg");
    struct Case {
        QString path;
        DecodeError error;
        QString message;  // empty: any
    };
    const Case cases[] = {
        {dir.filePath("missing.jpg"), DecodeError::Unreadable, "Soubor nelze přečíst: " + dir.filePath("missing.jpg")},
        {dir.filePath("folder.jpg"), DecodeError::Unreadable, "Není to soubor s obrázkem: " + dir.filePath("folder.jpg")},
        {fifo, DecodeError::Unreadable, "Není to soubor s obrázkem: " + fifo},
        {"/dev/zero", DecodeError::Unreadable, "Není to soubor s obrázkem: /dev/zero"},
        {dir.filePath("empty.jpg"), DecodeError::NotAPicture, {}},
        {dir.filePath("notes.jpg"), DecodeError::NotAPicture,
         "Soubor není obrázek ve známém formátu: " + dir.filePath("notes.jpg")},
        {dir.filePath("broken.jpg"), DecodeError::Damaged, {}},
        {dir.filePath("huge.bmp"), DecodeError::Damaged, {}},
        {"", DecodeError::Unreadable, {}},
    };
    for (const Case& c : cases) {
        const DecodedPicture d = DecodePicture(Request(c.path, {100, 100}));
        EXPECT_EQ(d.error, c.error) << c.path.toStdString() << ": " << d.message.toStdString();
        EXPECT_TRUE(d.image.isNull());
        EXPECT_FALSE(d.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(d.message, c.message);
        }
    }
}

// Before it takes memory, a decode asks for it: its picture as decoded (a JPEG at its DCT
// scale, and libjpeg's coefficients beside it when it comes in several scans), then a moving
// picture's frames and the one they are composed in. Refused any of it, it ends OverBudget.
TEST(PictureDecoder, AsksForTheMemoryItTakesAndStopsWhenRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QImage picture = Quadrants(64, 48);
    const QString png = dir.filePath("p.png"), jpeg = dir.filePath("p.jpg"), progressive = dir.filePath("q.jpg"),
                  gif = dir.filePath("moving.gif");
    WriteFile(png, Encoded(picture, "PNG"));
    WriteFile(jpeg, Encoded(picture, "JPEG"));
    QImageWriter writer(progressive, "jpeg");
    writer.setProgressiveScanWrite(true);
    ASSERT_TRUE(writer.write(picture));
    WriteFile(gif, media::WriteGif(picture.size(), std::vector<media::GifFrame>(3, {.image = picture}), 0));
    const int64_t whole = 64 * 48 * 4;
    const auto asked = [](const QString& path, QSize box, int refuse = -1) {
        std::vector<int64_t> asks;
        const DecodedPicture d = DecodePicture(Request(path, box), nullptr, [&](int64_t bytes) {
            asks.push_back(bytes);
            return int(asks.size()) - 1 != refuse;
        });
        return std::pair(asks, d.error);
    };
    EXPECT_EQ(asked(png, {}).first, std::vector<int64_t>({whole}));
    EXPECT_EQ(asked(jpeg, {16, 16}).first, std::vector<int64_t>({whole / 16}));  // a quarter each way
    EXPECT_EQ(asked(jpeg, {}).first, std::vector<int64_t>({whole}));
    ASSERT_EQ(asked(progressive, {}).first.size(), 1u);
    EXPECT_GT(asked(progressive, {}).first[0], whole);
    const std::vector<int64_t> moving = asked(gif, {16, 16}).first;  // decoded whole all the same
    ASSERT_EQ(moving.size(), 2u);
    EXPECT_GE(moving[0], whole);
    EXPECT_EQ(moving[1], 4 * whole);

    for (const QString& path : {png, jpeg, progressive, gif}) {
        const size_t asks = asked(path, {}).first.size();
        for (size_t refuse = 0; refuse < asks; ++refuse)
            EXPECT_EQ(asked(path, {}, int(refuse)).second, DecodeError::OverBudget) << path.toStdString() << " " << refuse;
        EXPECT_EQ(asked(path, {}).second, DecodeError::None) << path.toStdString();
    }
}
