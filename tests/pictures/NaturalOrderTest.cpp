/*
 * Checks natural ordering of names in two ways. Pairs of names go through Compare in both
 * directions and through Key, which must all agree; whole lists are sorted with Less and compared
 * with the order written out. Each order is built from a locale, so the expected lists depend on
 * the language given.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "pictures/NaturalOrder.h"

using pictures::NaturalOrder;

namespace {

// Reduces a comparison result to -1, 0 or 1, so that the tests rely on its sign and not its size:
// -7 gives 0 - 1 = -1.
int Sign(int c) { return (c > 0) - (c < 0); }

QStringList Sorted(QStringList names, const NaturalOrder& order) {
    // Stable, because different names can compare equal; a plain sort could swap them and make the
    // expected lists unpredictable.
    std::stable_sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return order.Less(a, b); });
    return names;
}

}  // namespace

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
        {"ábel", "Zebra", -1},  // beside "a"
    };
    const NaturalOrder order(QLocale(QLocale::English));
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(Sign(order.Compare(a, b)), c.sign) << c.a << " " << c.b;
        // Swapping the names must flip the sign, and a tie must stay a tie; sorting needs this
        // consistency.
        EXPECT_EQ(Sign(order.Compare(b, a)), -c.sign) << c.b << " " << c.a;
        // Keys compared directly must give the same answer as Compare, ties included: "a007" and
        // "a7" need equal keys.
        EXPECT_EQ(Sign(order.Key(a).compare(order.Key(b))), c.sign) << c.a << " " << c.b;
    }
}

// As the user's language sorts: in Czech "ch" follows "h" and "č", "ř", "ž" are letters of their
// own, after "c", "r", "z"; "á" sorts with "a".
TEST(NaturalOrder, ByTheLanguageOfTheLocale) {
    const QStringList names = QString::fromUtf8("Zebra Žába hrad Řeka chata Cibule Čáp ábel IMG_10 IMG_9").split(' ');
    EXPECT_EQ(Sorted(names, NaturalOrder(QLocale(QLocale::Czech))),
              QString::fromUtf8("ábel Cibule Čáp hrad chata IMG_9 IMG_10 Řeka Zebra Žába").split(' '));
    // Here accented letters sort beside their base letters, so the next letter decides: "Čáp"
    // precedes "chata" as a comes before h, and "Žába" precedes "Zebra" as a comes before e.
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale::c()}) {
        EXPECT_EQ(Sorted(names, NaturalOrder(locale)),
                  QString::fromUtf8("ábel Čáp chata Cibule hrad IMG_9 IMG_10 Řeka Žába Zebra").split(' '));
    }
}

TEST(NaturalOrder, SortingKeepsEqualNamesInTheirOrder) {
    // Three of these tie, as case and leading zeros do not count: "img_2.jpg", "IMG_02.jpg" and
    // "IMG_2.jpg" must come out in this same order.
    const QStringList names{"IMG_10.jpg", "img_2.jpg", "IMG_1.jpg", "IMG_02.jpg", "a.png", "IMG_2.jpg"};
    EXPECT_EQ(Sorted(names, NaturalOrder(QLocale(QLocale::English))),
              QStringList({"a.png", "IMG_1.jpg", "img_2.jpg", "IMG_02.jpg", "IMG_2.jpg", "IMG_10.jpg"}));
}
