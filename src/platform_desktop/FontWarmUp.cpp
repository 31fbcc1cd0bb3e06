#include "platform_desktop/FontWarmUp.h"

#include <QFontMetrics>
#include <fontconfig/fontconfig.h>

namespace plat {

// Qt reads the same configuration later: fontconfig keeps it for the process once loaded, and
// its initialisation is safe from any thread.
std::jthread ReadFontConfigurationAhead() {
    return std::jthread([] { FcInit(); });
}

std::jthread LoadFontsAhead(std::vector<QFont> fonts) {
    return std::jthread([fonts = std::move(fonts)] {
        // Measuring a font matches it against the desktop's fonts and loads the one chosen.
        for (const QFont& font : fonts) (void)QFontMetrics(font).height();
    });
}

}  // namespace plat
