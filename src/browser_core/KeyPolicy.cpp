/*
 * Maps a key press to a plan without touching any widget. PlanKey settles Backspace, Enter and F1
 * first, whatever the focus or modifiers, and then passes other keys to the plain or the Ctrl
 * table, depending on what is held. PlanTreeEnter is a separate second step, as it needs the state
 * of the tree's node.
 */
#include "browser_core/KeyPolicy.h"

namespace browser {

namespace {

// The keypad's keys count as the others; any other modifier makes another key.
Qt::KeyboardModifiers Held(Qt::KeyboardModifiers modifiers) { return modifiers & ~Qt::KeypadModifier; }

BrowserCommand ControlCommand(int key, Qt::KeyboardModifiers held) {
    // "+" needs Shift on many layouts; Ctrl+= is the same key unshifted.
    if ((key == Qt::Key_Plus || key == Qt::Key_Equal) && (held == Qt::ControlModifier || held == (Qt::ControlModifier | Qt::ShiftModifier)))
        return BrowserCommand::ZoomIn;
    // The match is exact, so Ctrl+Shift+Q does nothing here; only the plus key above tolerates
    // Shift.
    if (held != Qt::ControlModifier) return BrowserCommand::None;
    switch (key) {
        case Qt::Key_Minus: return BrowserCommand::ZoomOut;
        case Qt::Key_0: return BrowserCommand::ZoomFit;
        case Qt::Key_1: return BrowserCommand::ZoomActual;
        case Qt::Key_O: return BrowserCommand::Open;
        case Qt::Key_Q: return BrowserCommand::Quit;
        default: return BrowserCommand::None;
    }
}

BrowserCommand PlainCommand(int key, KeyFocus focus, bool viewScrollsAcross) {
    if (focus == KeyFocus::Tree) return BrowserCommand::None;  // the tree keeps its keys
    // Only a focused view can claim Left and Right for scrolling; with the focus in the list they
    // step even when the picture is wide.
    const bool across = focus == KeyFocus::View && viewScrollsAcross;
    switch (key) {
        case Qt::Key_Space: return BrowserCommand::Next;
        case Qt::Key_Right: return across ? BrowserCommand::None : BrowserCommand::Next;
        case Qt::Key_Left: return across ? BrowserCommand::None : BrowserCommand::Previous;
        case Qt::Key_Home: return focus == KeyFocus::PictureList ? BrowserCommand::None : BrowserCommand::First;
        case Qt::Key_End: return focus == KeyFocus::PictureList ? BrowserCommand::None : BrowserCommand::Last;
        default: return BrowserCommand::None;
    }
}

}  // namespace

KeyPlan PlanKey(int key, KeyFocus focus, Qt::KeyboardModifiers modifiers, bool viewScrollsAcross) {
    KeyPlan plan;
    switch (key) {
        case Qt::Key_Backspace:
            if (focus == KeyFocus::PictureList) plan.focusTree = plan.handled = true;
            return plan;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (focus == KeyFocus::PictureList) plan.showPromotional = plan.handled = true;
            // Set for any focus, because opening the promotional screen may move it; handled stays
            // false here unless the list had the focus.
            plan.thenTreeEnter = true;
            return plan;
        case Qt::Key_F1:
            plan.showPromotional = true;
            return plan;
        default:
            break;
    }
    // This comes after the switch so that F1 still works from another window, while the commands
    // below do not.
    if (focus == KeyFocus::Elsewhere) return plan;
    const Qt::KeyboardModifiers held = Held(modifiers);
    // Ctrl with keypad plus arrives as plain Ctrl and zooms. The Ctrl table is not told the focus,
    // so it also answers from the tree.
    plan.command = held == Qt::NoModifier ? PlainCommand(key, focus, viewScrollsAcross) : ControlCommand(key, held);
    plan.handled = plan.command != BrowserCommand::None;
    return plan;
}

TreeEnter PlanTreeEnter(bool hasChildren, bool expanded) {
    // A leaf ignores expanded.
    if (!hasChildren) return TreeEnter::FocusPictureList;
    return expanded ? TreeEnter::CollapseAll : TreeEnter::Expand;
}

}  // namespace browser
