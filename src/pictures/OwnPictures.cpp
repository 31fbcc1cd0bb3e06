#include "pictures/OwnPictures.h"

#include <QFile>
#include <QMetaObject>
#include <algorithm>

namespace pictures {

namespace {

QString FileName(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return QFile::decodeName(slash < 0 ? path : path.mid(slash + 1));
}

}  // namespace

OwnPictures::OwnPictures(View view, PictureLoader::Decoder decoder, QObject* parent)
    : QObject(parent), view_(std::move(view)), decoder_(std::move(decoder)) {}

OwnPictures::~OwnPictures() = default;

PictureLoader& OwnPictures::Loader() {
    if (!loader_) {
        loader_ = std::make_unique<PictureLoader>(decoder_);
        connect(loader_.get(), &PictureLoader::Shown, this, &OwnPictures::OnLoaderShown);
    }
    // For the view as it now is.
    loader_->SetFramer(view_.framer ? view_.framer() : PictureLoader::Framer());
    return *loader_;
}

void OwnPictures::ExpectGiven(const QByteArray& file, QSize box, std::unique_ptr<PictureLoader> loader) {
    if (loader) {
        loader_ = std::move(loader);
        connect(loader_.get(), &PictureLoader::Shown, this, &OwnPictures::OnLoaderShown);
    }
    phase_ = Phase::Given;
    givenFile_ = file;
    // The view lies within the window: a decode that covers the window covers the view too.
    Loader().Preload({{file, box}});
}

void OwnPictures::ExpectGivenFolder(const QByteArray& folder, std::unique_ptr<FolderLister> lister) {
    phase_ = Phase::Given;
    givenFolder_ = folder;
    if (!lister) {
        List(folder);
        return;
    }
    Listen(std::move(lister));
    listing_ = folder;
}

OwnSelection OwnPictures::Open(const std::vector<GivenPath>& given, bool atStart, int leftOut) {
    const OwnSelection selection = catalogue_.Add(given);
    if (selection.leftOut + leftOut > 0) filesNotice_ = TooManyPicturesText(plat::kMaxListedPictures);
    if (selection.node < 0) return selection;
    // A folder opened again is listed again: it may have changed since.
    for (const GivenPath& g : given)
        if (g.folder) listings_.erase(g.path);
    const OwnNode& node = Nodes()[size_t(selection.node)];
    if (!node.folder.isEmpty() && node.folder != listing_) List(node.folder);
    pendingPicture_ = selection.picture;
    if (atStart) {
        phase_ = Phase::Given;
        if (!selection.picture.isEmpty()) {
            givenFile_ = selection.picture;
            givenFolder_.clear();
        } else if (givenFolder_ != node.folder) {  // else expected already, perhaps found since
            givenFolder_ = node.folder;
            givenFile_.clear();
        }
        QMetaObject::invokeMethod(this, [this] { AskGiven(); }, Qt::QueuedConnection);
    }
    return selection;
}

void OwnPictures::AskGiven() {
    if (phase_ != Phase::Given || !asked_.isEmpty()) return;
    if (givenFile_.isEmpty()) {
        // A folder's first picture, once it is listed.
        const auto listed = listings_.find(givenFolder_);
        if (listed == listings_.end()) return;
        if (listed->second.pictures.empty()) {
            phase_ = Phase::None;  // the list will show an empty node
            return;
        }
        givenFile_ = listed->second.pictures.front().path;
    }
    asked_ = givenFile_;
    Loader().Show({asked_, view_.box()});  // may report at once
}

void OwnPictures::Listen(std::unique_ptr<FolderLister> lister) {
    lister_ = std::move(lister);
    connect(lister_.get(), &FolderLister::FirstListed, this, &OwnPictures::OnFirstListed);
    connect(lister_.get(), &FolderLister::Listed, this, &OwnPictures::OnListed);
}

void OwnPictures::List(const QByteArray& folder) {
    if (!lister_) Listen(std::make_unique<FolderLister>());
    listing_ = folder;
    lister_->List(folder);
}

void OwnPictures::OnFirstListed(const QByteArray& folder, const ListedPicture& first) {
    // A folder named at start shows its first picture without waiting for 10,000 more.
    if (phase_ != Phase::Given || folder != givenFolder_ || !givenFile_.isEmpty()) return;
    givenFile_ = first.path;
    AskGiven();
}

void OwnPictures::OnListed(const FolderListing& listing) {
    if (listing_ == listing.folder) listing_.clear();
    listings_[listing.folder] = {listing.pictures, listing.message};
    if (phase_ == Phase::Given && listing.folder == givenFolder_) AskGiven();
    if (awaited_ >= 0 && Nodes()[size_t(awaited_)].folder == listing.folder) {
        const int node = std::exchange(awaited_, -1);
        emit NodeListed(node);
    }
}

std::optional<OwnPictures::NodeList> OwnPictures::Enter(int node) {
    EndSharpening();
    EndWaiting();
    // What was asked ahead of the list, or for the list before, is not awaited any more.
    if (phase_ == Phase::Given || phase_ == Phase::Decoding) phase_ = shownFile_.isEmpty() ? Phase::None : Phase::Shown;
    asked_.clear();
    listed_ = -1;
    listedPaths_.clear();
    listedIndex_ = -1;
    step_ = 1;
    awaited_ = -1;
    if (node < 0 || node >= int(Nodes().size())) {
        // Album pictures take the view from here on.
        if (phase_ != Phase::None) phase_ = Phase::None, shownFile_.clear(), shown_ = {};
        return std::nullopt;
    }
    const OwnNode& own = Nodes()[size_t(node)];
    NodeList list;
    if (own.folder.isEmpty()) {
        // Never empty, so that the game tells these from an empty list.
        list.folder = own.text + QLatin1Char('/');
        for (const QByteArray& file : own.files) {
            list.names << FileName(file);
            list.paths.push_back(file);
        }
        list.notice = std::exchange(filesNotice_, QString());
    } else {
        const auto listed = listings_.find(own.folder);
        if (listed == listings_.end()) {
            awaited_ = node;
            if (listing_ != own.folder) List(own.folder);
            return std::nullopt;
        }
        list.folder = QFile::decodeName(own.folder) + QLatin1Char('/');
        for (const ListedPicture& p : listed->second.pictures) {
            list.names << p.name;
            list.paths.push_back(p.path);
        }
        list.notice = std::exchange(listed->second.notice, QString());
    }
    if (!pendingPicture_.isEmpty()) {
        const auto at = std::find(list.paths.begin(), list.paths.end(), pendingPicture_);
        if (at != list.paths.end()) list.selected = int(at - list.paths.begin());
        pendingPicture_.clear();
    }
    listed_ = node;
    listedPaths_ = list.paths;
    return list;
}

std::vector<PictureRequest> OwnPictures::Neighbours(int index, QSize box, int step) const {
    // Ahead the way the user goes, as far as is kept, then the one left behind.
    std::vector<PictureRequest> neighbours;
    if (index < 0) return neighbours;
    std::vector<int> at;
    for (int k = 1; k <= PictureCache::kWanted - 2; ++k) at.push_back(index + k * step);
    at.push_back(index - step);
    for (int i : at)
        if (i >= 0 && i < int(listedPaths_.size())) neighbours.push_back({listedPaths_[size_t(i)], box});
    return neighbours;
}

void OwnPictures::Show(int index) {
    EndSharpening();  // another picture (or the same again) replaces the shown one
    EndWaiting();
    if (index < 0 || index >= int(listedPaths_.size())) return;
    phase_ = Phase::Decoding;
    step_ = listedIndex_ >= 0 && index < listedIndex_ ? -1 : 1;
    listedIndex_ = index;
    asked_ = listedPaths_[size_t(index)];
    // Another picture is shown as the view shows other pictures (not zoomed).
    const QSize box = asked_ == shownFile_ ? view_.box() : OtherBox();
    Loader().Show({asked_, box}, Neighbours(index, OtherBox(), step_));  // may report at once
    if (phase_ != Phase::Decoding || listedIndex_ != index) return;
    // It cannot be shown at once: what is in hand of it (decoded smaller) is shown scaled up
    // while it is decoded for the box, or else the user is told to wait.
    if (const DecodedPicture* smaller = loader_->InHand(asked_)) {
        const DecodedPicture picture = *smaller;  // a slot may change the cache
        phase_ = Phase::Sharpening;
        shownFile_ = std::exchange(asked_, QByteArray());
        shown_ = picture;
        sharpeningBox_ = box;
        emit Arrived(OwnArrival::Listed, picture);
        emit Sharpening(true);
        return;
    }
    emit Waiting(true);
}

bool OwnPictures::InHand(int index) const {
    return loader_ && index >= 0 && index < int(listedPaths_.size()) && loader_->InHand(listedPaths_[size_t(index)]);
}

QSize OwnPictures::OtherBox() const { return view_.otherBox ? view_.otherBox() : view_.box(); }

void OwnPictures::Relayout() {
    if (phase_ != Phase::Shown && phase_ != Phase::Sharpening) return;
    const QSize box = view_.box();
    if (Covers(shown_, box)) {
        EndSharpening();  // no longer needed (actual size left): dropped when it comes
        return;
    }
    if (phase_ == Phase::Sharpening && sharpeningBox_ == box) return;
    // Shown at once with what is decoded, scaled up by the view; the sharp picture is swapped in
    // when a worker has it (a 24 MP photo in full takes about a second).
    phase_ = Phase::Sharpening;
    sharpeningBox_ = box;
    emit Sharpening(true);
    Loader().Show({shownFile_, box}, Neighbours(listedIndex_, OtherBox(), step_));
}

void OwnPictures::EndWaiting() {
    if (phase_ == Phase::Decoding) emit Waiting(false);
}

void OwnPictures::EndSharpening() {
    if (phase_ != Phase::Sharpening) return;
    phase_ = Phase::Shown;
    emit Sharpening(false);
}

OwnPictures::BoardPicture OwnPictures::ForBoard(int index, QSize board) const {
    // No file at all: the decode says why.
    const QByteArray file = index >= 0 && index < int(listedPaths_.size()) ? listedPaths_[size_t(index)] : QByteArray();
    if (!file.isEmpty() && file == shownFile_ && Covers(shown_, board)) return {plat::Bitmap(shown_.image), {}};
    return {{}, [decoder = decoder_, file, board](const std::atomic<bool>& cancel) {
                const DecodedPicture decoded = decoder({file, board}, &cancel, {});
                if (!decoded.Ok()) throw plat::ImageError(decoded.message.toStdString());
                return plat::Bitmap(decoded.image);
            }};
}

void OwnPictures::OnLoaderShown(const PictureRequest& request, const DecodedPicture& picture) {
    if (phase_ == Phase::Sharpening && request.path == shownFile_ && request.box == sharpeningBox_) {
        EndSharpening();
        if (request.box != view_.box()) return;  // the view changed again meanwhile
        if (!picture.Ok()) {
            emit Failed();
            return;
        }
        shown_ = picture;
        emit Arrived(OwnArrival::Sharper, picture);
        return;
    }
    // Only the picture still wanted: the user may have moved on.
    if (asked_.isEmpty() || request.path != asked_) return;
    if (phase_ == Phase::Given) {
        if (!picture.Ok()) return;  // left for the list to report
        shownFile_ = request.path;
        shown_ = picture;
        emit Arrived(OwnArrival::Given, picture);
        return;
    }
    if (phase_ != Phase::Decoding) return;
    asked_.clear();
    emit Waiting(false);
    if (!picture.Ok()) {
        phase_ = shownFile_.isEmpty() ? Phase::None : Phase::Shown;  // what is on screen stays
        emit Failed();
        return;
    }
    phase_ = Phase::Shown;
    shownFile_ = request.path;
    shown_ = picture;
    emit Arrived(OwnArrival::Listed, picture);
}

}  // namespace pictures
