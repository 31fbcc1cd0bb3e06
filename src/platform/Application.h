#pragma once
#include <QApplication>

namespace plat {

// The application object. Its event dispatch catches the program's exceptions (plat::Error)
// that escape a handler and shows their message in the standard exception box; the program
// goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the standard exception box for a message (caption "Chyba").
    static void ShowException(const QString& message);
};

}  // namespace plat
