#include "game/Okno4.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <future>
#include <memory>
#include <new>
#include <optional>

#include "game/BoardSurface.h"
#include "game/ChoicePopup.h"
#include "game/PuzzleHost.h"
#include "platform_core/Deadline.h"
#include "platform_core/E2eReport.h"
#include "platform_core/Geometry.h"
#include "platform_core/Services.h"
#include "platform_desktop/EarlyShow.h"
#include "platform_desktop/FixedPalette.h"
#include "puzzle/Puzzle.h"
#include "shared/PromoLinks.h"

TFormPuzzle* FormPuzzle = nullptr;

namespace {

constexpr int kStopPauseMs = 500;

// For the end-to-end test: after each release on the board, how many pieces are still loose.
void ReportLoose() {
    if (!plat::E2eReporting()) return;
    int loose = 0;
    for (const TPiece* p = TPiece::First(); p; p = p->Next()) loose += p->Loose() ? 1 : 0;
    plat::E2eReport("loose %d", loose);
}

}  // namespace

QRect game::GameScreen(QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

TFormPuzzle::TFormPuzzle(game::PuzzleHost& host, QWidget* owner, bool showWhileBuilding, game::GameReady ready)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint), host_(host) {
    // Timing starts as the opening state: clock at zero and stopped, no preview offered.
    auto& cursors = plat::CursorService::Get();
    cursors.RegisterCursor(plat::crHand, "HAND");
    cursors.RegisterCursor(plat::crGrabHand, "GRABHAND");

    // Everything that can fail is decoded before the window shows and the board exists, each
    // file on another thread that is given up at the deadline.
    JPG = PictureToPlay(shared::kPromoFile);
    std::optional<game::GameSkins>& skins = ready.skins;
    if (!skins) skins = game::GameSkins::LoadInTime(host_.ProgramFolder(), host_.DecodeDeadline());
    // The board's storage and the picture at its size on the board are made ready on another
    // core while the window is put together, so that the build below touches no fresh memory
    // and scales nothing (waited for on a throw too).
    TakeGrid(JPG);
    std::future<std::unique_ptr<puzzle::BoardStorage>> storageReady =
        game::PrepareStorage(std::move(ready.storage), JPG, columns_, rows_);

    const QRect screen = game::GameScreen(owner);
    const game::LayoutOffset offset = game::CentreLayout(screen.width(), screen.height());
    offsetX_ = offset.x;
    offsetY_ = offset.y;
    setGeometry(screen);
    if (showWhileBuilding) {
        setWindowModality(Qt::ApplicationModal);  // before it shows: modal as exec() makes it
        setWindowState(Qt::WindowFullScreen);
        show();
    }
    // Fixed colours, whatever the desktop's scheme, around the black of the screen.
    QPalette pal = plat::FixedPalette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);

    PracObr = new TPracObr(this);
    PracObr->setObjectName(QStringLiteral("PracObr"));
    PracObr->resize(game::kLayoutWidth, game::kLayoutHeight);
    {
        // The board draws into an 800x600 surface whatever size the backdrop file has; a
        // backdrop of that size becomes the surface itself rather than being copied into one.
        plat::Bitmap& backdrop = skins->backdrop;
        if (backdrop.Width() == game::kLayoutWidth && backdrop.Height() == game::kLayoutHeight) {
            PracObr->Picture() = std::move(backdrop);
        } else {
            PracObr->Picture().SetSize(game::kLayoutWidth, game::kLayoutHeight);
            PracObr->Picture().Copy(plat::Rect{0, 0, game::kLayoutWidth, game::kLayoutHeight}, backdrop, 0, 0,
                                    plat::RasterOp::SrcCopy);
        }
    }
    BuildMenu(*skins);
    BuildClock();
    // Components, bottom to top: the options image lies above the clock.
    volby->raise();

    Timer1 = host_.Time().MakeTimer("Timer1");
    Timer1->SetInterval(game::kTickInterval);
    Timer1->OnTimeout = [this] { OnTimer(); };
    Timer2 = host_.Time().MakeTimer("Timer2");
    Timer2->SetInterval(game::kPreviewLength);
    Timer2->OnTimeout = [this] { OnTim2(); };

    PracObr->move(offsetX_, offsetY_);
    PracObr->OnMouseDown = [this](Qt::MouseButton b, int x, int y) { PracObrOnMouseDown(b, x, y); };
    PracObr->OnMouseMove = [this](int x, int y) { PracObrOnMove(x, y); };
    PracObr->OnMouseUp = [this](Qt::MouseButton b, int x, int y) { PracObrOnMouseUp(b, x, y); };
    AskChoice = [this](QPoint at) {
        return game::AskPuzzleChoice(this, host_.ChosenPuzzle(), JPG.Width(), JPG.Height(), at,
                                     [this](const game::PuzzleChoice& c) { PrepareFor(c); });
    };
    setMouseTracking(true);

    storage_ = storageReady.get();
    if (!storage_) throw std::bad_alloc();
    CreateBoard(JPG);
    OnCreate();
    // The menu's lit images, hidden on purpose, stay hidden until the pointer comes.
    if (showWhileBuilding) plat::ShowControlsMadeSinceShown(*this);
}

