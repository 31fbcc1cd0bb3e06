#include "Startup.h"

#include <QIcon>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

#include "Okno1.h"
#include "browser_core/CommandLine.h"
#include "pictures/FolderLister.h"
#include "pictures/OwnCatalogue.h"
#include "pictures/PictureLoader.h"
#include "platform_desktop/Activation.h"
#include "platform_core/PictureFormats.h"
#include "platform_desktop/Application.h"
#include "platform_desktop/DesktopServices.h"
#include "platform_desktop/FontWarmUp.h"
#include "platform_core/Errors.h"
#include "platform_core/Random.h"
#include "platform_desktop/SingleInstance.h"
#include "platform_desktop/XScreen.h"

namespace browser {

namespace {
// Fixed in every copy: a later copy finds the running one by these names.
constexpr char kMutexName[] = "MujMutex";
constexpr char kWindowClass[] = "TApplication";
constexpr char kTitle[] = "Prohlizec";
QByteArray WorkingFolder() {
    QByteArray folder(4096, '\0');
    return ::getcwd(folder.data(), size_t(folder.size())) ? QByteArray(folder.constData()) : QByteArrayLiteral("/");
}

// What is shown first of those given: the first path, a picture or the folder whose first
// picture it is.
std::optional<pictures::GivenPath> FirstGiven(const std::vector<QByteArray>& paths) {
    if (paths.empty()) return std::nullopt;
    const std::vector<pictures::GivenPath> first = pictures::Classify({paths.front()}, WorkingFolder());
    return first.empty() ? std::nullopt : std::optional(first[0]);
}

}  // namespace

void RestoreWindow(QWidget& window, const QByteArray& activationToken) {
    if (window.isMinimized()) window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    plat::ActivateWindow(window, activationToken);
}

int RunMainWindow(const std::function<std::unique_ptr<QWidget>()>& create) {
    try {
        std::unique_ptr<QWidget> window = create();
        window->show();
        QApplication::exec();
    } catch (const plat::Error& e) {
        plat::Application::ShowException(QString::fromUtf8(e.what()));
    }
    return 0;
}

namespace {
// What is said on the terminal is Czech on a Czech desktop.
bool CzechTerminal() { return CzechMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")); }

// Help, the version or a bad option, answered on the terminal; nothing else starts.
int AnswerOnTerminal(const CommandLine& line) {
    const bool czech = CzechTerminal();
    switch (line.action) {
        case CommandLine::Action::Help:
            std::fputs(UsageText(czech).toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::fputs(VersionText().toLocal8Bit().constData(), stdout);
            return 0;
        case CommandLine::Action::BadOption:
        case CommandLine::Action::Run:
            break;
    }
    std::fputs(BadOptionText(line.badOption, czech).toLocal8Bit().constData(), stderr);
    return 2;
}
}  // namespace

int RunProgram(int argc, char** argv) {
    const CommandLine line = ParseCommandLine(std::vector<QByteArray>(argv + std::min(argc, 1), argv + argc));
    if (line.action != CommandLine::Action::Run) return AnswerOnTerminal(line);
    // The command line is the program's own: Qt sees only the program's name.
    int qtArgc = std::min(argc, 1);
    const std::vector<QByteArray>& paths = line.paths;

    plat::SingleInstance guard(QString::fromLatin1(kMutexName), QString::fromLatin1(kWindowClass),
                               QString::fromLatin1(kTitle));
    if (guard.Acquire() == plat::SingleInstance::Guard::Running) {
        // Another copy runs: ask it to come forward and end, showing nothing. A copy that does
        // not listen yet (still starting, or closing) is simply not found. The launcher's token
        // lets the running copy take the focus.
        QCoreApplication app(qtArgc, argv);
        // Its paths travel absolute: the running copy works in another folder.
        std::vector<QByteArray> absolute;
        for (const pictures::GivenPath& given : pictures::Classify(paths, WorkingFolder()))
            absolute.push_back(given.path);
        guard.NotifyRunning(plat::RestoreRequest{plat::LauncherActivationToken(), std::move(absolute)});
        return 0;
    }
    // Qt aborts when it finds no display: said in a line instead. A second start needs none, so
    // it is asked only now.
    if (NoDisplayNamed(std::getenv("QT_QPA_PLATFORM"), std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"))) {
        std::fputs(NoDisplayText(CzechTerminal()).toLocal8Bit().constData(), stderr);
        return 1;
    }

    // Read while the application object connects to the display.
    std::jthread fontConfiguration = plat::ReadFontConfigurationAhead();
    // A photo named first takes longer to decode than the program to start: a JPEG's decode is
    // set going now, for the whole screen, which the window lies within (other formats need Qt's
    // plugins, which are not to be touched while the application object is being made). A folder
    // named first is listed from now on.
    THlavni::StartUp start;
    start.showWhileBuilding = true;
    if (const std::optional<pictures::GivenPath> first = FirstGiven(paths); first && first->folder) {
        start.folder = first->path;
        start.lister = std::make_unique<pictures::FolderLister>();
        start.lister->List(start.folder);
    } else if (first) {
        start.picture = first->path;
    }
    if (!start.picture.isEmpty() && pictures::IsJpegFile(start.picture))
        if (const std::optional<QSize> screen = plat::XScreenSize()) {
            start.loader = std::make_unique<pictures::PictureLoader>();
            start.loader->Show({start.picture, *screen});
        }
    plat::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    plat::UseDesktopServices();
    plat::RegisterProgramFormats();
    plat::Application app(qtArgc, argv);
    fontConfiguration.join();
    const std::jthread windowFonts = plat::LoadFontsAhead(THlavni::Fonts());
    // The title of every window that has none of its own. Never an application display name:
    // Qt would append that to every window title, and a box titled "Chyba" must read "Chyba".
    QCoreApplication::setApplicationName(QString::fromLatin1(kTitle));
    // The desktop entry, so the desktop shows its name and icon for our windows.
    QGuiApplication::setDesktopFileName(QStringLiteral("prohlizec"));
    QGuiApplication::setWindowIcon(QIcon(plat::ReadResourcePixmap(QStringLiteral(":/images/prohlizec.png"))));
    // Only now, with the application object made, can a later copy find this one.
    guard.Listen([](const plat::RestoreRequest& request) {
        if (!Hlavni) return;
        // Shown first, then brought forward: the window comes up with the new picture.
        if (!request.paths.empty())
            Hlavni->OpenOwnPictures(request.paths, QByteArrayLiteral("/"), false, request.leftOut);
        RestoreWindow(*Hlavni, request.activationToken);
    });
    return RunMainWindow([&paths, &start] {
        auto window = std::make_unique<THlavni>(nullptr, plat::DesktopClock(), std::move(start));
        if (!paths.empty()) window->OpenOwnPictures(paths, WorkingFolder(), true);
        return window;
    });
}

}  // namespace browser
