// The generated media as the program will read them: the files beside the executable (the
// test runs in its folder) and the resources linked in without any explicit initialisation.
#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "shared/Albums.h"
#include "shared/GameLayout.h"
#include "shared/PromoLinks.h"

namespace {

// Decodes by content, as the program's JPEG class does for the .jpm extension.
QImage decode(const QString& path, QByteArray* format = nullptr) {
    // Reads one picture from disk or from the linked resources. A file that cannot be opened or
    // decoded gives a null image rather than an error.
    QImageReader reader(path);
    // The extension is ignored and the file's first bytes decide, so a picture stored in another
    // format under the same name is still recognised for what it is.
    reader.setDecideFormatFromContent(true);
    if (format) *format = reader.format();
    return reader.read();
}

// Average difference per colour channel over the given points, from 0 for equal to 255. The list
// must not be empty, and each point must lie inside both images.
double meanDifference(const QImage& a, const QImage& b, const std::vector<QPoint>& points) {
    double sum = 0;
    for (const QPoint& pt : points) {
        const QRgb p = a.pixel(pt), q = b.pixel(pt);
        sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
    }
    // Three channels for each point: a single point that differs by 30 in red alone gives 30 / 3 =
    // 10.
    return sum / (3.0 * double(points.size()));
}

TEST(AlbumPictures, EveryPictureIsAJpegOfItsSize) {
    // The sizes of each album's pictures, in the album table's order.
    const QSize sizes[2][9] = {
        {{1024, 768}, {800, 600}, {768, 1024}, {1800, 700}, {640, 480}, {800, 800}, {1200, 900}, {400, 300}, {1600, 1200}},
        {{1024, 768}, {1200, 900}, {640, 480}, {800, 800}, {768, 1024}, {1600, 1200}, {800, 600}, {1280, 720}, {900, 1200}},
    };
    qint64 total = 0;
    for (size_t a = 0; a < shared::kAlbums.size(); ++a) {
        const shared::Album& album = shared::kAlbums[a];
        // The size table has nine entries for each album, so a different count must stop the test
        // before the table is read past its end.
        ASSERT_EQ(album.pictures, 9);
        for (int i = 0; i < album.pictures; ++i) {
            // Numbers start at 1 and are padded to two digits, giving names such as
            // Blondyny/Blondyna01.jpm.
            const QString path = QStringLiteral("%1/%2%3.jpm").arg(album.folder, album.stem).arg(i + 1, 2, 10, QLatin1Char('0'));
            SCOPED_TRACE(path.toStdString());
            QByteArray format;
            const QImage img = decode(path, &format);
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(format, "jpeg");
            EXPECT_EQ(img.size(), sizes[a][i]);
            total += QFile(path).size();
        }
    }
    // A ceiling of 12 MiB for the pictures of all albums together.
    EXPECT_LT(total, 12 * 1024 * 1024);
}

// A jigsaw needs detail everywhere: no tile of a picture may be one flat colour.
TEST(AlbumPictures, NoLargeFlatAreas) {
    for (const char* path : {"Blondyny/Blondyna01.jpm", "Blondyny/Blondyna06.jpm", "Brunety/Bruneta01.jpm",
                             "Brunety/Bruneta02.jpm"}) {
        SCOPED_TRACE(path);
        // Converting a null image gives a null image, so the check on the next line still catches
        // a file that failed to load.
        const QImage img = decode(path).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(img.isNull());
        const int cell = 64;
        // Only whole tiles are tested: a 1024x768 picture gives 16 by 12, and a narrower strip
        // left at the right or bottom edge is passed over.
        for (int y = 0; y + cell <= img.height(); y += cell)
            for (int x = 0; x + cell <= img.width(); x += cell) {
                int lo = 255, hi = 0;
                // Every second pixel in both directions is enough, which makes 32 * 32 = 1024
                // samples for a tile.
                for (int j = 0; j < cell; j += 2)
                    for (int i = 0; i < cell; i += 2) {
                        const int g = qGray(img.pixel(x + i, y + j));
                        lo = std::min(lo, g);
                        hi = std::max(hi, g);
                    }
                // The lightest and darkest greys of a tile must be at least 7 levels apart, so
                // compression noise of a few levels does not pass for detail.
                EXPECT_GT(hi - lo, 6) << "flat tile at " << x << "," << y;
            }
    }
}

QRect ToRect(const shared::Box& b) { return QRect(b.x, b.y, b.width, b.height); }

TEST(GameSkins, MenuImagesFitTheColumnAndDoNotOverlap) {
    const QImage backdrop = decode(shared::kBackdropFile);
    // The backdrop has to fill the layout exactly, because every box below is a position on it.
    ASSERT_EQ(backdrop.size(), QSize(shared::kLayoutWidth, shared::kLayoutHeight));
    const QRect clock = ToRect(shared::kClock);
    std::vector<QRect> rects;
    for (const shared::MenuItem& m : shared::kMenuItems) {
        SCOPED_TRACE(m.file);
        const QImage img = decode(m.file);
        ASSERT_FALSE(img.isNull());
        // The position comes from the layout table but the size from the image itself, so an image
        // drawn too large is caught here.
        const QRect r(QPoint(m.box.x, m.box.y), img.size());
        EXPECT_GE(img.width(), 50);
        EXPECT_GE(img.height(), 30);
        EXPECT_LT(r.right(), shared::kBoard.x);
        // bottom() is the last row inside the rectangle, so 599 is the limit for a layout 600
        // high: an image 40 high at y = 454 ends at 493.
        EXPECT_LE(r.bottom(), 599);
        EXPECT_FALSE(r.intersects(clock));
        // Each image is compared with those already accepted and only then added, so every pair is
        // tested once and none against itself.
        for (const QRect& other : rects) EXPECT_FALSE(r.intersects(other)) << "overlaps " << other.x() << "," << other.y();
        rects.push_back(r);
    }
}

// A lit image must sit exactly over its unlit twin: its rim continues the backdrop while
// its inside is visibly different.
TEST(GameSkins, LitImagesMatchTheBackdropAtTheirRim) {
    const QImage backdrop = decode(shared::kBackdropFile).convertToFormat(QImage::Format_RGB32);
    for (const shared::MenuItem& m : shared::kMenuItems) {
        SCOPED_TRACE(m.file);
        const QImage lit = decode(m.file).convertToFormat(QImage::Format_RGB32);
        // Cuts out the piece of backdrop that the lit image will cover, at the same size, so that
        // equal coordinates mean the same spot on screen.
        const QImage twin = backdrop.copy(QRect(QPoint(m.box.x, m.box.y), lit.size()));
        std::vector<QPoint> rim, inside;
        // The rim is one pixel wide. The corners come in twice, from the rows and from the
        // columns, which shifts the average only slightly.
        for (int x = 0; x < lit.width(); ++x) rim.insert(rim.end(), {QPoint(x, 0), QPoint(x, lit.height() - 1)});
        for (int y = 0; y < lit.height(); ++y) rim.insert(rim.end(), {QPoint(0, y), QPoint(lit.width() - 1, y)});
        // The middle third of the height and the middle half of the width: for a 100x40 image,
        // rows 13 to 25 and columns 25 to 74.
        for (int y = lit.height() / 3; y < 2 * lit.height() / 3; ++y)
            for (int x = lit.width() / 4; x < 3 * lit.width() / 4; ++x) inside.emplace_back(x, y);
        // The rim may differ a little, as both pictures went through separate lossy compression,
        // but the inside has to differ clearly or lighting up would go unnoticed.
        EXPECT_LT(meanDifference(lit, twin, rim), 14.0);
        EXPECT_GT(meanDifference(lit, twin, inside), 40.0);
    }
}

TEST(PromotionalPictures, SizesAndDarkLinkPlaces) {
    const QImage promo = decode(shared::kPromoFile).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(promo.size(), QSize(shared::kPromoWidth, shared::kPromoHeight));
    EXPECT_FALSE(decode(shared::kNewGameFallbackFile).isNull());
    // The lit captions are red on black, so the unlit link places must be dark too.
    for (const QRect r : {ToRect(shared::kShopLink), ToRect(shared::kSiteLink)}) {
        const QImage part = promo.copy(r);
        int dark = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) dark += qGray(part.pixel(x, y)) < 40;
        // More than seven tenths of the area must be darker than grey 40; the remainder leaves
        // room for the unlit caption. An area of 100x20 needs over 1400 dark pixels out of 2000.
        EXPECT_GT(dark, part.width() * part.height() * 7 / 10);
    }
}

