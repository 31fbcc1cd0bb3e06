#include "Startup.h"

#include <QIcon>
#include <ctime>
#include <unistd.h>

#include "Okno1.h"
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

// The picture shown first of those given: the first path when it names no folder (a folder's
// is found by listing it).
QByteArray FirstPicture(const std::vector<QByteArray>& paths) {
    if (paths.empty()) return {};
    const std::vector<pictures::GivenPath> first = pictures::Classify({paths.front()}, WorkingFolder());
    return first.empty() || first[0].folder ? QByteArray() : first[0].path;
}

}  // namespace

std::vector<QByteArray> GivenPaths(int argc, char** argv) {
    std::vector<QByteArray> paths;
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (options && arg == "--") {
            options = false;
            continue;
        }
        if (!arg.isEmpty()) paths.push_back(arg);
    }
    return paths;
}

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

int RunProgram(int& argc, char** argv) {
    plat::SingleInstance guard(QString::fromLatin1(kMutexName), QString::fromLatin1(kWindowClass),
                               QString::fromLatin1(kTitle));
    if (guard.Acquire() == plat::SingleInstance::Guard::Running) {
        // Another copy runs: ask it to come forward and end, showing nothing. A copy that does
        // not listen yet (still starting, or closing) is simply not found. The launcher's token
        // lets the running copy take the focus.
        QCoreApplication app(argc, argv);
        // Its paths travel absolute: the running copy works in another folder.
        std::vector<QByteArray> absolute;
        for (const pictures::GivenPath& given : pictures::Classify(GivenPaths(argc, argv), WorkingFolder()))
            absolute.push_back(given.path);
        guard.NotifyRunning(plat::RestoreRequest{plat::LauncherActivationToken(), std::move(absolute)});
        return 0;
    }

    // Read while the application object connects to the display.
    std::jthread fontConfiguration = plat::ReadFontConfigurationAhead();
    // A photo named first takes longer to decode than the program to start: a JPEG's decode is
    // set going now, for the whole screen, which the window lies within (other formats need Qt's
    // plugins, which are not to be touched while the application object is being made; and Qt
    // has not yet taken its own options out of argv: an argument that could be one waits).
    THlavni::StartUp start;
    start.showWhileBuilding = true;
    const QByteArray early = argc > 1 && argv[1][0] != '-' ? FirstPicture({QByteArray(argv[1])}) : QByteArray();
    if (!early.isEmpty() && pictures::IsJpegFile(early))
        if (const std::optional<QSize> screen = plat::XScreenSize()) {
            start.loader = std::make_unique<pictures::PictureLoader>();
            start.loader->Show({early, *screen});
        }
    plat::SeedRandom(static_cast<uint32_t>(std::time(nullptr)));
    plat::UseDesktopServices();
    plat::RegisterProgramFormats();
    plat::Application app(argc, argv);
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
        if (!request.paths.empty()) Hlavni->OpenOwnPictures(request.paths, QByteArrayLiteral("/"), false);
        RestoreWindow(*Hlavni, request.activationToken);
    });
    // The paths as the file system spells them: a name need not be valid UTF-8, and Qt has taken
    // its own options out of argv by now.
    const std::vector<QByteArray> paths = GivenPaths(argc, argv);
    start.picture = FirstPicture(paths);
    if (start.picture != early) start.loader.reset();
    return RunMainWindow([&paths, &start] {
        auto window = std::make_unique<THlavni>(nullptr, plat::DesktopClock(), std::move(start));
        if (!paths.empty()) window->OpenOwnPictures(paths, WorkingFolder(), true);
        return window;
    });
}

}  // namespace browser
