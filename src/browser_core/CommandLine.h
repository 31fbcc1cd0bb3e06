#pragma once
// The program's command line: pictures and folders to open, and the few options every program
// answers. Parsed by the program itself, before anything else starts: Qt is given none of it.
#include <QByteArray>
#include <QString>
#include <vector>

namespace browser {

struct CommandLine {
    enum class Action { Run, Help, Version, BadOption };
    Action action = Action::Run;
    QByteArray badOption;            // the option not known, for BadOption
    std::vector<QByteArray> paths;   // for Run: every argument that is no option, as bytes
};

// `args` follow the program's name. The first option decides; a first "--" ends the options
// (a later one is a path); a lone "-" and empty arguments are no options (empty ones are left
// out).
CommandLine ParseCommandLine(const std::vector<QByteArray>& args);

// Whether messages are to be Czech: the first set of LC_ALL, LC_MESSAGES and LANG (as the C
// library reads them) names Czech. Null stands for unset.
bool CzechMessages(const char* lcAll, const char* lcMessages, const char* lang);

// Whether no display is named at all: QT_QPA_PLATFORM, WAYLAND_DISPLAY and DISPLAY each unset or
// empty (null stands for unset). Qt would find no platform to start on and abort.
bool NoDisplayNamed(const char* qtPlatform, const char* waylandDisplay, const char* display);

// What --help and --version print, and the one line for an option not known (each ends in a
// line break).
QString UsageText(bool czech);
QString VersionText();
QString BadOptionText(const QByteArray& option, bool czech);
// The one line said when no display is named.
QString NoDisplayText(bool czech);

}  // namespace browser
