/*
 * Draws album and picture separately; a zero count leaves the generator's sequence where it was.
 */
#include "game_core/RandomPick.h"

#include "platform_core/Random.h"
#include "shared/Albums.h"

namespace game {

int RandomAlbumNode() { return plat::Random(100) <= 50 ? shared::kFirstAlbumNode : shared::kSecondAlbumNode; }

int RandomPictureIndex(int count) { return count != 0 ? plat::Random(count) : 0; }

}  // namespace game
