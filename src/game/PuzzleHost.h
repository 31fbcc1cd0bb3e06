#pragma once
#include <QString>

#include "platform_core/Bitmap.h"
#include "platform_core/Clock.h"

class QWidget;

// What the game window reads from and asks of the browser window that starts it. The
// browser implements it; the game layer never includes a browser header.
namespace game {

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
    // The picture at `path` as the host already holds it decoded, else an empty bitmap: the
    // game then need not decode the same file a second time.
    virtual plat::Bitmap DecodedPicture(const QString& path) const {
        (void)path;
        return {};
    }
};

}  // namespace game
