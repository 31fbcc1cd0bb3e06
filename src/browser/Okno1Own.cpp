// The browser window's pictures of one's own: the third catalogue root, its folders listed off
// the GUI thread, pictures decoded at the size they are shown, and files dropped on the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cmath>

#include "browser/Okno1.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "pictures/OwnPictures.h"
#include "platform_core/E2eReport.h"
#include "platform_core/Services.h"

namespace {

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

void THlavni::BuildOwnPictures() {
    own_ = std::make_unique<pictures::OwnPictures>(
        pictures::OwnPictures::View{[this] { return DecodeBox(); }, [this] { return ViewFramer(); },
                                    [this] { return ModeBox(); }});
    // Heard once the window is built: what arrives while it is built is asked for again.
    connect(own_.get(), &pictures::OwnPictures::Arrived, this,
            [this](pictures::OwnArrival arrival, const pictures::DecodedPicture& picture) {
                if (built_ && !view_.Closing) OnOwnPictureArrived(arrival, picture);
            });
    connect(own_.get(), &pictures::OwnPictures::Failed, this, [this] {
        if (built_ && !view_.Closing) OnOwnPictureFailed();
    });
    connect(own_.get(), &pictures::OwnPictures::Sharpening, this, [this](bool on) {
        sharpening_ = on;
        UpdateImageScaling();
        // A zoom goes on meanwhile: no hourglass for its steps.
        if (!on || !zoom_.Active()) plat::CursorService::Get().SetCursor(on ? plat::crHourGlass : plat::crDefault);
    });
    connect(own_.get(), &pictures::OwnPictures::Waiting, this, [](bool on) {
        plat::CursorService::Get().SetCursor(on ? plat::crHourGlass : plat::crDefault);
    });
    connect(own_.get(), &pictures::OwnPictures::NodeListed, this, [this](int node) { OnOwnNodeListed(node); });
}

void THlavni::OpenOwnPictures(const std::vector<QByteArray>& paths, const QByteArray& workingDir, bool atStart,
                              int leftOut) {
    const std::vector<pictures::GivenPath> given =
        pictures::Classify(paths, workingDir.isEmpty() ? QByteArrayLiteral("/") : workingDir);
    if (given.empty()) return;
    const pictures::OwnSelection selection = own_->Open(given, atStart, leftOut);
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
    QTreeWidgetItem* item = ownItems_[size_t(selection.node)];
    // The keys step through what was opened at once: in the tree, Left would leave the folder.
    Obrazky->setFocus();
    if (atStart) {
        // The tree's report fills the list 500 ms from now; the picture is shown ahead of it.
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

void THlavni::OnOwnPictureArrived(pictures::OwnArrival arrival, const pictures::DecodedPicture& picture) {
    // The list's picture may be the one shown ahead of it: then only the label is new.
    const bool onScreen = picture.image.cacheKey() == loadedPicture_.cacheKey() && Obrazek->isVisible();
    loadedPicture_ = picture.image;
    switch (arrival) {
        case pictures::OwnArrival::Given:
            if (windowHandle() && !windowHandle()->isExposed()) {
                // Not on screen yet: its first paint, due any moment, paints everything, and a
                // picture put before it would be painted a second time by its own update.
                loadedPicture_ = QImage();
                QTimer::singleShot(1, this, [this, picture] {
                    if (own_->CurrentPhase() == pictures::OwnPictures::Phase::Given)
                        OnOwnPictureArrived(pictures::OwnArrival::Given, picture);
                });
                return;
            }
            pictureSize_ = picture.fullSize;
            loadedPath_.clear();
            PutLoadedPicture(picture.frame, picture.animation);
            plat::E2eReport("given picture shown");
            break;
        case pictures::OwnArrival::Listed:
            pictureSize_ = picture.fullSize;
            loadedPath_ = state_.SelectedPath();
            if (onScreen)
                ShowPositionLabel(state_.PositionLabel());
            else
                ShowLoadedPicture(picture.frame, picture.animation);
            break;
        case pictures::OwnArrival::Sharper:
            Obrazek->SetPicture(loadedPicture_, picture.frame);
            plat::E2eReport("sharper %dx%d", loadedPicture_.width(), loadedPicture_.height());
            break;
    }
}

void THlavni::OnOwnPictureFailed() {
    // Nothing was ever shown: not a black view and an empty label, but an empty node's, also
    // behind the box.
    if (loadedPicture_.isNull()) ShowNoPicture();
    ShowLoadFailure();
}

void THlavni::OnOwnNodeListed(int node) {
    if (view_.Closing) return;
    // Shown now unless a report of the tree is still to come that will find the listing.
    QTreeWidgetItem* current = TreeView1->currentItem();
    const bool reportComes = treeChangeDelay_->IsActive() && !SwallowsTreeChange();
    if (!reportComes && OwnNodeIndex(current) == node) OnChangeTree(current);
}

QSize THlavni::ModeBox() const {
    if (view_.ActualSize) return {};
    const browser::ViewMeasures m = ScrollBox1->Measures();
    const qreal ratio = devicePixelRatioF();
    return {std::max(1, int(std::ceil((m.outerWidth - 2 * m.border) * ratio))),
            std::max(1, int(std::ceil((m.outerHeight - 2 * m.border) * ratio)))};
}

void THlavni::LayoutShownPicture() {
    own_->Relayout();
    LayoutPicture(pictureSize_);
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
