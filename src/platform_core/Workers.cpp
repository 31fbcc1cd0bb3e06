#include "platform_core/Workers.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScopeGuard>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sched.h>

namespace plat {

namespace {
std::atomic<bool> leftBehind{false};
}  // namespace

struct Workers::Job {
    Run run;
    Done done;
    int priority = 0;
    std::atomic<bool> cancel{false};
    // Under Shared::mutex.
    enum class Phase { Queued, Running, Finished, Dropped } phase = Phase::Queued;
    bool taken = false;  // by Wait: its Done does not run
};

struct Workers::Shared {
    std::mutex mutex;
    std::condition_variable wake;      // a job came, or the end
    std::condition_variable finished;  // a job ran, or a thread ended
    std::deque<std::shared_ptr<Job>> queue;
    std::vector<std::shared_ptr<Job>> running;
    std::vector<bool> ended;  // by thread
    bool stopping = false;
    // What goes to the owner's thread: calls made there by the postbox, which lives there. The
    // calls are handed over under `mutex`, never inside a posted event, so that the order of
    // writing and reading them is plain to see (also to the thread sanitizer).
    QObject* postbox = nullptr;
    std::vector<std::function<void()>> mail;
    bool mailPosted = false;
    bool delivering = false;  // the owner's thread alone touches it

