#pragma once
#include "platform_core/Bitmap.h"
#include "platform_core/Geometry.h"

namespace puzzle {

// The picture the board draws itself into (the 800x600 playing surface of the game window).
// The window implements it; tests use a recording fake.
class BoardImage {
public:
    virtual ~BoardImage() = default;
    // The bitmap that holds the whole image, the board area included.
    virtual plat::Bitmap& Picture() = 0;
    // Puts the rectangle r (image coordinates) on screen now, before returning; nothing
    // else of the image is repainted.
    virtual void RepaintNow(const plat::Rect& r) = 0;
    // The whole image has changed; repaint it in the usual (deferred) way.
    virtual void Changed() = 0;
    // Screen position of the image's top-left pixel (for the pointer's confinement).
    virtual plat::Point ScreenOrigin() const = 0;
};

}  // namespace puzzle
