#include "Okno4.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstdio>

#include "PuzzleHost.h"
#include "platform_core/PictureFormats.h"
#include "platform_core/Services.h"
#include "puzzle/Puzzle.h"

TFormPuzzle* FormPuzzle = nullptr;

namespace {

struct SkinPlace {
    const char* file;
    int x;
    int y;
};
constexpr SkinPlace kBackdrop{"data/Puzz800.jpm", 0, 0};
constexpr SkinPlace kNewGame{"data/np800.jpm", 0, 0};
constexpr SkinPlace kOptions{"data/vp800.jpm", 118, 45};
constexpr SkinPlace kDeal{"data/mp800.jpm", 52, 111};
constexpr SkinPlace kPreview{"data/op800.jpm", 37, 345};
constexpr SkinPlace kEnd{"data/kp800.jpm", 12, 454};

constexpr int kStopPauseMs = 500;

// For the end-to-end test (PROHLIZEC_E2E=1): after each release on the board, how many
// pieces are still loose.
void ReportLoose() {
    if (qgetenv("PROHLIZEC_E2E") != "1") return;
    int loose = 0;
    for (const TPiece* p = TPiece::First(); p; p = p->Next()) loose += p->Loose() ? 1 : 0;
    std::printf("loose %d\n", loose);
    std::fflush(stdout);
}

QString InFolder(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith('/')) return folder + name;
    return folder + '/' + name;
}

// The screen the game covers: the owner's, else the primary one.
QRect ScreenGeometry(QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect(0, 0, kLayoutWidth, kLayoutHeight);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

TBitmapImage::TBitmapImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TBitmapImage::SetPicture(plat::Bitmap picture) {
    bitmap_ = std::move(picture);
    resize(bitmap_.Width(), bitmap_.Height());
    update();
}

void TBitmapImage::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRect r = e->rect();
    p.drawImage(r.topLeft(), bitmap_.Image(), r);
}

TPracObr::TPracObr(QWidget* parent) : TBitmapImage(parent) { setMouseTracking(true); }

// For the opening measurement (PROHLIZEC_E2E=1): one line once the board has been painted,
// the first time in the process. The board is assembled before the window shows.
void TPracObr::paintEvent(QPaintEvent* e) {
    TBitmapImage::paintEvent(e);
    static const bool e2e = qgetenv("PROHLIZEC_E2E") == "1";
    static bool reported = false;
    if (!e2e || reported) return;
    reported = true;
    std::printf("board-visible\n");
    std::fflush(stdout);
}

void TPracObr::RepaintNow(const plat::Rect& r) {
    repaint(QRect(r.left, r.top, r.Width(), r.Height()));
}

void TPracObr::Changed() { update(); }

plat::Point TPracObr::ScreenOrigin() const {
    const QPoint p = mapToGlobal(QPoint(0, 0));
    return {p.x(), p.y()};
}

// Any button acts like the left one.
void TPracObr::mousePressEvent(QMouseEvent* e) {
    PressedLast = true;
    if (OnMouseDown) OnMouseDown(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
}

void TPracObr::mouseDoubleClickEvent(QMouseEvent* e) {
    if (PressedLast) mousePressEvent(e);
}

void TPracObr::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove) OnMouseMove(e->position().toPoint().x(), e->position().toPoint().y());
}

