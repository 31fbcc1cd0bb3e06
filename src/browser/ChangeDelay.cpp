/*
 * Forwards a single-shot timer's expiry to whatever OnElapsed holds at that moment.
 */
#include "ChangeDelay.h"

namespace browser {

TTimerDelay::TTimerDelay() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (OnElapsed) OnElapsed();
    });
}

}  // namespace browser
