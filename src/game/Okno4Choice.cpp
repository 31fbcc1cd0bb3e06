// The game window beyond its menu images: the choice of puzzle (a right-click left of the
// board, or the menu key), Escape, a held piece let go of when another window takes the
// pointer, and what the end-to-end tests read of boards, pieces and groups.
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <algorithm>
#include <new>

#include "game/BoardSurface.h"
#include "game/Okno4.h"
#include "game/PuzzleHost.h"
#include "platform_core/E2eReport.h"
#include "platform_core/Services.h"
#include "puzzle/Puzzle.h"

namespace {

// Where the menu key opens the choice: in the menu column, below "Zamíchat".
constexpr QPoint kChoiceKeySpot{24, 200};

}  // namespace

void TFormPuzzle::contextMenuEvent(QContextMenuEvent* e) {
    if (e->reason() == QContextMenuEvent::Mouse) {
        // Right of the board's left edge a right press is the board's; the press that ended a
        // preview does nothing more.
        if (e->pos().x() - offsetX_ >= BoardLeft || pressEndedPreview_) return;
        OpenChoice(e->globalPos());
        return;
    }
    OpenChoice(mapToGlobal(kChoiceKeySpot + QPoint(offsetX_, offsetY_)));
}

bool TFormPuzzle::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::ContextMenu && std::find(menu_.begin(), menu_.end(), watched) != menu_.end()) {
        OpenChoice(static_cast<QContextMenuEvent*>(e)->globalPos());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

bool TFormPuzzle::event(QEvent* e) {
    if (e->type() == QEvent::WindowBlocked && board_ && board_->Dragged())
        PracObrOnMouseUp(Qt::NoButton, board_->LastX(), board_->LastY());
    return QDialog::event(e);
}

void TFormPuzzle::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // What "Konec" does; a preview ends first, as a press on the board ends it. A piece
        // held is dropped first by its release.
        if (PreviewRuns()) {
            EndPreview();
        } else if (!board_ || !board_->Dragged()) {
            close();
        }
        return;
    }
    if (e->key() == Qt::Key_Menu || (e->key() == Qt::Key_F10 && e->modifiers() == Qt::ShiftModifier)) {
        OpenChoice(mapToGlobal(kChoiceKeySpot + QPoint(offsetX_, offsetY_)));
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFormPuzzle::OpenChoice(QPoint at) {
    if (PreviewRuns() || (board_ && board_->Dragged())) return;
    const game::PuzzleChoice current = host_.ChosenPuzzle();
    const std::optional<game::PuzzleChoice> picked = AskChoice(at);
    if (!picked || *picked == current) return;
    host_.ChoosePuzzle(*picked);
    auto& cursors = plat::CursorService::Get();
    cursors.SetCursor(plat::crHourGlass);
    try {
        ReplaceBoard(JPG);
    } catch (...) {
        cursors.SetCursor(plat::crDefault);
        throw;
    }
    board_->ShowSolution();
    timing_.ShowNewGame();
    cursors.SetCursor(plat::crDefault);
}

void TFormPuzzle::PrepareFor(const game::PuzzleChoice& choice) {
    const game::Grid grid = game::ChosenGrid(choice, JPG.Width(), JPG.Height());
    try {
        storage_->ReservePieces(BoardWidth, BoardHeight, JPG.Width(), JPG.Height(), grid.columns, grid.rows);
    } catch (const std::bad_alloc&) {
        // The build finds memory short itself and says so.
    }
}

void TFormPuzzle::ReportBoard() const {
    if (!plat::E2eReporting() || !board_) return;
    const plat::Point origin = PracObr->ScreenOrigin();
    const plat::Rect f = board_->PictureFrame().Offset(origin.x + BoardLeft, origin.y + BoardTop);
    const game::PuzzleChoice chosen = host_.ChosenPuzzle();
    plat::E2eReport("board %d %d style %d join %d frame %d %d %d %d", columns_, rows_, chosen.style,
                    chosen.joinPieces ? 1 : 0, f.left, f.top, f.right, f.bottom);
}

void TFormPuzzle::ReportGroup(const TPiece* dropped) const {
    if (!plat::E2eReporting() || !board_ || !dropped || !board_->JoiningPieces()) return;
    const plat::Point origin = PracObr->ScreenOrigin();
    const std::span<const int> members = board_->Groups().Members(board_->NumberOf(dropped));
    plat::E2eReport("group %zu", members.size());
    for (int n : members) {
        const TPiece* p = board_->Pieces()[size_t(n)];
        plat::E2eReport("member %d %d %d", n, origin.x + BoardLeft + p->X(), origin.y + BoardTop + p->Y());
    }
}

// For the end-to-end test: after each deal, one line per piece in drawing
// order with its home and its place, both top-left corners in screen coordinates, its size,
// and a grip offset from that corner that lies inside the outline: the cell's centre (point 0).
// The centre of the bounding box need not lie on the piece.
void TFormPuzzle::ReportPieces() const {
    if (!plat::E2eReporting()) return;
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
        plat::E2eReport("piece %d home %d %d at %d %d size %d %d grip %d %d", i, left + p->HomeX(),
                        top + p->HomeY(), left + p->X(), top + p->Y(), p->Width(), p->Height(),
                        p->Points()[0].x - minX, p->Points()[0].y - minY);
    }
}