TFormPuzzle::~TFormPuzzle() {
    if (FormPuzzle == this) FormPuzzle = nullptr;
}

void TFormPuzzle::BuildMenu(const game::GameSkins& skins) {
    for (size_t i = 0; i < menu_.size(); ++i) {
        const shared::MenuItem& item = shared::kMenuItems[i];
        auto* image = new TMenuImage(this, QPixmap::fromImage(skins.menu[i].Image()), offsetX_ + item.box.x,
                                     offsetY_ + item.box.y);
        image->setObjectName(QLatin1String(item.control));
        image->OnClick = [this, image] { ButOnClick(image); };
        image->installEventFilter(this);  // a right-click on it opens the choice
        menu_[i] = image;
    }
    novy = MenuImage(shared::MenuCommand::NewGame);
    zamichej = MenuImage(shared::MenuCommand::Deal);
    ukaz = MenuImage(shared::MenuCommand::Preview);
    konec = MenuImage(shared::MenuCommand::End);
    volby = MenuImage(shared::MenuCommand::Options);
}

TMenuImage* TFormPuzzle::MenuImage(shared::MenuCommand command) const {
    for (size_t i = 0; i < menu_.size(); ++i)
        if (shared::kMenuItems[i].command == command) return menu_[i];
    return nullptr;
}

