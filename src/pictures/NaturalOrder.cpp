#include "pictures/NaturalOrder.h"

namespace pictures {

namespace {
// Qt's collation for the C locale compares code points, numbers and case alike: such a user gets
// the common order of the root collation, which English shares.
QLocale Collating(const QLocale& locale) {
    return locale.language() == QLocale::C ? QLocale(QLocale::English) : locale;
}
}  // namespace

NaturalOrder::NaturalOrder(const QLocale& locale) : collator_(Collating(locale)) {
    collator_.setNumericMode(true);
    collator_.setCaseSensitivity(Qt::CaseInsensitive);
    collator_.setIgnorePunctuation(false);
}

}  // namespace pictures
