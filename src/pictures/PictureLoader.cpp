#include "pictures/PictureLoader.h"

#include <QMetaObject>
#include <algorithm>
#include <sys/stat.h>

#include "platform_core/Bitmap.h"
#include "platform_core/FittedFrame.h"

namespace pictures {

PictureLoader::PictureLoader(Decoder decoder, QObject* parent)
    : QObject(parent), decoder_(std::move(decoder)), worker_([this] { Run(); }) {}

PictureLoader::~PictureLoader() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (current_) current_->cancel->store(true);
    }
    wake_.notify_all();
    worker_.join();
    // Results already posted die with this object: Qt drops events sent to a deleted receiver.
}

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

void PictureLoader::Keep(const QByteArray& path, const DecodedPicture& picture, const FileStamp& stamp) {
    if (picture.Ok() && cache_.Insert(path, picture)) stamps_[path] = stamp;
}

void PictureLoader::SetWanted(const PictureRequest& shown) {
    // What is dropped goes once the event loop runs again: after the caller's paint.
    std::vector<DecodedPicture> dropped = cache_.SetWanted(shown, neighbours_);
    if (!dropped.empty())
        QMetaObject::invokeMethod(this, [dropped = std::move(dropped)] {}, Qt::QueuedConnection);
    std::erase_if(stamps_, [this](const auto& kept) { return !cache_.Wanted(kept.first); });
}

bool PictureLoader::InHand(const PictureRequest& request) const {
    const auto same = [&](const Job& j) { return Serves(j.request, request); };
    return (current_ && !current_->cancel->load() && same(*current_)) || (pendingShow_ && same(*pendingShow_)) ||
           std::any_of(pendingPreloads_.begin(), pendingPreloads_.end(), same);
}

// A decode for `under way` covers what `wanted` shows: the same file, for a box at least as big
// in both directions (or in full).
bool PictureLoader::Serves(const PictureRequest& underWay, const PictureRequest& wanted) {
    if (underWay.path != wanted.path) return false;
    const QSize a = underWay.box, b = wanted.box;
    return a.isEmpty() || (!b.isEmpty() && a.width() >= b.width() && a.height() >= b.height());
}

