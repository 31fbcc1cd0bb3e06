#pragma once
// The game window's pictures from the program folder: its 800x600 backdrop and the menu's lit
// images. Decoding them, scaling the picture to play to the board and making room for its board
// are most of the work of opening the game, so the browser has them done on another core while
// the pointer rests on its puzzle button (GameAhead); the click then finds them ready.
#include <QString>
#include <array>
#include <chrono>
#include <future>
#include <iterator>
#include <memory>
#include <optional>

#include "game_core/PuzzleChoice.h"
#include "platform_core/Bitmap.h"
#include "puzzle/BoardStorage.h"
#include "shared/GameLayout.h"

namespace game {

// The file `name` in `folder`, which may or may not end in '/'.
QString InFolder(const QString& folder, const QString& name);

struct GameSkins {
    plat::Bitmap backdrop;
    std::array<plat::Bitmap, std::size(shared::kMenuItems)> menu;  // in the order of kMenuItems
    // Throws the program's error for a file that cannot be decoded.
    static GameSkins Load(const QString& programFolder);
    // The same on another thread, given up at `deadline` (the program's error then too).
    static GameSkins LoadInTime(const QString& programFolder, std::chrono::milliseconds deadline);
};

// What opening the game takes, made ready before the click: the skins, and the board's
// storage with the picture to play scaled to the board. Either may be missing: the game then
// makes it itself (and says what failed).
struct GameReady {
    std::optional<GameSkins> skins;
    std::unique_ptr<puzzle::BoardStorage> storage;
};

// `storage` (a new one when there is none) made ready on another thread for the game's board and
// `picture` cut into columns x rows, the picture scaled to the board: it comes back through the
// future alone, so nothing builds from it before it is ready.
std::future<std::unique_ptr<puzzle::BoardStorage>> PrepareStorage(std::unique_ptr<puzzle::BoardStorage> storage,
                                                                   const plat::Bitmap& picture, int columns,
                                                                   int rows);

class GameAhead {
public:
    GameAhead() = default;
    GameAhead(const GameAhead&) = delete;
    GameAhead& operator=(const GameAhead&) = delete;
    ~GameAhead();
    // Decodes the skins of `programFolder` on another core and, when `picture` is not empty,
    // makes a storage ready for its board cut as `choice` cuts it, the picture scaled to the
    // board; unless that is under way or done.
    void Start(const QString& programFolder, const plat::Bitmap& picture = {}, const PuzzleChoice& choice = {});
    // What was made ahead (waiting for work under way), and none kept any more. Nothing when
    // none was started.
    GameReady Take();
    // Lets go of what was made and not taken; work under way is left to finish.
    void Drop();

private:
    QString folder_;
    qint64 picture_ = 0;  // cacheKey() of the picture scaled
    Grid grid_;
    std::future<GameReady> making_;
};

}  // namespace game
