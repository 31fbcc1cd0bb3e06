#pragma once
// The desktop's own answers to the platform services: sounds through the sound server, the
// pointer's shape and confinement, message boxes, the web browser.
#include "platform_core/Services.h"

namespace plat {

// Makes them the defaults of every service not installed otherwise. Call once, before the
// first use of a service (the program does it at start).
void UseDesktopServices();

}  // namespace plat
