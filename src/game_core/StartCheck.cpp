/*
 * Decides whether the puzzle may start, stopping at the first test that settles the answer.
 */
#include "game_core/StartCheck.h"

#include "platform_core/SystemInfo.h"

namespace game {

namespace {

constexpr int kMinScreenWidth = 800;
constexpr int kMinFreeResources = 30;  // percent
constexpr int kGraphicsResources = 1;
const char* const kMeterLibrary = "rsrc32.dll";
const char* const kMeterFunction = "_MyGetFreeSystemResources32@4";

}  // namespace

StartRefusal CheckPuzzleStart(int screenWidth, const QString& programFolder,
                              plat::SystemInfo& system) {
    if (screenWidth < kMinScreenWidth) return StartRefusal::ScreenTooNarrow;
    if (system.Family() != plat::PlatformFamily::Windows) return StartRefusal::None;
    auto library = system.LoadLibrary(programFolder + "data", kMeterLibrary);
    // A library that does not load lets the game start, whereas one that loads without the
    // function refuses it.
    if (!library) return StartRefusal::None;
    auto freeResources = library->FindFunction(kMeterFunction);
    if (!freeResources) return StartRefusal::MeterFunctionMissing;
    const int percent = freeResources(kGraphicsResources);
    // The percentage is already a plain number here; freeResources must not be called past this
    // point.
    library.reset();  // unloaded before anything is shown
    // Exactly 30 passes, 29 is refused.
    return percent < kMinFreeResources ? StartRefusal::LowResources : StartRefusal::None;
}

}  // namespace game
