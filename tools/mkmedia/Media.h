#pragma once
// The asset families of the media generator, one function each. Every function draws its
// assets deterministically and writes them below the given folder; false means a file
// could not be written (the reason is printed).
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

#include "shared/Albums.h"
#include "shared/GameLayout.h"
#include "shared/PromoLinks.h"

namespace media {

// Colours of one album's look; every scene draws only from these.
struct Palette {
    QColor skyTop, skyBottom, sun;
    std::array<QColor, 3> hills;    // far to near
    std::array<QColor, 3> foliage;  // dark, mid, light
    std::array<QColor, 6> accents;  // flowers, sails, roofs, tiles
    QColor earth, wood, water, wall, cloth;
};
Palette goldenPalette();  // the fair album: honey, wheat, peach, amber
Palette deepPalette();    // the dark album: chestnut, burgundy, forest green

enum class Scene { Countryside, Harbour, StillLife, Mosaic, Town, Meadow, Lake };
QImage drawScene(Scene scene, int width, int height, const Palette& palette, uint64_t seed);

constexpr QRect toRect(const shared::Box& b) { return QRect(b.x, b.y, b.width, b.height); }

// Places in the 800x600 game layout, as the program places its controls (the lit menu images
// are cut out of these rectangles).
struct MenuItem {
    const char* file;     // relative to the program folder
    const char* caption;  // UTF-8
    QRect rect;
};
inline constexpr std::array<MenuItem, std::size(shared::kMenuItems)> kMenuItems = [] {
    std::array<MenuItem, std::size(shared::kMenuItems)> items{};
    for (size_t i = 0; i < items.size(); ++i) {
        const shared::MenuItem& m = shared::kMenuItems[i];
        items[i] = {m.file, m.caption, toRect(m.box)};
    }
    return items;
}();
inline constexpr QRect kBoardRect = toRect(shared::kBoard);
inline constexpr QRect kClockRect = toRect(shared::kClock);

// The promotional picture's link places and their captions.
inline constexpr QRect kShopLinkRect = toRect(shared::kShopLink);
inline constexpr QRect kSiteLinkRect = toRect(shared::kSiteLink);
inline constexpr const char* kShopCaption = shared::kShopCaption;
inline constexpr const char* kSiteCaption = shared::kSiteCaption;

// Renderings shared by the writers and the contact sheet.
QImage renderBackdrop(int litIndex);  // -1: every menu item unlit
QImage renderPromo(bool shopLit, bool siteLit);
QImage renderLinkCaption(bool shop);
QImage renderWelcome();
QImage renderButton(int index);  // 35x32, alpha is the mask
// A jigsaw piece around `centre`: a square of side 2 * halfSide with knobs on the top and
// right and a hole on the left.
QPainterPath jigsawPiece(QPointF centre, double halfSide);

// Beside the executable.
bool makeAlbums(const QString& binDir);
bool makeGameSkins(const QString& binDir);
bool makePromoPictures(const QString& binDir);
// Into the resource folder.
bool makeTexture(const QString& resDir);
bool makeTreeIcons(const QString& resDir);
bool makeButtons(const QString& resDir);
bool makeLinkCaptions(const QString& resDir);
bool makeCursors(const QString& resDir);
bool makeAppIcon(const QString& resDir);
bool makeSounds(const QString& resDir);
// Outside the program: `count` 24-megapixel photos, DIR/photo-01.jpg on, for the benchmarks.
bool makePhotos(const QString& dir, int count);
// The program icon for the desktop's icon theme: themeDir/<n>x<n>/apps/prohlizec.png for the
// usual sizes and themeDir/scalable/apps/prohlizec.svg.
bool makeThemeIcons(const QString& themeDir);
// A contact sheet of everything, for people to look at.
bool makeComposite(const QString& binDir, const QString& resDir, const QString& outPng);

}  // namespace media
