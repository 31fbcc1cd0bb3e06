/*
 * Pins an ordering of names in which a run of digits counts as one number and letters compare
 * without case. One test checks the sign of NaturalCompare on a table of pairs in both directions;
 * the other sorts with NaturalLess.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "pictures/NaturalOrder.h"

using pictures::NaturalCompare;
using pictures::NaturalLess;

TEST(NaturalOrder, NumbersByValueLettersWithoutCase) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"IMG_2", "IMG_10", -1},
        {"file9.jpg", "file10.jpg", -1},
        {"img_2.JPG", "IMG_2.jpg", 0},
        {"a007", "a7", 0},
        {"a0", "a00", 0},
        {"a1b", "a1c", -1},
        {"a1", "a1b", -1},
        {"", "a", -1},
        {"2", "a", -1},  // digits before letters, as in plain order
        {"x99999999999999999999999", "x100000000000000000000000", -1},  // beyond 64 bits
        {"x00000000000000000000000000001", "x2", -1},
        {"Zebra", "apple", 1},
        {"DSC_0999", "DSC_1000", -1},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        // Reduces the result to -1, 0 or 1, so the size of a nonzero result is left open: a return
        // of 5 gives 1 - 0 = 1.
        EXPECT_EQ((NaturalCompare(a, b) > 0) - (NaturalCompare(a, b) < 0), c.sign) << c.a << " " << c.b;
        EXPECT_EQ((NaturalCompare(b, a) > 0) - (NaturalCompare(b, a) < 0), -c.sign) << c.b << " " << c.a;
    }
}

TEST(NaturalOrder, SortingKeepsEqualNamesInTheirOrder) {
    QStringList names{"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "IMG_02.jpg", "a.png", "IMG_2.jpg"};
    // img_2, IMG_02 and IMG_2 compare equal, so the expected order relies on a stable sort;
    // std::sort could leave them in another order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return NaturalLess(a, b); });
    EXPECT_EQ(names, QStringList({"a.png", "IMG_1.jpg", "img_2.jpg", "IMG_02.jpg", "IMG_2.jpg", "IMG_10.jpg"}));
}