TEST(Resources, LitLinkCaptionsAreRedOnBlack) {
    for (const char* path : {":/splash/obchod.png", ":/splash/stranky.png"}) {
        SCOPED_TRACE(path);
        const QImage img = decode(path).convertToFormat(QImage::Format_RGB32);
        // Both captions are held to the shop link's size, so the two images have to be equally
        // large.
        ASSERT_EQ(img.size(), ToRect(shared::kShopLink).size());
        EXPECT_EQ(img.pixel(0, 0), qRgb(0, 0, 0));
        int red = 0, other = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QRgb p = img.pixel(x, y);
                // (200, 20, 20) counts as red and (200, 200, 200) as other, while a dim edge pixel
                // such as (60, 0, 0) counts as neither. Smoothed letter edges therefore do no
                // harm.
                if (qRed(p) > 150 && qGreen(p) < 90) ++red;
                else if (qGreen(p) > 90 || qBlue(p) > 90) ++other;
            }
        EXPECT_GT(red, 150);
        EXPECT_EQ(other, 0);
    }
}

// Lighting a link swaps the caption in place: the lit ink must fall where the unlit ink is.
TEST(PromotionalPictures, LitCaptionsCoverTheirUnlitText) {
    const QImage promo = decode("data/Kav4.jpm").convertToFormat(QImage::Format_RGB32);
    const struct { const char* lit; QRect place; } links[] = {
        {":/splash/obchod.png", ToRect(shared::kShopLink)}, {":/splash/stranky.png", ToRect(shared::kSiteLink)}};
    for (const auto& link : links) {
        SCOPED_TRACE(link.lit);
        const QImage lit = decode(link.lit).convertToFormat(QImage::Format_RGB32);
        const QImage unlit = promo.copy(link.place);
        int both = 0, either = 0;
        for (int y = 0; y < lit.height(); ++y)
            for (int x = 0; x < lit.width(); ++x) {
                // Lit ink is red on black, so the red channel alone finds it; the unlit caption is
                // judged by its grey level.
                const bool a = qRed(lit.pixel(x, y)) > 90, b = qGray(unlit.pixel(x, y)) > 60;
                both += a && b;
                either += a || b;
            }
        // Makes sure that there is ink to compare, and keeps the division below away from zero.
        ASSERT_GT(either, 100);
        // Shared ink over all ink: 300 common pixels out of 400 give 0.75 and pass, while a
        // caption shifted by a stroke's width falls quickly below 0.6.
        EXPECT_GT(double(both) / either, 0.6);
    }
}

