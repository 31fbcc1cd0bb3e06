#pragma once
// The main window: catalogue tree, picture list, picture view, status panel.
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "BrowserGeometry.h"
#include "game/PuzzleHost.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Clock.h"
#include "platform_desktop/DesktopClock.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace browser {
class TImage;
class TPaintBox;
class TPictureList;
class TImageButton;
class TScrollBox;
class TSplitter;
class TWindowFrame;
}  // namespace browser

// A panel with a flat painted face and no bevel.
class TPanel : public QWidget {
public:
    TPanel(QWidget* parent, const QColor& face);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor face_;
};

class THlavni : public QWidget, public PuzzleHost {
public:
    // The tree's change delay and the game's timers run on `clock`; tests step one of their own.
    explicit THlavni(QWidget* parent = nullptr, plat::Clock& clock = plat::DesktopClock());
    ~THlavni() override;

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
    browser::TImageButton* zpet = nullptr;
    browser::TImageButton* vpred = nullptr;
    browser::TImageButton* cela = nullptr;
    browser::TImageButton* skutecny_prep = nullptr;
    browser::TImageButton* puzzle = nullptr;
    browser::TImageButton* help = nullptr;
    browser::TImageButton* minimize = nullptr;
    browser::TImageButton* maximize = nullptr;
    browser::TImageButton* exit = nullptr;

    // Chrome: dragging the window by its panels and picture, button looks, commands.
    void FMouseDown(int x, int y);
    void FMouseMove(int x, int y);
    void FMouseUp();
    void ImMouseMove(browser::TImageButton* sender);
    void ImMouseDown(browser::TImageButton* sender);
    void ImOnClick(browser::TImageButton* sender);
    void ResetButtonImages();
    void Label1Click();
    void ObrazkyDblClick();
    // The puzzle command: the game, then the browser brought in line with what was played.
    void PuzzleCommand();
    // The browser after a game: tree collapsed down to the current node, its picture loaded.
    void AfterPuzzle();

    // The sizing frame around the controls.
    QWidget* Frame() const;

    // The catalogue nodes by absolute index (depth-first order).
    const std::vector<QTreeWidgetItem*>& Nodes() const { return nodes_; }

    // Tree change handling. The tree reports its current node kTreeChangeDelay ms after the last
    // change; the report goes to whichever handler is installed.
    using TreeChangeHandler = void (THlavni::*)(QTreeWidgetItem* node);
    TreeChangeHandler OnTreeChange = &THlavni::OnChangeTree;
    void OnChangeTree(QTreeWidgetItem* node);
    // Swallows one report: reinstalls OnChangeTree and does nothing else.
    void SwallowTreeChange(QTreeWidgetItem* node);
    // Makes `node` the tree's current node without acting on the report that causes. When the
    // node is current already no report comes, so nothing is left to swallow.
    void SelectTreeNodeQuietly(QTreeWidgetItem* node, bool collapseFirst = false);
    const plat::Timer& TreeChangeDelay() const { return *treeChangeDelay_; }

    void LoadPicture();
    void OnClickObr();
    // Sizes and places Obrazek for a picture of that size and records the free space.
    void LayoutPicture(const plat::Bitmap& picture);
    void PaintBackground();
    void OnMovedSplit();
    void OnClose();

    // The application-wide key hook: sees every key press before it is dispatched, also in
    // modal windows. Returns whether the press is handled (then it is not dispatched).
    bool AppMessage(int key);
    // Tests replace the modal promotional screen.
    std::function<void()> PromotionalScreenOverride;

    // State read by other parts.
    bool ActualSize = false;
    bool PictureReady = false;
    bool Closing = false;
    bool SplitterMoving = false;
    bool Dragging = false;
    int DragStartX = 0;
    int DragStartY = 0;
    int SpareWidth = 0;
    int SpareHeight = 0;
    int ShownTop = 0;
    int ShownLeft = 0;
    plat::Bitmap LoadedPicture;
    QString LoadedPath;  // the file LoadedPicture was decoded from
    plat::Bitmap Texture;      // 128x128 paper texture; released on close
    plat::Bitmap ShiftedTile;  // scratch of the texture's size for the tiler

    // Tests point the albums elsewhere.
    void SetProgramFolder(const QString& folder) { programFolder_ = folder; }

    // PuzzleHost
    QWidget* HostWindow() override { return this; }
    QString ProgramFolder() const override { return programFolder_; }
    QString AlbumFolder() const override { return albumFolder_; }
    int PictureCount() const override;
    plat::Bitmap DecodedPicture(const QString& path) const override;
    int SelectedPicture() const override;
    QString PictureText(int index) const override;
    int PuzzleGridSize() const override { return puzzleGridSize_; }
    int PuzzlePieceStyle() const override { return puzzlePieceStyle_; }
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
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void FillCatalogue();
    void OnResize();
    void BuildChrome();
    void PlaceChrome();
    void PaintViewBackground(QPainter& painter);

    browser::TWindowFrame* frame_ = nullptr;
    std::vector<QTreeWidgetItem*> nodes_;
    plat::Clock& clock_;
    // Single-shot: a change while it runs restarts it, so only the last change is reported.
    std::unique_ptr<plat::Timer> treeChangeDelay_;
    QString programFolder_;
    QString albumFolder_;
    // While the game chooses its picture the browser fills its list behind the game window;
    // a picture that fails to load there is the game's to report, not the browser's.
    bool quietLoadFailures_ = false;
    const int puzzleGridSize_ = 8;
    const int puzzlePieceStyle_ = 1;
};

// The main window while it exists; set before its construction runs.
extern THlavni* Hlavni;
class TSplashScreen;
// The promotional screen shown last; every screen lives until the program ends.
extern TSplashScreen* SplashScreen;

// The texts of the failure box.
inline constexpr const char* kLoadFailedText = "Nepodařilo se otevřít grafický soubor. \n Chcete vědět více?";
inline constexpr const char* kLoadFailedCaption = "Chyba";
