// The browser window's pictures of one's own: the third catalogue root, its folders listed off
// the GUI thread, pictures decoded at the size they are shown, and files dropped on the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cmath>

#include "browser/Okno1.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "pictures/FolderLister.h"
#include "pictures/OwnCatalogue.h"
#include "pictures/PictureLoader.h"
#include "platform_core/Services.h"

namespace {

QString FileName(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    return QFile::decodeName(slash < 0 ? path : path.mid(slash + 1));
}

// The local files of a drop, as the file system spells them (a name need not be UTF-8).
std::vector<QByteArray> DroppedPaths(const QMimeData* data) {
    std::vector<QByteArray> paths;
    if (!data || !data->hasUrls()) return paths;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) continue;
        const QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (path.startsWith('/')) paths.push_back(path);
    }
    return paths;
}

}  // namespace

void THlavni::OpenOwnPictures(const std::vector<QByteArray>& paths, const QByteArray& workingDir, bool atStart) {
    const std::vector<pictures::GivenPath> given =
        pictures::Classify(paths, workingDir.isEmpty() ? QByteArrayLiteral("/") : workingDir);
    if (given.empty()) return;
    if (!own_) own_ = std::make_unique<pictures::OwnCatalogue>();
    const pictures::OwnSelection selection = own_->Add(given);
    if (selection.node < 0) return;

    const QIcon icon = nodes_.empty() ? QIcon() : nodes_.front()->icon(0);
    if (!ownRoot_) {
        ownRoot_ = new QTreeWidgetItem(TreeView1);
        ownRoot_->setText(0, QString::fromUtf16(pictures::kOwnPicturesRoot));
        ownRoot_->setIcon(0, icon);
        nodes_.push_back(ownRoot_);
    }
    for (size_t i = ownItems_.size(); i < own_->Nodes().size(); ++i) {
        auto* item = new QTreeWidgetItem(ownRoot_);
        item->setText(0, own_->Nodes()[i].text);
        item->setIcon(0, icon);
        ownItems_.push_back(item);
        nodes_.push_back(item);
    }
    // A folder opened again is listed again: it may have changed since.
    for (const pictures::GivenPath& g : given)
        if (g.folder) listings_.erase(g.path);

    if (!lister_) {
        lister_ = std::make_unique<pictures::FolderLister>();
        connect(lister_.get(), &pictures::FolderLister::Listed, this,
                [this](const pictures::FolderListing& listing) { OnFolderListed(listing); });
    }
    const pictures::OwnNode& node = own_->Nodes()[size_t(selection.node)];
    // Listed while the tree's report is still on its way.
    if (!node.folder.isEmpty()) ListFolder(node.folder);
    pendingPicture_ = selection.picture;

    QTreeWidgetItem* item = ownItems_[size_t(selection.node)];
    if (atStart && !selection.picture.isEmpty()) RequestGivenPicture(selection.picture);
    if (atStart) {
        TreeView1->setCurrentItem(item);
        TreeView1->scrollToItem(item);
    } else {
        SelectTreeNodeQuietly(item);
        OnChangeTree(item);
    }
}

int THlavni::OwnNodeIndex(const QTreeWidgetItem* node) const {
    const auto it = std::find(ownItems_.begin(), ownItems_.end(), node);
    return node && it != ownItems_.end() ? int(it - ownItems_.begin()) : -1;
}

std::optional<browser::NodePictures> THlavni::OwnNodePictures(int own) {
    const pictures::OwnNode& node = own_->Nodes()[size_t(own)];
    browser::NodePictures found;
    if (node.folder.isEmpty()) {
        // Never empty, so that the game tells these from an empty list.
        found.folder = node.text + QLatin1Char('/');
        for (const QByteArray& file : node.files) {
            found.files << FileName(file);
            found.paths.push_back(file);
        }
    } else {
        const auto listed = listings_.find(node.folder);
        if (listed == listings_.end()) {
            // Shown once listed; the list stays empty meanwhile.
            awaitedFolder_ = node.folder;
            if (listing_ != node.folder) ListFolder(node.folder);
            return std::nullopt;
        }
        found.folder = QFile::decodeName(node.folder) + QLatin1Char('/');
        for (const auto& [path, name] : listed->second) {
            found.files << name;
            found.paths.push_back(path);
        }
    }
    if (!pendingPicture_.isEmpty()) {
        const auto at = std::find(found.paths.begin(), found.paths.end(), pendingPicture_);
        if (at != found.paths.end()) found.selected = int(at - found.paths.begin());
        pendingPicture_.clear();
    }
    return found;
}

