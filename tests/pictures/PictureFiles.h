#pragma once
// Small picture files made on the spot.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

namespace pictures::test {

// Four solid quadrants, so that a turn or a mirror shows: red top left, green top right, blue
// bottom left, white bottom right. Sides in whole 16-pixel blocks keep JPEG's colours clean.
inline QImage Quadrants(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    const int w = width / 2, h = height / 2;
    p.fillRect(0, 0, w, h, Qt::red);
    p.fillRect(w, 0, width - w, h, Qt::green);
    p.fillRect(0, h, w, height - h, Qt::blue);
    p.fillRect(w, h, width - w, height - h, Qt::white);
    return image;
}

inline QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// A TIFF block holding one IFD0 entry: the orientation tag, in either byte order.
inline QByteArray OrientationTiff(int orientation, bool littleEndian = true) {
    const auto u16 = [&](int v) {
        const char lo = char(v & 0xFF), hi = char((v >> 8) & 0xFF);
        return littleEndian ? QByteArray(1, lo) + hi : QByteArray(1, hi) + lo;
    };
    const auto u32 = [&](int v) { return littleEndian ? u16(v & 0xFFFF) + u16(v >> 16) : u16(v >> 16) + u16(v & 0xFFFF); };
    return QByteArray(littleEndian ? "II" : "MM") + u16(42) + u32(8) + u16(1) +  // header, one entry
           u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0) + u32(0);  // tag, SHORT, 1, value; no next IFD
}

// A JPEG of `image` with an EXIF block saying `orientation`, right after its start marker.
inline QByteArray JpegWithOrientation(const QImage& image, int orientation) {
    const QByteArray jpeg = Encoded(image, "JPEG");
    const QByteArray payload = QByteArray("Exif", 4) + QByteArray(2, '\0') + OrientationTiff(orientation, false);
    const int length = int(payload.size()) + 2;
    const QByteArray app1 = QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Four bytes, least significant first.
inline QByteArray LittleU32(quint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

// Whether two colours are alike within JPEG's loss.
inline bool Near(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) < 40 && std::abs(qGreen(a) - b.green()) < 40 && std::abs(qBlue(a) - b.blue()) < 40;
}

}  // namespace pictures::test
