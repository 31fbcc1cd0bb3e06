#pragma once
// The random picture of a new game, drawn from the program's one generator.

namespace game {

// The catalogue node of the album: the first album in 51 draws of 100, else the second.
int RandomAlbumNode();
// The picture of an album of `count` pictures; 0 without a draw when the album is empty.
int RandomPictureIndex(int count);

}  // namespace game
