#pragma once
// The application-wide key rules as pure functions: which key does what, given which control
// holds the keyboard focus. The window carries out the plan.

namespace browser {

enum class KeyFocus { PictureList, Tree, Other };

struct KeyPlan {
    bool showPromotional = false;  // the promotional screen, first of all
    bool focusTree = false;        // the focus goes to the catalogue tree
    bool thenTreeEnter = false;    // then, asking the focus again: Enter on the tree if it has it
    bool handled = false;          // the press goes no further (the tree's Enter marks it too)
};

// Backspace in the picture list moves the focus to the tree; Enter in the list opens the
// promotional screen, and Enter on the tree (asked after that) acts on its node; F1 opens the
// promotional screen anywhere and is dispatched as usual afterwards. Qt key codes.
KeyPlan PlanKey(int key, KeyFocus focus);

enum class TreeEnter { FocusPictureList, Expand, CollapseAll };
// Enter on the tree's current node.
TreeEnter PlanTreeEnter(bool hasChildren, bool expanded);

}  // namespace browser
