#pragma once
// The main window: catalogue tree, picture list, picture view, status panel. Its controls and
// state are its own; the rules it follows live in browser_core, and it forwards to them.
#include <QByteArray>
#include <QFont>
#include <QSize>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <vector>

#include "browser_core/BrowserState.h"
#include "browser_core/KeyPolicy.h"
#include "browser_core/TitleButtons.h"
#include "browser_core/ViewState.h"
#include "browser_core/Zoom.h"
#include "game/GameSkins.h"
#include "game/PuzzleHost.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Clock.h"
#include "platform_desktop/DesktopClock.h"

class QLabel;
class QPainter;
class QTreeWidget;
class QTreeWidgetItem;
class TPanel;

namespace pictures {
struct Animation;
class FolderLister;
class OwnPictures;
class PictureLoader;
enum class OwnArrival;
struct DecodedPicture;
struct PictureRequest;
}  // namespace pictures

namespace browser {
class TAnimationPlayer;
class TImage;
class TPaintBox;
class TPictureList;
class TImageButton;
class TScrollBox;
class TSplitter;
class TWindowFrame;
}  // namespace browser

class THlavni : public QWidget, public game::PuzzleHost {
public:
    // How the program starts its window; tests build one plainly and show it themselves.
    struct StartUp {
        StartUp();
        StartUp(StartUp&&) noexcept;
        ~StartUp();
        // Shown first, the window is mapped and placed by the window manager while its
        // controls are made, and its first paint follows construction without waiting for that.
        bool showWhileBuilding = false;
        // A picture file the caller opens once the window is built (OpenOwnPictures at start),
        // decoded meanwhile; by `loader` when the caller has set it going already.
        QByteArray picture;
        std::unique_ptr<pictures::PictureLoader> loader;
        // Or a folder whose first picture is shown so, listed meanwhile (by `lister`).
        QByteArray folder;
        std::unique_ptr<pictures::FolderLister> lister;
    };
    // The tree's change delay and the game's timers run on `clock`; tests step one of their own.
    // Every control bears its name as its object name.
    explicit THlavni(QWidget* parent = nullptr, plat::Clock& clock = plat::DesktopClock(), StartUp start = {});
    ~THlavni() override;

    // Chrome: dragging the window by its panels and picture, button looks, commands.
    void FMouseDown(int x, int y);
    void FMouseMove(int x, int y);
    void FMouseUp();
    void ImMouseMove(browser::TImageButton* sender);
    void ImMouseDown(browser::TImageButton* sender);
    void ImOnClick(browser::TImageButton* sender);
    void ResetButtonImages();
    // The maximize button's image and hint for the state the window has taken.
    void OnWindowStateChange();
    void Label1Click();
    void ObrazkyDblClick();
    // The puzzle command: the game, then the browser brought in line with what was played.
    void PuzzleCommand();
    // The browser after a game: tree collapsed down to the current node, its picture loaded.
    void AfterPuzzle();

    // Opens pictures and folders of the user's own (arguments, a second start, a drop): they join
    // the catalogue's third root, and the first of them is shown. At start-up the tree's report
    // shows it as it would the first album; later it is shown at once. Relative paths are taken
    // from `workingDir` (empty: the root). `leftOut`: more were given than came (a second start's
    // message holds only so many), which the list says as it says a cut of its own.
    void OpenOwnPictures(const std::vector<QByteArray>& paths, const QByteArray& workingDir, bool atStart,
                         int leftOut = 0);

    // The fonts the window draws with: its own, and the picture list's names.
    static std::vector<QFont> Fonts();

    // The catalogue nodes by absolute index (depth-first order).
    const std::vector<QTreeWidgetItem*>& Nodes() const { return nodes_; }

    // Tree change handling. The tree reports its current node kTreeChangeDelay ms after the last
    // change; the report goes to whichever handler is installed.
    void OnChangeTree(QTreeWidgetItem* node);
    // Swallows one report: reinstalls OnChangeTree and does nothing else.
    void SwallowTreeChange(QTreeWidgetItem* node);
    // Makes `node` the tree's current node without acting on the report that causes. When the
    // node is current already no report comes, so nothing is left to swallow.
    void SelectTreeNodeQuietly(QTreeWidgetItem* node, bool collapseFirst = false);
    // The next report will be swallowed.
    bool SwallowsTreeChange() const { return onTreeChange_ == &THlavni::SwallowTreeChange; }
    const plat::Timer& TreeChangeDelay() const { return *treeChangeDelay_; }

    void LoadPicture();
    void OnClickObr();
    // Sizes and places Obrazek for a picture of that size and records the free space.
    void LayoutPicture(QSize picture);
    // Repaints the texture around the picture (the view's paint box).
    void PaintBackground();
    void OnMovedSplit();
    void OnClose();

    // The application-wide key hook: sees every key press before it is dispatched, also in
    // modal windows. Returns whether the press is handled (then it is not dispatched).
    bool AppMessage(int key, Qt::KeyboardModifiers modifiers = {});

