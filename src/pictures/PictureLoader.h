#pragma once
// Decodes pictures on worker threads while the user browses: the shown picture first, then its
// neighbours ahead of time, several at once, so that the next switch finds its picture decoded.
// Keeps what PictureCache keeps, and decodes a kept picture again once its file has changed.
// What is kept and what is decoded ahead share the cache's budget of memory: a neighbour that
// does not fit beside them is not decoded ahead (it is when it is shown); the shown picture is
// decoded whatever it takes.
//
// Used from the thread that owns it (the GUI thread); results arrive there through its event
// loop. A result the user no longer wants (they moved on) is dropped.
#include <QObject>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "pictures/PictureBudget.h"
#include "pictures/PictureCache.h"
#include "pictures/PictureDecoder.h"
#include "platform_core/Workers.h"

namespace pictures {

class PictureLoader : public QObject {
    Q_OBJECT
public:
    // Runs on a worker thread; must end soon once `cancel` holds true, and ask `admit` for the
    // memory it takes (see DecodePicture).
    using Decoder =
        std::function<DecodedPicture(const PictureRequest&, const std::atomic<bool>* cancel, const Admit& admit)>;
    // The size in device pixels a picture of `fullSize` is stretched to where it is shown;
    // empty when it is shown unscaled. Runs on a worker thread.
    using Framer = std::function<QSize(QSize fullSize)>;
    // As many pictures decoded at once as the machine has cores to spare, up to what the cache keeps.
    static constexpr int kThreadsForSpareCores = 0;

    explicit PictureLoader(Decoder decoder = DecodePicture, int threads = kThreadsForSpareCores,
                           QObject* parent = nullptr, int64_t budgetBytes = kKeptPicturesBytes);

    // Wants `request` shown. Shown follows once: before Show returns when the cache has it,
    // otherwise when it is decoded (or has failed). A decode of the same file under way for a
    // box at least as big is the one shown. The shown picture never waits for a preload: when
    // every worker is busy, the least useful preload gives way (and starts again after).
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
    // the calling thread while the workers are left idle (nothing competes with it). Once the
    // event loop runs again, the neighbours are decoded ahead as Preload says. No Shown follows.
    DecodedPicture ShowNow(const PictureRequest& request, const std::vector<PictureRequest>& neighbours);

    // Pictures the workers decode from now on come with their frame for `framer` (none without
    // one), so that showing one decoded ahead is a paint. Those decoded already keep theirs.
    void SetFramer(Framer framer);

    // What is kept of the file at `path` (decoded for a smaller box, perhaps), while its file is
    // unchanged; null when nothing is.
    const DecodedPicture* InHand(const QByteArray& path) const;

    int CachedCount() const { return cache_.Size(); }
    // The memory kept and being decoded, as the budget counts it.
    int64_t HeldBytes() const { return budget_->Held(); }
    int Threads() const { return workers_.Threads(); }

signals:
    void Shown(const pictures::PictureRequest& request, const pictures::DecodedPicture& picture);

private:
    // What tells that a file changed since it was decoded (all zero while it cannot be found).
    struct FileStamp {
        uint64_t device = 0, inode = 0;
        int64_t size = -1, modifiedNs = 0, changedNs = 0;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    static FileStamp StampOf(const QByteArray& path);
    // A decode and the stamp of its file, taken before decoding; its share of the budget while
    // it is decoded.
    struct Result {
        DecodedPicture picture;
        FileStamp stamp;
        PictureBudget::Hold hold;
        std::atomic<bool> shown{false};  // takes what it needs: it is the shown picture's
    };
    // A decode handed to the workers and not yet back.
    struct Job {
        PictureRequest request;
        plat::Workers::Ticket ticket;
        std::shared_ptr<Result> result;  // null once dropped
        // Its result is the one to show.
        bool Shows() const { return result && result->shown.load(); }
    };
    struct FramerSlot {
        std::mutex mutex;
        Framer framer;
    };

    // The shown picture first, then the neighbours in their order.
    int Priority(const PictureRequest& request, bool show) const;
    void Post(const PictureRequest& request, bool show);
    // One not yet started never comes back: ForgetDropped lets go of it. Withdraw drops only one
    // not yet started.
    void Cancel(Job& job);
    bool Withdraw(Job& job);
    void ForgetDropped();
    void Deliver(const std::shared_ptr<Result>& result);
    // The least useful preload under way gives way to the shown picture (every worker is busy).
    void MakeRoomForTheShown();
    // Posts the shown picture's decode, room made for it.
    void PostShown(const PictureRequest& request);
    // A kept picture for `request` whose file has not changed since, or null.
    const DecodedPicture* FindFresh(const PictureRequest& request) const;
    void Keep(const QByteArray& path, const DecodedPicture& picture, const FileStamp& stamp);
    // Tells the budget what is kept, with the picture on screen when the cache no longer keeps it.
    void PublishKept();
    // `picture` of `path` goes on screen (a failed one leaves what is there).
    void OnScreen(const QByteArray& path, const DecodedPicture& picture);
    void SetWanted(const PictureRequest& shown);
    static bool Serves(const PictureRequest& underWay, const PictureRequest& wanted);
    // Whether a decode for `underWay` serves the shown picture or a neighbour.
    bool Wanted(const PictureRequest& underWay) const;
    // Whether a decode of `request`, or of its file for a box at least as big, is queued or under way.
    bool InHand(const PictureRequest& request) const;

    const Decoder decoder_;
    PictureCache cache_;
    // The cache's, shared with the decodes under way (a worker left behind may outlive this).
    const std::shared_ptr<PictureBudget> budget_;
    std::optional<PictureRequest> shown_;
    bool shownDelivered_ = false;
    // The picture last shown: the view holds it until the next one comes, so it counts against
    // the budget meanwhile, also once the cache has let go of it.
    struct OnScreenPicture {
        QByteArray path;
        int64_t bytes = 0;
    } onScreen_;
    std::vector<PictureRequest> neighbours_;
    std::map<QByteArray, FileStamp> stamps_;  // of the kept pictures' files, taken before decoding
    bool preloadPosted_ = false;  // ShowNow's preload waits for the event loop
    std::vector<Job> jobs_;
    // Read by the workers when a decode ends: the view may have changed while it ran.
    const std::shared_ptr<FramerSlot> framer_ = std::make_shared<FramerSlot>();
    plat::Workers workers_;  // last: its threads may deliver once everything above exists
};

}  // namespace pictures
