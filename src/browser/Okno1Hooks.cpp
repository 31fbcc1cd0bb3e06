// The browser window's hooks: pointer events of the controls that drag the window, the
// application-wide key handling, resizing, the splitter, closing.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTreeWidget>

#include "browser/AnimationPlayer.h"
#include "browser/Okno1.h"
#include "browser/Panel.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "browser_core/KeyPolicy.h"

void THlavni::OnClose() {
    view_.Closing = true;
    if (player_) player_->Stop();
    view_.PictureReady = false;
    texture_ = plat::Bitmap();
    shiftedTile_ = plat::Bitmap();
}

void THlavni::closeEvent(QCloseEvent* event) {
    OnClose();
    event->accept();
}

void THlavni::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && frame_) OnWindowStateChange();
}

bool THlavni::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease) {
        const auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton && Label1->rect().contains(me->position().toPoint())) Label1Click();
    }
    // With Ctrl held a large picture is dragged across the view instead of the window.
    if ((watched == PaintBox1 || watched == Obrazek) && PanEvent(event)) return true;
    // Pointer events of the controls that drag the window (the tree only resets the buttons).
    const bool dragSurface = watched == Panel1 || watched == dole || watched == PaintBox1 || watched == Obrazek;
    if (dragSurface || watched == TreeView1->viewport()) {
        // Only mouse events may be viewed as such: the same controls receive every other kind.
        const auto mousePos = [event] {
            const QPointF p = static_cast<QMouseEvent*>(event)->position();
            return QPoint(int(p.x()), int(p.y()));
        };
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                if (dragSurface) FMouseDown(mousePos().x(), mousePos().y());
                break;
            case QEvent::MouseMove:
                FMouseMove(mousePos().x(), mousePos().y());
                break;
            case QEvent::MouseButtonRelease:
                if (dragSurface) FMouseUp();
                break;
            default:
                break;
        }
    }
    // A key press reaches the application once on its native window before it is forwarded
    // to the focus widget (and perhaps its parents): act on that first delivery only.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        return AppMessage(key->key(), key->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

namespace {

void CollapseAll(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i) CollapseAll(node->child(i));
    node->setExpanded(false);
}

}  // namespace

bool THlavni::AppMessage(int key, Qt::KeyboardModifiers modifiers) {
    const auto focus = [this] {
        const QWidget* focused = QApplication::focusWidget();
        if (focused == Obrazky) return browser::KeyFocus::PictureList;
        if (focused == TreeView1) return browser::KeyFocus::Tree;
        if (focused && (focused == ScrollBox1 || ScrollBox1->isAncestorOf(focused))) return browser::KeyFocus::View;
        // Another window (the game, a box, a dialog) has the keyboard.
        if (focused ? focused->window() != this : QGuiApplication::focusWindow() != windowHandle())
            return browser::KeyFocus::Elsewhere;
        return browser::KeyFocus::Other;
    };
    const bool scrollsAcross = ScrollBox1->horizontalScrollBar()->maximum() > 0;
    const browser::KeyPlan plan = browser::PlanKey(key, focus(), modifiers, scrollsAcross);
    bool handled = plan.handled;
    if (plan.focusTree) TreeView1->setFocus();
    if (plan.showPromotional) ShowPromotionalScreen();
    // Asked again: the screen may have moved the focus.
    if (plan.thenTreeEnter && focus() == browser::KeyFocus::Tree) {
        if (QTreeWidgetItem* node = TreeView1->currentItem()) {
            switch (browser::PlanTreeEnter(node->childCount() > 0, node->isExpanded())) {
                case browser::TreeEnter::FocusPictureList: Obrazky->setFocus(); break;
                case browser::TreeEnter::CollapseAll: CollapseAll(node); break;
                case browser::TreeEnter::Expand: node->setExpanded(true); break;
            }
        }
        handled = true;
    }
    RunCommand(plan.command);
    return handled;
}

void THlavni::OnResize() {
    LayoutShownPicture();
    PaintBackground();
    repaint();
}

void THlavni::OnMovedSplit() {
    LayoutShownPicture();
    PaintBackground();
    view_.SplitterMoving = false;
}

void THlavni::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!built_) return;  // shown while it is built: laid out once it is
    PlaceChrome();
    OnResize();
}