void THlavni::ListFolder(const QByteArray& folder) {
    listing_ = folder;
    lister_->List(folder);
}

void THlavni::OnFolderListed(const pictures::FolderListing& listing) {
    if (listing_ == listing.folder) listing_.clear();
    const bool awaited = awaitedFolder_ == listing.folder;
    if (awaited) awaitedFolder_.clear();
    if (!listing.failed) {
        auto& entries = listings_[listing.folder];
        entries.clear();
        entries.reserve(listing.pictures.size());
        for (const pictures::ListedPicture& p : listing.pictures) entries.emplace_back(p.path, p.name);
    }
    if (!awaited || view_.Closing) return;
    // Shown now unless a report of the tree is still to come that will find the listing.
    QTreeWidgetItem* current = TreeView1->currentItem();
    const int own = OwnNodeIndex(current);
    const bool reportComes = treeChangeDelay_->IsActive() && !SwallowsTreeChange();
    if (!listing.failed && !reportComes && own >= 0 &&
        own_->Nodes()[size_t(own)].folder == listing.folder)
        OnChangeTree(current);
    if (!listing.message.isEmpty())
        plat::MessageService::Get().Show(listing.message, QString::fromUtf8(kLoadFailedCaption),
                                         plat::MessageButtons::Ok, plat::MessageIcon::Error);
}

QSize THlavni::DecodeBox() const {
    if (view_.ActualSize) return {};
    const browser::ViewMeasures m = ScrollBox1->Measures();
    const qreal ratio = devicePixelRatioF();
    return {std::max(1, int(std::ceil((m.outerWidth - 2 * m.border) * ratio))),
            std::max(1, int(std::ceil((m.outerHeight - 2 * m.border) * ratio)))};
}

void THlavni::LayoutShownPicture() {
    if (!loadedFile_.isEmpty() && !loadedPicture_.isNull()) {
        const QSize box = DecodeBox();
        const QSize needed = pictures::ShownSize(pictureSize_, box);
        if (loadedPicture_.width() < needed.width() || loadedPicture_.height() < needed.height()) {
            // Laid out at once with what is decoded, scaled up by the view; the sharp picture is
            // swapped in when the worker has it (a 24 MP photo in full takes about a second).
            if (sharpeningFile_ != loadedFile_ || sharpeningBox_ != box) {
                sharpeningFile_ = loadedFile_;
                sharpeningBox_ = box;
                plat::CursorService::Get().SetCursor(plat::crHourGlass);
                Obrazek->SetScaledUp(true);
                Loader().Show({loadedFile_, box}, NeighbourRequests(box));  // may report at once
            }
        } else {
            EndSharpening();  // no longer needed (actual size left): dropped when it comes
        }
    }
    LayoutPicture(pictureSize_);
}

void THlavni::EndSharpening() {
    if (sharpeningFile_.isEmpty()) return;
    sharpeningFile_.clear();
    Obrazek->SetScaledUp(false);
    plat::CursorService::Get().SetCursor(plat::crDefault);
}

bool THlavni::OnSharperPicture(const pictures::PictureRequest& request, const pictures::DecodedPicture& picture) {
    if (sharpeningFile_.isEmpty() || request.path != sharpeningFile_ || request.box != sharpeningBox_)
        return false;
    EndSharpening();
    if (view_.Closing || request.path != loadedFile_ || request.box != DecodeBox()) return true;
    if (!picture.Ok()) {
        ShowLoadFailure();
        return true;
    }
    loadedPicture_ = picture.image;
    Obrazek->SetPicture(loadedPicture_, picture.frame);
    return true;
}

void THlavni::dragEnterEvent(QDragEnterEvent* event) {
    // Read once, on entry: the X11 drop data of Qt 6.4 comes back empty when read again at the
    // drop itself.
    draggedPaths_ = DroppedPaths(event->mimeData());
    if (!draggedPaths_.empty()) event->acceptProposedAction();
}

void THlavni::dropEvent(QDropEvent* event) {
    std::vector<QByteArray> paths = DroppedPaths(event->mimeData());
    if (paths.empty()) paths = std::move(draggedPaths_);
    draggedPaths_.clear();
    if (paths.empty()) return;
    event->acceptProposedAction();
    OpenOwnPictures(paths, {}, false);  // absolute
}
