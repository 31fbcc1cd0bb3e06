#pragma once
// What the program asks of the operating system about itself: the platform family and,
// on the 95/98 family, the resource meter library. Replaceable like the other services so
// a test can pretend to be any family with any meter.
#include <QString>
#include <functional>
#include <memory>
#include <string>

namespace plat {

enum class PlatformFamily {
    Win32s,
    Windows,  // the 95/98 family: limited graphics resources, worth checking before a game
    NT,       // the NT-like family; every desktop this program runs on reports it
};

// A loaded resource meter library; destroying it unloads it.
class ResourceMeterLibrary {
public:
    virtual ~ResourceMeterLibrary() = default;
    // The exported function `name`, or an empty function when the library lacks it. The
    // meter function takes the kind of resource (1: graphics) and returns the free percentage.
    virtual std::function<int(int)> FindFunction(const std::string& name) = 0;
};

class SystemInfo {
public:
    virtual ~SystemInfo() = default;
    virtual PlatformFamily Family() const = 0;
    // Loads the library `fileName`, looking in `firstFolder` before the system's places;
    // nullptr when it does not load.
    virtual std::unique_ptr<ResourceMeterLibrary> LoadLibrary(const QString& firstFolder,
                                                              const QString& fileName) = 0;

    static SystemInfo& Get();
    static SystemInfo* Install(SystemInfo* service);
};

}  // namespace plat
