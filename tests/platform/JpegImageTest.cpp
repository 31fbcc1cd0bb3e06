#include "platform_core/JpegImage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <cstring>
#include <typeinfo>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform_core/Errors.h"
#include "platform_core/PictureFormats.h"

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

// A progressive JPEG of one flat grey, written by hand: every block's DC difference is 0 and each
// component's AC band one run of empty blocks, so even a 100 MP picture takes under a megabyte
// and a moment to build. Every component has the sampling factor `sampling` (1 to 4; 4 pads the
// coefficient arrays most). Decoded, every sample is 128.
Bytes FlatProgressiveJpeg(int width, int height, int components, int sampling) {
    Bytes b;
    auto u8 = [&](int v) { b.push_back(uint8_t(v)); };
    auto u16 = [&](int v) { u8(v >> 8), u8(v & 0xFF); };
    // Entropy-coded data, most significant bit first, 0xFF stuffed, the last byte padded with 1s.
    uint32_t acc = 0;
    int bits = 0;
    auto put = [&](uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            acc = acc << 1 | ((value >> i) & 1);
            if (++bits == 8) {
                u8(int(acc));
                if (acc == 0xFF) u8(0);
                acc = 0, bits = 0;
            }
        }
    };
    auto endScan = [&] {
        while (bits != 0) put(1, 1);
    };
    auto blocks = [](int pixels, int block) { return (pixels + block - 1) / block; };

    u8(0xFF), u8(0xD8);                                        // SOI
    u8(0xFF), u8(0xDB), u16(67), u8(0);                        // DQT 0: all ones
    for (int i = 0; i < 64; ++i) u8(1);
    u8(0xFF), u8(0xC2), u16(8 + 3 * components), u8(8);        // SOF2
    u16(height), u16(width), u8(components);
    for (int c = 0; c < components; ++c) u8(c + 1), u8(sampling << 4 | sampling), u8(0);
    // DC table 0: category 0 only, code "0". AC table 0: EOB runs of 2^r to 2^(r+1)-1
    // blocks (symbol r·16, r = 0..14), code r in four bits.
    u8(0xFF), u8(0xC4), u16(2 + 17 + 1), u8(0x00), u8(1);
    for (int i = 1; i < 16; ++i) u8(0);
    u8(0);
    u8(0xFF), u8(0xC4), u16(2 + 17 + 15), u8(0x10);
    for (int i = 0; i < 16; ++i) u8(i == 3 ? 15 : 0);
    for (int r = 0; r < 15; ++r) u8(r << 4);

    auto sos = [&](int id, int ss, int se) { u8(0xFF), u8(0xDA), u16(8), u8(1), u8(id), u8(0), u8(ss), u8(se), u8(0); };
    // Each component alone (four at 4×4 would overflow an interleaved MCU): first its DC,
    // every block's difference 0, then its AC band, runs of empty blocks covering all of them.
    const int64_t componentBlocks = int64_t(blocks(width, 8)) * blocks(height, 8);
    for (int c = 0; c < components; ++c) {
        sos(c + 1, 0, 0);
        for (int64_t i = 0; i < componentBlocks; ++i) put(0, 1);
        endScan();
    }
    for (int c = 0; c < components; ++c) {
        sos(c + 1, 1, 63);
        for (int64_t left = componentBlocks; left > 0;) {
            int r = 0;
            while (r < 14 && (int64_t(2) << r) <= left) ++r;
            const int64_t run = std::min<int64_t>(left, (int64_t(2) << r) - 1);
            put(uint32_t(r), 4);
            put(uint32_t(run - (int64_t(1) << r)), r);
            left -= run;
        }
        endScan();
    }
    u8(0xFF), u8(0xD9);                                        // EOI
    return b;
}

// How a decode in a child process ended, and how much its resident memory peaked above where
// it started.
struct Outcome {
    std::string kind;  // "FileError", "ImageError", "decoded WxH", or what else happened
    std::string message;
    long peakGrowthMb = 0;
};

long ResidentKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
    return 0;
}

// Runs `decode` in a child process, so that a decode that hangs or reads forever fails the test
// (killed at the deadline) instead of stalling it, and its peak memory is its own.
Outcome InChild(const std::function<Bitmap()>& decode, int deadlineSeconds = 120) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {"no pipe", "", 0};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        ::alarm(unsigned(deadlineSeconds));
        { std::ofstream("/proc/self/clear_refs") << "5"; }  // peak := current
        const long before = ResidentKb("VmRSS:");
        std::string kind, message;
        try {
            const Bitmap b = decode();
            kind = "decoded " + std::to_string(b.Width()) + "x" + std::to_string(b.Height());
        } catch (const FileError& e) {
            kind = "FileError", message = e.what();
        } catch (const ImageError& e) {
            kind = "ImageError", message = e.what();
        } catch (const std::exception& e) {
            kind = std::string("other exception: ") + typeid(e).name(), message = e.what();
        }
        const std::string report = kind + "\n" + message + "\n" +
                                   std::to_string((ResidentKb("VmHWM:") - before) / 1024) + "\n";
        (void)!::write(pipeFds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string report;
    char chunk[256];
    for (ssize_t n; (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) report.append(chunk, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) return {"killed by signal " + std::to_string(WTERMSIG(status)), "", 0};
    Outcome o;
    const size_t a = report.find('\n'), b = report.find('\n', a + 1);
    if (a == std::string::npos || b == std::string::npos) return {"no report", report, 0};
    o.kind = report.substr(0, a);
    o.message = report.substr(a + 1, b - a - 1);
    o.peakGrowthMb = std::atol(report.c_str() + b + 1);
    return o;
}

// A file of `size` bytes that starts with `head` and is a hole after it: no disk is used.
void WriteSparse(const QString& path, const Bytes& head, qint64 size) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(head.data()), qint64(head.size()));
    ASSERT_TRUE(f.resize(size)) << "cannot make a sparse file of " << size << " bytes";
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
        {65535, 65535, "Obrázek je příliš velký (65535×65535)"},  // beyond libjpeg's own limit too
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
    const int allowedRepeats = JpegLimits{}.maxProgressiveScans - scans;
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

    RegisterPictureFormat("jpm", "JPM> Image", [](const QString& path) { return DecodeJpegFile(QFile::encodeName(path)); });
    EXPECT_EQ(LoadPictureFile(photo).Width(), 64);
    EXPECT_EQ(DecodeJpegFile(QFile::encodeName(photo)).Height(), 48);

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

