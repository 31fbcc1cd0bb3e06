// The browser window's catalogue and pictures: the tree's reports, loading and laying out the
// selected picture, its background, and what the game asks of the browser.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>

#include "browser/AnimationPlayer.h"
#include "browser/Okno1.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "browser/Splitter.h"
#include "browser_core/BrowserGeometry.h"
#include "browser_core/Tiling.h"
#include "game_core/RandomPick.h"
#include "platform_core/Errors.h"
#include "platform_core/PictureFormats.h"
#include "platform_core/Services.h"
#include "platform_core/E2eReport.h"
#include "pictures/OwnPictures.h"
#include "pictures/PictureLoader.h"
#include "shared/GameLayout.h"
#include "splash/Splash.h"

void THlavni::OnChangeTree(QTreeWidgetItem* node) {
    if (view_.Closing) return;
    const int own = OwnNodeIndex(node);
    std::optional<pictures::OwnPictures::NodeList> ownList = own_->Enter(own);
    // A folder of one's own still being listed: what is on screen stays until it can be replaced.
    const bool awaited = own >= 0 && !ownList;
    if (own >= 0)
        state_.ShowPictures(ownList ? std::optional<browser::NodePictures>(
                                          {ownList->folder, ownList->names, ownList->paths, ownList->selected})
                                    : std::nullopt);
    else
        state_.ChooseNode(*source_, node ? node->text(0) : QString());
    ShowPictureList();
    if (plat::E2eReporting() && node && !awaited) {
        const QString root = node->parent() ? node->parent()->text(0) + QLatin1Char('/') : QString();
        plat::E2eReport("node %s", qPrintable(root + node->text(0)));
        // Only the beginning of a long list.
        plat::E2eReport("list %s", qPrintable(state_.Pictures().mid(0, 20).join(QLatin1Char('|'))));
    }
    if (awaited) return;
    LoadPicture();
    if (ownList && !ownList->notice.isEmpty())
        plat::MessageService::Get().Show(ownList->notice, QString::fromUtf8(kLoadFailedCaption),
                                         plat::MessageButtons::Ok, plat::MessageIcon::Error);
}

// The list shows the state's pictures and selection; setting it from here is no click.
void THlavni::ShowPictureList() {
    Obrazky->setUpdatesEnabled(false);
    if (Obrazky->count() > 0) Obrazky->clear();
    // A folder of one's own keeps its natural order ("IMG_2" before "IMG_10").
    Obrazky->setSortingEnabled(!own_->InList());
    Obrazky->addItems(state_.Pictures());
    if (state_.Selected() >= 0) Obrazky->setCurrentRow(state_.Selected());
    Obrazky->setUpdatesEnabled(true);
}

// The user moves the list's selection; the state follows it.
void THlavni::TakeListSelection() {
    const QListWidgetItem* item = Obrazky->currentItem();
    state_.Select(item && item->isSelected() ? Obrazky->currentRow() : -1);
}

void THlavni::SwallowTreeChange(QTreeWidgetItem*) { onTreeChange_ = &THlavni::OnChangeTree; }

void THlavni::SelectTreeNodeQuietly(QTreeWidgetItem* node, bool collapseFirst) {
    onTreeChange_ = &THlavni::SwallowTreeChange;
    TreeView1->setUpdatesEnabled(false);
    if (collapseFirst) TreeView1->collapseAll();
    TreeView1->setCurrentItem(node);
    TreeView1->scrollToItem(node);  // opens its ancestors
    TreeView1->setUpdatesEnabled(true);
    // No pending report means the node was current already: nothing to swallow.
    if (!treeChangeDelay_->IsActive()) onTreeChange_ = &THlavni::OnChangeTree;
}

void THlavni::LoadPicture() {
    if (Obrazky->count() == 0) {
        Splitter1->setOpaqueResize(false);
        Obrazek->hide();
    } else {
        if (!Splitter1->opaqueResize()) Splitter1->setOpaqueResize(true);
        TakeListSelection();
        if (own_->InList() && state_.Selected() >= 0) {
            // A photo of one's own may take a while: decoded on a worker, shown as it arrives
            // (at once when it was decoded ahead).
            own_->Show(state_.Selected());
            return;
        }
        QImage frame;
        try {
            if (state_.Selected() < 0) throw plat::Error("Není vybrán žádný obrázek.");
            loadedPicture_ = DecodeSelectedPicture(frame);
            loadedPath_ = state_.SelectedPath();
        } catch (const plat::Error&) {
            // The load is abandoned: picture, ranges, layout and label stay as they were.
            ShowLoadFailure();
            return;
        }
        ShowLoadedPicture(frame);
        return;
    }
    ShowLoadedPicture();
}

