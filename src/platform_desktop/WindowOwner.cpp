/*
 * Picks the window a secondary window should belong to and links the two through their native
 * windows, leaving the widgets' parents as they are.
 */
#include "platform_desktop/WindowOwner.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace plat {

QWidget* OwnerWindow() {
    // The widget queries below need a QApplication; without one, or with another application type,
    // the cast gives null.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() != Qt::ToolTip && w->windowType() != Qt::Popup) return w;
    }
    return nullptr;
}

void SetTransientOwner(QWidget& window, QWidget* owner) {
    if (!owner || owner->window() == &window) return;
    QWidget* ownerWindow = owner->window();
    window.winId();  // both need their native windows for the link
    ownerWindow->winId();
    window.windowHandle()->setTransientParent(ownerWindow->windowHandle());
}

}  // namespace plat
