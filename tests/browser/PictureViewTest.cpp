#include <gtest/gtest.h>

#include <QImage>

#include "browser/PictureView.h"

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

    image.SetPicture(Halves(400, 300, red, blue));
    QImage shown = image.grab().toImage();
    EXPECT_EQ(shown.pixel(5, 15), red);
    EXPECT_EQ(shown.pixel(35, 15), blue);

    image.SetPicture(Halves(400, 300, blue, red));  // same sizes, other pixels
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
