#pragma once
// The promotional screen: its size, where its two links lie and what they open. The screen,
// the browser's link label and the media generator share them.
#include "shared/GameLayout.h"

namespace shared {

inline constexpr int kPromoWidth = 640;
inline constexpr int kPromoHeight = 480;
// The promotional picture; also the game's picture when the browser's list is empty.
inline constexpr const char* kPromoFile = "data/Kav4.jpm";

inline constexpr Box kShopLink{240, 382, 230, 20};
inline constexpr Box kSiteLink{240, 443, 230, 20};
inline constexpr const char* kShopCaption = "Objednat celou sbírku";
inline constexpr const char* kSiteCaption = "www.prohlizec.example";

// The online shop page of the collection and the maker's web site (the browser's link too).
inline constexpr const char* kShopAddress = "https://www.prohlizec.example/obchod";
inline constexpr const char* kMakerAddress = "https://www.prohlizec.example";

}  // namespace shared