// libjpeg keeps every coefficient of a progressive picture; its memory cap must let through any
// picture the pixel limit allows. The worst: four full-size components, each side padded to
// 32 pixels, at the longest side.
TEST(JpegImage, AProgressivePictureAtTheLimitsDecodes) {
    const JpegLimits limits;
    const int width = limits.maxSide, height = int(limits.maxPixels / limits.maxSide);
    const Bytes cmyk = FlatProgressiveJpeg(width, height, 4, 4);
    const Outcome o = InChild([&] { return Decode(cmyk); });
    EXPECT_EQ(o.kind, "decoded " + std::to_string(width) + "x" + std::to_string(height)) << o.message;
    std::printf("peak memory of a %dx%d progressive CMYK decode: %ld MB\n", width, height, o.peakGrowthMb);

    const Bitmap small = Decode(FlatProgressiveJpeg(40, 30, 4, 4));
    ExpectNear(small.Pixel(39, 29), 63, 63, 63);  // 128 of each ink, straight: 127·127/255
}

// Files a user may meet in place of a picture: none may hang, read forever, or cost memory in
// proportion to its size.
TEST(JpegImage, HostileFilesEndPromptlyInSmallMemory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Bytes valid = RgbJpeg(64, 48);
    const size_t sos = FindMarker(valid, 0xDA);
    const QString fifo = dir.filePath("fifo.jpm");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", dir.filePath("zero.jpm")));
    WriteSparse(dir.filePath("huge.jpm"), {}, qint64(40) << 30);
    WriteSparse(dir.filePath("zeros.jpm"), {}, qint64(2) << 30);
    WriteSparse(dir.filePath("tail.jpm"), valid, qint64(1536) << 20);  // a picture, then 1.5 GB
    Write(dir.filePath("cut.jpm"), Bytes(valid.begin(), valid.begin() + long(sos + (valid.size() - sos) / 2)));

    struct Case {
        QString file;
        std::string kind;
        std::string message;  // empty: any
    };
    const Case cases[] = {
        {"huge.jpm", "ImageError", "Soubor je na obrázek příliš velký: " + dir.filePath("huge.jpm").toStdString()},
        {"zeros.jpm", "ImageError", "Soubor je na obrázek příliš velký: " + dir.filePath("zeros.jpm").toStdString()},
        {"tail.jpm", "decoded 64x48", ""},
        {"cut.jpm", "decoded 64x48", ""},
        {"fifo.jpm", "FileError", "Soubor nelze přečíst: " + fifo.toStdString()},
        {"zero.jpm", "FileError", ""},
        {"/dev/zero", "FileError", ""},
        {"/dev/null", "FileError", ""},
    };
    for (const Case& c : cases) {
        const QString path = c.file.startsWith('/') ? c.file : dir.filePath(c.file);
        SCOPED_TRACE(path.toStdString());
        const Outcome o = InChild([&] { return DecodeJpegFile(QFile::encodeName(path)); }, 60);
        EXPECT_EQ(o.kind, c.kind) << o.message;
        if (!c.message.empty()) {
            EXPECT_EQ(o.message, c.message);
        }
        EXPECT_LT(o.peakGrowthMb, 64);
    }
}

// libjpeg's DCT scaling: n/8 of each side, rounded up; the choice sees the full size first.
TEST(JpegImage, DecodesAtTheChosenScaleAndStopsWhenCancelled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not valid UTF-8: only the bytes name the file.
    const QByteArray path = QFile::encodeName(dir.path()) + "/\xff\xfe.jpg";
    {
        std::ofstream out(path.constData(), std::ios::binary);
        const Bytes b = RgbJpeg(65, 49);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }
    struct Case {
        int eighths, width, height;
    };
    for (const Case c : {Case{1, 9, 7}, {3, 25, 19}, {8, 65, 49}, {0, 9, 7}, {12, 65, 49}}) {
        JpegOptions options;
        int seenWidth = 0, seenHeight = 0;
        bool sawExif = true;
        options.scaleEighths = [&](const JpegHeader& h) {
            seenWidth = h.width, seenHeight = h.height, sawExif = h.exif != nullptr;
            return c.eighths;
        };
        const Bitmap b = DecodeJpegFile(path, JpegLimits{}, options);
        EXPECT_EQ(b.Width(), c.width) << c.eighths;
        EXPECT_EQ(b.Height(), c.height) << c.eighths;
        EXPECT_EQ(seenWidth, 65);
        EXPECT_EQ(seenHeight, 49);
        EXPECT_FALSE(sawExif);
    }
    std::atomic<bool> cancel{true};
    JpegOptions cancelled;
    cancelled.cancel = &cancel;
    EXPECT_THROW(DecodeJpegFile(path, JpegLimits{}, cancelled), DecodeCancelled);
    cancel = false;
    EXPECT_EQ(DecodeJpegFile(path, JpegLimits{}, cancelled).Width(), 65);
}
