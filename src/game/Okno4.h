#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

#include "GameClock.h"
#include "GameGeometry.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Clock.h"
#include "platform_desktop/HoverImage.h"
#include "puzzle/BoardImage.h"

class QLabel;
class PuzzleHost;
class TPuzzle;

// A widget that paints a bitmap at its own size, one to one.
class TBitmapImage : public QWidget {
public:
    explicit TBitmapImage(QWidget* parent);
    plat::Bitmap& Bitmap() { return bitmap_; }
    // Takes the picture and the picture's size.
    void SetPicture(plat::Bitmap picture);

protected:
    void paintEvent(QPaintEvent* e) override;

    plat::Bitmap bitmap_;
};

// The 800x600 playing surface: the backdrop, into which the board draws itself. Passes its
// pointer events on in its own coordinates (those of the layout).
class TPracObr : public TBitmapImage, public BoardImage {
public:
    explicit TPracObr(QWidget* parent);

    plat::Bitmap& Picture() override { return bitmap_; }
    void RepaintNow(const plat::Rect& r) override;
    void Changed() override;
    plat::Point ScreenOrigin() const override;

    std::function<void(Qt::MouseButton, int, int)> OnMouseDown;
    std::function<void(int, int)> OnMouseMove;
    std::function<void(Qt::MouseButton, int, int)> OnMouseUp;

    // Whether the last press of the pointer came here; the owner clears it when a menu image
    // is clicked.
    bool PressedLast = false;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    // The second press of a double-click is a press like any other when the first one came
    // here too; when the first clicked a menu image that its command then hid, the double-click
    // ends here and is ignored, so the command is not undone (a preview ended at once).
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
};

// A lit menu item: hidden until the pointer enters it, then above the playing surface taking
// the pointer's events; a click on it is reported through OnClick.
using TMenuImage = plat::HoverImage;

// The full-screen jigsaw game: the 800x600 layout centred on black, one board at a time, the
// image menu, the clock and the preview.
class TFormPuzzle : public QDialog {
public:
    // Decodes the picture, the backdrop and the menu images and builds the board; a file
    // that fails throws plat::Error and no window results. Opens with the picture assembled.
    TFormPuzzle(PuzzleHost& host, QWidget* owner);
    ~TFormPuzzle() override;

    static constexpr int BoardLeft = kBoardLeft;
    static constexpr int BoardTop = kBoardTop;
    static constexpr int BoardWidth = kBoardWidth;
    static constexpr int BoardHeight = kBoardHeight;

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
    plat::Bitmap JPG;                // the picture being played

    int OffsetX = 0;
    int OffsetY = 0;
    int Columns = 0;
    int Rows = 0;
    std::unique_ptr<TPuzzle> Board;
    GameTiming Timing;  // clock counters, label text, timer states, PreviewDisabled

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

    bool PreviewRuns() const { return Timing.PreviewRunning; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString PicturePath(const char* whenListEmpty) const;
    void CreateBoard(const plat::Bitmap& picture);
    void EndPreview();
    void ApplyTiming();
    void ReportPieces() const;
    // A pointer position of the surface, held inside the pointer's confinement.
    QPoint Confined(int x, int y) const;

    PuzzleHost& host_;
};

// The game window while it is shown, else nullptr.
extern TFormPuzzle* FormPuzzle;
