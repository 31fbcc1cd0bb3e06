#pragma once
// The full-screen jigsaw game window. Its controls and state are its own; the rules of its
// clock, preview, layout and grid live in game_core, and it forwards to them.
#include <QDialog>
#include <QRect>
#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "game/GameSkins.h"
#include "game_core/GameClock.h"
#include "game_core/GameGeometry.h"
#include "game_core/PuzzleChoice.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Clock.h"
#include "platform_desktop/HoverImage.h"

class QLabel;
namespace game {
class PuzzleHost;
}
class TPiece;
class TPracObr;
class TPuzzle;

// A lit menu item: hidden until the pointer enters it, then above the playing surface taking
// the pointer's events; a click on it is reported through OnClick.
using TMenuImage = plat::HoverImage;

// The full-screen jigsaw game: the 800x600 layout centred on black, one board at a time, the
// image menu, the clock and the preview. Every control bears its name as its object name.
class TFormPuzzle : public QDialog {
public:
    // Decodes the picture, the backdrop and the menu images and builds the board; a file
    // that fails throws plat::Error and no window results. Opens with the picture assembled.
    // Shown while it is built (`showWhileBuilding`), the window is mapped and made full screen
    // by the window manager meanwhile, and its first paint follows construction without waiting
    // for that; otherwise the caller shows it. `ready`: what was made ahead; the rest is made
    // here (the skins before the window shows, so that a file that fails leaves no window).
    TFormPuzzle(game::PuzzleHost& host, QWidget* owner, bool showWhileBuilding = false, game::GameReady ready = {});
    ~TFormPuzzle() override;

    static constexpr int BoardLeft = shared::kBoard.x;
    static constexpr int BoardTop = shared::kBoard.y;
    static constexpr int BoardWidth = shared::kBoard.width;
    static constexpr int BoardHeight = shared::kBoard.height;

    void OnCreate();
    void PuzzOnClose();
    void PracObrOnMouseDown(Qt::MouseButton button, int x, int y);
    void PracObrOnMove(int x, int y);
    void PracObrOnMouseUp(Qt::MouseButton button, int x, int y);
    void ButOnClick(TMenuImage* sender);
    bool HoverMenuImage(TMenuImage* image, int x, int y);
    void NewGame();
    void OnStart(TPuzzle& board);
    void OnStop(TPuzzle& board);
    void OnTimer();
    void OnTim2();
    // The choice of puzzle, asked for at a screen point: a pick that changes it rebuilds the
    // board with the same picture, as a new game does. Not during a preview or a drag.
    void OpenChoice(QPoint at);
    // How the choice is asked for: the pop-up menu at that screen point. Tests answer instead.
    std::function<std::optional<game::PuzzleChoice>(QPoint at)> AskChoice;

    // Plain state, for tests: the clock and preview, the layout's place, the grid, the board.
    const game::GameTiming& Timing() const { return timing_; }
    bool PreviewRuns() const { return timing_.PreviewRunning; }
    int OffsetX() const { return offsetX_; }
    int OffsetY() const { return offsetY_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    const plat::Bitmap& Picture() const { return JPG; }
    const TPuzzle* Board() const { return board_.get(); }
    // Where the boards' memory comes from (tests make it fail).
    puzzle::BoardStorage& Storage() { return *storage_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // A right-click left of the board (where the game's presses do nothing) or the menu key.
    void contextMenuEvent(QContextMenuEvent* e) override;
    // A lit menu image keeps the pointer's events from the window: its right-click, too.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // A window opened over the game (F1's promotional screen) takes the pointer, and with it
    // the release of a piece held: the piece is let go of at once.
    bool event(QEvent* e) override;

private:
    void BuildMenu(const game::GameSkins& skins);
    void BuildClock();
    // The file of the list's selection, or `whenListEmpty` in the program folder.
    QString PicturePath(const char* whenListEmpty) const;
    // That file's picture: as the host holds it, else decoded on another thread within the
    // host's deadline (throws plat::Error when it fails or takes longer).
    plat::Bitmap PictureToPlay(const char* whenListEmpty) const;
    // Columns and Rows for `picture`, as the player chose them (at first PuzzleGridSize along its
    // longer side).
    void TakeGrid(const plat::Bitmap& picture);
    // A board of `picture` cut into Columns x Rows.
    void CreateBoard(const plat::Bitmap& picture);
    // The old board goes, the clock is reset, and a board of `picture` takes its place.
    void ReplaceBoard(const plat::Bitmap& picture);
    // Makes room for the pieces of the picture played, cut as `choice` would cut it, while the
    // pointer rests on its entry: the build after the click then touches no fresh memory.
    void PrepareFor(const game::PuzzleChoice& choice);
    // For the end-to-end tests: the board built, and the group of a piece dropped.
    void ReportBoard() const;
    void ReportGroup(const TPiece* dropped) const;
    void EndPreview();
    void ApplyTiming();
    void ReportPieces() const;
    // A pointer position of the surface, held inside the pointer's confinement.
    QPoint Confined(int x, int y) const;
    TMenuImage* MenuImage(shared::MenuCommand command) const;

    // Components, bottom to top.
    TPracObr* PracObr = nullptr;
    TMenuImage* novy = nullptr;      // new game
    TMenuImage* zamichej = nullptr;  // deal
    TMenuImage* ukaz = nullptr;      // preview
    TMenuImage* konec = nullptr;     // end
    QLabel* cas = nullptr;           // the clock
    TMenuImage* volby = nullptr;     // options
    std::unique_ptr<plat::Timer> Timer1;  // clock tick
    std::unique_ptr<plat::Timer> Timer2;  // end of the preview
    plat::Bitmap JPG;                     // the picture being played
    // The menu images in the order of the hover test.
    std::array<TMenuImage*, std::size(shared::kMenuItems)> menu_{};

    int offsetX_ = 0;
    int offsetY_ = 0;
    bool pressEndedPreview_ = false;  // from a press that ended the preview to its release
    int columns_ = 0;
    int rows_ = 0;
    std::unique_ptr<puzzle::BoardStorage> storage_;
    std::unique_ptr<TPuzzle> board_;  // after the storage it holds
    game::GameTiming timing_;  // clock counters, label text, timer states, PreviewDisabled
    game::PuzzleHost& host_;
};

// The game window while it is shown, else nullptr.
extern TFormPuzzle* FormPuzzle;

namespace game {
// The screen the game covers: its owner's, else the primary one; empty when there is none, which
// the puzzle start refuses as a screen narrower than 800.
QRect GameScreen(QWidget* owner);
}  // namespace game
