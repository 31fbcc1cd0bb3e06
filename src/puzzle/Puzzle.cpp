#include "Puzzle.h"

#include <cassert>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

#include "Outlines.h"
#include "platform_core/Errors.h"
#include "platform_core/Services.h"

using plat::Bitmap;
using plat::Point;
using plat::Rect;
using namespace puzzle;

namespace {

// The outline buffer is large (936,000 bytes) and lives only while a board is built. It is
// left uninitialised: the generators write every point the board reads, and untouched
// pages of the allocation then cost nothing.
struct FreeDeleter {
    void operator()(Point* p) const { std::free(p); }
};
using OutlineBuffer = std::unique_ptr<Point[], FreeDeleter>;

OutlineBuffer AllocateOutlineBuffer(const BoardStorage& storage) {
    storage.CheckAllocation();
    auto* p = static_cast<Point*>(std::malloc(sizeof(Point) * kOutlineBufferPoints));
    if (!p) throw std::bad_alloc();
    return OutlineBuffer(p);
}

}  // namespace

TPuzzle::TPuzzle(BoardStorage& storage, int boardLeft, int boardTop, int boardWidth, int boardHeight,
                 BoardImage& boardImage, const Bitmap& picture, int style, int columns, int rows)
    : storage_(storage),
      boardImage_(boardImage),
      boardLeft_(boardLeft),
      boardTop_(boardTop),
      boardWidth_(boardWidth),
      boardHeight_(boardHeight),
      columns_(columns),
      rows_(rows),
      groups_(PieceGrid{columns, rows}) {
    assert(columns >= 1 && columns <= kMaxGrid && rows >= 1 && rows <= kMaxGrid);
    // The pieces' list is class-wide: a board of another storage may not be alive either.
    if (TPiece::First()) throw std::logic_error("one board at a time");
    if (picture.IsEmpty()) throw plat::ImageError("Obrázek je prázdný.");

    OutlineBuffer outlines = AllocateOutlineBuffer(storage);
    plat::PointerConfinement::Get().Release();  // a clip left by an earlier drag
    OnStop = [](TPuzzle&) {};
    OnStart = [](TPuzzle&) {};

    cleanBoard_ = storage.BoardBitmap(boardWidth_, boardHeight_);
    workBoard_ = storage.BoardBitmap(boardWidth_, boardHeight_);
    cleanBoard_.Copy(Rect{0, 0, boardWidth_, boardHeight_}, boardImage_.Picture(), boardLeft_, boardTop_,
                     plat::RasterOp::SrcCopy);

    // A very long picture can scale to a zero side (3000 x 2 becomes 590 x 0): its pieces are
    // then the generators' zero-area outlines, cut from a picture without pixels.
    pictureSize_ = ScalePictureToBoard(picture.Width(), picture.Height(), boardWidth_, boardHeight_);
    picture_ = storage.ScaledPicture(picture, pictureSize_);

    const int n = GenerateOutlines(style, outlines.get(), pictureSize_.width, pictureSize_.height, columns_, rows_);
    if (n == 0) return;  // unknown style: a board without pieces

    const Point tl = OutlineSlot(outlines.get(), 0, 0)[1];
    const Point br = OutlineSlot(outlines.get(), columns_ - 1, rows_ - 1)[n / 2];
    const int pictureLeft = (boardWidth_ - br.x - tl.x + 1) / 2;
    const int pictureTop = (boardHeight_ - br.y - tl.y + 1) / 2;
    pictureFrame_ = Rect{pictureLeft, pictureTop, pictureLeft + br.x, pictureTop + br.y};
    TPiece::SetBoard(&workBoard_, boardWidth_, boardHeight_, pictureLeft, pictureTop);

    // Column-major, so the drawing list starts in that order. Should an allocation fail
    // half-way, no piece may stay in the class-wide list pointing at this dying board.
    try {
        pieces_.reserve(size_t(columns_ * rows_));
        numbers_.reserve(size_t(columns_ * rows_));
        for (int c = 0; c < columns_; ++c)
            for (int r = 0; r < rows_; ++r) {
                storage.CheckAllocation();
                pieces_.push_back(new TPiece(OutlineSlot(outlines.get(), c, r), n, picture_, storage.Arena()));
                numbers_.emplace(pieces_.back(), int(pieces_.size()) - 1);
            }
    } catch (...) {
        DeletePieces();
        throw;
    }
}

void TPuzzle::DeletePieces() {
    while (TPiece* p = TPiece::First()) delete p;  // each unlinks itself, bottom up
}

TPuzzle::~TPuzzle() {
    DeletePieces();
    storage_.storage.Recycle(std::move(cleanBoard_));
    storage_.storage.Recycle(std::move(workBoard_));
}

