#pragma once
// The 800x600 game layout: where the board, the clock and the five menu items lie, and which
// skin file each comes from. The game window places its controls by it; the media generator
// draws the backdrop and cuts the lit menu images by it; the tests point at it.

namespace shared {

struct Box {
    int x = 0;  // left and top in layout coordinates
    int y = 0;
    int width = 0;
    int height = 0;
};

inline constexpr int kLayoutWidth = 800;
inline constexpr int kLayoutHeight = 600;

// The board area: columns 190..779, rows 13..589.
inline constexpr Box kBoard{190, 13, 590, 577};
// The clock label.
inline constexpr Box kClock{57, 297, 90, 28};

inline constexpr const char* kBackdropFile = "data/Puzz800.jpm";
// The picture of a new game when the browser's list is empty.
inline constexpr const char* kNewGameFallbackFile = "data/Kav4STARTUP.jpm";

// The menu items, in the order the game's hover test visits them. A lit image lies at (x, y)
// and is as large as its skin file, which the media generator cuts out of the box.
enum class MenuCommand { NewGame, Deal, Preview, End, Options };
struct MenuItem {
    MenuCommand command;
    const char* control;  // the game window's control
    const char* file;     // relative to the program folder
    const char* caption;  // UTF-8, as drawn on the backdrop
    Box box;
};
inline constexpr MenuItem kMenuItems[] = {
    {MenuCommand::NewGame, "novy", "data/np800.jpm", "Nová hra", {0, 0, 160, 44}},
    {MenuCommand::Deal, "zamichej", "data/mp800.jpm", "Zamíchat", {52, 111, 134, 50}},
    {MenuCommand::Preview, "ukaz", "data/op800.jpm", "Náhled", {37, 345, 140, 50}},
    {MenuCommand::End, "konec", "data/kp800.jpm", "Konec", {12, 454, 150, 50}},
    {MenuCommand::Options, "volby", "data/vp800.jpm", "Volby", {118, 45, 70, 52}},
};
constexpr const MenuItem& Menu(MenuCommand command) {
    for (const MenuItem& item : kMenuItems)
        if (item.command == command) return item;
    return kMenuItems[0];
}

// Pieces along each side of a board: 1..30 (the outline buffer's slots).
inline constexpr int kMinGrid = 1;
inline constexpr int kMaxGrid = 30;

}  // namespace shared