void THlavni::PutLoadedPicture(const QImage& frame, std::shared_ptr<const pictures::Animation> animation) {
    view_.PictureReady = false;
    ++picturesPut_;
    LeaveZoomForAnotherPicture();
    UpdateImageScaling();
    ScrollBox1->SetRanges(pictureSize_.width(), pictureSize_.height());
    ScrollBox1->SetScrollPos(0, 0);
    LayoutPicture(pictureSize_);
    Obrazek->SetPicture(loadedPicture_, frame);
    if (Obrazek->isHidden() && (Obrazky->count() > 0 || own_->CurrentPhase() == pictures::OwnPictures::Phase::Given))
        Obrazek->show();
    // At once, before the background: the picture view is what a load changes (the list and
    // the label paint their own changes).
    ScrollBox1->repaint();
    view_.PictureReady = true;
    PaintBackground();
    player_->Play(std::move(animation));
}

void THlavni::ShowLoadedPicture(const QImage& frame, std::shared_ptr<const pictures::Animation> animation) {
    PutLoadedPicture(frame, std::move(animation));
    ShowPositionLabel(state_.PositionLabel());
}

void THlavni::ShowPositionLabel(const QString& text) {
    poradi->setText(text);
    poradi->adjustSize();
    // Every label set, also to the same text.
    plat::E2eReport("label %s", qPrintable(poradi->text()));
}

// Nothing could be shown (a single picture of one's own that does not open): the view shows
// what a node without pictures shows, the texture, and the label says so.
void THlavni::ShowNoPicture() {
    Obrazek->hide();
    loadedPicture_ = QImage();
    pictureSize_ = QSize();
    PutLoadedPicture();
    ShowPositionLabel(browser::BrowserState().PositionLabel());
}

pictures::PictureLoader& THlavni::AlbumLoader() {
    // One worker: an album picture decodes in a few milliseconds.
    if (!albumLoader_) albumLoader_ = std::make_unique<pictures::PictureLoader>(pictures::DecodePicture, 1);
    albumLoader_->SetFramer(ViewFramer());
    return *albumLoader_;
}

// The frame a picture gets where the view now fits it: the laid-out size in device pixels.
std::function<QSize(QSize)> THlavni::ViewFramer() const {
    if (view_.ActualSize || !ScrollBox1) return {};  // no view yet: the window is being built
    browser::ViewMeasures measures = ScrollBox1->Measures();
    measures.scrollX = measures.scrollY = 0;
    const qreal ratio = devicePixelRatioF();
    return [measures, ratio](QSize full) {
        const browser::PictureLayout layout = browser::LayoutPictureRect(measures, full.width(), full.height(), false);
        return layout.stretch ? browser::DevicePixelSize(QSize(layout.width, layout.height), ratio) : QSize();
    };
}

void THlavni::PrefetchNodePicture(const QTreeWidgetItem* node) {
    // Not while a picture named at start is on its way, nor for a folder of one's own (which is
    // listed first).
    if (!node || own_->CurrentPhase() == pictures::OwnPictures::Phase::Given || OwnNodeIndex(node) >= 0) return;
    browser::BrowserState next;
    next.ChooseNode(*source_, node->text(0));
    if (next.Selected() >= 0) AlbumLoader().Preload({{next.FileAt(next.Selected()), QSize()}});
}

std::vector<pictures::PictureRequest> THlavni::AlbumNeighbours() const {
    const int at = state_.Selected();
    std::vector<pictures::PictureRequest> neighbours;  // the next picture is the likelier step
    for (int i : {at + 1, at - 1})
        if (i >= 0 && i < state_.Count()) neighbours.push_back({state_.FileAt(i), QSize()});
    return neighbours;
}

QImage THlavni::DecodeSelectedPicture(QImage& frame) {
    // Decoded whole, as the view scales the fitted picture itself from all of its pixels.
    const pictures::DecodedPicture picture =
        AlbumLoader().ShowNow({state_.FileAt(state_.Selected()), QSize()}, AlbumNeighbours());
    if (!picture.Ok()) throw plat::ImageError(picture.message.toStdString());
    pictureSize_ = picture.fullSize;
    frame = picture.frame;
    return picture.image;
}

void THlavni::ShowLoadFailure() {
    if (state_.OnLoadFailure() == browser::LoadFailure::Quiet) return;
    const int putBefore = picturesPut_;
    const auto answer = plat::MessageService::Get().Show(QString::fromUtf8(kLoadFailedText),
                                                         QString::fromUtf8(kLoadFailedCaption),
                                                         plat::MessageButtons::YesNo, plat::MessageIcon::None);
    if (answer == plat::MessageAnswer::Yes && picturesPut_ == putBefore) Obrazek->hide();
}

