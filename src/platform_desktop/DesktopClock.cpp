#include "platform_desktop/DesktopClock.h"

#include <QThread>
#include <QTimer>

namespace plat {

namespace {

class QtTimer : public Timer {
public:
    QtTimer() {
        // Qt's default kind may fire 5% early or late (475-525 ms for the tree's delay); the
        // program's few timers are cheap to keep to the millisecond.
        timer_.setTimerType(Qt::PreciseTimer);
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
