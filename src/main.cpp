#include <cstdio>
#include <cstdlib>

#include "browser/Startup.h"
#include "platform_core/Workers.h"

int main(int argc, char** argv) {
    const int status = browser::RunProgram(argc, argv);
    // A decode stuck for good was left running: the static destructors, which it may still use,
    // are skipped.
    if (plat::Workers::AnyLeftBehind()) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
