#include "platform/JpegImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Errors.h"
#include "platform/PictureFormats.h"

#include <jpeglib.h>

using namespace plat;

namespace {

using Bytes = std::vector<uint8_t>;

// Encodes a solid picture with libjpeg: components 1 (grey), 3 (RGB) or 4 (CMYK as stored).
Bytes Encode(int width, int height, const std::vector<uint8_t>& pixel, bool progressive = false) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&c, &out, &outSize);
    c.image_width = width;
    c.image_height = height;
    c.input_components = int(pixel.size());
    c.in_color_space = pixel.size() == 1 ? JCS_GRAYSCALE : pixel.size() == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
    while (c.next_scanline < c.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    Bytes bytes(out, out + outSize);
    std::free(out);
    return bytes;
}

Bytes RgbJpeg(int w = 64, int h = 48) { return Encode(w, h, {200, 40, 90}); }

Bitmap Decode(const Bytes& b) { return DecodeJpeg(b.data(), b.size()); }

// Offset of the first marker `code` (0xFF code) in the header segments.
size_t FindMarker(const Bytes& b, uint8_t code) {
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == code) return i;
    return std::string::npos;
}

// Start of the last scan (its SOS marker) and of the EOI marker.
std::pair<size_t, size_t> LastScan(const Bytes& b) {
    size_t lastSos = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && b[i + 1] == 0xDA) lastSos = i;
    return {lastSos, b.size() - 2};
}

void ExpectNear(Color c, int r, int g, int b) {
    EXPECT_EQ(c >> 24, 0xFFu);
    EXPECT_NEAR(int((c >> 16) & 0xFF), r, 8);
    EXPECT_NEAR(int((c >> 8) & 0xFF), g, 8);
    EXPECT_NEAR(int(c & 0xFF), b, 8);
}

bool AllOpaque(const Bitmap& bmp) {
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x)
            if ((bmp.Pixel(x, y) >> 24) != 0xFF) return false;
    return true;
}

void Write(const QString& path, const Bytes& b) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
}

}  // namespace

TEST(JpegImage, DecodesColourSpacesToOpaqueRgb) {
    struct Case {
        const char* name;
        Bytes data;
        int r, g, b;
    };
    const Case cases[] = {
        {"baseline RGB", Encode(64, 48, {200, 40, 90}), 200, 40, 90},
        {"progressive RGB", Encode(64, 48, {20, 140, 230}, true), 20, 140, 230},
        {"grey", Encode(64, 48, {77}), 77, 77, 77},
        // Stored inverted, as Adobe writes it: c = 255 means no cyan ink.
        {"CMYK", Encode(64, 48, {255, 0, 255, 255}), 255, 0, 255},
        {"odd size", Encode(1, 3, {10, 200, 10}), 10, 200, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap b = Decode(c.data);
        EXPECT_EQ(b.Image().format(), QImage::Format_RGB32);
        ExpectNear(b.Pixel(b.Width() / 2, b.Height() / 2), c.r, c.g, c.b);
        EXPECT_TRUE(AllOpaque(b));
    }
    const Bitmap b = Decode(Encode(64, 48, {1, 2, 3}));
    EXPECT_EQ(b.Width(), 64);
    EXPECT_EQ(b.Height(), 48);
}

TEST(JpegImage, RejectsWhatIsNotAJpeg) {
    const Bytes valid = RgbJpeg();
    const size_t sos = FindMarker(valid, 0xDA);
    ASSERT_NE(sos, std::string::npos);
    struct Case {
        const char* name;
        Bytes data;
    };
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o'}},
        {"just SOI", Bytes{0xFF, 0xD8}},
        {"header cut before the scan", Bytes(valid.begin(), valid.begin() + long(sos))},
        {"SOI then garbage", [] {
             Bytes b{0xFF, 0xD8};
             for (int i = 0; i < 5000; ++i) b.push_back(uint8_t(i * 37));
             return b;
         }()},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(Decode(c.data), ImageError) << c.name;
    }
    EXPECT_THROW(DecodeJpeg(nullptr, 0), ImageError);
}

