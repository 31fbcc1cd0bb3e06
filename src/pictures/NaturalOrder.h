#pragma once
// The order people expect of file names: "IMG_2" before "IMG_10", "a" beside "A".
#include <QStringView>

namespace pictures {

// Negative, zero or positive as `a` sorts before, with or after `b`. Letters compare case-folded;
// a run of ASCII digits compares by its value however long it is ("007" equals "7"). Names equal
// here keep their order in a stable sort.
int NaturalCompare(QStringView a, QStringView b);
inline bool NaturalLess(QStringView a, QStringView b) { return NaturalCompare(a, b) < 0; }

}  // namespace pictures
