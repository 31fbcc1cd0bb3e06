#pragma once
#include <QString>

namespace plat {
class SystemInfo;
}

namespace game {

// Why the puzzle may not start.
enum class StartRefusal {
    None,
    ScreenTooNarrow,       // less than 800 pixels wide; the height plays no part
    MeterFunctionMissing,  // the resource meter library lacks its function
    LowResources,          // less than 30 % of the graphics resources free
};

// The decision alone. Only the 95/98 family is examined for resources, and only when its
// resource meter library loads (from ProgramFolder + "data" first).
StartRefusal CheckPuzzleStart(int screenWidth, const QString& programFolder,
                              plat::SystemInfo& system);

}  // namespace game
