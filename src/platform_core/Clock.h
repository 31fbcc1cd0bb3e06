#pragma once
// Time as the windows see it: timers of the GUI thread and a pause that holds the thread.
// The program runs on the event loop's real time; tests step a clock of their own, so no test
// waits for a timer or races one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class Timer {
public:
    virtual ~Timer() = default;
    // (Re)starts: the first timeout comes one interval from now.
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // Changing the interval of an active timer restarts it, as the desktop's timers do.
    virtual void SetInterval(int ms) = 0;
    virtual int Interval() const = 0;
    // A single-shot timer stops after its timeout; a repeating one goes on.
    virtual void SetSingleShot(bool singleShot) = 0;

    std::function<void()> OnTimeout;
};

class Clock {
public:
    virtual ~Clock() = default;
    // A stopped, repeating timer with interval 0. The name is for tests to find it by.
    virtual std::unique_ptr<Timer> MakeTimer(const std::string& name) = 0;
    // Holds the calling thread for `ms`, handling nothing meanwhile.
    virtual void Pause(int ms) = 0;
};

// Time that passes only when a test says so. Advance() fires every timer that falls due on the
// way, in the order of their due times (of equal ones, the timer made first), each at its time.
class SteppedClock : public Clock {
public:
    SteppedClock();
    ~SteppedClock() override;

    std::unique_ptr<Timer> MakeTimer(const std::string& name) override;
    // Time moves on by `ms` at once; no timer fires during a pause.
    void Pause(int ms) override;

    void Advance(int ms);
    int64_t Now() const { return now_; }
    // The pauses taken so far, in ms.
    const std::vector<int>& Pauses() const { return pauses_; }
    // The living timer made under `name` last; nullptr when there is none.
    const Timer* Find(const std::string& name) const;

private:
    class SteppedTimer;
    friend class SteppedTimer;
    int64_t now_ = 0;
    uint64_t made_ = 0;
    std::vector<SteppedTimer*> timers_;
    std::vector<int> pauses_;
};

}  // namespace plat