void TPracObr::mouseReleaseEvent(QMouseEvent* e) {
    if (OnMouseUp) OnMouseUp(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
}

// ---------------------------------------------------------------------------------------------

TFormPuzzle::TFormPuzzle(PuzzleHost& host, QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint), host_(host) {
    // Timing starts as the opening state: clock at zero and stopped, no preview offered.
    auto& cursors = plat::CursorService::Get();
    cursors.RegisterCursor(plat::crHand, "HAND");
    cursors.RegisterCursor(plat::crGrabHand, "GRABHAND");

    // Everything that can fail is decoded before the board exists (the browser usually holds
    // the selected picture decoded already).
    const QString picturePath = PicturePath("data/Kav4.jpm");
    JPG = host_.DecodedPicture(picturePath);
    if (JPG.IsEmpty()) JPG = plat::LoadPictureFile(picturePath);

    const QRect screen = ScreenGeometry(owner);
    const LayoutOffset offset = CentreLayout(screen.width(), screen.height());
    OffsetX = offset.x;
    OffsetY = offset.y;
    setGeometry(screen);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    const QString folder = host_.ProgramFolder();
    PracObr = new TPracObr(this);
    PracObr->resize(kLayoutWidth, kLayoutHeight);
    {
        // The board draws into an 800x600 surface whatever size the backdrop file has; a
        // backdrop of that size becomes the surface itself rather than being copied into one.
        plat::Bitmap backdrop = plat::LoadPictureFile(InFolder(folder, kBackdrop.file));
        if (backdrop.Width() == kLayoutWidth && backdrop.Height() == kLayoutHeight) {
            PracObr->Picture() = std::move(backdrop);
        } else {
            PracObr->Picture().SetSize(kLayoutWidth, kLayoutHeight);
            PracObr->Picture().Copy(plat::Rect{0, 0, kLayoutWidth, kLayoutHeight}, backdrop, 0, 0,
                                    plat::RasterOp::SrcCopy);
        }
    }

    auto menuImage = [&](const SkinPlace& place) {
        const plat::Bitmap picture = plat::LoadPictureFile(InFolder(folder, place.file));
        auto* image = new TMenuImage(this, QPixmap::fromImage(picture.Image()), OffsetX + place.x, OffsetY + place.y);
        image->OnClick = [this, image] { ButOnClick(image); };
        return image;
    };
    novy = menuImage(kNewGame);
    zamichej = menuImage(kDeal);
    ukaz = menuImage(kPreview);
    konec = menuImage(kEnd);

    cas = new QLabel(QString::fromLatin1(kClockReset), this);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(23);
    font.setItalic(true);
    cas->setFont(font);
    QPalette labelPal = cas->palette();
    labelPal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    cas->setPalette(labelPal);
    cas->setAutoFillBackground(false);
    cas->setGeometry(OffsetX + kClockLeft, OffsetY + kClockTop, kClockWidth, kClockHeight);

    volby = menuImage(kOptions);

    Timer1 = host_.Time().MakeTimer("Timer1");
    Timer1->SetInterval(kTickInterval);
    Timer1->OnTimeout = [this] { OnTimer(); };
    Timer2 = host_.Time().MakeTimer("Timer2");
    Timer2->SetInterval(kPreviewLength);
    Timer2->OnTimeout = [this] { OnTim2(); };

    PracObr->move(OffsetX, OffsetY);
    PracObr->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { PracObrOnMouseDown(b, x, y); };
    PracObr->OnMouseMove = [this](int x, int y) { PracObrOnMove(x, y); };
    PracObr->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { PracObrOnMouseUp(b, x, y); };
    setMouseTracking(true);

    CreateBoard(JPG);
    OnCreate();
}

TFormPuzzle::~TFormPuzzle() {
    if (FormPuzzle == this) FormPuzzle = nullptr;
}

QString TFormPuzzle::PicturePath(const char* whenListEmpty) const {
    const int count = host_.PictureCount();
    if (count == 0) return InFolder(host_.ProgramFolder(), QString::fromLatin1(whenListEmpty));
    int selected = host_.SelectedPicture();
    if (selected < 0 || selected >= count) selected = 0;
    return InFolder(host_.AlbumFolder(), host_.PictureText(selected));
}

void TFormPuzzle::CreateBoard(const plat::Bitmap& picture) {
    const Grid grid = PuzzleGrid(picture.Width(), picture.Height(), host_.PuzzleGridSize());
    Columns = grid.columns;
    Rows = grid.rows;
    Board = std::make_unique<TPuzzle>(BoardLeft, BoardTop, BoardWidth, BoardHeight, *PracObr,
                                      picture, host_.PuzzlePieceStyle(), Columns, Rows);
    Board->OnStop = [this](TPuzzle& b) { OnStop(b); };
    Board->OnStart = [this](TPuzzle& b) { OnStart(b); };
}

void TFormPuzzle::OnCreate() {
    if (Board) Board->Redraw();
}

void TFormPuzzle::PuzzOnClose() {
    Timer1->Stop();
    Timer2->Stop();
    Board.reset();
}

void TFormPuzzle::closeEvent(QCloseEvent* e) {
    PuzzOnClose();
    QDialog::closeEvent(e);
}

// The game ends only by its own command (or the window manager's close); Escape, which would
// end a dialog, does nothing here.
void TFormPuzzle::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(e);
}

