// Pointer confinement on a Wayland compositor, built as a module of its own: it links Qt's
// Wayland client library, which the program loads only when it draws through a compositor
// (platform_desktop/WaylandPointer.cpp opens this module then).
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/private/qhighdpiscaling_p.h>
#include <QtWaylandClient/QWaylandClientExtensionTemplate>
#include <qpa/qplatformnativeinterface.h>
#include <cstdio>
#include <memory>
#include <wayland-client.h>

#include "platform_wayland/WaylandModule.h"
#include "qwayland-pointer-constraints-unstable-v1.h"

namespace {

// The host's end-to-end report: the host links the reporting itself.
void (*g_report)(const char* line) = nullptr;

// The compositor's zwp_pointer_constraints_v1 global, bound through Qt's connection.
class PointerConstraints : public QWaylandClientExtensionTemplate<PointerConstraints>,
                           public QtWayland::zwp_pointer_constraints_v1 {
public:
    PointerConstraints() : QWaylandClientExtensionTemplate<PointerConstraints>(1) {
        // Bind at once from the globals already announced; Qt would wait for the event loop,
        // and the first confinement comes from within a press handler.
        initialize();
    }
};

// One confinement, as the compositor reports it. For the end-to-end tests (PROHLIZEC_E2E=1)
// "pointer confined" once the compositor holds the pointer, "pointer unconfined" when it lets
// it go by itself (the window lost the pointer).
class ConfinedPointer : public QtWayland::zwp_confined_pointer_v1 {
public:
    explicit ConfinedPointer(::zwp_confined_pointer_v1* object) : QtWayland::zwp_confined_pointer_v1(object) {}
    ~ConfinedPointer() override { destroy(); }

protected:
    void zwp_confined_pointer_v1_confined() override { Report("pointer confined"); }
    void zwp_confined_pointer_v1_unconfined() override { Report("pointer unconfined"); }

private:
    static void Report(const char* line) {
        if (g_report) g_report(line);
    }
};

// One confinement at a time: the protocol forbids a second one on the same surface and seat.
struct State {
    PointerConstraints* constraints = nullptr;  // lives as long as the connection: never freed
    ::wl_pointer* pointer = nullptr;            // our own handle on the seat's pointer
    std::unique_ptr<ConfinedPointer> confined;
};

// Never destroyed: at exit Qt's connection may be gone before it.
State& TheState() {
    static State* state = new State;
    return *state;
}

void* IntegrationResource(const char* name) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return native ? native->nativeResourceForIntegration(name) : nullptr;
}

// The window that took the press now being handled, else the top modal or focused one.
QWindow* PressedWindow() {
    if (QWindow* w = QGuiApplicationPrivate::currentMousePressWindow) return w;
    if (QWindow* w = QGuiApplication::modalWindow()) return w;
    return QGuiApplication::focusWindow();
}

void ReleasePointer() { TheState().confined.reset(); }

}  // namespace

extern "C" PROHLIZEC_WAYLAND_EXPORT bool prohlizec_wayland_confine_pointer(int left, int top, int width, int height,
                                                                           void (*report)(const char* line)) {
    g_report = report;
    const QRect screenRect(left, top, width, height);
    ReleasePointer();
    State& s = TheState();
    if (!s.constraints) s.constraints = new PointerConstraints();
    if (!s.constraints->isActive()) return false;  // the compositor does not offer it

    QWindow* window = PressedWindow();
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* surface = window && window->handle()
                        ? static_cast<::wl_surface*>(native->nativeResourceForWindow("surface", window))
                        : nullptr;
    auto* compositor = static_cast<::wl_compositor*>(IntegrationResource("compositor"));
    auto* seat = static_cast<::wl_seat*>(IntegrationResource("wl_seat"));
    if (!surface || !compositor || !seat) return false;
    // A press is being handled, so the seat has a pointer to ask for.
    if (!s.pointer) s.pointer = wl_seat_get_pointer(seat);

    // Surface coordinates are Qt's window coordinates times its own scale factor.
    const qreal scale = QHighDpiScaling::factor(window);
    const QPoint topLeft = window->mapFromGlobal(screenRect.topLeft());
    ::wl_region* region = wl_compositor_create_region(compositor);
    wl_region_add(region, qRound(topLeft.x() * scale), qRound(topLeft.y() * scale),
                  qRound(screenRect.width() * scale), qRound(screenRect.height() * scale));
    // One-shot: should the window lose the pointer, the compositor drops the confinement.
    s.confined = std::make_unique<ConfinedPointer>(s.constraints->confine_pointer(
        surface, s.pointer, region, QtWayland::zwp_pointer_constraints_v1::lifetime_oneshot));
    wl_region_destroy(region);  // the compositor has copied it
    return true;
}

extern "C" PROHLIZEC_WAYLAND_EXPORT void prohlizec_wayland_release_pointer() { ReleasePointer(); }
