#include "pictures/NaturalOrder.h"

namespace pictures {

namespace {

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The end of the digit run starting at `i`.
qsizetype RunEnd(QStringView s, qsizetype i) {
    while (i < s.size() && IsDigit(s[i])) ++i;
    return i;
}

// Compares two digit runs by value without converting them: no run is too long.
int CompareNumbers(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == QLatin1Char('0')) a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0')) b = b.mid(1);
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace

int NaturalCompare(QStringView a, QStringView b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const qsizetype ie = RunEnd(a, i), je = RunEnd(b, j);
            if (const int c = CompareNumbers(a.mid(i, ie - i), b.mid(j, je - j))) return c;
            i = ie, j = je;
            continue;
        }
        const QChar ca = a[i].toCaseFolded(), cb = b[j].toCaseFolded();
        if (ca != cb) return ca < cb ? -1 : 1;
        ++i, ++j;
    }
    if (i < a.size()) return 1;
    return j < b.size() ? -1 : 0;
}

}  // namespace pictures
