#include "browser_core/BrowserGeometry.h"

#include <algorithm>

#include "platform_core/Geometry.h"

namespace browser {

WindowPlacement MainWindowPlacement(int screenWidth, int screenHeight) {
    WindowPlacement p;
    p.height = screenHeight * 9 / 10;
    p.width = screenWidth * 9 / 10;
    p.top = plat::Centred(screenHeight, p.height);
    p.left = plat::Centred(screenWidth, p.width);
    p.treeHeight = (p.height - 100) / 2;
    return p;
}

PictureLayout LayoutPictureRect(const ViewMeasures& view, int pw, int ph, bool actualSize) {
    PictureLayout l;
    l.SpareWidth = view.outerWidth - pw;
    l.SpareHeight = view.outerHeight - ph;

    if (actualSize || (l.SpareWidth >= 0 && l.SpareHeight >= 0)) {
        // 1:1. Centred on the outer size where it fits; at the scrolled origin where it does not,
        // so a scroll range equal to the picture size covers exactly the picture.
        l.ShownLeft = plat::Centred(view.outerWidth, pw);
        if (l.ShownLeft < 0) l.ShownLeft = -view.scrollX;
        l.ShownTop = plat::Centred(view.outerHeight, ph);
        if (l.ShownTop < 0) l.ShownTop = -view.scrollY;
        l.stretch = false;
        l.scrollBars = actualSize ? ScrollBars::Enable : ScrollBars::Leave;
        l.width = pw;
        l.height = ph;
        return l;
    }

    // Shrink into the client area without scroll bars. Both ratios are single precision (that
    // is what makes 640x480 into 304 wide come out 227 high, not 228); the product of the int and
    // the float is exact in long double and only then truncated. pw and ph are positive here:
    // a side of 0 always fits.
    l.stretch = true;
    l.scrollBars = ScrollBars::Disable;
    const int clientWidth = view.outerWidth - 2 * view.border;
    const int clientHeight = view.outerHeight - 2 * view.border;
    // (volatile: each ratio is stored as a float, so no wider intermediate survives.)
    volatile float rh = static_cast<float>(clientHeight) / static_cast<float>(ph);
    volatile float rw = static_cast<float>(clientWidth) / static_cast<float>(pw);
    if (rh >= rw) {
        l.width = clientWidth;
        l.height = static_cast<int>(static_cast<long double>(ph) * static_cast<long double>(rw));
    } else {
        l.height = clientHeight;
        l.width = static_cast<int>(static_cast<long double>(pw) * static_cast<long double>(rh));
    }
    // A strip far longer than the view (20000x20) would truncate to nothing: a row stays.
    l.width = std::max(l.width, 1);
    l.height = std::max(l.height, 1);
    l.ShownLeft = plat::Centred(clientWidth, l.width);
    l.ShownTop = plat::Centred(clientHeight, l.height);
    l.SpareWidth = view.outerWidth - l.width;
    l.SpareHeight = view.outerHeight - l.height;
    return l;
}

}  // namespace browser
