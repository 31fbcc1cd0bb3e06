#include "platform_desktop/FixedPalette.h"

#include <QApplication>
#include <QStyle>

#include "platform_core/Contrast.h"

namespace plat {

QPalette FixedPalette() {
    // The style's own light palette (black text on white, the face colour), every role of it set
    // explicitly, so the desktop's palette shows through nowhere.
    const QPalette standard = QApplication::style()->standardPalette();
    QPalette fixed;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            if (role == QPalette::NoRole) continue;
            const auto r = QPalette::ColorRole(role);
            fixed.setBrush(group, r, standard.brush(group, r));
        }
    }
    const QPalette desktop = QGuiApplication::palette();
    const QColor highlight = desktop.color(QPalette::Active, QPalette::Highlight);
    const QColor text = TextOn(highlight, desktop.color(QPalette::Active, QPalette::HighlightedText));
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        fixed.setColor(group, QPalette::Highlight, highlight);
        fixed.setColor(group, QPalette::HighlightedText, text);
    }
    return fixed;
}

}  // namespace plat