TEST(Resources, ImagesHaveTheirSizes) {
    const struct { const char* path; int w, h; bool alpha; } images[] = {
        {":/images/Texture.png", 128, 128, false},     {":/images/ICO_JPM.bmp", 16, 16, false},
        {":/images/FolderClosed.png", 16, 16, true},   {":/images/FolderOpen.png", 16, 16, true},
        {":/images/Emblem.png", 16, 16, true},         {":/images/prohlizec.png", 64, 64, true},
        {":/cursors/HAND.png", 32, 32, true},          {":/cursors/GRABHAND.png", 32, 32, true},
    };
    for (const auto& image : images) {
        SCOPED_TRACE(image.path);
        const QImage img = decode(image.path);
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.size(), QSize(image.w, image.h));
        // Checked both ways: icons and cursors need transparency, while the texture and the list
        // bitmap must not carry any.
        EXPECT_EQ(img.hasAlphaChannel(), image.alpha);
    }
    EXPECT_TRUE(QFile::exists(":/catalogue.txt"));
}

TEST(Resources, ListIconIsA24BitBitmapKeyedOnMagenta) {
    QFile f(":/images/ICO_JPM.bmp");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bmp = f.readAll();
    // The header bytes at 28 and 29 are read below, so the file has to reach past them.
    ASSERT_GT(bmp.size(), 30);
    EXPECT_EQ(bmp.left(2), "BM");
    // The field is stored low byte first, so 24 is the byte 24 followed by 0.
    EXPECT_EQ(uint8_t(bmp[28]) | uint8_t(bmp[29]) << 8, 24);  // bits per pixel
    const QImage img = QImage::fromData(bmp, "BMP");
    // The bottom left pixel must have the key colour, the one that is to vanish when the icon is
    // drawn.
    EXPECT_EQ(img.pixel(0, 15), qRgb(255, 0, 255));
    int key = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) key += img.pixel(x, y) == qRgb(255, 0, 255);
    EXPECT_GT(key, 10);   // a visible margin of the key colour...
    EXPECT_LT(key, 128);  // ...around a real emblem
}

