/*
 * Holds the button table and decides which image each button should show next. Hover, Press and
 * Reset update the tags and return the draws to carry out, in order; a caller that drops them
 * leaves the screen out of step with the tags.
 */
#include "browser_core/TitleButtons.h"

namespace browser {

// Design indexes this table by enumerator value, so the rows must stay in the order of
// TitleButton.
const std::array<TitleButtonDesign, kTitleButtonCount> kTitleButtons{{
    {TitleButton::zpet, "zpet", 1, false, "Zpět", 14, 15},
    {TitleButton::vpred, "vpred", 43, false, "Vpřed", 8, 9},
    {TitleButton::cela, "cela", 84, false, "Celá obrazovka", 0, 1},
    {TitleButton::skutecny_prep, "skutecny_prep", 128, false, "Skutečný rozměr", 12, 13},
    {TitleButton::puzzle, "puzzle", 172, false, "Puzzle", 6, 7},
    {TitleButton::help, "help", 431, true, "Nápověda", 4, 5},
    {TitleButton::minimize, "minimize", 473, true, "Minimalizovat", 10, 11},
    {TitleButton::maximize, "maximize", 516, true, "Maximalizovat", 18, 19},
    {TitleButton::exit, "exit", 560, true, "Zavřít", 2, 3},
}};

const TitleButtonDesign& Design(TitleButton button) { return kTitleButtons[std::size_t(button)]; }

int ButtonLeft(int designLeft, bool rightAnchored, int panelWidth) {
    // For example, a design left of 431 in a panel 700 wide gives 700 - (598 - 431) = 533.
    return rightAnchored ? panelWidth - (kDesignPanelWidth - designLeft) : designLeft;
}

int NormalImage(TitleButton button, bool maximized) {
    return button == TitleButton::maximize && maximized ? kRestoreNormal : Design(button).normal;
}

int LitImage(TitleButton button, bool maximized) {
    return button == TitleButton::maximize && maximized ? kRestoreLit : Design(button).lit;
}

TitleButtons::TitleButtons() { tags_.fill(1); }

std::vector<TitleButtons::Draw> TitleButtons::Reset(bool maximized) {
    static constexpr TitleButton kResetOrder[] = {
        TitleButton::maximize, TitleButton::help,   TitleButton::zpet,     TitleButton::vpred, TitleButton::skutecny_prep,
        TitleButton::cela,     TitleButton::puzzle, TitleButton::minimize, TitleButton::exit,
    };
    std::vector<Draw> draws;
    for (TitleButton button : kResetOrder) {
        int& tag = tags_[std::size_t(button)];
        // Buttons already normal are skipped, so a second reset in a row returns no draws.
        if (tag == 0) continue;
        draws.push_back({button, NormalImage(button, maximized)});
        tag = 0;
    }
    return draws;
}

std::vector<TitleButtons::Draw> TitleButtons::Hover(TitleButton button, bool maximized) {
    if (Tag(button) != 0) return {};  // already lit or pressed: moving within it redraws nothing
    // The reset must come before the new tag is set, or it would return this button to normal as
    // well.
    std::vector<Draw> draws = Reset(maximized);
    draws.push_back({button, LitImage(button, maximized)});
    tags_[std::size_t(button)] = 1;
    return draws;
}

std::vector<TitleButtons::Draw> TitleButtons::Press(TitleButton button) {
    // Once pressed, the button keeps Tag 2 and ignores further presses and hovers until a Reset.
    if (button != TitleButton::exit || Tag(button) == 2) return {};
    tags_[std::size_t(button)] = 2;
    return {{button, kClosePressed}};
}

}  // namespace browser
