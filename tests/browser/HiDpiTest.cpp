// Runs at several QT_SCALE_FACTOR values (see CMakeLists.txt): the fitted picture is scaled from
// the decoded picture straight to the screen's device pixels, never from a frame of logical
// pixels that is then enlarged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "browser/PictureView.h"
#include "platform_core/PictureFormats.h"
#include "platform_desktop/DesktopServices.h"

namespace {

// One-pixel vertical stripes, black and white: any enlarging of a smaller frame smears them.
plat::Bitmap Stripes(QSize size) {
    plat::Bitmap b(size.width(), size.height());
    for (int x = 0; x < size.width(); ++x)
        b.FillRect(plat::Rect{x, 0, x + 1, size.height()}, x % 2 ? 0xFFFFFFu : 0x000000u);
    return b;
}

}  // namespace

TEST(HiDpi, DevicePixelsCoverTheLogicalOnes) {
    struct Case {
        QSize logical;
        qreal ratio;
        QSize device;
    };
    const Case cases[] = {
        {{200, 150}, 1, {200, 150}}, {{200, 150}, 2, {400, 300}},
        {{200, 150}, 1.5, {300, 225}}, {{201, 151}, 1.5, {302, 227}},
    };
    for (const Case& c : cases) EXPECT_EQ(browser::DevicePixelSize(c.logical, c.ratio), c.device);
}

// A picture with exactly the device pixels of the control it is fitted into shows each of them.
TEST(HiDpi, FittedPictureShowsTheSourcePixelsAtDeviceResolution) {
    browser::TImage image;
    image.resize(200, 150);
    image.SetStretch(true);
    const qreal ratio = image.devicePixelRatio();
    const QSize device = browser::DevicePixelSize(image.size(), ratio);
    const plat::Bitmap picture = Stripes(device);
    image.SetPicture(picture.Image());

    const QImage shown = image.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), device) << "scale factor " << ratio;
    int wrong = 0;
    for (int y = 0; y < device.height(); y += 7)
        for (int x = 0; x < device.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFFu) != (picture.Image().pixel(x, y) & 0xFFFFFFu)) ++wrong;
    EXPECT_EQ(wrong, 0) << "scale factor " << ratio;
}

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    plat::RegisterProgramFormats();  // as the program does at start
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