    // Under `mutex`, and never once the destructor has begun (the owner may be going).
    void Send(std::function<void()> call);
    // On the owner's thread.
    void Deliver();
    // A thread's life; it holds `self`, so what it touches outlives the Workers if it must.
    static void Serve(const std::shared_ptr<Shared>& self, size_t thread);
};

namespace {
const QEvent::Type kMail = QEvent::Type(QEvent::registerEventType());
}  // namespace

// Receives what the workers hand to the owner's thread, where it lives; goes with the Workers
// (with what was posted to it), or just after them when a call it delivers ends them.
class Workers::Postbox : public QObject {
public:
    explicit Postbox(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    // The posts are its only events of their own kind; the event itself is not looked at (it was
    // made on another thread, which is all there is to it).
    void customEvent(QEvent*) override { shared_->Deliver(); }

private:
    const std::shared_ptr<Shared> shared_;
};

void Workers::Shared::Send(std::function<void()> call) {
    mail.push_back(std::move(call));
    if (mailPosted) return;
    mailPosted = true;
    QCoreApplication::postEvent(postbox, new QEvent(kMail));
}

void Workers::Shared::Deliver() {
    delivering = true;
    const auto done = qScopeGuard([this] { delivering = false; });
    std::unique_lock lock(mutex);
    std::vector<std::function<void()>> calls = std::move(mail);
    mail.clear();
    mailPosted = false;
    lock.unlock();
    for (const std::function<void()>& call : calls) {
        lock.lock();
        const bool stopped = stopping;  // a call before may have ended the Workers
        lock.unlock();
        if (stopped) return;
        call();
    }
}

void Workers::Shared::Serve(const std::shared_ptr<Shared>& self, size_t thread) {
    Shared& s = *self;
    std::unique_lock lock(s.mutex);
    for (;;) {
        s.wake.wait(lock, [&s] { return s.stopping || !s.queue.empty(); });
        if (s.stopping) break;
        std::shared_ptr<Job> job = std::move(s.queue.front());
        s.queue.pop_front();
        job->phase = Job::Phase::Running;
        s.running.push_back(job);
        lock.unlock();
        try {
            job->run(job->cancel);
        } catch (...) {  // a job that breaks its promise ends like one that ran
        }
        lock.lock();
        job->phase = Job::Phase::Finished;
        std::erase(s.running, job);
        s.finished.notify_all();
        if (s.stopping || job->taken || !job->done) continue;
        s.Send([job] {
            if (!job->taken) job->done();
        });
    }
    s.ended[thread] = true;
    s.finished.notify_all();
}

void Workers::Mailbox::Send(std::function<void()> call) const {
    std::lock_guard lock(shared_->mutex);
    if (!shared_->stopping) shared_->Send(std::move(call));
}

bool Workers::Ticket::Started() const {
    if (!job_) return false;
    std::lock_guard lock(shared_->mutex);
    return job_->phase == Job::Phase::Running || job_->phase == Job::Phase::Finished;
}

void Workers::Ticket::Cancel() const {
    if (!job_) return;
    job_->cancel.store(true);
    std::lock_guard lock(shared_->mutex);
    if (job_->phase != Job::Phase::Queued) return;
    job_->phase = Job::Phase::Dropped;
    std::erase(shared_->queue, job_);
}

bool Workers::Ticket::Cancelled() const { return job_ && job_->cancel.load(); }

bool Workers::Ticket::Withdraw() const {
    if (!job_) return false;
    std::lock_guard lock(shared_->mutex);
    if (job_->phase != Job::Phase::Queued) return false;
    job_->phase = Job::Phase::Dropped;
    std::erase(shared_->queue, job_);
    return true;
}

Workers::Workers(QObject* owner, int threads, std::chrono::milliseconds patience)
    : shared_(std::make_shared<Shared>()), postbox_(new Postbox(shared_)), patience_(patience) {
    if (owner && owner->thread() != postbox_->thread()) postbox_->moveToThread(owner->thread());
    shared_->postbox = postbox_;
    shared_->ended.assign(size_t(std::max(1, threads)), false);
    for (size_t i = 0; i < shared_->ended.size(); ++i)
        threads_.emplace_back([shared = shared_, i] { Shared::Serve(shared, i); });
}

Workers::~Workers() {
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->mail.clear();
    for (const std::shared_ptr<Job>& job : shared_->queue) job->phase = Job::Phase::Dropped;
    shared_->queue.clear();
    for (const std::shared_ptr<Job>& job : shared_->running) job->cancel.store(true);
    shared_->wake.notify_all();
    const auto allEnded = [this] {
        return std::all_of(shared_->ended.begin(), shared_->ended.end(), [](bool e) { return e; });
    };
    shared_->finished.wait_for(lock, patience_, allEnded);
    const std::vector<bool> ended = shared_->ended;
    lock.unlock();
    if (shared_->delivering)
        postbox_->deleteLater();
    else
        delete postbox_;
    // A thread still busy keeps the shared state alive and ends on its own, or with the process.
    for (size_t i = 0; i < threads_.size(); ++i) {
        if (ended[i]) {
            threads_[i].join();
        } else {
            threads_[i].detach();
            leftBehind.store(true);
        }
    }
}

bool Workers::AnyLeftBehind() { return leftBehind.load(); }

void Workers::NoteLeftBehind() { leftBehind.store(true); }

Workers::Ticket Workers::Post(Run run, Done done, int priority) {
    auto job = std::make_shared<Job>();
    job->run = std::move(run);
    job->done = std::move(done);
    job->priority = priority;
    {
        std::lock_guard lock(shared_->mutex);
        auto& queue = shared_->queue;
        queue.insert(std::upper_bound(queue.begin(), queue.end(), priority,
                                      [](int p, const std::shared_ptr<Job>& j) { return p < j->priority; }),
                     job);
    }
    shared_->wake.notify_one();
    return Ticket(shared_, std::move(job));
}

bool Workers::Wait(const Ticket& ticket) {
    if (!ticket.job_) return false;
    std::unique_lock lock(shared_->mutex);
    Job& job = *ticket.job_;
    if (job.phase == Job::Phase::Queued || job.phase == Job::Phase::Dropped) return false;
    job.taken = true;
    shared_->finished.wait(lock, [&job] { return job.phase == Job::Phase::Finished; });
    return true;
}

int Workers::Idle() const {
    std::lock_guard lock(shared_->mutex);
    return int(threads_.size() - shared_->running.size());
}

int Workers::CoresToRunOn() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
    return int(std::thread::hardware_concurrency());
}

int Workers::ForSpareCores(int atMost, int cores) {
    const int spare = std::max(cores - 1, std::min(cores, 2));
    return std::clamp(spare, 1, std::max(1, atMost));
}

}  // namespace plat