    // Beyond the design's keys and gestures: the browser's own commands (stepping through the
    // pictures, zoom, the file dialog), the zoom about a point of the view, and the picture
    // dragged across the view with Ctrl held.
    void RunCommand(browser::BrowserCommand command);
    void ZoomBy(double notches, QPoint anchor);
    const browser::ViewZoom& Zoom() const { return zoom_; }

    // Plain state, for the game and for tests.
    const browser::ViewState& View() const { return view_; }
    const browser::BrowserState& State() const { return state_; }
    const browser::TitleButtons& Buttons() const { return buttons_; }
    // The texture and its scratch tile have been released (the window closed).
    bool TextureReleased() const { return texture_.IsEmpty() && shiftedTile_.IsEmpty(); }

    // Tests point the albums elsewhere and count promotional screens instead of showing them.
    void SetProgramFolder(const QString& folder);
    void SetPromotionalScreen(std::function<void()> show) { promotionalScreenOverride_ = std::move(show); }

    // PuzzleHost
    QWidget* HostWindow() override { return this; }
    QString ProgramFolder() const override { return programFolder_; }
    QString AlbumFolder() const override { return state_.AlbumFolder(); }
    int PictureCount() const override { return state_.Count(); }
    game::PictureSource PictureAt(const QString& path) const override;
    int SelectedPicture() const override;
    QString PictureText(int index) const override;
    int PuzzleGridSize() const override { return puzzleGridSize_; }
    int PuzzlePieceStyle() const override { return puzzlePieceStyle_; }
    game::PuzzleChoice ChosenPuzzle() const override { return chosenPuzzle_; }
    void ChoosePuzzle(const game::PuzzleChoice& choice) override { chosenPuzzle_ = choice; }
    void PickRandomPicture() override;
    Choice CurrentChoice() const override;
    void RestoreChoice(const Choice& choice) override;
    void ShowPromotionalScreen() override;
    plat::Clock& Time() override { return clock_; }

    static constexpr int kPanel1Height = 33;
    static constexpr int kPanel2Width = 185;
    static constexpr int kDoleHeight = 32;
    static constexpr int kMinWidth = 400;
    static constexpr int kTreeChangeDelay = 500;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using TreeChangeHandler = void (THlavni::*)(QTreeWidgetItem* node);

    void BuildControls();
    void BuildTree();
    void BuildView();
    void FillCatalogue();
    void OnResize();
    void BuildChrome();
    void PlaceChrome();
    void PaintViewBackground(QPainter& painter);
    void DrawButtons(const std::vector<browser::TitleButtons::Draw>& draws);
    browser::TImageButton* Button(browser::TitleButton id) const;
    void ShowLoadFailure();
    // The selected album picture, decoded, and its frame when one was made ahead; throws the
    // program's error when it cannot be decoded.
    QImage DecodeSelectedPicture(QImage& frame);
    // Steps of a load once the picture is decoded: ranges, layout, picture, background, label.
    // `frame`: the picture stretched for the view, when it was made ahead.
    // `animation`: the frames of a moving picture, played from its first (the picture itself).
    void ShowLoadedPicture(const QImage& frame = {}, std::shared_ptr<const pictures::Animation> animation = {});
    // The picture and its layout, not the label.
    void PutLoadedPicture(const QImage& frame = {}, std::shared_ptr<const pictures::Animation> animation = {});
    void ShowPositionLabel(const QString& text);
    void ShowNoPicture();
    // The album pictures' loader, making frames for the view as it now is.
    pictures::PictureLoader& AlbumLoader();
    std::function<QSize(QSize)> ViewFramer() const;
    // The tree reports its node after a delay: the picture that report shows is decoded meanwhile.
    void PrefetchNodePicture(const QTreeWidgetItem* node);
    // The next and the previous album picture, to be decoded ahead.
    std::vector<pictures::PictureRequest> AlbumNeighbours() const;
    // The list widget brought in line with the state, and the state with the list's selection.
    void ShowPictureList();
    void TakeListSelection();
    // The shown picture laid out again; one of one's own decoded smaller than the view now needs
    // (a bigger window, actual size) is shown scaled up while it is decoded larger.
    void LayoutShownPicture();
    // Pictures of one's own: what they report is painted here; the node of a tree item (-1: not
    // one of ours).
    void BuildOwnPictures();
    void OnOwnPictureArrived(pictures::OwnArrival arrival, const pictures::DecodedPicture& picture);
    void OnOwnPictureFailed();
    void OnOwnNodeListed(int node);
    int OwnNodeIndex(const QTreeWidgetItem* node) const;
    // The box a picture of one's own is decoded for: the view's client area in device pixels,
    // or empty (in full) at actual size; zoomed, the zoomed size.
    QSize DecodeBox() const;
    // The box the design's mode shows pictures in (the neighbours are decoded for it).
    QSize ModeBox() const;
    // The design's mode, the zoom left: ActualSize, the button's hint, the layout.
    void ShowDesignMode(browser::LeaveZoom why);
    // The picture shown `width` x `height` (its scroll ranges), its `point` under `anchor`
    // (viewport coordinates).
    void ShowAbout(QPoint anchor, browser::PicturePoint point, int width, int height);
    // The zoom is left when another picture is asked for or shown.
    void LeaveZoomForAnotherPicture();
    // Whether the image control draws its picture scaled to itself (zoomed, or sharpening).
    void UpdateImageScaling();
    // A press with Ctrl held on a picture larger than the view drags the picture across it.
    bool PanEvent(QEvent* event);

