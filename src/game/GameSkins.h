#pragma once
// The game window's pictures from the program folder: its 800x600 backdrop and the menu's lit
// images. Decoding them is most of the work of opening the game, so the browser has them
// decoded on another core while the pointer rests on its puzzle button (SkinsAhead); the
// click then finds them ready.
#include <QString>
#include <array>
#include <future>
#include <iterator>
#include <optional>

#include "platform_core/Bitmap.h"
#include "shared/GameLayout.h"

namespace game {

// The file `name` in `folder`, which may or may not end in '/'.
QString InFolder(const QString& folder, const QString& name);

struct GameSkins {
    plat::Bitmap backdrop;
    std::array<plat::Bitmap, std::size(shared::kMenuItems)> menu;  // in the order of kMenuItems
    // Throws the program's error for a file that cannot be decoded.
    static GameSkins Load(const QString& programFolder);
};

class SkinsAhead {
public:
    SkinsAhead() = default;
    SkinsAhead(const SkinsAhead&) = delete;
    SkinsAhead& operator=(const SkinsAhead&) = delete;
    ~SkinsAhead();
    // Decodes the skins of `programFolder` on another core, unless that is under way or done.
    void Start(const QString& programFolder);
    // The skins decoded ahead (waiting for a decode under way), and none kept any more. Nothing
    // when none was started or a file failed: the game then decodes them itself and says what
    // failed.
    std::optional<GameSkins> Take();
    // Lets go of skins decoded and not taken; a decode under way is left to finish.
    void Drop();

private:
    QString folder_;
    std::future<std::optional<GameSkins>> decoding_;
};

}  // namespace game