QPoint TFormPuzzle::Confined(int x, int y) const {
    const plat::Point origin = PracObr->ScreenOrigin();
    const plat::Point p = plat::PointerConfinement::Get().Confine({origin.x + x, origin.y + y});
    return {p.x - origin.x, p.y - origin.y};
}

void TFormPuzzle::PracObrOnMouseDown(Qt::MouseButton, int x, int y) {
    if (!Board) return;
    if (PreviewRuns()) {
        EndPreview();
        return;
    }
    const QPoint p = Confined(x, y);
    Board->MouseDown(p.x(), p.y());
}

void TFormPuzzle::PracObrOnMouseUp(Qt::MouseButton, int x, int y) {
    if (!Board || PreviewRuns()) return;
    const QPoint p = Confined(x, y);
    Board->MouseUp(p.x(), p.y());
    ReportLoose();
}

void TFormPuzzle::PracObrOnMove(int x, int y) {
    if (PreviewRuns()) return;
    const QPoint p = Confined(x, y);
    if (Board) Board->MouseMove(p.x(), p.y());  // without a board the menu still lights
    bool hit = HoverMenuImage(novy, p.x(), p.y());
    hit |= HoverMenuImage(zamichej, p.x(), p.y());
    if (!Timing.PreviewDisabled) hit |= HoverMenuImage(ukaz, p.x(), p.y());
    hit |= HoverMenuImage(konec, p.x(), p.y());
    hit |= HoverMenuImage(volby, p.x(), p.y());
    if (!hit && p.x() < BoardLeft) plat::CursorService::Get().SetCursor(plat::crDefault);
}

bool TFormPuzzle::HoverMenuImage(TMenuImage* image, int x, int y) {
    const int left = image->x() - OffsetX;
    const int top = image->y() - OffsetY;
    if (!HoverHit(left, top, image->width(), image->height(), x, y)) {
        image->hide();
        return false;
    }
    plat::SoundService::Get().Play("OVER");
    for (TMenuImage* m : {novy, zamichej, ukaz, konec, volby}) m->hide();
    image->show();
    plat::CursorService::Get().SetCursor(plat::crHandPoint);
    return true;
}

void TFormPuzzle::ButOnClick(TMenuImage* sender) {
    PracObr->PressedLast = false;
    plat::SoundService::Get().Play("CLICK");
    auto& cursors = plat::CursorService::Get();
    if (sender == volby) {
        host_.ShowPromotionalScreen();
    } else if (sender == konec) {
        close();
    } else if (sender == novy) {
        cursors.SetCursor(plat::crHourGlass);
        try {
            NewGame();
        } catch (...) {
            cursors.SetCursor(plat::crHandPoint);  // the pointer rests on the lit image
            throw;
        }
        Board->ShowSolution();
        Timing.ShowNewGame();
        cursors.SetCursor(plat::crHandPoint);
    } else if (!Board) {
        // The last new game could not build its board: only another new game or the end
        // can follow.
    } else if (sender == zamichej) {
        cursors.SetCursor(plat::crHourGlass);
        Board->Deal();
        ReportPieces();
        cursors.SetCursor(plat::crHandPoint);
        Timing.Dealt();
    } else if (sender == ukaz) {
        cursors.SetCursor(plat::crHourGlass);
        Board->ShowSolution();
        Timing.BeginPreview();
        ukaz->hide();
        ApplyTiming();
        cursors.SetCursor(plat::crNo);
    }
}

