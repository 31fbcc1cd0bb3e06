#include "platform_desktop/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

namespace plat {

// Qt reads the same configuration later: fontconfig keeps it for the process once loaded, and
// its initialisation is safe from any thread.
FontWarmUp::FontWarmUp() : thread_([] { FcInit(); }) {}

void FontWarmUp::Join() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace plat
