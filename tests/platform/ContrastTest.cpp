// Readable text on a desktop's highlight colour, with plain colours.
#include <gtest/gtest.h>

#include "platform_core/Contrast.h"

TEST(Contrast, RatiosOfKnownPairs) {
    EXPECT_NEAR(plat::ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(plat::ContrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(plat::ContrastRatio(QColor(119, 119, 119), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(plat::ContrastRatio(QColor(40, 90, 140), QColor(40, 90, 140)), 1.0, 1e-9);
}

TEST(Contrast, TheDesktopsTextWhereReadableElseBlackOrWhite) {
    struct Case {
        QColor highlight, desktopText, shown;
    };
    const Case cases[] = {
        {QColor(48, 140, 198), Qt::white, Qt::white},          // the light default: kept (3.6 : 1)
        {QColor(61, 174, 233), QColor(252, 252, 252), Qt::black},  // a dark scheme's blue: too light for white
        {QColor(20, 30, 90), QColor(30, 30, 40), Qt::white},   // dark text on a dark highlight
        {QColor(250, 240, 120), Qt::white, Qt::black},         // white on yellow
        {QColor(250, 240, 120), QColor(60, 0, 0), QColor(60, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::TextOn(c.highlight, c.desktopText), c.shown) << c.highlight.name().toStdString();
}
