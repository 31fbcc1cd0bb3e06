#pragma once
// The two demonstration albums: the only catalogue nodes that lead to pictures. The program
// lists them, the media generator draws them, the installation carries them.
#include <array>

namespace shared {

struct Album {
    const char* node;    // the catalogue node text that selects it (exact, case-sensitive)
    const char* folder;  // beside the program, without a trailing '/'
    const char* stem;    // its pictures are stem01.jpm .. stemNN.jpm, NN = pictures
    int pictures;
};

inline constexpr std::array<Album, 2> kAlbums{{
    {"Blondyny", "Blondyny", "Blondyna", 9},
    {"Brunety", "Brunety", "Bruneta", 9},
}};

// The catalogue's absolute node indexes of the two albums.
inline constexpr int kFirstAlbumNode = 1;
inline constexpr int kSecondAlbumNode = 2;

}  // namespace shared
