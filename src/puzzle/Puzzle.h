#pragma once
// The board of one game: the scaled picture, the bare and the work board, and (through
// TPiece's class-wide list) the pieces. It draws into a BoardImage owned by the game window
// and reports back through OnStart (a deal has finished) and OnStop (the last loose piece
// was fixed). One board at a time: destroy the old one before building the next.
#include <functional>
#include <unordered_map>
#include <vector>

#include "BoardImage.h"
#include "BoardStorage.h"
#include "GroupSprite.h"
#include "Piece.h"
#include "PieceGroups.h"
#include "platform_core/Bitmap.h"
#include "platform_core/Geometry.h"

class TPuzzle {
public:
    using Callback = std::function<void(TPuzzle&)>;

    // The board is the rectangle (boardLeft, boardTop, boardWidth x boardHeight) of the board
    // image, whose pixels there must show the bare backdrop now. The picture is scaled to fit
    // (never enlarged), cut by outline style 0, 1 or 2 (any other style gives no pieces) into
    // columns x rows pieces (each 1 to 30), centred; every piece lies fixed at home. Nothing
    // is drawn. Its memory comes from `storage`, which it holds until it is destroyed.
    // Throws plat::ImageError for an empty picture, std::bad_alloc when memory runs out, and
    // std::logic_error while another board holds the storage or has pieces; in every case no
    // piece of it is left in the list.
    TPuzzle(puzzle::BoardStorage& storage, int boardLeft, int boardTop, int boardWidth, int boardHeight,
            puzzle::BoardImage& boardImage, const plat::Bitmap& picture, int style, int columns, int rows);
    ~TPuzzle();
    TPuzzle(const TPuzzle&) = delete;
    TPuzzle& operator=(const TPuzzle&) = delete;

    // Mouse events of the board image, in board-image coordinates.
    void MouseDown(int x, int y);
    void MouseMove(int x, int y);
    void MouseUp(int x, int y);

    // Scatters every piece (sound DEAL looping meanwhile), redraws, then OnStart.
    void Deal();
    // The board with every piece where it lies, and the picture's frame.
    void Redraw();
    // Every piece at home; positions and order unchanged, so Redraw resumes the game.
    void ShowSolution();
    // The bare board.
    void ShowEmpty();
    // Puts board rectangle r on screen now.
    void ShowArea(const plat::Rect& r);

    // Called with the board; no-ops until the owner sets them.
    Callback OnStop;
    Callback OnStart;

    // When chosen (off by default), a piece dropped where it fits beside a neighbour joins it
    // (DROPFIX); a group is then picked up, dragged, held inside the board, dropped and snapped
    // home as one, and shows no edge line between its pieces. Every deal parts them again.
    void JoinPieces(bool on) { joining_ = on; }
    bool JoiningPieces() const { return joining_; }
    const puzzle::PieceGroups& Groups() const { return groups_; }
    // The pieces by number: as the board made them, column by column.
    const std::vector<TPiece*>& Pieces() const { return pieces_; }
    int NumberOf(const TPiece* piece) const { return numbers_.at(piece); }

    int Columns() const { return columns_; }
    int Rows() const { return rows_; }
    // Board rectangle of the cut picture (empty for a board without pieces).
    plat::Rect PictureFrame() const { return pictureFrame_; }
    int BoardLeft() const { return boardLeft_; }
    int BoardTop() const { return boardTop_; }
    int BoardWidth() const { return boardWidth_; }
    int BoardHeight() const { return boardHeight_; }
    TPiece* Dragged() const { return dragged_; }
    int LastX() const { return lastX_; }
    int LastY() const { return lastY_; }
    // The scaled picture; empty when its size on the board has a zero side.
    const plat::Bitmap& Picture() const { return picture_; }
    // The picture's size on the board, which the outlines are cut for.
    puzzle::ScaledSize PictureSize() const { return pictureSize_; }
    const plat::Bitmap& WorkBoard() const { return workBoard_; }
    const plat::Bitmap& CleanBoard() const { return cleanBoard_; }

private:
    // Copies the whole work board into the board image and lets it repaint as usual.
    void ShowWholeBoard();
    void ComposeBare();
    static void DeletePieces();
    // With joining chosen: the pieces of `piece`'s group in drawing order; every piece's place
    // as the joining rule sees it; the group of the dragged piece brought to the top (its
    // rectangle); the release rule.
    std::vector<TPiece*> GroupInOrder(int piece) const;
    std::vector<puzzle::PiecePlace> Places() const;
    static plat::Rect RaiseGroup(const std::vector<TPiece*>& members);
    plat::Rect DropJoining();

    puzzle::BoardStorage::Hold storage_;  // first: held from the start of the build to the very end
    plat::Bitmap cleanBoard_;
    plat::Bitmap workBoard_;
    puzzle::BoardImage& boardImage_;
    plat::Bitmap picture_;
    puzzle::ScaledSize pictureSize_;
    int boardLeft_, boardTop_;
    int boardWidth_, boardHeight_;
    int lastX_ = 0, lastY_ = 0;
    int columns_, rows_;
    TPiece* dragged_ = nullptr;
    plat::Rect pictureFrame_;
    bool joining_ = false;
    puzzle::PieceGroups groups_;
    std::vector<TPiece*> pieces_;
    std::unordered_map<const TPiece*, int> numbers_;
    puzzle::GroupSprite sprite_;  // the dragged group, when it has more than one piece
};
