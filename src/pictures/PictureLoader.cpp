#include "pictures/PictureLoader.h"

#include <QMetaObject>
#include <algorithm>
#include <sys/stat.h>

#include "platform_core/FittedFrame.h"

namespace pictures {

namespace {

// The frame for a decoded picture, made as the view makes it from the picture it holds.
QImage FrameFor(const DecodedPicture& picture, const PictureLoader::Framer& framer) {
    if (!framer || !picture.Ok()) return {};
    const QSize size = framer(picture.fullSize);
    if (size.isEmpty() || size == picture.image.size()) return {};
    return plat::FittedFrame(picture.image, size);
}

}  // namespace

PictureLoader::PictureLoader(Decoder decoder, int threads, QObject* parent, int64_t budgetBytes)
    : QObject(parent),
      decoder_(std::move(decoder)),
      cache_(budgetBytes),
      budget_(std::make_shared<PictureBudget>(budgetBytes)),
      workers_(this, threads > 0 ? threads : plat::Workers::ForSpareCores(PictureCache::kWanted)) {}

PictureLoader::FileStamp PictureLoader::StampOf(const QByteArray& path) {
    struct stat st {};
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0) return {};
    const auto ns = [](const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

const DecodedPicture* PictureLoader::FindFresh(const PictureRequest& request) const {
    const DecodedPicture* picture = cache_.Find(request);
    if (!picture) return nullptr;
    const auto stamp = stamps_.find(request.path);
    if (stamp == stamps_.end() || !(stamp->second == StampOf(request.path))) return nullptr;
    return picture;
}

const DecodedPicture* PictureLoader::InHand(const QByteArray& path) const {
    const DecodedPicture* picture = cache_.FindAny(path);
    const auto stamp = stamps_.find(path);
    return picture && stamp != stamps_.end() && stamp->second == StampOf(path) ? picture : nullptr;
}

void PictureLoader::Keep(const QByteArray& path, const DecodedPicture& picture, const FileStamp& stamp) {
    if (picture.Ok() && cache_.Insert(path, picture)) stamps_[path] = stamp;
    PublishKept();
}

void PictureLoader::PublishKept() {
    budget_->SetKept(cache_.Bytes() + (cache_.FindAny(onScreen_.path) ? 0 : onScreen_.bytes));
}

void PictureLoader::OnScreen(const QByteArray& path, const DecodedPicture& picture) {
    if (!picture.Ok()) return;  // what was on screen stays
    onScreen_ = {path, pictures::HeldBytes(picture)};
    PublishKept();
}

void PictureLoader::SetWanted(const PictureRequest& shown) {
    // What is dropped goes once the event loop runs again: after the caller's paint.
    std::vector<DecodedPicture> dropped = cache_.SetWanted(shown, neighbours_);
    PublishKept();
    if (!dropped.empty())
        QMetaObject::invokeMethod(this, [dropped = std::move(dropped)] {}, Qt::QueuedConnection);
    std::erase_if(stamps_, [this](const auto& kept) { return !cache_.Wanted(kept.first); });
}

// A decode for `under way` covers what `wanted` shows: the same file, for a box at least as big
// in both directions (or in full).
bool PictureLoader::Serves(const PictureRequest& underWay, const PictureRequest& wanted) {
    if (underWay.path != wanted.path) return false;
    const QSize a = underWay.box, b = wanted.box;
    return a.isEmpty() || (!b.isEmpty() && a.width() >= b.width() && a.height() >= b.height());
}

bool PictureLoader::Wanted(const PictureRequest& underWay) const {
    if (shown_ && Serves(underWay, *shown_)) return true;
    return std::any_of(neighbours_.begin(), neighbours_.end(),
                       [&](const PictureRequest& n) { return Serves(underWay, n); });
}

bool PictureLoader::InHand(const PictureRequest& request) const {
    return std::any_of(jobs_.begin(), jobs_.end(),
                       [&](const Job& j) { return !j.ticket.Cancelled() && Serves(j.request, request); });
}

int PictureLoader::Priority(const PictureRequest& request, bool show) const {
    if (show) return 0;
    const auto n = std::find_if(neighbours_.begin(), neighbours_.end(),
                                [&](const PictureRequest& r) { return Serves(request, r); });
    return 1 + int(n - neighbours_.begin());
}

void PictureLoader::Post(const PictureRequest& request, bool show) {
    auto result = std::make_shared<Result>();
    result->shown = show;
    // The job owns what it uses: a worker left behind at the end may outlive the loader.
    plat::Workers::Ticket ticket = workers_.Post(
        [decoder = decoder_, request, result, framer = framer_, budget = budget_](const std::atomic<bool>& cancel) {
            result->stamp = StampOf(request.path);
            const Admit admit = [&](int64_t bytes) { return budget->Grow(result->hold, bytes, result->shown.load()); };
            result->picture = decoder(request, &cancel, admit);
            if (!result->picture.Ok()) result->hold = {};  // nothing to keep
            if (cancel.load()) return;
            // For the view as it is now: it may have changed while the picture was decoded.
            std::unique_lock lock(framer->mutex);
            const Framer framing = framer->framer;
            lock.unlock();
            result->picture.frame = FrameFor(result->picture, framing);
        },
        [this, result] { Deliver(result); }, Priority(request, show));
    jobs_.push_back({request, std::move(ticket), std::move(result)});
}

void PictureLoader::Cancel(Job& job) {
    job.ticket.Cancel();
    if (!job.ticket.Started()) job.result.reset();  // dropped: it never comes back
}

bool PictureLoader::Withdraw(Job& job) {
    if (!job.ticket.Withdraw()) return false;
    job.result.reset();
    return true;
}

void PictureLoader::ForgetDropped() {
    std::erase_if(jobs_, [](const Job& j) { return !j.result; });
}

void PictureLoader::MakeRoomForTheShown() {
    Job* victim = nullptr;  // the least useful preload under way
    for (Job& j : jobs_) {
        if (j.Shows() || j.ticket.Cancelled() || !j.ticket.Started()) continue;
        if (!victim || Priority(j.request, false) >= Priority(victim->request, false)) victim = &j;
    }
    if (!victim) return;
    const PictureRequest again = victim->request;
    Cancel(*victim);
    if (Wanted(again)) Post(again, false);  // behind the shown picture, by its rank
}

void PictureLoader::PostShown(const PictureRequest& request) {
    const bool busy = workers_.Idle() == 0;
    Post(request, true);
    if (busy) MakeRoomForTheShown();
}

void PictureLoader::Show(const PictureRequest& request) {
    shown_ = request;
    shownDelivered_ = false;
    SetWanted(request);
    const DecodedPicture* cached = FindFresh(request);
    // A picture shown before goes on as a preload while it is still wanted, else it stops.
    std::optional<PictureRequest> repost;  // a decode that serves it, waiting: it goes first now
    bool underWay = false;
    for (Job& j : jobs_) {
        if (j.ticket.Cancelled() || !j.result) continue;
        const bool serves = !cached && !underWay && !repost && Serves(j.request, request);
        if (serves && Withdraw(j)) {
            repost = j.request;
        } else if (serves) {
            j.result->shown = underWay = true;  // its result is the one to show
        } else {
            j.result->shown = false;
            if (!Wanted(j.request)) Cancel(j);
        }
    }
    ForgetDropped();
    if (!cached && !underWay) PostShown(repost ? *repost : request);
    if (cached) {
        shownDelivered_ = true;
        const DecodedPicture picture = *cached;  // a slot may change the cache
        OnScreen(request.path, picture);
        emit Shown(request, picture);
    }
}

void PictureLoader::Show(const PictureRequest& request, const std::vector<PictureRequest>& neighbours) {
    neighbours_ = neighbours;
    Show(request);
    // Unless a slot of Shown has asked for another picture meanwhile.
    if (shown_ && *shown_ == request) Preload(neighbours);
}

void PictureLoader::SetFramer(Framer framer) {
    std::lock_guard lock(framer_->mutex);
    framer_->framer = std::move(framer);
}

void PictureLoader::Preload(const std::vector<PictureRequest>& neighbours) {
    neighbours_ = neighbours;
    // Before anything is shown (the tree's first report is still to come) they are wanted all
    // the same.
    SetWanted(shown_ ? *shown_ : PictureRequest{});
    // Those no longer wanted stop; those still waiting are queued again in the new order.
    for (Job& j : jobs_) {
        if (j.Shows() || j.ticket.Cancelled()) continue;
        if (!Wanted(j.request))
            Cancel(j);
        else
            Withdraw(j);
    }
    ForgetDropped();
    for (const PictureRequest& r : neighbours_)
        if (!FindFresh(r) && !InHand(r)) Post(r, false);
}

DecodedPicture PictureLoader::ShowNow(const PictureRequest& request, const std::vector<PictureRequest>& neighbours) {
    shown_ = request;
    shownDelivered_ = true;
    neighbours_ = neighbours;
    SetWanted(request);
    DecodedPicture picture;
    const auto underWay = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) {
        return !j.ticket.Cancelled() && j.request == request && j.ticket.Started();
    });
    std::shared_ptr<Result> taken;  // a decode under way, taken over rather than done twice
    if (underWay != jobs_.end() && !FindFresh(request) && workers_.Wait(underWay->ticket)) {
        taken = underWay->result;
        jobs_.erase(underWay);
        // The file changed meanwhile, or the decode was refused its memory as a preload.
        if (!(taken->stamp == StampOf(request.path)) || taken->picture.error == DecodeError::OverBudget) taken.reset();
    }
    if (const DecodedPicture* cached = FindFresh(request)) {
        picture = *cached;
    } else if (taken) {
        picture = std::move(taken->picture);
        Keep(request.path, picture, taken->stamp);
    } else {
        for (Job& j : jobs_) Cancel(j);  // started again below while still wanted
        ForgetDropped();
        const FileStamp stamp = StampOf(request.path);
        const std::atomic<bool> notCancelled{false};
        picture = decoder_(request, &notCancelled, {});  // shown: whatever it takes
        Keep(request.path, picture, stamp);
    }
    // Once the caller has shown it and the event loop runs again: the paint comes first.
    if (!preloadPosted_) {
        preloadPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                preloadPosted_ = false;
                Preload(neighbours_);
            },
            Qt::QueuedConnection);
    }
    OnScreen(request.path, picture);
    return picture;
}

void PictureLoader::Deliver(const std::shared_ptr<Result>& result) {
    const auto job = std::find_if(jobs_.begin(), jobs_.end(), [&](const Job& j) { return j.result == result; });
    if (job == jobs_.end()) return;
    const PictureRequest request = job->request;
    const bool shows = job->Shows();
    const bool cancelled = job->ticket.Cancelled() || result->picture.error == DecodeError::Cancelled;
    jobs_.erase(job);
    if (cancelled) return;
    if (result->picture.error == DecodeError::OverBudget) {
        // Refused as a preload, and the shown picture's since: decoded again, whatever it takes.
        if (shows) PostShown(request);
        return;
    }
    const DecodedPicture& picture = result->picture;
    Keep(request.path, picture, result->stamp);
    result->hold = {};  // kept now, or let go of
    // The shown picture, unless it was already shown (a preload and a show of it can cross).
    if (!shown_ || shownDelivered_ || shown_->path != request.path) return;
    if (picture.Ok() && !Covers(picture, shown_->box)) return;  // decoded for a smaller box; another is coming
    shownDelivered_ = true;
    OnScreen(request.path, picture);
    emit Shown(*shown_, picture);
}

}  // namespace pictures
