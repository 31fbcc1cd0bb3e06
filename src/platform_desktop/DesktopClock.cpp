/*
 * Implements the clock with Qt: timers wrap QTimer and report through their OnTimeout callback,
 * while a pause blocks the calling thread.
 */
#include "platform_desktop/DesktopClock.h"

#include <QThread>
#include <QTimer>

namespace plat {

namespace {

class QtTimer : public Timer {
public:
    QtTimer() {
        // OnTimeout is looked up at each timeout, so it may be set or replaced after construction;
        // while empty, timeouts pass unnoticed.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (OnTimeout) OnTimeout();
        });
    }
    void Start() override { timer_.start(); }
    void Stop() override { timer_.stop(); }
    bool IsActive() const override { return timer_.isActive(); }
    void SetInterval(int ms) override { timer_.setInterval(ms); }
    int Interval() const override { return timer_.interval(); }
    void SetSingleShot(bool singleShot) override { timer_.setSingleShot(singleShot); }

private:
    QTimer timer_;
};

class QtClock : public Clock {
public:
    std::unique_ptr<Timer> MakeTimer(const std::string&) override { return std::make_unique<QtTimer>(); }
    // No events are processed during the sleep, so this thread's timers fire only afterwards.
    void Pause(int ms) override { QThread::msleep(static_cast<unsigned long>(ms)); }
};

}  // namespace

Clock& DesktopClock() {
    static QtClock clock;
    return clock;
}

}  // namespace plat
