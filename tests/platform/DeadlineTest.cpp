// Work run with a deadline: its result or its error when it ends in time; otherwise the caller
// goes on at the deadline, and the work, abandoned, is told to stop and keeps what it holds.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform_core/Deadline.h"

using namespace std::chrono_literals;
using plat::RunWithDeadline;

TEST(RunWithDeadline, GivesTheResultOrTheErrorOfWorkThatEndsInTime) {
    EXPECT_EQ(RunWithDeadline<std::string>([](const std::atomic<bool>&) { return std::string("hotovo"); }, 5s),
              "hotovo");
    EXPECT_THROW(RunWithDeadline<int>([](const std::atomic<bool>&) -> int { throw std::runtime_error("x"); }, 5s),
                 std::runtime_error);
}

TEST(RunWithDeadline, AbandonsWorkThatMissesItWithoutWaitingForIt) {
    std::promise<void> unblock;
    std::shared_future<void> unblocked = unblock.get_future().share();
    auto sawCancel = std::make_shared<std::promise<bool>>();
    std::future<bool> cancelSeen = sawCancel->get_future();
    auto held = std::make_shared<int>(7);  // what the work shares with its caller
    std::weak_ptr<int> heldByWork = held;
    const auto start = std::chrono::steady_clock::now();
    const std::optional<int> result = RunWithDeadline<int>(
        [unblocked, sawCancel, held = std::move(held)](const std::atomic<bool>& cancel) {
            unblocked.wait();  // a read that never returns until the test lets it
            sawCancel->set_value(cancel.load());
            return *held;
        },
        100ms);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(result);
    EXPECT_GE(waited, 100ms);
    EXPECT_LT(waited, 2s) << "the caller goes on at the deadline";
    EXPECT_FALSE(heldByWork.expired()) << "the abandoned work keeps what it uses";
    EXPECT_TRUE(plat::Workers::AnyLeftBehind()) << "so the process skips its static destructors";
    unblock.set_value();
    EXPECT_TRUE(cancelSeen.get()) << "the abandoned work is told to stop";
}
