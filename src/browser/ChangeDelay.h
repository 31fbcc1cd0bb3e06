#pragma once
// The catalogue tree's change delay: one report a set time after the last start. A start while a
// report is pending restarts the wait, so of quick changes only the last is reported. Tests put a
// delay of their own in its place and step its time themselves.
#include <QTimer>
#include <functional>

namespace browser {

class TChangeDelay {
public:
    virtual ~TChangeDelay() = default;
    // OnElapsed runs `ms` milliseconds from now, unless started again before.
    virtual void Start(int ms) = 0;
    virtual bool IsPending() const = 0;
    std::function<void()> OnElapsed;
};

// A single-shot timer of the GUI thread.
class TTimerDelay : public TChangeDelay {
public:
    TTimerDelay();
    void Start(int ms) override { timer_.start(ms); }
    bool IsPending() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

}  // namespace browser