// Tiling the texture must show no seam: the step across an edge is no larger than the
// steps between neighbouring columns (rows) inside the tile.
TEST(Resources, TextureTilesWithoutSeams) {
    const QImage t = decode(":/images/Texture.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(t.size(), QSize(128, 128));
    // Average grey difference between lines a and b of the texture, taken as columns or as rows
    // and measured along their full length of 128 pixels.
    auto step = [&t](bool columns, int a, int b) {
        double sum = 0;
        for (int k = 0; k < 128; ++k)
            sum += std::abs(qGray(columns ? t.pixel(a, k) : t.pixel(k, a)) - qGray(columns ? t.pixel(b, k) : t.pixel(k, b)));
        return sum / 128;
    };
    for (bool columns : {true, false}) {
        double inner = 0;
        // 128 lines have 127 neighbouring pairs; the pair 127 and 0 is left out, since it is the
        // seam being judged.
        for (int i = 0; i < 127; ++i) inner += step(columns, i, i + 1);
        inner /= 127;
        // The seam may be somewhat rougher than the average step: with an inner step of 2 the
        // limit is 2 * 1.6 + 0.5 = 3.7. The constant keeps the limit above zero for a very smooth
        // texture.
        EXPECT_LT(step(columns, 127, 0), inner * 1.6 + 0.5) << (columns ? "left/right" : "top/bottom");
    }
    int lo = 255, hi = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            lo = std::min(lo, qGray(t.pixel(x, y)));
            hi = std::max(hi, qGray(t.pixel(x, y)));
        }
    EXPECT_GT(lo, 170);  // light paper...
    EXPECT_GT(hi - lo, 8);  // ...with a visible grain
}

TEST(Resources, ButtonsAreMaskedGlyphsNormalAndLit) {
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // The number is padded to two digits, so the files run from 00.png to 19.png.
        const QImage img = decode(QStringLiteral(":/buttons/%1.png").arg(i, 2, 10, QChar('0'))).convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(img.size(), QSize(35, 32));
        int clear = 0, opaque = 0, yellow = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 35; ++x) {
                const QRgb p = img.pixel(x, y);
                clear += qAlpha(p) == 0;
                opaque += qAlpha(p) == 255;
                yellow += qAlpha(p) == 255 && qRed(p) > 200 && qGreen(p) > 150 && qBlue(p) < 120;
            }
        // Each pixel is either fully clear or fully opaque. Any half-transparent one would be in
        // neither count and make the sum fall short of 1120.
        EXPECT_EQ(clear + opaque, 35 * 32);  // the alpha is a mask
        EXPECT_GT(clear, 35 * 32 / 3);
        EXPECT_GT(opaque, 30);
        // Odd numbers are the lit versions and must show yellow; even ones are the normal versions
        // and must have none.
        if (i % 2) EXPECT_GT(yellow, 20);
        else EXPECT_EQ(yellow, 0);
    }
}

