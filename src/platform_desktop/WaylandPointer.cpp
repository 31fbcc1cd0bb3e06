#include "platform_desktop/WaylandPointer.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <dlfcn.h>

#include "platform_core/E2eReport.h"
#include "platform_wayland/WaylandModule.h"

namespace plat::wayland {

namespace {

// The module's entry points, looked up on the first confinement; null when it cannot be opened
// (then nothing holds the pointer, as on a compositor without the protocol).
struct Module {
    ProhlizecWaylandConfinePointer confine = nullptr;
    ProhlizecWaylandReleasePointer release = nullptr;
};

void* OpenModule() {
    // Beside the executable (the build tree), else in the installed module folder. Only paths
    // from the executable's own folder: nothing else on the disk can put code into the program.
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& path : {dir + QStringLiteral("/" PROHLIZEC_WAYLAND_MODULE),
                                dir + QStringLiteral("/" PROHLIZEC_INSTALLED_MODULES "/" PROHLIZEC_WAYLAND_MODULE)}) {
        if (!QFile::exists(path)) continue;
        if (void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) return handle;
        std::fprintf(stderr, "prohlizec: %s\n", dlerror());
    }
    return nullptr;
}

const Module& TheModule() {
    static const Module module = [] {
        Module m;
        if (void* handle = OpenModule()) {
            m.confine = reinterpret_cast<ProhlizecWaylandConfinePointer>(dlsym(handle, "prohlizec_wayland_confine_pointer"));
            m.release = reinterpret_cast<ProhlizecWaylandReleasePointer>(dlsym(handle, "prohlizec_wayland_release_pointer"));
            if (!m.confine || !m.release) m = {};
        }
        return m;
    }();
    return module;
}

void Report(const char* line) { plat::E2eReport("%s", line); }

bool g_opened = false;  // the module is opened by a confinement only, never to let go

}  // namespace

bool IsWaylandSession() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

bool ConfinePointer(const QRect& screenRect) {
    if (!IsWaylandSession()) return false;
    const Module& module = TheModule();
    g_opened = true;
    if (!module.confine) return false;
    return module.confine(screenRect.left(), screenRect.top(), screenRect.width(), screenRect.height(), Report);
}

void ReleasePointer() {
    if (g_opened && TheModule().release) TheModule().release();
}

}  // namespace plat::wayland