void TPuzzle::ShowArea(const Rect& r) {
    const Rect onImage = r.Offset(boardLeft_, boardTop_);
    boardImage_.Picture().Copy(onImage, workBoard_, r.left, r.top, plat::RasterOp::SrcCopy);
    boardImage_.RepaintNow(onImage);
}

void TPuzzle::MouseDown(int x, int y) {
    lastX_ = x;
    lastY_ = y;
    if (sprite_.Lifted()) {
        // Another button pressed while a group is held. A held piece would be picked again,
        // which changes nothing but the sound; the group's pieces lie in the sprite, not where
        // their places say, so it is only the sound for them.
        plat::SoundService::Get().Play("PICK");
        return;
    }
    const int bx = x - boardLeft_, by = y - boardTop_;
    if (bx < 0 || bx > boardWidth_ - 1 || by < 0 || by > boardHeight_ - 1) return;
    dragged_ = TPiece::PieceAt(bx, by);
    if (!dragged_) return;
    plat::SoundService::Get().Play("PICK");
    Rect r;
    const int number = NumberOf(dragged_);
    if (joining_ && groups_.Members(number).size() > 1) {
        const std::vector<TPiece*> members = GroupInOrder(number);
        r = RaiseGroup(members);
        sprite_.Lift(workBoard_, members, r);
    } else {
        r = dragged_->BringToFront();
    }
    // Keeps the grip point under the pointer while the piece's (or group's) left edge stays
    // within 0 .. BoardWidth - width - 1, and likewise vertically.
    const Point origin = boardImage_.ScreenOrigin();
    const Rect clip = DragConfinement({origin.x + boardLeft_, origin.y + boardTop_}, {bx, by}, r, boardWidth_,
                                      boardHeight_);
    ShowArea(r);
    plat::PointerConfinement::Get().Clip(clip);
    plat::CursorService::Get().SetCursor(plat::crGrabHand);
}

void TPuzzle::MouseMove(int x, int y) {
    if (dragged_) {
        if (sprite_.Lifted()) {
            // The sprite composes the changed rectangle into the board image itself.
            const Rect before = sprite_.Bounds();
            const Point step = DragStep(before, x - lastX_, y - lastY_);
            const Rect changed = MoveChange(before, x - lastX_, y - lastY_);
            sprite_.MoveBy(step.x, step.y, changed, boardImage_.Picture(), {boardLeft_, boardTop_});
            boardImage_.RepaintNow(changed.Offset(boardLeft_, boardTop_));
        } else {
            ShowArea(dragged_->MoveBy(x - lastX_, y - lastY_));
        }
        lastX_ = x;
        lastY_ = y;
        return;
    }
    plat::CursorService& cursors = plat::CursorService::Get();
    const int wanted = TPiece::PieceAt(x - boardLeft_, y - boardTop_) ? plat::crHand : plat::crDefault;
    if (cursors.CurrentCursor() != wanted) cursors.SetCursor(wanted);
}

void TPuzzle::MouseUp(int, int) {
    if (!dragged_) return;
    ShowArea(joining_ ? DropJoining() : dragged_->Drop());
    plat::CursorService::Get().SetCursor(plat::crDefault);
    plat::PointerConfinement::Get().Release();
    dragged_ = nullptr;
    if (TPiece::AllFixed()) OnStop(*this);
}

void TPuzzle::Deal() {
    plat::SoundService& sounds = plat::SoundService::Get();
    sounds.PlayLooped("DEAL");
    groups_.SeparateAll();
    for (TPiece* p = TPiece::First(); p; p = p->Next()) p->Scatter();
    Redraw();
    sounds.Stop();
    OnStart(*this);
}

void TPuzzle::ComposeBare() {
    workBoard_.Copy(workBoard_.Bounds(), cleanBoard_, 0, 0, plat::RasterOp::SrcCopy);
}

void TPuzzle::ShowWholeBoard() {
    boardImage_.Picture().Copy(Rect::FromSize(boardLeft_, boardTop_, boardWidth_, boardHeight_), workBoard_, 0,
                               0, plat::RasterOp::SrcCopy);
    boardImage_.Changed();
}

void TPuzzle::Redraw() {
    ComposeBare();
    workBoard_.FrameRect(pictureFrame_, plat::kWhite);
    for (TPiece* p = TPiece::First(); p; p = p->Next()) p->Draw();
    ShowWholeBoard();
}

void TPuzzle::ShowSolution() {
    ComposeBare();
    for (TPiece* p = TPiece::First(); p; p = p->Next()) p->DrawAtHome();
    ShowWholeBoard();
}

void TPuzzle::ShowEmpty() {
    ComposeBare();
    ShowWholeBoard();
}
