#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform_core/Workers.h"

using plat::Workers;

namespace {

// Runs the event loop until `done` holds; the limit only keeps a broken build from hanging.
template <typename Condition>
bool WaitFor(Condition done) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 30000) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Holds the jobs that pass through it until the test opens it.
class Gate {
public:
    void Pass(const std::atomic<bool>* cancel = nullptr) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_ || (cancel && cancel->load()); });
        --waiting_;
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    bool WaitFor(int waiting) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return waiting_ >= waiting; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool open_ = false;
};

}  // namespace

// Done comes on the owner's thread, once each, in the order one thread ran them, after what the
// job mailed ahead of its end; a lower priority goes ahead of what waits; a job dropped before it
// started never runs.
TEST(Workers, RunJobsInTurnAndHandThemBackToTheOwnersThread) {
    QObject owner;
    auto gate = std::make_shared<Gate>();
    std::vector<int> ran, done;
    std::mutex ranMutex;
    std::vector<std::thread::id> doneOn;
    {
        Workers workers(&owner, 1);
        const auto job = [&](int n) {
            return workers.Post([&, n, gate, mail = workers.Mail()](const std::atomic<bool>&) {
                if (n == 0) gate->Pass();
                mail.Send([&, n] { done.push_back(-n - 1); });  // ahead of its end
                std::lock_guard lock(ranMutex);
                ran.push_back(n);
            }, [&, n] {
                done.push_back(n);
                doneOn.push_back(std::this_thread::get_id());
            }, n == 3 ? -1 : 0);
        };
        const Workers::Ticket first = job(0);
        ASSERT_TRUE(gate->WaitFor(1));
        EXPECT_TRUE(first.Started());
        job(1);
        const Workers::Ticket dropped = job(2);
        job(3);
        EXPECT_FALSE(dropped.Started());
        dropped.Cancel();
        EXPECT_TRUE(job(4).Withdraw());
        EXPECT_FALSE(first.Withdraw());  // under way: it goes on, not cancelled
        EXPECT_FALSE(first.Cancelled());
        gate->Open();
        ASSERT_TRUE(WaitFor([&] { return done.size() == 6; }));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(ran, std::vector<int>({0, 3, 1}));
    EXPECT_EQ(done, std::vector<int>({-1, 0, -4, 3, -2, 1}));
    for (std::thread::id id : doneOn) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(Workers, SeveralThreadsRunJobsAtOnceAndWaitTakesOneOver) {
    QObject owner;
    auto gate = std::make_shared<Gate>();
    Workers workers(&owner, 3);
    EXPECT_EQ(workers.Idle(), 3);
    int done = 0;
    std::vector<Workers::Ticket> tickets;
    for (int i = 0; i < 4; ++i)
        tickets.push_back(workers.Post([gate](const std::atomic<bool>&) { gate->Pass(); }, [&] { ++done; }));
    ASSERT_TRUE(gate->WaitFor(3));  // three at once; the fourth waits for a thread
    EXPECT_EQ(workers.Idle(), 0);
    EXPECT_FALSE(workers.Wait(tickets[3]));
    std::thread opener([gate] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        gate->Open();
    });
    EXPECT_TRUE(workers.Wait(tickets[0]));  // returns once it has run; its Done is left out
    opener.join();
    ASSERT_TRUE(WaitFor([&] { return done == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 3);
}

// A job that never comes back does not hold its owner up: the destructor waits its patience and
// goes; the job, let go later, finds its state alive and hands nothing back.
TEST(Workers, AJobThatDoesNotComeBackIsLeftBehind) {
    auto gate = std::make_shared<Gate>();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    bool done = false;
    {
        QObject owner;
        auto workers = std::make_unique<Workers>(&owner, 2, std::chrono::milliseconds(50));
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        // One that heeds its cancel flag and one that does not.
        workers->Post([cancelled](const std::atomic<bool>& cancel) {
            while (!cancel.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            cancelled->store(true);
        });
        workers->Post([gate, finished, mail = workers->Mail(), &done](const std::atomic<bool>&) {
            gate->Pass();
            mail.Send([&done] { done = true; });  // nobody is there to take it
            finished->store(true);
        }, [&] { done = true; });
        ASSERT_TRUE(gate->WaitFor(1));
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(Workers::AnyLeftBehind());
        workers.reset();
        EXPECT_LT(clock.elapsed(), 2000);
        EXPECT_TRUE(cancelled->load());
        EXPECT_TRUE(Workers::AnyLeftBehind());
    }
    gate->Open();
    ASSERT_TRUE(WaitFor([&] { return finished->load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCoreApplication::processEvents();
    EXPECT_FALSE(done);
}

TEST(Workers, ThreadsForTheSpareCores) {
    const struct {
        int atMost, cores, threads;
    } cases[] = {
        {3, 1, 1}, {3, 2, 2}, {3, 4, 3}, {3, 16, 3}, {8, 4, 3}, {1, 8, 1}, {3, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Workers::ForSpareCores(c.atMost, c.cores), c.threads) << c.atMost << " " << c.cores;
    EXPECT_GE(Workers::CoresToRunOn(), 1);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
