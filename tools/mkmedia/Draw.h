#pragma once
// Drawing helpers shared by every asset family of the media generator. Everything that
// varies is drawn from Rng with a fixed seed, so two builds produce identical files.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>

namespace media {

// splitmix64: small, fast and the same on every machine (std:: distributions are not).
class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint32_t next();
    double uniform();                       // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return n <= 0 ? 0 : int(next() % uint32_t(n)); }
    double gauss();                         // about N(0, 1), sum of uniforms

private:
    uint64_t state_;
};

QColor mix(const QColor& a, const QColor& b, double t);
// f > 1 lightens towards white, f < 1 darkens towards black.
QColor shade(const QColor& c, double f);
QColor withAlpha(QColor c, int alpha);

// Monochrome grain of +-amount on every channel; keeps large areas from looking flat.
void addGrain(QImage& img, Rng& rng, int amount);
// Darkens the corners a little, like an old lens.
void vignette(QImage& img, double strength);

// Fonts by family; pixel sizes keep captions exact whatever the screen's DPI.
QFont sansFont(int px, bool bold = false, bool italic = false);   // DejaVu Sans
QFont serifFont(int px, bool bold = false, bool italic = false);  // DejaVu Serif
QFont liberationFont(int px, bool bold = false, bool italic = false);   // Liberation Sans

// Creates the parent folder; prints the failure and returns false if the file can't be written.
bool saveJpeg(const QImage& img, const QString& path, int quality = 90);
bool savePng(const QImage& img, const QString& path);
bool saveBmp24(const QImage& img, const QString& path);
bool saveText(const QString& text, const QString& path);
bool saveBytes(const QByteArray& bytes, const QString& path);
bool makeParent(const QString& path);

}  // namespace media
