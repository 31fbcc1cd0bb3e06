#pragma once
// Decodes pictures on a worker thread while the user browses: the shown picture first, then its
// neighbours ahead of time, so that the next switch finds its picture decoded. The shown picture
// never waits behind a preload: a preload of another picture that is under way is abandoned (and
// started again later while it is still wanted). Keeps what PictureCache keeps, and decodes a
// kept picture again once its file has changed.
//
// Used from the thread that owns it (the GUI thread); results arrive there through its event
// loop. A result the user no longer wants (they moved on) is dropped.
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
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
    // The size in device pixels a picture of `fullSize` is stretched to where it is shown;
    // empty when it is shown unscaled. Runs on the worker thread.
    using Framer = std::function<QSize(QSize fullSize)>;

    explicit PictureLoader(Decoder decoder = DecodePicture, QObject* parent = nullptr);
    ~PictureLoader() override;  // abandons what is under way and waits for the worker

    // Wants `request` shown. Shown follows once: before Show returns when the cache has it,
    // otherwise when it is decoded (or has failed). A decode of the same file under way for a
    // box at least as big is the one shown.
    void Show(const PictureRequest& request);
    // Show and Preload in one: what is kept is chosen with the new neighbours already, so that
    // a step to the next picture keeps the one it leaves (now the previous) instead of dropping
    // and decoding it again.
    void Show(const PictureRequest& request, const std::vector<PictureRequest>& neighbours);
    // Wants these decoded ahead, most useful first (the next, then the previous picture);
    // replaces the earlier wish. Nothing is reported; a later Show finds them in the cache. A
    // picture being decoded for a box at least as big is not decoded again.
    void Preload(const std::vector<PictureRequest>& neighbours);
    // For a caller that shows the picture at once: `request` from the cache, or else decoded on
    // the calling thread while the worker is left idle (nothing competes with it). Once the
    // event loop runs again, the neighbours are decoded ahead as Preload says. No Shown follows.
    DecodedPicture ShowNow(const PictureRequest& request, const std::vector<PictureRequest>& neighbours);

    // Pictures the worker decodes from now on come with their frame for `framer` (none without
    // one), so that showing one decoded ahead is a paint. Those decoded already keep theirs.
    void SetFramer(Framer framer);

    int CachedCount() const { return cache_.Size(); }

signals:
    void Shown(const pictures::PictureRequest& request, const pictures::DecodedPicture& picture);

private:
    struct Job {
        PictureRequest request;
        std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
        bool show = false;
    };

    // What tells that a file changed since it was decoded (all zero while it cannot be found).
    struct FileStamp {
        uint64_t device = 0, inode = 0;
        int64_t size = -1, modifiedNs = 0, changedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    static FileStamp StampOf(const QByteArray& path);
    // A decode and the stamp of its file, taken before decoding.
    struct Result {
        DecodedPicture picture;
        FileStamp stamp;
    };

    void Run();  // the worker
    // The worker's decode of `request` when one is under way: waited for and taken, so that it
    // is not decoded twice. Nothing when none is under way.
    std::optional<Result> TakeFromWorker(const PictureRequest& request);
    void Deliver(const PictureRequest& request, const DecodedPicture& picture, const FileStamp& stamp);
    // A kept picture for `request` whose file has not changed since, or null.
    const DecodedPicture* FindFresh(const PictureRequest& request) const;
    void Keep(const QByteArray& path, const DecodedPicture& picture, const FileStamp& stamp);
    void SetWanted(const PictureRequest& shown);
    static bool Serves(const PictureRequest& underWay, const PictureRequest& wanted);
    // Whether a decode of `request`, or of its file for a box at least as big, is queued or under
    // way; under the lock.
    bool InHand(const PictureRequest& request) const;

    const Decoder decoder_;
    // The thread that owns the loader alone touches these.
    PictureCache cache_;
    std::optional<PictureRequest> shown_;
    bool shownDelivered_ = false;
    std::vector<PictureRequest> neighbours_;
    std::map<QByteArray, FileStamp> stamps_;  // of the kept pictures' files, taken before decoding
    bool preloadPosted_ = false;  // ShowNow's preload waits for the event loop

    // Shared with the worker, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pendingShow_;
    std::deque<Job> pendingPreloads_;
    std::optional<Job> current_;
    Framer framer_;
    // The worker hands its decode of `awaited_` over here, for TakeFromWorker.
    std::optional<PictureRequest> awaited_;
    std::optional<Result> handedOver_;
    std::condition_variable finished_;
    bool stopping_ = false;

    std::thread worker_;  // last: starts once everything above exists
};

}  // namespace pictures
