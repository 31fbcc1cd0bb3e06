#pragma once
// Text colours that stay readable on a background, by the relative luminance of sRGB colours.
#include <QColor>

namespace plat {

// Between 1 (the same luminance) and 21 (black on white), as accessibility guidelines define it.
double ContrastRatio(const QColor& a, const QColor& b);

// `preferred` where it contrasts with `background` at least 3 to 1 (the least for text that must
// stay readable), else black or white, whichever contrasts more.
QColor TextOn(const QColor& background, const QColor& preferred);

}  // namespace plat
