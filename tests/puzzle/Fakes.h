#pragma once
// A stand-in for the game window's board image, and a board fixture that installs it with
// the recording desktop services.
#include <gtest/gtest.h>

#include <vector>

#include "PlatformFakes.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Services.h"
#include "puzzle/BoardImage.h"
#include "puzzle/BoardStorage.h"

class FakeBoardImage : public puzzle::BoardImage {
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
    puzzle::BoardStorage storage;  // outlives the boards of the tests
};
