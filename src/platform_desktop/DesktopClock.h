#pragma once
// The event loop's real time: timers of the GUI thread, a pause that sleeps.
#include "platform_core/Clock.h"

namespace plat {

Clock& DesktopClock();

}  // namespace plat
