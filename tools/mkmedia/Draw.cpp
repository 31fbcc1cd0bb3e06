/*
 * Supplies repeatable random numbers, colour arithmetic, whole-image effects, fonts and file
 * output to the asset generators. An Rng carries its whole state, so the same seed and the same
 * order of calls give the same picture; an added or dropped draw shifts everything after it. The
 * effects change 32-bit images in place. The save functions create the folder first, then write,
 * and report a failure on stderr as well as in their result.
 */
#include "Draw.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace media {

// The state moves on by a constant and the output is a scrambled copy of it, with unsigned
// overflow wrapping as intended. The upper 32 bits are returned.
uint32_t Rng::next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return uint32_t((z ^ (z >> 31)) >> 32);
}

// Dividing by 2^32 keeps even the largest draw below 1.
double Rng::uniform() { return next() / 4294967296.0; }

// Four uniforms have mean 2 and variance 4/12, so scaling by the square root of 3 gives a
// deviation of 1. Results stay within about 3.46 of zero, and each call uses four draws.
double Rng::gauss() {
    double s = 0;
    for (int i = 0; i < 4; ++i) s += uniform();
    return (s - 2.0) * 1.732;
}

QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

// Keeps alpha. A channel of 100 becomes 131 at f = 1.2 and 50 at f = 0.5; from 2 upwards the
// result is white.
QColor shade(const QColor& c, double f) {
    if (f >= 1.0) return mix(c, QColor(255, 255, 255, c.alpha()), f - 1.0);
    return mix(QColor(0, 0, 0, c.alpha()), c, f);
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// One draw serves all three channels, so the grain has no tint. For amount 3 the remainder of 7
// runs 0 to 6, giving -3 to 3. An amount of zero or less takes no draws from the generator.
void addGrain(QImage& img, Rng& rng, int amount) {
    if (amount <= 0) return;
    const int span = 2 * amount + 1;
    for (int y = 0; y < img.height(); ++y) {
        // The cast needs an image with 32 bits a pixel.
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int d = int(rng.next() % uint32_t(span)) - amount;
            const QRgb p = line[x];
            line[x] = qRgba(std::clamp(qRed(p) + d, 0, 255), std::clamp(qGreen(p) + d, 0, 255),
                            std::clamp(qBlue(p) + d, 0, 255), qAlpha(p));
        }
    }
}

void vignette(QImage& img, double strength) {
    const double cx = img.width() / 2.0, cy = img.height() / 2.0;
    const double norm = 1.0 / (cx * cx + cy * cy);
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        const double dy2 = (y - cy) * (y - cy);
        for (int x = 0; x < img.width(); ++x) {
            // Squared distance from the centre, scaled to 1 at the corners. Squaring it again
            // below spares the middle: at strength 0.3 a corner keeps 0.7 of its brightness, a
            // point at r2 = 0.5 keeps 0.925. A strength above 1 would turn the factor negative.
            const double r2 = ((x - cx) * (x - cx) + dy2) * norm;
            const double f = 1.0 - strength * r2 * r2;
            const QRgb p = line[x];
            line[x] = qRgba(int(qRed(p) * f), int(qGreen(p) * f), int(qBlue(p) * f), qAlpha(p));
        }
    }
}

static QFont makeFont(const char* family, int px, bool bold, bool italic) {
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(px);
    f.setBold(bold);
    f.setItalic(italic);
    f.setStyleStrategy(QFont::PreferAntialias);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QFont sansFont(int px, bool bold, bool italic) { return makeFont("DejaVu Sans", px, bold, italic); }
QFont serifFont(int px, bool bold, bool italic) { return makeFont("DejaVu Serif", px, bold, italic); }
QFont liberationFont(int px, bool bold, bool italic) { return makeFont("Liberation Sans", px, bold, italic); }

bool makeParent(const QString& path) {
    if (QDir().mkpath(QFileInfo(path).absolutePath())) return true;
    std::fprintf(stderr, "mkmedia: cannot create the folder of %s\n", qPrintable(path));
    return false;
}

// Hands the result through, so it can close a chain of conditions.
static bool report(bool ok, const QString& path) {
    if (!ok) std::fprintf(stderr, "mkmedia: cannot write %s\n", qPrintable(path));
    return ok;
}

// The conversion drops alpha, which JPEG can't hold. If the folder can't be made, the save is
// skipped and one message is printed.
bool saveJpeg(const QImage& img, const QString& path, int quality) {
    // The .jpm extension is ours, so the format is named explicitly.
    return makeParent(path) &&
           report(img.convertToFormat(QImage::Format_RGB888).save(path, "JPEG", quality), path);
}

bool savePng(const QImage& img, const QString& path) {
    return makeParent(path) && report(img.save(path, "PNG"), path);
}

bool saveBmp24(const QImage& img, const QString& path) {
    return makeParent(path) && report(img.convertToFormat(QImage::Format_RGB888).save(path, "BMP"), path);
}

bool saveText(const QString& text, const QString& path) { return saveBytes(text.toUtf8(), path); }

bool saveBytes(const QByteArray& bytes, const QString& path) {
    if (!makeParent(path)) return false;
    QFile f(path);
    if (!report(f.open(QIODevice::WriteOnly | QIODevice::Truncate), path)) return false;
    // A short write counts as a failure; the file closes when f goes out of scope.
    return report(f.write(bytes) == bytes.size(), path);
}

}  // namespace media
