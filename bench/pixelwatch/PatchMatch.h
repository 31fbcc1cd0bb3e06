#pragma once
// A rectangle of screen pixels and the rule that tells two of them apart. Kept free of X so the
// rule is tested with plain values.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace pixelwatch {

struct Patch {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, rows packed
};

// Two patches match when they have the same size and at most `outliers` (a fraction) of their
// pixels differ by more than `tolerance` in any channel. The tolerance absorbs dithering and
// rounding; the outlier share absorbs a blinking caret or a pointer crossing the patch.
inline bool Matches(const Patch& a, const Patch& b, int tolerance, double outliers) {
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) return false;
    const size_t pixels = a.rgb.size() / 3;
    size_t off = 0;
    for (size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < 3; ++c) {
            if (std::abs(int(a.rgb[i * 3 + c]) - int(b.rgb[i * 3 + c])) > tolerance) {
                ++off;
                break;
            }
        }
    }
    return double(off) <= outliers * double(pixels);
}

// The patch in the means of block x block squares (a part block at the right or bottom edge is
// left out). Two renderings of one picture by different scaling filters (a quick nearest-pixel
// one shown first and a smooth one after it) differ pixel by pixel wherever the picture has
// fine grain, but not in their means over a few pixels: matched in means, either counts as
// the picture on screen, while different pictures still differ.
inline Patch Coarse(const Patch& p, int block) {
    if (block <= 1) return p;
    Patch c{p.width / block, p.height / block, {}};
    c.rgb.resize(size_t(c.width) * size_t(c.height) * 3);
    for (int by = 0; by < c.height; ++by)
        for (int bx = 0; bx < c.width; ++bx)
            for (int ch = 0; ch < 3; ++ch) {
                int sum = 0;
                for (int y = by * block; y < (by + 1) * block; ++y)
                    for (int x = bx * block; x < (bx + 1) * block; ++x) sum += p.rgb[(size_t(y) * p.width + x) * 3 + ch];
                c.rgb[(size_t(by) * c.width + bx) * 3 + ch] = uint8_t(sum / (block * block));
            }
    return c;
}

// A patch of one colour is what a window shows before its first paint (or a blank screen):
// it identifies no picture, so it cannot serve as a reference.
inline bool Uniform(const Patch& p, int tolerance) {
    if (p.rgb.size() < 3) return true;
    Patch first{p.width, p.height, {}};
    first.rgb.resize(p.rgb.size());
    for (size_t i = 0; i < first.rgb.size(); ++i) first.rgb[i] = p.rgb[i % 3];
    return Matches(p, first, tolerance, 0.0);
}

// A held key's pictures: refs[0] shown before the first press, refs[j] the one press j brings.
// Pictures far apart in a sequence may look alike (photos repeat their scenes), so the screen is
// taken to show the picture it showed (`shown`) while that still matches, and else the first
// picture after it that matches of those the `sent` presses so far can have brought.
inline size_t ShownInSequence(const Patch& now, const std::vector<Patch>& refs, size_t shown, size_t sent,
                              int tolerance, double outliers) {
    if (Matches(now, refs[shown], tolerance, outliers)) return shown;
    for (size_t j = shown + 1; j < refs.size() && j <= sent; ++j)
        if (Matches(now, refs[j], tolerance, outliers)) return j;
    return shown;
}

inline bool WritePpm(const std::string& path, const Patch& p) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
    const bool ok = std::fwrite(p.rgb.data(), 1, p.rgb.size(), f) == p.rgb.size();
    return std::fclose(f) == 0 && ok;
}

inline bool ReadPpm(const std::string& path, Patch& p) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int maxval = 0;
    const bool header = std::fscanf(f, "P6 %d %d %d", &p.width, &p.height, &maxval) == 3 &&
                        maxval == 255 && p.width > 0 && p.height > 0 && p.width <= 4096 &&
                        p.height <= 4096 && std::fgetc(f) != EOF;
    if (header) {
        p.rgb.resize(size_t(p.width) * size_t(p.height) * 3);
        if (std::fread(p.rgb.data(), 1, p.rgb.size(), f) != p.rgb.size()) p.rgb.clear();
    }
    std::fclose(f);
    return header && !p.rgb.empty();
}

}  // namespace pixelwatch
