#pragma once
#include <QApplication>

namespace plat {

// The texts of the standard exception box for failures that carry no message of ours.
inline constexpr const char* kOutOfMemoryText = "Nedostatek paměti.";
inline constexpr const char* kUnknownErrorText = "Neznámá chyba.";

// The application object. Its event dispatch catches every exception that escapes a handler
// and shows its message in the standard exception box (the program's own errors carry Czech
// messages; running out of memory has a text of its own); the program goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the standard exception box for a message (caption "Chyba").
    static void ShowException(const QString& message);
    // The same for the exception being handled; call it only inside a catch block. Handlers
    // of our own call it where they can, since a failure that unwinds through the toolkit's
    // dispatch on its way to notify skips the toolkit's own clean-up there (a small leak).
    static void ShowCurrentException();
};

}  // namespace plat