void PictureLoader::Show(const PictureRequest& request) {
    shown_ = request;
    shownDelivered_ = false;
    SetWanted(request);
    const DecodedPicture* cached = FindFresh(request);
    {
        std::lock_guard lock(mutex_);
        pendingShow_.reset();
        std::erase_if(pendingPreloads_, [&](const Job& j) { return j.request == request; });
        if (current_ && Serves(current_->request, request)) {
            current_->show = true;  // already under way: its result is the one to show
        } else if (current_ && (current_->show || !cached)) {
            // A picture shown before is no longer wanted; a preload must not hold the shown one
            // up, but starts again after it while it is still wanted.
            current_->cancel->store(true);
            if (!current_->show && cache_.Wanted(current_->request.path)) pendingPreloads_.push_front(Job{current_->request});
        }
        if (!cached && !(current_ && Serves(current_->request, request))) {
            pendingShow_ = Job{request};
            pendingShow_->show = true;
        }
    }
    wake_.notify_all();
    if (cached) {
        shownDelivered_ = true;
        const DecodedPicture picture = *cached;  // a slot may change the cache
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
    std::lock_guard lock(mutex_);
    framer_ = std::move(framer);
}

void PictureLoader::Preload(const std::vector<PictureRequest>& neighbours) {
    neighbours_ = neighbours;
    // Before anything is shown (the tree's first report is still to come) they are wanted all
    // the same.
    SetWanted(shown_ ? *shown_ : PictureRequest{});
    {
        std::lock_guard lock(mutex_);
        const auto wanted = [&](const PictureRequest& r) {
            return std::find(neighbours_.begin(), neighbours_.end(), r) != neighbours_.end();
        };
        if (current_ && !current_->show && !wanted(current_->request)) current_->cancel->store(true);
        pendingPreloads_.clear();
        for (const PictureRequest& r : neighbours_)
            if (!FindFresh(r) && !InHand(r)) pendingPreloads_.push_back(Job{r});
    }
    wake_.notify_all();
}

DecodedPicture PictureLoader::ShowNow(const PictureRequest& request, const std::vector<PictureRequest>& neighbours) {
    shown_ = request;
    shownDelivered_ = true;
    neighbours_ = neighbours;
    SetWanted(request);
    DecodedPicture picture;
    if (const DecodedPicture* cached = FindFresh(request)) {
        picture = *cached;
    } else if (std::optional<Result> handed = TakeFromWorker(request)) {
        picture = std::move(handed->picture);
        Keep(request.path, picture, handed->stamp);
    } else {
        {
            std::lock_guard lock(mutex_);
            pendingShow_.reset();
            pendingPreloads_.clear();
            if (current_) current_->cancel->store(true);  // restarted below while still wanted
        }
        const FileStamp stamp = StampOf(request.path);
        const std::atomic<bool> notCancelled{false};
        picture = decoder_(request, &notCancelled);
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
    return picture;
}

std::optional<PictureLoader::Result> PictureLoader::TakeFromWorker(const PictureRequest& request) {
    std::unique_lock lock(mutex_);
    if (!current_ || current_->cancel->load() || !(current_->request == request)) return std::nullopt;
    awaited_ = request;
    handedOver_.reset();
    finished_.wait(lock, [&] { return handedOver_ || !current_ || !(current_->request == request); });
    awaited_.reset();
    std::optional<Result> handed = std::move(handedOver_);
    handedOver_.reset();
    return handed;
}

namespace {

// The frame for a decoded picture, made as the view makes it: from the picture as the view
// holds it (in Format_RGB32).
QImage FrameFor(const DecodedPicture& picture, const PictureLoader::Framer& framer) {
    if (!framer || !picture.Ok()) return {};
    const QSize size = framer(picture.fullSize);
    if (size.isEmpty() || size == picture.image.size()) return {};
    return plat::FittedFrame(plat::Bitmap(picture.image).Image(), size);
}

}  // namespace

void PictureLoader::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pendingShow_ || !pendingPreloads_.empty(); });
        if (stopping_) return;
        if (pendingShow_) {
            current_ = std::move(pendingShow_);
            pendingShow_.reset();
        } else {
            current_ = std::move(pendingPreloads_.front());
            pendingPreloads_.pop_front();
        }
        const PictureRequest request = current_->request;
        const std::shared_ptr<std::atomic<bool>> cancel = current_->cancel;
        lock.unlock();
        const FileStamp stamp = StampOf(request.path);
        DecodedPicture picture = decoder_(request, cancel.get());
        if (!cancel->load()) {
            // For the view as it is now: it may have changed while the picture was decoded.
            lock.lock();
            const Framer framer = framer_;
            lock.unlock();
            picture.frame = FrameFor(picture, framer);
        }
        lock.lock();
        current_.reset();
        const bool cancelled = cancel->load() || picture.error == DecodeError::Cancelled;
        if (awaited_ && *awaited_ == request && !cancelled) handedOver_ = Result{picture, stamp};
        finished_.notify_all();
        if (cancelled) continue;
        QMetaObject::invokeMethod(
            this, [this, request, picture = std::move(picture), stamp] { Deliver(request, picture, stamp); },
            Qt::QueuedConnection);
    }
}

void PictureLoader::Deliver(const PictureRequest& request, const DecodedPicture& picture, const FileStamp& stamp) {
    Keep(request.path, picture, stamp);
    // The shown picture, unless it was already shown (a preload and a show of it can cross).
    if (!shown_ || shownDelivered_ || shown_->path != request.path) return;
    if (picture.Ok() && !Covers(picture, shown_->box)) return;  // decoded for a smaller box; another is coming
    shownDelivered_ = true;
    emit Shown(*shown_, picture);
}

}  // namespace pictures
