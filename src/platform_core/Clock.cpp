/*
 * Simulates time that moves only through Pause and Advance, so timer callbacks run synchronously
 * inside Advance. Each timer belongs to whoever called MakeTimer, while the clock keeps a plain
 * pointer to it in timers_. Either side may be destroyed first, because each destructor unlinks
 * the other.
 */
#include "platform_core/Clock.h"

#include <algorithm>

namespace plat {

class SteppedClock::SteppedTimer : public Timer {
public:
    SteppedTimer(SteppedClock& clock, std::string name, uint64_t order)
        : name_(std::move(name)), order_(order), clock_(&clock) {
        clock.timers_.push_back(this);
    }
    ~SteppedTimer() override {
        if (!clock_) return;
        auto& timers = clock_->timers_;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }

    void Start() override {
        active_ = true;
        due_ = Now() + interval_;
    }
    void Stop() override { active_ = false; }
    bool IsActive() const override { return active_; }
    void SetInterval(int ms) override {
        interval_ = std::max(0, ms);
        if (active_) Start();
    }
    int Interval() const override { return interval_; }
    void SetSingleShot(bool singleShot) override { singleShot_ = singleShot; }

    // The clock went first: the timer lives on, unattached, and never fires again.
    void Detach() {
        clock_ = nullptr;
        active_ = false;
    }

    int64_t Now() const { return clock_ ? clock_->now_ : 0; }

    std::string name_;
    uint64_t order_;
    int64_t due_ = 0;
    int interval_ = 0;
    bool active_ = false;
    bool singleShot_ = false;

private:
    SteppedClock* clock_;
};

SteppedClock::SteppedClock() = default;

SteppedClock::~SteppedClock() {
    for (SteppedTimer* timer : timers_) timer->Detach();
}

// made_ only grows, so ties on due time follow creation order even after older timers are gone.
std::unique_ptr<Timer> SteppedClock::MakeTimer(const std::string& name) {
    return std::make_unique<SteppedTimer>(*this, name, made_++);
}

void SteppedClock::Pause(int ms) {
    pauses_.push_back(ms);
    now_ += std::max(0, ms);
}

void SteppedClock::Advance(int ms) {
    const int64_t end = now_ + std::max(0, ms);
    // The list is searched afresh for every firing, since a callback may add, remove or restart
    // timers.
    for (;;) {
        SteppedTimer* next = nullptr;
        for (SteppedTimer* timer : timers_) {
            if (!timer->active_ || timer->due_ > end) continue;
            if (!next || timer->due_ < next->due_ || (timer->due_ == next->due_ && timer->order_ < next->order_))
                next = timer;
        }
        if (!next) break;
        // A pause can leave due_ in the past: due at 30 after Pause(50) from 0, the timer fires at
        // 50, and time doesn't run backwards.
        now_ = std::max(now_, next->due_);
        if (next->singleShot_) {
            next->active_ = false;
        } else {
            // A timer of interval 0 fires once per step, as an idle timer does once per pass.
            next->due_ = now_ + std::max(1, next->interval_);
        }
        // Runs after the rescheduling, so a Start or Stop made by the callback prevails.
        if (next->OnTimeout) next->OnTimeout();
    }
    // A callback that pauses may already have carried now_ past end.
    now_ = std::max(now_, end);
}

// Erasing keeps timers_ in creation order, so the last match is the newest.
const Timer* SteppedClock::Find(const std::string& name) const {
    const Timer* found = nullptr;
    for (const SteppedTimer* timer : timers_)
        if (timer->name_ == name) found = timer;
    return found;
}

}  // namespace plat
