#pragma once
// Recording stand-ins for the desktop services and the game window's board image, and a
// board fixture that installs them.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Random.h"
#include "platform/Services.h"
#include "puzzle/BoardImage.h"

class RecordingSounds : public plat::SoundService {
public:
    void Play(const std::string& name) override { events.push_back(name); }
    void PlayLooped(const std::string& name) override { events.push_back("loop " + name); }
    void Stop() override { events.push_back("stop"); }
    std::vector<std::string> events;
};

class RecordingCursors : public plat::CursorService {
public:
    void SetCursor(int number) override {
        current = number;
        sets.push_back(number);
    }
    int CurrentCursor() const override { return current; }
    void RegisterCursor(int, const std::string&) override {}
    int current = plat::crDefault;
    std::vector<int> sets;
};

class RecordingConfinement : public plat::PointerConfinement {
public:
    void Clip(const plat::Rect& r) override { clip = r; }
    void Release() override {
        clip.reset();
        ++releases;
    }
    std::optional<plat::Rect> Current() const override { return clip; }
    plat::Point Confine(plat::Point p) override {
        if (!clip) return p;
        return {std::clamp(p.x, clip->left, clip->right - 1), std::clamp(p.y, clip->top, clip->bottom - 1)};
    }
    std::optional<plat::Rect> clip;
    int releases = 0;
};

class FakeBoardImage : public BoardImage {
public:
    FakeBoardImage() : picture(800, 600) {
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) picture.SetPixel(x, y, plat::Rgb(40 + x % 7, 60 + y % 5, 90));
    }
    plat::Bitmap& Picture() override { return picture; }
    void RepaintNow(const plat::Rect& r) override { repaints.push_back(r); }
    void Changed() override { ++changes; }
    plat::Point ScreenOrigin() const override { return origin; }

    plat::Bitmap picture;
    std::vector<plat::Rect> repaints;
    int changes = 0;
    plat::Point origin{0, 0};
};

// Replaces the process-wide random source for a scope.
class ScopedRandomSource {
public:
    explicit ScopedRandomSource(plat::RandomSource source) : previous_(plat::SetRandomSource(std::move(source))) {}
    ~ScopedRandomSource() { plat::SetRandomSource(std::move(previous_)); }
    ScopedRandomSource(const ScopedRandomSource&) = delete;
    ScopedRandomSource& operator=(const ScopedRandomSource&) = delete;

private:
    plat::RandomSource previous_;
};

// Draws that replay `values` in order, then zeros.
inline plat::RandomSource Scripted(std::vector<uint32_t> values) {
    return [values = std::move(values), i = size_t(0)]() mutable { return i < values.size() ? values[i++] : 0u; };
}

// A picture with no black or white pixel and no two neighbours alike, so a stray outline
// pixel, a gap or a shifted piece shows in a pixel comparison.
inline plat::Bitmap TestPicture(int width, int height) {
    plat::Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.SetPixel(x, y, plat::Rgb(20 + (x * 7) % 200, 20 + (y * 11) % 200, 20 + ((x + y) * 3) % 200));
    return b;
}

class EngineTest : public ::testing::Test {
protected:
    RecordingSounds sounds;
    RecordingCursors cursors;
    RecordingConfinement confinement;
    plat::ScopedService<plat::SoundService> soundsGuard{&sounds};
    plat::ScopedService<plat::CursorService> cursorsGuard{&cursors};
    plat::ScopedService<plat::PointerConfinement> confinementGuard{&confinement};
    FakeBoardImage image;
};