void TFormPuzzle::NewGame() {
    const PuzzleHost::Choice played = host_.CurrentChoice();
    host_.PickRandomPicture();
    // Decoded before anything changes, so a file that fails leaves the current game as it is,
    // and the browser goes back to the picture being played.
    plat::Bitmap picture;
    try {
        picture = plat::LoadPictureFile(PicturePath("data/Kav4STARTUP.jpm"));
    } catch (...) {
        host_.RestoreChoice(played);
        throw;
    }
    JPG = std::move(picture);
    if (Board) Board->ShowEmpty();
    Timing.ResetForNewGame();
    ApplyTiming();
    // The pieces are class-wide: the old board goes before the new one is built. Should the
    // build run out of memory, the bare board stays until another new game succeeds.
    Board.reset();
    CreateBoard(JPG);
}

void TFormPuzzle::OnStart(TPuzzle&) {
    Timing.Start();
    ApplyTiming();
}

void TFormPuzzle::OnStop(TPuzzle&) {
    Timing.Stop();
    ApplyTiming();
    // The drop sound of the last piece has this long before the applause replaces it; the
    // window deliberately handles nothing meanwhile.
    host_.Time().Pause(kStopPauseMs);
    plat::SoundService::Get().Play("APLAUS");
}

void TFormPuzzle::OnTimer() {
    Timing.Tick();
    ApplyTiming();
}

void TFormPuzzle::OnTim2() {
    EndPreview();
}

void TFormPuzzle::EndPreview() {
    auto& cursors = plat::CursorService::Get();
    cursors.SetCursor(plat::crHourGlass);
    Timing.EndPreview();
    if (Board) Board->Redraw();
    ApplyTiming();
    cursors.SetCursor(plat::crDefault);
}

// Brings the real timers and the label in line with the timing state. A timer already
// running is left alone, so a deal while the clock runs does not shift its ticks.
void TFormPuzzle::ApplyTiming() {
    if (Timer1->Interval() != Timing.ClockInterval) Timer1->SetInterval(Timing.ClockInterval);
    if (Timing.ClockEnabled != Timer1->IsActive()) Timing.ClockEnabled ? Timer1->Start() : Timer1->Stop();
    if (Timing.PreviewRunning != Timer2->IsActive()) Timing.PreviewRunning ? Timer2->Start() : Timer2->Stop();
    const QString label = QString::fromStdString(Timing.Label);
    if (cas->text() != label) cas->setText(label);
}

// For the end-to-end test (PROHLIZEC_E2E=1): after each deal, one line per piece in drawing
// order with its home and its place, both top-left corners in screen coordinates, its size,
// and a grip offset from that corner that lies inside the outline: the cell's centre (point 0).
// The centre of the bounding box need not lie on the piece.
void TFormPuzzle::ReportPieces() const {
    if (qgetenv("PROHLIZEC_E2E") != "1") return;
    const plat::Point origin = PracObr->ScreenOrigin();
    const int left = origin.x + BoardLeft;
    const int top = origin.y + BoardTop;
    int i = 0;
    for (const TPiece* p = TPiece::First(); p; p = p->Next(), ++i) {
        int minX = p->Points()[0].x, minY = p->Points()[0].y;
        for (int k = 1; k < p->PointCount(); ++k) {
            minX = std::min(minX, p->Points()[k].x);
            minY = std::min(minY, p->Points()[k].y);
        }
        std::printf("piece %d home %d %d at %d %d size %d %d grip %d %d\n", i, left + p->HomeX(),
                    top + p->HomeY(), left + p->X(), top + p->Y(), p->Width(), p->Height(),
                    p->Points()[0].x - minX, p->Points()[0].y - minY);
    }
    std::fflush(stdout);
}
