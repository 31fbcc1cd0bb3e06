#include "Puzzle.h"

#include <QImage>
#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>
#include <vector>

#include "Outlines.h"
#include "PixelArena.h"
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

OutlineBuffer AllocateOutlineBuffer() {
    CheckAllocation();
    auto* p = static_cast<Point*>(std::malloc(sizeof(Point) * kOutlineBufferPoints));
    if (!p) throw std::bad_alloc();
    return OutlineBuffer(p);
}

// The two board bitmaps of the previous board, kept for the next one of the same size:
// touching 2.7 MB of fresh pages would cost more than building the whole board.
std::vector<Bitmap>& SpareBoards() {
    static std::vector<Bitmap> spares;
    return spares;
}

// A black w x h bitmap, recycled when possible.
Bitmap BoardBitmap(int w, int h) {
    CheckAllocation();
    std::vector<Bitmap>& spares = SpareBoards();
    for (auto it = spares.begin(); it != spares.end(); ++it) {
        if (it->Width() == w && it->Height() == h) {
            Bitmap b = std::move(*it);
            spares.erase(it);
            b.Fill(plat::kBlack);
            return b;
        }
    }
    return FreshBitmap(w, h);
}

void RecycleBoardBitmap(Bitmap&& b) {
    std::vector<Bitmap>& spares = SpareBoards();
    if (b.IsEmpty() || b.Image().isDetached() == false) return;  // shared: someone still holds it
    if (spares.size() >= 2) spares.erase(spares.begin());
    spares.push_back(std::move(b));
}

// Makes `count` board bitmaps of w x h wait among the spares; spares of another size go.
void PrepareSpareBoards(int w, int h, size_t count) {
    std::vector<Bitmap>& spares = SpareBoards();
    std::erase_if(spares, [&](const Bitmap& b) { return b.Width() != w || b.Height() != h; });
    while (spares.size() < count) spares.push_back(FreshBitmap(w, h));
}

// The picture at its size on the board; a size with a zero side has no pixels to hold.
Bitmap ScalePicture(const Bitmap& source, ScaledSize size) {
    if (size.width == source.Width() && size.height == source.Height()) return source;
    if (size.width <= 0 || size.height <= 0) return Bitmap();
    CheckAllocation();
    QImage scaled = source.Image().scaled(size.width, size.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) throw std::bad_alloc();  // how Qt reports a failed allocation
    return Bitmap(std::move(scaled));
}

// The picture PreparePicture scaled for the next build, and what it was made from.
struct PreparedPicture {
    qint64 sourceKey = 0;
    ScaledSize size;
    Bitmap scaled;
};
PreparedPicture& Prepared() {
    static PreparedPicture prepared;
    return prepared;
}

}  // namespace

ScaledSize ScalePictureToBoard(int pictureWidth, int pictureHeight, int boardWidth, int boardHeight) {
    if (pictureHeight <= boardHeight && pictureWidth <= boardWidth) return {pictureWidth, pictureHeight};
    const float rH = float(boardHeight) / float(pictureHeight);
    const float rW = float(boardWidth) / float(pictureWidth);
    // The product of a float and an int is exact in double, so the truncation sees the
    // single-precision ratio's own error (1200 x 1200 gives 576, not 577).
    if (rH < rW) return {int(double(pictureWidth) * rH), boardHeight};
    return {boardWidth, int(double(pictureHeight) * rW)};
}

size_t PiecePixelsBound(ScaledSize picture, int columns, int rows) {
    if (columns < 1 || rows < 1) return 0;
    // A knob reaches about a third of the cell beyond it; each bitmap is rounded to 4 pixels.
    const auto span = [](int side, int cells) { return size_t(std::max(side, 0) / cells) * 5 / 3 + 3; };
    const size_t piece = (span(picture.width, columns) * span(picture.height, rows) + 3) / 4 * 4;
    return 3 * piece * size_t(columns) * size_t(rows);
}

void TPuzzle::PrepareStorage(int boardWidth, int boardHeight, int pictureWidth, int pictureHeight, int columns,
                             int rows) {
    if (boardWidth <= 0 || boardHeight <= 0 || columns < 1 || columns > kMaxGrid || rows < 1 || rows > kMaxGrid) return;
    PrepareSpareBoards(boardWidth, boardHeight, 2);
    const ScaledSize scaled = ScalePictureToBoard(pictureWidth, pictureHeight, boardWidth, boardHeight);
    TPiece::Reserve(columns * rows, kSlotPoints, PiecePixelsBound(scaled, columns, rows));
}

