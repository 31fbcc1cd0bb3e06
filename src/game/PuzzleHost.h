#pragma once
#include <QString>
#include <chrono>

#include "platform_core/Bitmap.h"
#include "platform_core/Clock.h"
#include "game_core/PuzzleChoice.h"
#include "platform_core/Deadline.h"
#include "platform_core/PictureFormats.h"

class QWidget;

// What the game window reads from and asks of the browser window that starts it. The
// browser implements it; the game layer never includes a browser header.
namespace game {

// The picture to play, as the game may take it to any thread: the bitmap the host holds
// decoded already, or else a decode that reads nothing of the host.
struct PictureSource {
    plat::Bitmap held;
    plat::PictureDecode decode;  // when nothing is held
    // The file at `path`, decoded as its extension says.
    static PictureSource File(const QString& path) {
        return {{}, [path](const std::atomic<bool>&) { return plat::LoadPictureFile(path); }};
    }
};

class PuzzleHost {
public:
    virtual ~PuzzleHost() = default;
    virtual QWidget* HostWindow() = 0;           // owner of the game window
    virtual QString ProgramFolder() const = 0;   // the executable's folder, ending in '/'
    virtual QString AlbumFolder() const = 0;     // empty when the list is empty
    virtual int PictureCount() const = 0;        // items of the picture list
    virtual int SelectedPicture() const = 0;     // selected index, -1 for none
    virtual QString PictureText(int index) const = 0;
    virtual int PuzzleGridSize() const = 0;      // pieces along the longer side (8)
    virtual int PuzzlePieceStyle() const = 0;    // outline style (1)
    // The player's choice of puzzle, held for the whole run and written nowhere: at first the
    // two settings above without joining.
    virtual PuzzleChoice ChosenPuzzle() const = 0;
    virtual void ChoosePuzzle(const PuzzleChoice& choice) = 0;
    // Selects a random demonstration album and a random picture in it.
    virtual void PickRandomPicture() = 0;
    // Where the browser stands: its tree node and the selected picture. A new game whose
    // picture cannot be read puts the browser back where it stood, so that after the game it
    // shows the picture that was played.
    struct Choice {
        int node = -1;     // catalogue index
        int picture = -1;  // list row
    };
    virtual Choice CurrentChoice() const = 0;
    virtual void RestoreChoice(const Choice& choice) = 0;
    virtual void ShowPromotionalScreen() = 0;
    // The time the game's timers and pauses run on: the browser's.
    virtual plat::Clock& Time() = 0;
    // The picture at `path` (the file the game chose from the list, or one of the program's
    // own): held when the host has it decoded already, so that the game need not decode the
    // same file a second time.
    virtual PictureSource PictureAt(const QString& path) const { return PictureSource::File(path); }
    // How long the game waits for a picture to decode before it gives up on it.
    virtual std::chrono::milliseconds DecodeDeadline() const { return plat::kPictureDeadline; }
};

}  // namespace game
