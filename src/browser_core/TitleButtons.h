#pragma once
// The title bar's nine image buttons as plain data: their places, hints and images, and the
// state machine of their looks (Tag: 0 normal, 1 lit, 2 pressed). The window draws what the
// machine says; the machine never touches a widget.
#include <array>
#include <cstddef>
#include <vector>

namespace browser {

enum class TitleButton { zpet, vpred, cela, skutecny_prep, puzzle, help, minimize, maximize, exit };
inline constexpr int kTitleButtonCount = 9;

struct TitleButtonDesign {
    TitleButton button;
    const char* name;   // the control's name
    int left;           // in a kDesignPanelWidth-wide panel
    bool rightAnchored; // keeps its distance from the right edge
    const char* hint;   // UTF-8
    int normal;         // images of the button image list
    int lit;
};
// In the order of the row.
extern const std::array<TitleButtonDesign, kTitleButtonCount> kTitleButtons;
const TitleButtonDesign& Design(TitleButton button);

// The maximize button shows the restore pair while the window is maximized.
inline constexpr int kRestoreNormal = 16;
inline constexpr int kRestoreLit = 17;
// The close button's pressed image.
inline constexpr int kClosePressed = 2;

// The panel width the buttons' design positions refer to.
inline constexpr int kDesignPanelWidth = 598;
inline constexpr int kButtonWidth = 35;
inline constexpr int kButtonHeight = 32;

// A left-anchored button keeps its design left; a right-anchored one its distance from the
// right edge.
int ButtonLeft(int designLeft, bool rightAnchored, int panelWidth);

// The normal and lit images of a button for the window's state.
int NormalImage(TitleButton button, bool maximized);
int LitImage(TitleButton button, bool maximized);

class TitleButtons {
public:
    struct Draw {
        TitleButton button;
        int image;
        friend bool operator==(const Draw&, const Draw&) = default;
    };

    TitleButtons();
    int Tag(TitleButton button) const { return tags_[std::size_t(button)]; }

    // Every lit or pressed button back to its normal image, in the reset order.
    std::vector<Draw> Reset(bool maximized);
    // The pointer moved onto `button`: nothing when it is lit or pressed already, else the
    // reset and then its lit image.
    std::vector<Draw> Hover(TitleButton button, bool maximized);
    // A press: only the close button has a pressed look.
    std::vector<Draw> Press(TitleButton button);

private:
    // The layout gives every button Tag 1, so the first reset draws every normal image.
    std::array<int, kTitleButtonCount> tags_;
};

}  // namespace browser
