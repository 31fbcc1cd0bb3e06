#pragma once
// Decodes pictures on a worker thread while the user browses: the shown picture first, then its
// neighbours ahead of time, so that the next switch finds its picture decoded. The shown picture
// never waits behind a preload: a preload of another picture that is under way is abandoned (and
// started again later while it is still wanted). Keeps what PictureCache keeps.
//
// Used from the thread that owns it (the GUI thread); results arrive there through its event
// loop. A result the user no longer wants (they moved on) is dropped.
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "pictures/PictureCache.h"
#include "pictures/PictureDecoder.h"

namespace pictures {

class PictureLoader : public QObject {
    Q_OBJECT
public:
    // Runs on the worker thread; must end soon once `cancel` holds true.
    using Decoder = std::function<DecodedPicture(const PictureRequest&, const std::atomic<bool>* cancel)>;

    explicit PictureLoader(Decoder decoder = DecodePicture, QObject* parent = nullptr);
    ~PictureLoader() override;  // abandons what is under way and waits for the worker

    // Wants `request` shown. Shown follows once: before Show returns when the cache has it,
    // otherwise when it is decoded (or has failed).
    void Show(const PictureRequest& request);
    // Wants these decoded ahead, most useful first (the next, then the previous picture);
    // replaces the earlier wish. Nothing is reported; a later Show finds them in the cache.
    void Preload(const std::vector<PictureRequest>& neighbours);

    int CachedCount() const { return cache_.Size(); }

signals:
    void Shown(const pictures::PictureRequest& request, const pictures::DecodedPicture& picture);

private:
    struct Job {
        PictureRequest request;
        std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
        bool show = false;
    };

    void Run();  // the worker
    void Deliver(const PictureRequest& request, const DecodedPicture& picture);
    // Queues a decode of `request` unless one of it is queued or under way; under the lock.
    bool InHand(const PictureRequest& request) const;

    const Decoder decoder_;
    // The thread that owns the loader alone touches these.
    PictureCache cache_;
    std::optional<PictureRequest> shown_;
    bool shownDelivered_ = false;
    std::vector<PictureRequest> neighbours_;

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pendingShow_;
    std::deque<Job> pendingPreloads_;
    std::optional<Job> current_;
    bool stopping_ = false;

    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace pictures
