// The seven interface sounds, synthesised: short, soft (peaks near -14 dBFS), 16-bit mono.
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Draw.h"
#include "Media.h"

namespace media {
namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kPeak = 0.2;  // -14 dBFS

using Samples = std::vector<double>;

// RBJ band-pass biquad; the claps and flicks are coloured noise.
struct BandPass {
    double b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass(double centre, double q) {
        const double w = 2 * kPi * centre / kRate, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2 * std::cos(w) / a0;
        a2 = (1 - alpha) / a0;
    }
    double operator()(double x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

Samples silence(double seconds) { return Samples(size_t(seconds * kRate), 0.0); }

// A decaying partial with a short attack, so every sound starts at zero without a pop.
void partial(Samples& s, double start, double freq, double endFreq, double decay, double amp) {
    const size_t first = size_t(start * kRate);
    double phase = 0;
    for (size_t i = first; i < s.size(); ++i) {
        const double t = double(i - first) / kRate, u = t / ((s.size() - first) / double(kRate));
        const double f = freq + (endFreq - freq) * u;
        phase += 2 * kPi * f / kRate;
        const double attack = std::min(1.0, t / 0.002);
        s[i] += amp * attack * std::exp(-t / decay) * std::sin(phase);
    }
}

void noiseBurst(Samples& s, size_t start, size_t length, double decay, BandPass filter, double amp, Rng& rng) {
    for (size_t k = 0; k < length && start + k < s.size(); ++k) {
        const double t = double(k) / kRate;
        // Sounds from its first sample, rising to full within a millisecond (quadratically,
        // so that first sample is a small step from silence), and falls back to zero at the
        // burst's end.
        const double rise = std::min(1.0, double(k + 1) / (0.001 * kRate));
        const double window = rise * rise * (1.0 - double(k) / length);
        s[start + k] += amp * filter(rng.range(-1, 1)) * std::exp(-t / decay) * window;
    }
}

// Scales to the common peak and fades the last millisecond so every sound ends at zero.
void finish(Samples& s) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (double& v : s) v *= kPeak / peak;
    const size_t fade = std::min(s.size(), size_t(kRate / 1000));
    for (size_t k = 0; k < fade; ++k) s[s.size() - 1 - k] *= double(k) / fade;
}

bool writeWav(const Samples& s, const QString& path) {
    if (!makeParent(path)) return false;
    QByteArray data;
    auto put16 = [&data](int v) { data.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto put32 = [&data](uint32_t v) { for (int i = 0; i < 4; ++i) data.append(char((v >> (8 * i)) & 0xff)); };
    const uint32_t bytes = uint32_t(s.size() * 2);
    data.append("RIFF");
    put32(36 + bytes);
    data.append("WAVEfmt ");
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    data.append("data");
    put32(bytes);
    for (double v : s) put16(int(std::lround(std::clamp(v, -1.0, 1.0) * 32767)));
    QFile f(path);
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
    if (!ok) std::fprintf(stderr, "mkmedia: cannot write %s\n", qPrintable(path));
    return ok;
}

Samples click() {
    Samples s = silence(0.045);
    partial(s, 0, 2200, 2000, 0.006, 0.7);
    partial(s, 0, 3300, 3100, 0.004, 0.3);
    return s;
}

Samples over() {  // a small glassy tink
    Samples s = silence(0.16);
    partial(s, 0, 1568, 1568, 0.045, 0.6);
    partial(s, 0, 2349, 2349, 0.03, 0.25);
    partial(s, 0, 3136, 3136, 0.015, 0.1);
    return s;
}

Samples pick() {  // a wooden knock, rising
    Samples s = silence(0.09);
    partial(s, 0, 420, 640, 0.022, 0.8);
    partial(s, 0, 840, 1280, 0.012, 0.3);
    return s;
}

Samples drop() {  // a soft thud on the baize
    Samples s = silence(0.14);
    Rng rng(11);
    partial(s, 0, 190, 140, 0.03, 0.8);
    noiseBurst(s, 0, size_t(0.03 * kRate), 0.006, BandPass(700, 0.8), 1.2, rng);
    return s;
}

Samples dropFix() {  // the snap of a piece going home, then a two-note chime
    Samples s = silence(0.34);
    Rng rng(12);
    noiseBurst(s, 0, size_t(0.012 * kRate), 0.002, BandPass(2500, 1.0), 1.5, rng);
    partial(s, 0.015, 880, 880, 0.08, 0.5);
    partial(s, 0.09, 1319, 1319, 0.09, 0.45);
    partial(s, 0.09, 2638, 2638, 0.03, 0.08);
    return s;
}

// Cards riffled without end. The first flick starts on the first sample, so a deal is heard
// the moment it begins. The loop holds a whole number of flick periods and every flick dies
// out well before the next period begins, so the loop ends in silence and its seam can't
// click.
Samples deal() {
    constexpr int kPeriod = 1323;  // 60 ms
    constexpr int kFlicks = 20;
    Samples s(size_t(kPeriod * kFlicks), 0.0);
    Rng rng(13);
    for (int k = 0; k < kFlicks; ++k) {
        const size_t start = k == 0 ? 0 : size_t(k * kPeriod + rng.range(0, 340));
        noiseBurst(s, start, size_t(0.02 * kRate), 0.004, BandPass(rng.range(2600, 4200), 1.2), rng.range(0.6, 1.0), rng);
    }
    return s;
}

// Applause: many clappers, each with a hand tone of its own and a slightly uneven beat.
Samples applause() {
    Samples s = silence(2.2);
    Rng rng(14);
    for (int c = 0; c < 40; ++c) {
        const double centre = rng.range(700, 2600), beat = 1.0 / rng.range(3.5, 5.5), loudness = rng.range(0.4, 1.0);
        for (double t = rng.range(0, 0.3); t < 2.1; t += beat * rng.range(0.85, 1.15))
            noiseBurst(s, size_t(t * kRate), size_t(0.03 * kRate), rng.range(0.003, 0.007), BandPass(centre, 1.4), loudness, rng);
    }
    // Claps that happen to coincide make rare tall peaks; a soft limiter evens them out so
    // the crowd, not the one loud clap, sets the level.
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    for (size_t i = 0; i < s.size(); ++i) {  // swell in, die away
        const double t = double(i) / kRate;
        s[i] = std::tanh(3.0 * s[i] / peak) * std::min(1.0, t / 0.15) * std::min(1.0, (2.2 - t) / 0.7);
    }
    return s;
}

}  // namespace

bool makeSounds(const QString& resDir) {
    const QDir dir(QDir(resDir).filePath("sounds"));
    const struct { const char* name; Samples (*make)(); } sounds[] = {
        {"APLAUS", applause}, {"CLICK", click}, {"DEAL", deal}, {"DROP", drop},
        {"DROPFIX", dropFix}, {"OVER", over}, {"PICK", pick},
    };
    bool ok = true;
    for (const auto& sound : sounds) {
        Samples s = sound.make();
        finish(s);
        ok &= writeWav(s, dir.filePath(QStringLiteral("%1.wav").arg(sound.name)));
    }
    return ok;
}

}  // namespace media
