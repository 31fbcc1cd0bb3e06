#pragma once
// The program's start-up: one copy per user session, then the browser window and the loop.
#include <QByteArray>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

namespace browser {

// The whole program: 0, 2 for a command line it does not take, 1 when no display is named.
int RunProgram(int argc, char** argv);

// Builds the main window with `create`, shows it and runs the loop until it closes. A program
// exception (plat::Error) from the construction or the loop is shown in the standard exception
// box and ends the run normally. Needs the application object.
int RunMainWindow(const std::function<std::unique_ptr<QWidget>()>& create);

// Brings a window forward as the running copy does for a second start: out of the minimised
// state (keeping maximised), shown, raised and activated, with the second start's activation
// token when it had one.
void RestoreWindow(QWidget& window, const QByteArray& activationToken = {});

}  // namespace browser