void TFormPuzzle::BuildClock() {
    cas = new QLabel(QString::fromLatin1(game::kClockReset), this);
    cas->setObjectName(QStringLiteral("cas"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(23);
    font.setItalic(true);
    cas->setFont(font);
    QPalette labelPal = cas->palette();
    labelPal.setColor(QPalette::WindowText, QColor(192, 192, 192));
    cas->setPalette(labelPal);
    cas->setAutoFillBackground(false);
    cas->setGeometry(offsetX_ + shared::kClock.x, offsetY_ + shared::kClock.y, shared::kClock.width,
                     shared::kClock.height);
}

QString TFormPuzzle::PicturePath(const char* whenListEmpty) const {
    const int count = host_.PictureCount();
    if (count == 0) return game::InFolder(host_.ProgramFolder(), QString::fromLatin1(whenListEmpty));
    int selected = host_.SelectedPicture();
    if (selected < 0 || selected >= count) selected = 0;
    return game::InFolder(host_.AlbumFolder(), host_.PictureText(selected));
}

plat::Bitmap TFormPuzzle::PictureToPlay(const char* whenListEmpty) const {
    const QString path = PicturePath(whenListEmpty);
    game::PictureSource source = host_.PictureAt(path);
    if (!source.held.IsEmpty()) return source.held;
    return plat::DecodeInTime(std::move(source.decode), path, host_.DecodeDeadline());
}

void TFormPuzzle::TakeGrid(const plat::Bitmap& picture) {
    const game::Grid grid = game::ChosenGrid(host_.ChosenPuzzle(), picture.Width(), picture.Height());
    columns_ = grid.columns;
    rows_ = grid.rows;
}

void TFormPuzzle::CreateBoard(const plat::Bitmap& picture) {
    const game::PuzzleChoice chosen = host_.ChosenPuzzle();
    board_ = std::make_unique<TPuzzle>(*storage_, BoardLeft, BoardTop, BoardWidth, BoardHeight, *PracObr, picture,
                                       chosen.style, columns_, rows_);
    board_->JoinPieces(chosen.joinPieces);
    board_->OnStop = [this](TPuzzle& b) { OnStop(b); };
    board_->OnStart = [this](TPuzzle& b) { OnStart(b); };
    ReportBoard();
}

void TFormPuzzle::OnCreate() {
    if (board_) board_->Redraw();
}

void TFormPuzzle::PuzzOnClose() {
    Timer1->Stop();
    Timer2->Stop();
    board_.reset();
}

void TFormPuzzle::closeEvent(QCloseEvent* e) {
    PuzzOnClose();
    QDialog::closeEvent(e);
}

QPoint TFormPuzzle::Confined(int x, int y) const {
    const plat::Point origin = PracObr->ScreenOrigin();
    const plat::Point p = plat::PointerConfinement::Get().Confine({origin.x + x, origin.y + y});
    return {p.x - origin.x, p.y - origin.y};
}

void TFormPuzzle::PracObrOnMouseDown(Qt::MouseButton, int x, int y) {
    if (!board_) return;
    pressEndedPreview_ = PreviewRuns();
    if (PreviewRuns()) {
        EndPreview();
        return;
    }
    const QPoint p = Confined(x, y);
    board_->MouseDown(p.x(), p.y());
}

void TFormPuzzle::PracObrOnMouseUp(Qt::MouseButton, int x, int y) {
    pressEndedPreview_ = false;
    if (!board_ || PreviewRuns()) return;
    const QPoint p = Confined(x, y);
    const TPiece* dropped = board_->Dragged();
    board_->MouseUp(p.x(), p.y());
    ReportGroup(dropped);
    ReportLoose();
}

void TFormPuzzle::PracObrOnMove(int x, int y) {
    if (PreviewRuns()) return;
    const QPoint p = Confined(x, y);
    if (board_) board_->MouseMove(p.x(), p.y());  // without a board the menu still lights
    bool hit = false;
    for (TMenuImage* image : menu_) {
        if (image == ukaz && timing_.PreviewDisabled) continue;
        hit |= HoverMenuImage(image, p.x(), p.y());
    }
    if (!hit && p.x() < BoardLeft) plat::CursorService::Get().SetCursor(plat::crDefault);
}

bool TFormPuzzle::HoverMenuImage(TMenuImage* image, int x, int y) {
    const int left = image->x() - offsetX_;
    const int top = image->y() - offsetY_;
    if (!plat::HoverHit(left, top, image->width(), image->height(), x, y)) {
        image->hide();
        return false;
    }
    plat::SoundService::Get().Play("OVER");
    for (TMenuImage* m : menu_) m->hide();
    image->show();
    plat::CursorService::Get().SetCursor(plat::crHandPoint);
    return true;
}

void TFormPuzzle::ButOnClick(TMenuImage* sender) {
    PracObr->ForgetPress();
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
        board_->ShowSolution();
        timing_.ShowNewGame();
        cursors.SetCursor(plat::crHandPoint);
    } else if (!board_) {
        // The last new game could not build its board: only another new game or the end
        // can follow.
    } else if (sender == zamichej) {
        cursors.SetCursor(plat::crHourGlass);
        board_->Deal();
        ReportPieces();
        cursors.SetCursor(plat::crHandPoint);
        timing_.Dealt();
    } else if (sender == ukaz) {
        cursors.SetCursor(plat::crHourGlass);
        board_->ShowSolution();
        timing_.BeginPreview();
        ukaz->hide();
        ApplyTiming();
        cursors.SetCursor(plat::crNo);
    }
}

void TFormPuzzle::NewGame() {
    const game::PuzzleHost::Choice played = host_.CurrentChoice();
    host_.PickRandomPicture();
    // Decoded before anything changes, so a file that fails (or is not decoded in time) leaves
    // the current game as it is, and the browser goes back to the picture being played.
    plat::Bitmap picture;
    try {
        picture = PictureToPlay(shared::kNewGameFallbackFile);
    } catch (...) {
        host_.RestoreChoice(played);
        throw;
    }
    JPG = std::move(picture);
    ReplaceBoard(JPG);
}

void TFormPuzzle::ReplaceBoard(const plat::Bitmap& picture) {
    TakeGrid(picture);
    if (board_) board_->ShowEmpty();
    timing_.ResetForNewGame();
    ApplyTiming();
    // The pieces are class-wide: the old board goes before the new one is built. Should the
    // build run out of memory, the bare board stays until another new game succeeds.
    board_.reset();
    CreateBoard(picture);
}

void TFormPuzzle::OnStart(TPuzzle&) {
    timing_.Start();
    ApplyTiming();
}

void TFormPuzzle::OnStop(TPuzzle&) {
    timing_.Stop();
    ApplyTiming();
    // The drop sound of the last piece has this long before the applause replaces it; the
    // window deliberately handles nothing meanwhile.
    host_.Time().Pause(kStopPauseMs);
    plat::SoundService::Get().Play("APLAUS");
}

void TFormPuzzle::OnTimer() {
    timing_.Tick();
    ApplyTiming();
}

void TFormPuzzle::OnTim2() {
    EndPreview();
}

void TFormPuzzle::EndPreview() {
    auto& cursors = plat::CursorService::Get();
    cursors.SetCursor(plat::crHourGlass);
    timing_.EndPreview();
    if (board_) board_->Redraw();
    ApplyTiming();
    cursors.SetCursor(plat::crDefault);
}

// Brings the real timers and the label in line with the timing state. A timer already
// running is left alone, so a deal while the clock runs does not shift its ticks.
void TFormPuzzle::ApplyTiming() {
    if (Timer1->Interval() != timing_.ClockInterval) Timer1->SetInterval(timing_.ClockInterval);
    if (timing_.ClockEnabled != Timer1->IsActive()) timing_.ClockEnabled ? Timer1->Start() : Timer1->Stop();
    if (timing_.PreviewRunning != Timer2->IsActive()) timing_.PreviewRunning ? Timer2->Start() : Timer2->Stop();
    const QString label = QString::fromStdString(timing_.Label);
    if (cas->text() != label) cas->setText(label);
}