TEST(Resources, CursorHotSpotsLieOnTheHand) {
    for (const char* name : {"HAND", "GRABHAND"}) {
        SCOPED_TRACE(name);
        QFile f(QStringLiteral(":/cursors/%1.hotspot").arg(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file holds x and y as text parted by a space. The trimming below removes a line end
        // that may follow the second number.
        const QStringList parts = QString::fromLatin1(f.readAll()).split(' ', Qt::SkipEmptyParts);
        ASSERT_EQ(parts.size(), 2);
        const QPoint hot(parts[0].trimmed().toInt(), parts[1].trimmed().toInt());
        const QImage img = decode(QStringLiteral(":/cursors/%1.png").arg(name));
        // Must hold before the pixel is read, as a point outside the image has no pixel.
        ASSERT_TRUE(img.rect().contains(hot));
        EXPECT_EQ(qAlpha(img.pixel(hot)), 255);
    }
}

// All fields zero and no samples is also the result for a file that could not be read, so callers
// check the samples first.
struct Wave {
    int rate = 0, channels = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
};

// Walks through the chunks of a RIFF file and keeps the format fields and the samples, whatever
// other chunks lie around them.
Wave readWave(const QString& path) {
    Wave w;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return w;
    const QByteArray b = f.readAll();
    // WAVE numbers are stored low byte first. Each byte is made unsigned before shifting, or
    // values from 128 up would spread their sign over the result.
    auto u16 = [&b](qsizetype at) { return int(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    if (b.size() < 12 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE") return w;
    // The file header takes 12 bytes, then each chunk has a 4-byte name and a 4-byte size before
    // its contents.
    for (qsizetype at = 12; at + 8 <= b.size();) {
        const QByteArray id = b.mid(at, 4);
        const qsizetype size = u32(at + 4);
        // A chunk that claims more bytes than the file has left makes the whole result empty, so a
        // truncated sound fails the test and no byte past the end is read.
        if (at + 8 + size > b.size()) return Wave{};
        if (id == "fmt ") {
            w.format = u16(at + 8);
            w.channels = u16(at + 10);
            w.rate = int(u32(at + 12));
            w.bits = u16(at + 22);
        } else if (id == "data") {
            // Samples are taken as 16 bits wide, which the sound test confirms from the format
            // chunk. An odd last byte is dropped.
            for (qsizetype k = 0; k + 1 < size; k += 2) w.samples.push_back(int16_t(u16(at + 8 + k)));
        }
        // Chunks start at even positions, so an odd size is followed by one padding byte: a chunk
        // of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return w;
}

TEST(Resources, SoundsAreShortQuietPcm) {
    const struct { const char* name; double minSeconds, maxSeconds; } sounds[] = {
        {"APLAUS", 1.5, 3.0}, {"CLICK", 0.01, 0.3}, {"DEAL", 0.3, 3.0}, {"DROP", 0.03, 0.5},
        {"DROPFIX", 0.05, 0.8}, {"OVER", 0.03, 0.5}, {"PICK", 0.03, 0.5},
    };
    for (const auto& s : sounds) {
        SCOPED_TRACE(s.name);
        const Wave w = readWave(QStringLiteral(":/sounds/%1.wav").arg(s.name));
        ASSERT_FALSE(w.samples.empty());
        // Format 1 is plain uncompressed PCM.
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.rate == 22050 || w.rate == 44100);
        // With one channel a sample is a moment in time, so 11025 samples at 22050 a second last
        // half a second.
        const double seconds = double(w.samples.size()) / w.rate;
        EXPECT_GE(seconds, s.minSeconds);
        EXPECT_LE(seconds, s.maxSeconds);
        int peak = 0;
        // Widened to int first, since the magnitude of -32768 does not fit in 16 bits.
        for (int16_t v : w.samples) peak = std::max(peak, std::abs(int(v)));
        EXPECT_LE(peak, 8230);  // -12 dBFS
        EXPECT_GE(peak, 1600);  // still audible
        // Starting or ending far from zero would be heard as a click against the silence around
        // the sound.
        EXPECT_LE(std::abs(w.samples.front()), 64);
        EXPECT_LE(std::abs(w.samples.back()), 64);
    }
}

// DEAL loops: the step across the seam must be no bigger than a step inside the sound.
TEST(Resources, DealLoopsWithoutAClick) {
    const Wave w = readWave(":/sounds/DEAL.wav");
    ASSERT_GT(w.samples.size(), 100u);
    EXPECT_LE(std::abs(w.samples.front()), 16);
    EXPECT_LE(std::abs(w.samples.back()), 16);
    // Not implied by the two checks above: ends of 16 and -16 would pass both and still jump by 32
    // at the seam.
    EXPECT_LE(std::abs(int(w.samples.back()) - int(w.samples.front())), 16);
}

// A deal lasts a moment: its sound must begin with the file, not after a silent lead-in.
TEST(Resources, DealSoundsFromItsFirstSample) {
    const Wave w = readWave(":/sounds/DEAL.wav");
    // More samples than the rate means that the sound lasts over one second.
    ASSERT_GT(w.samples.size(), size_t(w.rate));
    int peak = 0, firstMs = 0;
    for (size_t i = 0; i < w.samples.size(); ++i) {
        const int v = std::abs(int(w.samples[i]));
        peak = std::max(peak, v);
        // The first millisecond is 22 samples at a rate of 22050 and 44 at 44100.
        if (i < size_t(w.rate / 1000)) firstMs = std::max(firstMs, v);
    }
    // Together with the loop test this puts the first sample between 1 and 16 in size: not silent,
    // yet small enough for the seam.
    EXPECT_NE(w.samples.front(), 0);
    // A sound that peaks at 8000 must already reach 2000 within that first millisecond.
    EXPECT_GE(firstMs, peak / 4);
}

}  // namespace

// A main of its own, because the Qt application object has to be created before the tests and stay
// alive until the last of them is done.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The result is nonzero if any test failed, which is how the build learns of it.
    return RUN_ALL_TESTS();
}
