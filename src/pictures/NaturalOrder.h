#pragma once
// The order the desktop's file manager shows file names in: as the user's language sorts words
// (in Czech "ch" after "h", "á" beside "a"), case aside, and numbers by value ("IMG_2" before
// "IMG_10").
#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

namespace pictures {

class NaturalOrder {
public:
    // The locale's collation; by default the user's (LC_COLLATE, LC_ALL, LANG).
    explicit NaturalOrder(const QLocale& locale = QLocale::system().collation());

    // Negative, zero or positive as `a` sorts before, with or after `b`. Names equal here (a run
    // of digits with leading zeros, "img" and "IMG") keep their order in a stable sort.
    int Compare(QStringView a, QStringView b) const { return collator_.compare(a, b); }
    bool Less(QStringView a, QStringView b) const { return Compare(a, b) < 0; }
    // Keys that sort as Compare does, cheaper to compare when many names are sorted.
    QCollatorSortKey Key(const QString& name) const { return collator_.sortKey(name); }

private:
    QCollator collator_;
};

}  // namespace pictures
