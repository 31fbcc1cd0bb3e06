#include "game/GameSkins.h"

#include "platform_core/Errors.h"
#include "platform_core/PictureFormats.h"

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

SkinsAhead::~SkinsAhead() {
    if (decoding_.valid()) decoding_.wait();
}

void SkinsAhead::Start(const QString& programFolder) {
    if (decoding_.valid() && folder_ == programFolder) return;
    if (decoding_.valid()) decoding_.wait();
    folder_ = programFolder;
    decoding_ = std::async(std::launch::async, [programFolder]() -> std::optional<GameSkins> {
        try {
            return GameSkins::Load(programFolder);
        } catch (const plat::Error&) {
            return std::nullopt;
        } catch (const std::bad_alloc&) {
            return std::nullopt;
        }
    });
}

std::optional<GameSkins> SkinsAhead::Take() {
    if (!decoding_.valid()) return std::nullopt;
    return decoding_.get();
}

void SkinsAhead::Drop() {
    if (decoding_.valid() && decoding_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        decoding_ = {};
}

}  // namespace game
