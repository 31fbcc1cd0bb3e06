#pragma once
// The colours the program's own windows draw their controls in: fixed, whatever the desktop's
// colour scheme (a dark one would put its light text on the tree's designed white), except the
// desktop's highlight, shown with a text colour that stays readable on it. Message boxes and
// hints are the desktop's and keep its look. Needs the application object.
#include <QPalette>

namespace plat {

QPalette FixedPalette();

}  // namespace plat
