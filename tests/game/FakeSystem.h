/*
 * Plays a system whose family, library and free-resource percentage a test sets through plain
 * fields, and records what the code under test asks for. The Library it hands out keeps a
 * reference to the FakeSystem, which therefore has to outlive it.
 */
#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform_core/SystemInfo.h"

// A pretend 95/98 system with a scripted resource meter library.
class FakeSystem : public plat::SystemInfo {
public:
    plat::PlatformFamily family = plat::PlatformFamily::Windows;
    bool libraryLoads = true;
    bool hasFunction = true;
    int percent = 50;
    std::vector<int> arguments;
    QString folderAsked;
    int unloads = 0;

    plat::PlatformFamily Family() const override { return family; }
    std::unique_ptr<plat::ResourceMeterLibrary> LoadLibrary(const QString& folder,
                                                            const QString& name) override {
        // Recorded before the load can fail, so a test sees the request either way.
        folderAsked = folder;
        EXPECT_EQ(name, "rsrc32.dll");
        if (!libraryLoads) return nullptr;
        return std::make_unique<Library>(*this);
    }

    struct Library : plat::ResourceMeterLibrary {
        explicit Library(FakeSystem& s) : system(s) {}
        ~Library() override { ++system.unloads; }
        std::function<int(int)> FindFunction(const std::string& name) override {
            EXPECT_EQ(name, "_MyGetFreeSystemResources32@4");
            if (!system.hasFunction) return {};
            // Captures the Library, so it must not be called after the unload. The percentage is
            // read at the time of the call.
            return [this](int kind) {
                system.arguments.push_back(kind);
                return system.percent;
            };
        }
        FakeSystem& system;
    };
};