TEST(JpegImage, TruncatedDataKeepsWhatWasDecoded) {
    const Bytes valid = RgbJpeg(64, 64);
    const size_t sos = FindMarker(valid, 0xDA);
    const Bytes cut(valid.begin(), valid.begin() + long(sos + (valid.size() - sos) / 2));
    const Bitmap b = Decode(cut);
    EXPECT_EQ(b.Width(), 64);
    EXPECT_EQ(b.Height(), 64);
    ExpectNear(b.Pixel(5, 5), 200, 40, 90);
    EXPECT_TRUE(AllOpaque(b));
}

TEST(JpegImage, RefusesAbsurdSizesFromTheHeader) {
    struct Case {
        int width, height;
        const char* message;
    };
    const Case cases[] = {
        {65000, 65000, "Obrázek je příliš velký (65000×65000)"},
        {30001, 8, "Obrázek je příliš velký (30001×8)"},
        {20000, 20000, "Obrázek je příliš velký (20000×20000)"},  // each side allowed, the area not
    };
    for (const Case& c : cases) {
        Bytes b = RgbJpeg();
        const size_t sof = FindMarker(b, 0xC0);
        ASSERT_NE(sof, std::string::npos);
        b[sof + 5] = uint8_t(c.height >> 8);
        b[sof + 6] = uint8_t(c.height);
        b[sof + 7] = uint8_t(c.width >> 8);
        b[sof + 8] = uint8_t(c.width);
        try {
            Decode(b);
            ADD_FAILURE() << c.width << "x" << c.height << " decoded";
        } catch (const ImageError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(JpegImage, CapsTheNumberOfProgressiveScans) {
    // Repeating the last refinement scan is a valid-looking stream that libjpeg accepts with
    // a warning per scan: a few repeats decode, a flood is refused.
    const Bytes progressive = Encode(32, 32, {90, 90, 200}, true);
    const auto [sos, eoi] = LastScan(progressive);
    auto repeated = [&](int times) {
        Bytes b(progressive.begin(), progressive.begin() + long(eoi));
        for (int i = 0; i < times; ++i) b.insert(b.end(), progressive.begin() + long(sos), progressive.begin() + long(eoi));
        b.push_back(0xFF);
        b.push_back(0xD9);
        return b;
    };
    int scans = 0;  // 0xFF 0xDA never occurs inside entropy-coded data (byte stuffing)
    for (size_t i = 0; i + 1 < progressive.size(); ++i) scans += progressive[i] == 0xFF && progressive[i + 1] == 0xDA;
    const int allowedRepeats = JpegLimits::kMaxProgressiveScans - scans;
    ASSERT_GT(allowedRepeats, 0);
    EXPECT_EQ(Decode(repeated(allowedRepeats)).Width(), 32);
    EXPECT_THROW(Decode(repeated(allowedRepeats + 1)), ImageError);
    EXPECT_THROW(Decode(repeated(5000)), ImageError);
}

TEST(JpegImage, FilesAndFormatsByExtension) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString photo = dir.filePath("Photo01.JpM");
    Write(photo, RgbJpeg());
    Write(dir.filePath("empty.jpm"), {});
    Write(dir.filePath("photo.png"), RgbJpeg());

    RegisterPictureFormat("jpm", "JPM> Image", DecodeJpegFile);
    EXPECT_EQ(LoadPictureFile(photo).Width(), 64);
    EXPECT_EQ(DecodeJpegFile(photo).Height(), 48);

    struct Case {
        QString path;
        bool fileError;  // else ImageError
    };
    const Case cases[] = {
        {dir.filePath("missing.jpm"), true},
        {dir.path() + "/sub.jpm", true},  // a folder, created below
        {dir.filePath("empty.jpm"), false},
        {dir.filePath("photo.png"), false},  // nobody registered png
        {dir.filePath("noextension"), false},
    };
    QDir(dir.path()).mkdir("sub.jpm");
    for (const Case& c : cases) {
        try {
            LoadPictureFile(c.path);
            ADD_FAILURE() << c.path.toStdString() << " loaded";
        } catch (const FileError& e) {
            EXPECT_TRUE(c.fileError) << c.path.toStdString();
            EXPECT_EQ(QString::fromStdString(e.what()), "Soubor nelze přečíst: " + c.path);
        } catch (const ImageError&) {
            EXPECT_FALSE(c.fileError) << c.path.toStdString();
        }
    }
}