void TPuzzle::PreparePicture(const Bitmap& picture, int boardWidth, int boardHeight) {
    PreparedPicture& prepared = Prepared();
    const ScaledSize size = ScalePictureToBoard(picture.Width(), picture.Height(), boardWidth, boardHeight);
    if (!picture.IsEmpty() && !prepared.scaled.IsEmpty() && prepared.sourceKey == picture.Image().cacheKey() &&
        prepared.size == size)
        return;  // made ready already
    prepared = {};
    if (picture.IsEmpty() || boardWidth <= 0 || boardHeight <= 0) return;
    prepared.scaled = ScalePicture(picture, size);
    prepared.size = size;
    prepared.sourceKey = picture.Image().cacheKey();
}

TPuzzle::TPuzzle(int boardLeft, int boardTop, int boardWidth, int boardHeight, BoardImage& boardImage,
                 const Bitmap& picture, int style, int columns, int rows)
    : boardImage_(boardImage),
      boardLeft_(boardLeft),
      boardTop_(boardTop),
      boardWidth_(boardWidth),
      boardHeight_(boardHeight),
      columns_(columns),
      rows_(rows) {
    assert(columns >= 1 && columns <= kMaxGrid && rows >= 1 && rows <= kMaxGrid);
    assert(TPiece::First() == nullptr && "one board at a time");
    if (picture.IsEmpty()) throw plat::ImageError("Obrázek je prázdný.");

    OutlineBuffer outlines = AllocateOutlineBuffer();
    plat::PointerConfinement::Get().Release();  // a clip left by an earlier drag
    OnStop = [](TPuzzle&) {};
    OnStart = [](TPuzzle&) {};

    cleanBoard_ = BoardBitmap(boardWidth_, boardHeight_);
    workBoard_ = BoardBitmap(boardWidth_, boardHeight_);
    cleanBoard_.Copy(Rect{0, 0, boardWidth_, boardHeight_}, boardImage_.Picture(), boardLeft_, boardTop_,
                     plat::RasterOp::SrcCopy);

    // A very long picture can scale to a zero side (3000 x 2 becomes 590 x 0): its pieces are
    // then the generators' zero-area outlines, cut from a picture without pixels.
    pictureSize_ = ScalePictureToBoard(picture.Width(), picture.Height(), boardWidth_, boardHeight_);
    PreparedPicture& prepared = Prepared();
    if (!prepared.scaled.IsEmpty() && prepared.sourceKey == picture.Image().cacheKey() &&
        prepared.size == pictureSize_) {
        picture_ = std::move(prepared.scaled);
    } else {
        picture_ = ScalePicture(picture, pictureSize_);
    }
    prepared = {};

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
        for (int c = 0; c < columns_; ++c)
            for (int r = 0; r < rows_; ++r) new TPiece(OutlineSlot(outlines.get(), c, r), n, picture_);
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
    RecycleBoardBitmap(std::move(cleanBoard_));
    RecycleBoardBitmap(std::move(workBoard_));
}

void TPuzzle::ShowArea(const Rect& r) {
    const Rect onImage = r.Offset(boardLeft_, boardTop_);
    boardImage_.Picture().Copy(onImage, workBoard_, r.left, r.top, plat::RasterOp::SrcCopy);
    boardImage_.RepaintNow(onImage);
}

void TPuzzle::MouseDown(int x, int y) {
    lastX_ = x;
    lastY_ = y;
    const int bx = x - boardLeft_, by = y - boardTop_;
    if (bx < 0 || bx > boardWidth_ - 1 || by < 0 || by > boardHeight_ - 1) return;
    dragged_ = TPiece::PieceAt(bx, by);
    if (!dragged_) return;
    plat::SoundService::Get().Play("PICK");
    const Rect r = dragged_->BringToFront();
    // Keeps the grip point under the pointer while the piece's left edge stays within
    // 0 .. BoardWidth - width - 1 (and likewise vertically); right/bottom are exclusive.
    const Point origin = boardImage_.ScreenOrigin();
    Rect clip;
    clip.left = origin.x + boardLeft_ + bx - r.left;
    clip.top = origin.y + boardTop_ + by - r.top;
    clip.right = clip.left + boardWidth_ - r.Width();
    clip.bottom = clip.top + boardHeight_ - r.Height();
    ShowArea(r);
    plat::PointerConfinement::Get().Clip(clip);
    plat::CursorService::Get().SetCursor(plat::crGrabHand);
}

void TPuzzle::MouseMove(int x, int y) {
    if (dragged_) {
        ShowArea(dragged_->MoveBy(x - lastX_, y - lastY_));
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
    ShowArea(dragged_->Drop());
    plat::CursorService::Get().SetCursor(plat::crDefault);
    plat::PointerConfinement::Get().Release();
    dragged_ = nullptr;
    if (TPiece::AllFixed()) OnStop(*this);
}

void TPuzzle::Deal() {
    plat::SoundService& sounds = plat::SoundService::Get();
    sounds.PlayLooped("DEAL");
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
