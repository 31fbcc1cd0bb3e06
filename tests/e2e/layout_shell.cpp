// Writes the program's layout as shell assignments, for the end-to-end scripts to source: the
// numbers they click at come from the tables the program itself is built from.
#include <cstdio>

#include "browser_core/TitleButtons.h"
#include "shared/GameLayout.h"

int main(int argc, char** argv) {
    if (argc != 2 || !std::freopen(argv[1], "w", stdout)) {
        std::fprintf(stderr, "usage: layout_shell OUTPUT.sh\n");
        return 2;
    }
    std::printf("# Written by layout_shell from the program's own tables.\n");
    std::printf("layout_width=%d layout_height=%d\n", shared::kLayoutWidth, shared::kLayoutHeight);
    const shared::Box b = shared::kBoard;
    std::printf("board_x=%d board_y=%d board_width=%d board_height=%d\n", b.x, b.y, b.width, b.height);
    // Each menu item as "x y width height" of its lit image's box in the layout.
    for (const shared::MenuItem& m : shared::kMenuItems)
        std::printf("menu_%s=\"%d %d %d %d\"\n", m.control, m.box.x, m.box.y, m.box.width, m.box.height);
    // The title-bar buttons' centres in their panel of the design width (left-anchored ones
    // keep that place in any window; right-anchored ones keep their distance from its right end).
    std::printf("title_design_width=%d\n", browser::kDesignPanelWidth);
    for (const browser::TitleButtonDesign& d : browser::kTitleButtons)
        std::printf("button_%s=\"%d %d\"\n", d.name, d.left + browser::kButtonWidth / 2, 1 + browser::kButtonHeight / 2);
    return 0;
}