void THlavni::OnClickObr() { LoadPicture(); }


void THlavni::LayoutPicture(QSize picture) {
    const browser::ViewMeasures measures = ScrollBox1->Measures();
    view_.Layout = zoom_.Active() ? browser::LayoutZoomed(measures, picture.width(), picture.height(), zoom_.Factor())
                                  : browser::LayoutPictureRect(measures, picture.width(), picture.height(), view_.ActualSize);
    ScrollBox1->Apply(view_.Layout);
}

void THlavni::PaintBackground() {
    if (!view_.PictureReady) return;
    // A covering picture is not painted again: only what lies around it is.
    QRegion around(PaintBox1->rect());
    if (Obrazek->Covers()) around -= Obrazek->geometry().translated(-PaintBox1->pos());
    PaintBox1->repaint(around);
}

void THlavni::PaintViewBackground(QPainter& p) {
    // The texture and its scratch tile are released on close; PictureReady is cleared with them.
    if (!view_.PictureReady || texture_.IsEmpty()) return;
    const browser::BackgroundState state{view_.PictureReady, Obrazek->Covers(), view_.Layout, PaintBox1->width(),
                                         PaintBox1->height()};
    browser::PainterTileTarget target(p, state.paintBoxWidth, state.paintBoxHeight);
    browser::TileBackground(target, texture_, shiftedTile_, state);
}

game::PictureSource THlavni::PictureAt(const QString& path) const {
    if (own_->InList()) {
        // The game asks for the selected picture by its folder and name; a picture of one's own
        // is decoded, on the game's thread, at the smallest scale that covers the board.
        const int selected = SelectedPicture();
        if (selected < 0 || path != state_.AlbumFolder() + PictureText(selected)) return game::PictureSource::File(path);
        pictures::OwnPictures::BoardPicture picture =
            own_->ForBoard(selected, QSize(shared::kBoard.width, shared::kBoard.height));
        return {std::move(picture.held), std::move(picture.decode)};
    }
    if (!loadedPicture_.isNull() && path == loadedPath_) return {plat::Bitmap(loadedPicture_), {}};
    return game::PictureSource::File(path);
}
int THlavni::SelectedPicture() const { return Obrazky->currentRow(); }
QString THlavni::PictureText(int index) const {
    return index >= 0 && index < state_.Count() ? state_.Pictures()[index] : QString();
}

namespace {
// While the game chooses its picture the browser fills its list behind the game window; a
// picture that fails to load there is the game's to report, not the browser's.
class QuietFailures {
public:
    explicit QuietFailures(browser::BrowserState& state) : state_(state) { state_.SetQuietFailures(true); }
    ~QuietFailures() { state_.SetQuietFailures(false); }

private:
    browser::BrowserState& state_;
};
}  // namespace

void THlavni::PickRandomPicture() {
    // A folder of one's own on show: its pictures are the game's to choose from.
    if (own_->InList() && Obrazky->count() > 0) {
        Obrazky->setCurrentRow(game::RandomPictureIndex(Obrazky->count()));
        return;
    }
    QTreeWidgetItem* node = nodes_.at(size_t(game::RandomAlbumNode()));
    {
        const QuietFailures quiet(state_);
        SelectTreeNodeQuietly(node);
        OnChangeTree(node);
    }
    Obrazky->setCurrentRow(game::RandomPictureIndex(Obrazky->count()));
}

game::PuzzleHost::Choice THlavni::CurrentChoice() const {
    const auto node = std::find(nodes_.begin(), nodes_.end(), TreeView1->currentItem());
    return {node == nodes_.end() ? -1 : int(node - nodes_.begin()), Obrazky->currentRow()};
}

// As PickRandomPicture does, without the draws: the album refilled, the picture selected.
void THlavni::RestoreChoice(const Choice& choice) {
    if (choice.node < 0 || choice.node >= int(nodes_.size())) return;
    QTreeWidgetItem* node = nodes_[size_t(choice.node)];
    {
        const QuietFailures quiet(state_);
        SelectTreeNodeQuietly(node);
        OnChangeTree(node);
    }
    Obrazky->setCurrentRow(choice.picture);
}

void THlavni::ShowPromotionalScreen() {
    if (promotionalScreenOverride_) {
        promotionalScreenOverride_();
        return;
    }
    // Owned by the application, not by this window: every screen lives until the program
    // ends (the deferred deletes run as the event loop finishes).
    auto* screen = new TSplashScreen(nullptr);
    connect(qApp, &QCoreApplication::aboutToQuit, screen, &QObject::deleteLater);
    SplashScreen = screen;
    screen->exec();
    screen->hide();
    screen->close();
}
