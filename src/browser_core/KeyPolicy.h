#pragma once
// The application-wide key rules as pure functions: which key does what, given which control
// holds the keyboard focus. The window carries out the plan.
#include <Qt>

namespace browser {

// Elsewhere: another window has the focus (the game, the promotional screen, a dialog). Other:
// the browser window, none of the three controls below.
enum class KeyFocus { PictureList, Tree, View, Other, Elsewhere };

// What the browser does for a key of its own, beyond the original keys.
enum class BrowserCommand {
    None,
    Next,      // the next picture, as a keyboard move in the list would load it
    Previous,
    First,
    Last,
    ZoomIn,    // about the view's centre
    ZoomOut,
    ZoomFit,   // back to the fitted picture
    ZoomActual,  // 100 %, the actual size
    Open,      // the file dialog
    Quit,      // closes the window, as its close button does: the program ends
};

struct KeyPlan {
    bool showPromotional = false;  // the promotional screen, first of all
    bool focusTree = false;        // the focus goes to the catalogue tree
    bool thenTreeEnter = false;    // then, asking the focus again: Enter on the tree if it has it
    bool handled = false;          // the press goes no further (the tree's Enter marks it too)
    BrowserCommand command = BrowserCommand::None;  // handled too
};

// Backspace in the picture list moves the focus to the tree; Enter in the list opens the
// promotional screen, and Enter on the tree (asked after that) acts on its node; F1 opens the
// promotional screen anywhere and is dispatched as usual afterwards. These three look at the
// key alone, whatever modifiers are held. Qt key codes.
//
// The browser's own keys, in its window only: Right and Space step to the next picture and Left
// to the previous wherever the focus is but the tree, except that in a view whose picture is
// wider than it Right and Left scroll; Home and End go to the first and last picture from the
// view too (the list has them already); Ctrl with +, -, 0, 1 zooms, Ctrl+O opens pictures and
// Ctrl+Q closes the browser, also from the tree. Everything else is left to the control with the
// focus. In another window none of them is the browser's: there Ctrl+Q must not end the program
// behind the game or a dialog.
KeyPlan PlanKey(int key, KeyFocus focus, Qt::KeyboardModifiers modifiers = {}, bool viewScrollsAcross = false);

enum class TreeEnter { FocusPictureList, Expand, CollapseAll };
// Enter on the tree's current node.
TreeEnter PlanTreeEnter(bool hasChildren, bool expanded);

}  // namespace browser
