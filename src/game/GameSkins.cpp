#include "game/GameSkins.h"

#include "platform_core/Errors.h"
#include "platform_core/PictureFormats.h"
#include "game/Okno4.h"
#include "puzzle/Puzzle.h"

namespace game {

QString InFolder(const QString& folder, const QString& name) {
    if (folder.isEmpty() || folder.endsWith('/')) return folder + name;
    return folder + '/' + name;
}

GameSkins GameSkins::Load(const QString& programFolder) {
    GameSkins skins;
    skins.backdrop = plat::LoadPictureFile(InFolder(programFolder, QLatin1String(shared::kBackdropFile)));
    for (size_t i = 0; i < skins.menu.size(); ++i)
        skins.menu[i] = plat::LoadPictureFile(InFolder(programFolder, QLatin1String(shared::kMenuItems[i].file)));
    return skins;
}

GameAhead::~GameAhead() {
    if (decoding_.valid()) decoding_.wait();
}

void GameAhead::Start(const QString& programFolder, const plat::Bitmap& picture) {
    const qint64 key = picture.Image().cacheKey();
    if (decoding_.valid() && folder_ == programFolder && picture_ == key) return;
    if (decoding_.valid()) decoding_.wait();
    folder_ = programFolder;
    picture_ = key;
    decoding_ = std::async(std::launch::async, [programFolder, picture]() -> std::optional<GameSkins> {
        try {
            if (!picture.IsEmpty()) TPuzzle::PreparePicture(picture, TFormPuzzle::BoardWidth, TFormPuzzle::BoardHeight);
            return GameSkins::Load(programFolder);
        } catch (const plat::Error&) {
            return std::nullopt;
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    });
}

std::optional<GameSkins> GameAhead::Take() {
    if (!decoding_.valid()) return std::nullopt;
    return decoding_.get();
}

void GameAhead::Drop() {
    if (decoding_.valid() && decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        decoding_ = {};
}

}  // namespace game
