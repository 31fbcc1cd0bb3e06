#include <gtest/gtest.h>

#include <QImage>

#include "BrowserTestSupport.h"
#include "browser/PictureView.h"
#include "platform_core/FittedFrame.h"

namespace {

// Left half `left`, right half `right`.
plat::Bitmap Halves(int w, int h, QRgb left, QRgb right) {
    plat::Bitmap b(w, h);
    b.FillRect(plat::Rect{0, 0, w / 2, h}, left & 0xFFFFFFu);
    b.FillRect(plat::Rect{w / 2, 0, w, h}, right & 0xFFFFFFu);
    return b;
}

}  // namespace

// The stretched frame is scaled once and kept: a new picture or a new size must never show the
// frame of the old one.
TEST(PictureView, StretchedPaintFollowsThePictureAndTheSize) {
    const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
    browser::TImage image;
    image.SetStretch(true);
    image.resize(40, 30);

    image.SetPicture(Halves(400, 300, red, blue).Image());
    QImage shown = image.grab().toImage();
    EXPECT_EQ(shown.pixel(5, 15), red);
    EXPECT_EQ(shown.pixel(35, 15), blue);

    image.SetPicture(Halves(400, 300, blue, red).Image());  // same sizes, other pixels
    shown = image.grab().toImage();
    EXPECT_EQ(shown.pixel(5, 15), blue);
    EXPECT_EQ(shown.pixel(35, 15), red);

    image.resize(20, 10);
    shown = image.grab().toImage();
    ASSERT_EQ(shown.size(), QSize(20, 10));
    EXPECT_EQ(shown.pixel(2, 5), blue);
    EXPECT_EQ(shown.pixel(17, 5), red);
    EXPECT_EQ(image.StretchedFrame().size(), QSize(20, 10));
}

// A frame made ahead (by the picture loader) is shown as it is, and shows exactly what the
// control would have scaled itself; one made for another size is no use and is not shown.
TEST(PictureView, AFrameMadeAheadShowsWhatTheControlWouldScale) {
    plat::Bitmap picture(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x) picture.SetPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256) & 0xFFFFFFu);
    const auto shown = [&](const QImage& frame) {
        browser::TImage image;
        image.SetStretch(true);
        image.resize(40, 30);
        image.SetPicture(picture.Image(), frame);
        const QImage pixels = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
        return std::pair(pixels, image.FramesScaled());
    };
    const auto [scaledHere, scaledHereCount] = shown({});
    EXPECT_EQ(scaledHereCount, 1);
    const struct {
        QSize frame;
        int scaled;
    } cases[] = {{{40, 30}, 0}, {{20, 15}, 1}};
    for (const auto& c : cases) {
        const auto [pixels, scaled] = shown(plat::FittedFrame(picture.Image(), c.frame));
        EXPECT_EQ(scaled, c.scaled) << c.frame.width();
        EXPECT_EQ(pixels, scaledHere) << c.frame.width();
    }
}

// Zoomed to twice its size or more, a picture shows its pixels as squares: a checkerboard of
// single pixels keeps its two colours. Less enlarged, or a smaller decode standing in for the
// picture, it is smoothed: greys between them.
TEST(PictureView, ScaledPaintShowsSquarePixelsFromTwiceTheSize) {
    QImage checker(10, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const struct {
        int side;
        bool standIn, squares;
    } cases[] = {{19, false, false}, {20, false, true}, {37, false, true}, {20, true, false}};
    for (const auto& c : cases) {
        browser::TImage image;
        image.SetPicture(checker);
        image.SetScaled(true, c.standIn);
        image.resize(c.side, c.side);
        const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
        bool onlyBlackAndWhite = true;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                onlyBlackAndWhite &= shown.pixel(x, y) == qRgb(0, 0, 0) || shown.pixel(x, y) == qRgb(255, 255, 255);
        EXPECT_EQ(onlyBlackAndWhite, c.squares) << c.side << (c.standIn ? " stand-in" : "");
        if (c.squares) {
            // Each of the picture's pixels where its square lies.
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(shown.pixel(int((x + 0.5) * c.side / 10), c.side / 20), checker.pixel(x, 0)) << c.side << " " << x;
        }
    }
}

// The game asks for the picture it is about to cut; the browser hands over the one it shows
// only for that very file, so the game never plays a picture other than the one asked for.
TEST_F(BrowserFixture, DecodedPictureOnlyForTheFileShown) {
    const QString shown = folder + "Blondyny/Blondyna01.jpm";
    EXPECT_EQ(w->PictureAt(shown).held.Width(), 101);
    EXPECT_TRUE(w->PictureAt(folder + "Blondyny/Blondyna02.jpm").held.IsEmpty());
    EXPECT_TRUE(w->PictureAt(folder + "data/Kav4.jpm").held.IsEmpty());
}
