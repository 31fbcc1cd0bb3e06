/*
 * Shows late controls by testing Qt's explicit show/hide mark, so one hidden on purpose stays
 * hidden.
 */
#include "platform_desktop/EarlyShow.h"

#include <QWidget>

namespace plat {

void ShowControlsMadeSinceShown(QWidget& window) {
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->testAttribute(Qt::WA_WState_ExplicitShowHide)) control->show();
}

}  // namespace plat
