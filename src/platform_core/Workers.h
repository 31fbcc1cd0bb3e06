#pragma once
// Threads of their own that run jobs away from the thread that owns them and hand each one back
// to that thread through its event loop. A job that never comes back (a read blocked for good)
// holds nobody up: the destructor cancels what is under way, waits a bounded time, and leaves the
// threads still busy detached. What they touch they share (the jobs own their data), and what
// they finish after that is dropped, so closing a window still ends the process.
#include <QObject>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace plat {

class Workers {
    struct Shared;
    struct Job;
    class Postbox;

public:
    // Runs on a worker; must end soon once `cancel` holds true, and throws nothing.
    using Run = std::function<void(const std::atomic<bool>& cancel)>;
    // Runs on the owner's thread once the job has run.
    using Done = std::function<void()>;

    static constexpr std::chrono::milliseconds kPatience{300};

    // A job handed over.
    class Ticket {
    public:
        Ticket() = default;
        explicit operator bool() const { return bool(job_); }
        // A thread has taken it up (it may have finished since).
        bool Started() const;
        // One not yet started is dropped (its Done never runs); one under way reads the flag.
        void Cancel() const;
        bool Cancelled() const;
        // Drops it if it has not started (true); one under way goes on undisturbed (false).
        bool Withdraw() const;
        friend bool operator==(const Ticket& a, const Ticket& b) { return a.job_ == b.job_; }

    private:
        friend class Workers;
        Ticket(std::shared_ptr<Shared> shared, std::shared_ptr<Job> job)
            : shared_(std::move(shared)), job_(std::move(job)) {}
        std::shared_ptr<Shared> shared_;
        std::shared_ptr<Job> job_;
    };

    // `threads` threads, started at once; the results go to `owner`'s thread (the owner outlives
    // this object).
    explicit Workers(QObject* owner, int threads = 1, std::chrono::milliseconds patience = kPatience);
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // The first free thread takes up the waiting job of the lowest priority, of equals the one
    // posted first.
    Ticket Post(Run run, Done done = {}, int priority = 0);
    // For a job under way to hand something to the owner's thread before it ends (a first result
    // ahead of the rest): Send posts `call` there, where it runs unless the Workers are gone.
    class Mailbox {
    public:
        void Send(std::function<void()> call) const;

    private:
        friend class Workers;
        explicit Mailbox(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
        std::shared_ptr<Shared> shared_;
    };
    Mailbox Mail() const { return Mailbox(shared_); }

    // Waits until a job that has started has run, and takes it over: its Done will not run. False
    // at once for one not started or dropped.
    bool Wait(const Ticket& ticket);
    int Threads() const { return int(threads_.size()); }
    // Threads not running a job at this moment.
    int Idle() const;

    // Whether any threads were left behind (here or by RunWithDeadline): a process that ends then
    // skips its static destructors, which such a thread may still use.
    static bool AnyLeftBehind();
    // Records a thread left running detached elsewhere.
    static void NoteLeftBehind();

    // Threads worth running beside the GUI thread: one for each further core, at least two where
    // the machine has two cores or more, and no more than `atMost`.
    static int ForSpareCores(int atMost, int cores = CoresToRunOn());
    // The cores this process may run on (its affinity: a container or taskset may allow fewer
    // than the machine has).
    static int CoresToRunOn();

private:
    std::shared_ptr<Shared> shared_;
    Postbox* postbox_;
    std::vector<std::thread> threads_;
    const std::chrono::milliseconds patience_;
};

}  // namespace plat
