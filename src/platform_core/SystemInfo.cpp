#include "platform_core/SystemInfo.h"

namespace plat {
namespace {

// Desktops this program runs on have no limited graphics resource pools and no resource
// meter library: they report the NT-like family and load nothing.
class DesktopSystemInfo : public SystemInfo {
public:
    PlatformFamily Family() const override { return PlatformFamily::NT; }
    std::unique_ptr<ResourceMeterLibrary> LoadLibrary(const QString&, const QString&) override {
        return nullptr;
    }
};

DesktopSystemInfo gDesktop;
SystemInfo* gCurrent = &gDesktop;

}  // namespace

SystemInfo& SystemInfo::Get() { return *gCurrent; }

SystemInfo* SystemInfo::Install(SystemInfo* service) {
    SystemInfo* previous = gCurrent == &gDesktop ? nullptr : gCurrent;
    gCurrent = service ? service : &gDesktop;
    return previous;
}

}  // namespace plat
