/*
 * Maps a key and the focus to a plan of flags, and the tree node's state to what Enter does there,
 * without acting on either.
 */
#include "browser_core/KeyPolicy.h"

#include <Qt>

namespace browser {

KeyPlan PlanKey(int key, KeyFocus focus) {
    KeyPlan plan;
    switch (key) {
        case Qt::Key_Backspace:
            if (focus == KeyFocus::PictureList) plan.focusTree = plan.handled = true;
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focus == KeyFocus::PictureList) plan.showPromotional = plan.handled = true;
            // Set whatever the focus was, because showing the promotional screen first may change
            // which control holds it.
            plan.thenTreeEnter = true;
            break;
        case Qt::Key_F1:
            plan.showPromotional = true;
            break;
        default:
            break;
    }
    return plan;
}

TreeEnter PlanTreeEnter(bool hasChildren, bool expanded) {
    if (!hasChildren) return TreeEnter::FocusPictureList;
    return expanded ? TreeEnter::CollapseAll : TreeEnter::Expand;
}

}  // namespace browser
