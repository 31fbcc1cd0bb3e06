#pragma once
// Qt's own texts, such as the standard buttons of the message boxes, in the user's language.
#include <QLocale>

namespace plat {

// Loads Qt's translation for `locale` from the translations installed with Qt and installs it
// in the application object, which owns it. False when there is none (Qt's texts stay English).
bool InstallQtTranslations(const QLocale& locale = QLocale::system());

}  // namespace plat
