// The stepped clock the window tests run on: it must fire timers as the event loop would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform_core/Clock.h"

using plat::SteppedClock;

TEST(SteppedClock, FiresDueTimersInTimeOrderEachAtItsTime) {
    SteppedClock clock;
    std::vector<std::string> fired;
    auto tick = clock.MakeTimer("tick");    // repeating, 300 ms
    auto once = clock.MakeTimer("once");    // single-shot, 300 ms: made later, fires later
    auto late = clock.MakeTimer("late");    // single-shot, 1000 ms
    tick->SetInterval(300);
    once->SetInterval(300);
    once->SetSingleShot(true);
    late->SetInterval(1000);
    late->SetSingleShot(true);
    for (auto* t : {tick.get(), once.get(), late.get()}) {
        const std::string name = t == tick.get() ? "tick" : t == once.get() ? "once" : "late";
        t->OnTimeout = [&, name] { fired.push_back(name + "@" + std::to_string(clock.Now())); };
        t->Start();
    }
    clock.Advance(299);
    EXPECT_TRUE(fired.empty());
    clock.Advance(901);
    EXPECT_EQ(fired, (std::vector<std::string>{"tick@300", "once@300", "tick@600", "tick@900", "late@1000", "tick@1200"}));
    EXPECT_FALSE(once->IsActive());
    EXPECT_TRUE(tick->IsActive());
    EXPECT_EQ(clock.Find("late"), late.get());
}

TEST(SteppedClock, RestartsStopsAndPauses) {
    SteppedClock clock;
    int fired = 0;
    auto t = clock.MakeTimer("t");
    t->SetInterval(500);
    t->SetSingleShot(true);
    t->OnTimeout = [&] { ++fired; };
    t->Start();
    clock.Advance(300);
    t->Start();  // a start while it runs restarts the wait
    clock.Advance(499);
    EXPECT_EQ(fired, 0);
    clock.Advance(1);
    EXPECT_EQ(fired, 1);

    t->SetSingleShot(false);
    t->Start();
    clock.Advance(400);
    t->SetInterval(100);  // changing the interval of a running timer restarts it
    clock.Advance(99);
    EXPECT_EQ(fired, 1);
    clock.Advance(1);
    EXPECT_EQ(fired, 2);

    clock.Pause(1000);  // nothing fires while the thread is held
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(clock.Pauses(), std::vector<int>{1000});
    clock.Advance(0);  // the overdue tick comes once the loop runs again
    EXPECT_EQ(fired, 3);
    t->Stop();
    clock.Advance(1000);
    EXPECT_EQ(fired, 3);
    t.reset();
    EXPECT_EQ(clock.Find("t"), nullptr);
}
