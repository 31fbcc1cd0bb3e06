#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>
#include <set>
#include <string>

#include "PictureFiles.h"
#include "pictures/Formats.h"
#include "pictures/PictureDecoder.h"

using namespace pictures;
using namespace pictures::test;

namespace {

SniffedPicture Sniff(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return SniffPicture(buffer);
}

std::string FormatName(const SniffedPicture& s) {
    if (!s.IsPicture()) return "none";
    return s.IsJpeg() ? "jpeg" : s.format->qtName;
}

QByteArray BigEndian32(quint32 v) {
    return QByteArray(1, char(v >> 24)) + char(v >> 16) + char(v >> 8) + char(v);
}

// An uncompressed true-colour TGA 2.0 (the kind Qt reads), 3×2, red.
QByteArray Tga() {
    QByteArray header(18, '\0');
    header[2] = 2;
    header[12] = 3, header[14] = 2, header[16] = 24, header[17] = 0x20;  // 3×2, 24 bits, top-left first
    QByteArray pixels;
    for (int i = 0; i < 6; ++i) pixels += QByteArray("\x00\x00\xFF", 3);
    return header + pixels + QByteArray(8, '\0') + "TRUEVISION-XFILE." + '\0';
}

}  // namespace

// Each format read is told by its content with its size; text, archives, XML and the formats left
// out are no pictures, however they begin.
TEST(PictureFormats, APictureIsWhatAReaderTakesWholeWithAPlausibleSize) {
    const QImage q = Quadrants(32, 16);
    const QByteArray jpeg = Encoded(q, "JPEG");
    const QByteArray png = Encoded(q, "PNG");
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;", 35);
    // An icon file holding one PNG; Qt's icns reader would read it.
    const QByteArray icnsEntry = "ic07" + BigEndian32(8 + quint32(png.size())) + png;
    const QByteArray icns = "icns" + BigEndian32(8 + quint32(icnsEntry.size())) + icnsEntry;
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>";
    const QByteArray gzip = QByteArray::fromHex("1f8b08000000000002 03cb48cdc9c9e702002030 3a3606000000");
    const qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    QByteArray lossless = jpeg;
    lossless[sof + 1] = char(0xC3);  // a kind of frame libjpeg does not decode
    QByteArray emptyIcon = Encoded(q, "ICO");
    emptyIcon[4] = emptyIcon[5] = 0;  // no images in it

    struct Case {
        const char* name;
        QByteArray bytes;
        std::string format;
        QSize size = {};
    };
    const Case cases[] = {
        {"jpeg", jpeg, "jpeg", {32, 16}},
        {"jpeg with EXIF", JpegWithOrientation(q, 6), "jpeg", {32, 16}},
        {"png", png, "png", {32, 16}},
        {"gif", gif, "gif", {1, 1}},
        {"webp", Encoded(q, "WEBP"), "webp", {32, 16}},
        {"bmp", Encoded(q, "BMP"), "bmp", {32, 16}},
        {"tiff", Encoded(q, "TIFF"), "tiff", {32, 16}},
        {"pbm", Encoded(q, "PBM"), "ppm", {32, 16}},
        {"pgm", Encoded(q, "PGM"), "ppm", {32, 16}},
        {"ppm", Encoded(q, "PPM"), "ppm", {32, 16}},
        {"xbm", Encoded(q, "XBM"), "xbm", {32, 16}},
        {"xpm", Encoded(q, "XPM"), "xpm", {32, 16}},
        {"ico", Encoded(q, "ICO"), "ico", {32, 16}},
        {"tga", Tga(), "tga", {3, 2}},
        {"wbmp", Encoded(q, "WBMP"), "wbmp", {32, 16}},

        {"BMW-notes.txt", "BMW notes: oil change at 30000 km, tyres in May\n", "none"},
        {"P1-agenda.txt", "P1 agenda: budget, then the plans for 2025\n", "none"},
        {"P6-notes.txt", "P6-notes\n1. call the office\n", "none"},
        {"notes.xml", "<?xml version=\"1.0\"?>\n<notes><note>hi</note></notes>\n", "none"},
        {"log.gz", gzip, "none"},
        {"picture.svg", svg, "none"},
        {"icon.icns", icns, "none"},
        {"jpeg cut before its frame", jpeg.left(sof + 4), "none"},
        {"jpeg, two magic bytes", QByteArray("\xFF\xD8\xFF\xE0\x00\x10garbage", 14), "none"},
        {"lossless jpeg", lossless, "none"},
        {"icon without images", emptyIcon, "none"},
        {"empty", {}, "none"},
    };
    std::set<std::string> covered;
    for (const Case& c : cases) {
        const SniffedPicture s = Sniff(c.bytes);
        EXPECT_EQ(FormatName(s), c.format) << c.name;
        if (s.IsPicture()) {
            EXPECT_EQ(s.size, c.size) << c.name;
        }
        covered.insert(c.format);
    }
    for (const PictureFormat& f : ReadFormats()) EXPECT_TRUE(covered.count(f.qtName ? f.qtName : "jpeg")) << f.qtName;
}

// The decoder asks the same question: an SVG given by name is refused before any reader follows
// what it names.
TEST(PictureFormats, TheDecoderReadsNoFormatLeftOut) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath("secret.png"), Encoded(Quadrants(16, 16), "PNG"));
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                           "width='16' height='16'><image xlink:href='" + QFile::encodeName(dir.filePath("secret.png")) +
                           "' width='16' height='16'/></svg>";
    WriteFile(dir.filePath("drawing.svg"), svg);
    const DecodedPicture d = DecodePicture({QFile::encodeName(dir.filePath("drawing.svg")), {}});
    EXPECT_EQ(d.error, DecodeError::NotAPicture) << d.message.toStdString();
}

// Qt's WebP reader reads the file whole: a small WebP with a sparse gigabyte after it would take
// a gigabyte of memory. Beyond what a picture within the limits can be, it is no picture, unread.
TEST(PictureFormats, AFileReadWholeIsNoPictureBeyondWhatAPictureCanBe) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray webp = Encoded(Quadrants(32, 16), "WEBP");
    struct Case {
        const char* name;
        qint64 length;
        bool picture;
    };
    for (const Case& c : {Case{"within.webp", kMostWholeFileBytes, true}, Case{"beyond.webp", kMostWholeFileBytes + 1, false}}) {
        const QString path = dir.filePath(c.name);
        WriteFile(path, webp);
        ASSERT_TRUE(QFile::resize(path, c.length));  // sparse: costs no disk
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(SniffPicture(file.handle()).IsPicture(), c.picture) << c.name;
    }
    EXPECT_EQ(DecodePicture({QFile::encodeName(dir.filePath("beyond.webp")), {}}).error, DecodeError::NotAPicture);
}