    // Controls, named as the window's layout names them.
    TPanel* Panel1 = nullptr;  // top, 33 high: the title-bar buttons
    TPanel* Panel2 = nullptr;  // left, 185 wide: tree and list
    QTreeWidget* TreeView1 = nullptr;
    browser::TSplitter* Splitter2 = nullptr;  // between tree and list
    browser::TPictureList* Obrazky = nullptr;
    browser::TSplitter* Splitter1 = nullptr;  // between the left panel and the view
    browser::TScrollBox* ScrollBox1 = nullptr;
    browser::TPaintBox* PaintBox1 = nullptr;
    browser::TImage* Obrazek = nullptr;
    TPanel* dole = nullptr;  // bottom, 32 high
    QLabel* poradi = nullptr;
    QLabel* Label1 = nullptr;  // the maker's web link
    // Title-bar buttons, in the order of the row.
    std::vector<browser::TImageButton*> titleButtons_;
    browser::TWindowFrame* frame_ = nullptr;
    // The window is whole: until then resizes wait, and pictures that arrive are asked for again.
    bool built_ = false;

    browser::ViewState view_;
    browser::ViewZoom zoom_;
    // The picture point the last zoom step kept under its anchor, and the scroll that left: a
    // further step about the same anchor, nothing scrolled since, keeps that very point rather
    // than the one the rounding of the scroll left there.
    struct ZoomAnchor {
        QPoint anchor;
        browser::PicturePoint point;
        QPoint scroll{-1, -1};
    } zoomAnchor_;
    struct Pan {
        bool active = false;
        QPoint pressedAt;  // global
        QPoint scrolledAt;
    } pan_;
    bool sharpening_ = false;  // the picture on screen is a smaller decode standing in
    // Counts the pictures put on screen: a failure box answered after another picture came
    // (a second start, a folder listed meanwhile) leaves that picture alone.
    int picturesPut_ = 0;
    browser::BrowserState state_;
    browser::TitleButtons buttons_;
    std::unique_ptr<browser::PictureSource> source_;
    QImage loadedPicture_;        // the picture shown, as decoded (one of one's own may be smaller), transparency kept
    QString loadedPath_;          // the album file it was decoded from
    QSize pictureSize_;           // the shown picture's own size
    // Decodes the neighbours of the shown album picture ahead, so that stepping to one is a paint.
    std::unique_ptr<pictures::PictureLoader> albumLoader_;
    // The pictures of one's own, and the third root of the tree with a node per catalogue node.
    std::unique_ptr<pictures::OwnPictures> own_;
    QTreeWidgetItem* ownRoot_ = nullptr;
    std::vector<QTreeWidgetItem*> ownItems_;
    std::unique_ptr<browser::TAnimationPlayer> player_;  // a moving picture's frames in the view
    game::GameAhead gameAhead_;  // what opening the game takes, done while the puzzle button is lit
    plat::Bitmap texture_;        // 128x128 paper texture; released on close
    plat::Bitmap shiftedTile_;    // scratch of the texture's size for the tiler

    std::vector<QTreeWidgetItem*> nodes_;
    std::vector<QByteArray> draggedPaths_;  // of the drag over the window
    TreeChangeHandler onTreeChange_ = &THlavni::OnChangeTree;
    plat::Clock& clock_;
    // Single-shot: a change while it runs restarts it, so only the last change is reported.
    std::unique_ptr<plat::Timer> treeChangeDelay_;
    std::function<void()> promotionalScreenOverride_;
    QString programFolder_;
    const int puzzleGridSize_ = 8;
    const int puzzlePieceStyle_ = 1;
    game::PuzzleChoice chosenPuzzle_{puzzleGridSize_, puzzlePieceStyle_, false};  // the game's, for the run
};

// The main window while it exists; set before its construction runs.
extern THlavni* Hlavni;
class TSplashScreen;
// The promotional screen shown last; every screen lives until the program ends.
extern TSplashScreen* SplashScreen;

// The texts of the failure box.
inline constexpr const char* kLoadFailedText = "Nepodařilo se otevřít grafický soubor. \n Chcete vědět více?";
inline constexpr const char* kLoadFailedCaption = "Chyba";
