/*
 * Loads the game's pictures and readies its board storage, mostly on other threads. GameAhead does
 * both before they are asked for and remembers folder, picture and grid, so that a repeated Start
 * does not redo the work. Its methods share one future without a lock, so they must be called from
 * one thread.
 */
#include "game/GameSkins.h"

#include <atomic>

#include "platform_core/Deadline.h"
#include "platform_core/Errors.h"
#include "platform_core/PictureFormats.h"
#include "game/Okno4.h"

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

GameSkins GameSkins::LoadInTime(const QString& programFolder, std::chrono::milliseconds deadline) {
    // The folder is captured by value because the work may outlast this call once the deadline has
    // passed.
    std::optional<GameSkins> skins = plat::RunWithDeadline<GameSkins>(
        [programFolder](const std::atomic<bool>&) { return Load(programFolder); }, deadline);
    if (!skins) throw plat::TimedOut(InFolder(programFolder, QStringLiteral("data")));
    return std::move(*skins);
}

namespace {

// Room for the game's board of `picture` cut into columns x rows, and the picture at its size
// on that board. Short of memory it leaves the rest to the build, which says so.
std::unique_ptr<puzzle::BoardStorage> ReadyStorage(std::unique_ptr<puzzle::BoardStorage> storage,
                                                   const plat::Bitmap& picture, int columns, int rows) {
    try {
        if (!storage) storage = std::make_unique<puzzle::BoardStorage>();
        if (picture.IsEmpty()) return storage;  // own pictures: the game picks its own
        storage->Reserve(TFormPuzzle::BoardWidth, TFormPuzzle::BoardHeight, picture.Width(), picture.Height(),
                         columns, rows);
        storage->PreparePicture(picture, TFormPuzzle::BoardWidth, TFormPuzzle::BoardHeight);
    } catch (const std::bad_alloc&) {
    }
    // Null only when the storage object itself could not be allocated, so the caller must check; a
    // failure after that returns it partly prepared.
    return storage;
}

}  // namespace

std::future<std::unique_ptr<puzzle::BoardStorage>> PrepareStorage(std::unique_ptr<puzzle::BoardStorage> storage,
                                                                   const plat::Bitmap& picture, int columns,
                                                                   int rows) {
    return std::async(std::launch::async, [storage = std::move(storage), picture, columns, rows]() mutable {
        return ReadyStorage(std::move(storage), picture, columns, rows);
    });
}

GameAhead::~GameAhead() {
    if (making_.valid()) making_.wait();
}

void GameAhead::Start(const QString& programFolder, const plat::Bitmap& picture, const PuzzleChoice& choice) {
    const qint64 key = picture.Image().cacheKey();
    const Grid grid = picture.IsEmpty() ? Grid{} : ChosenGrid(choice, picture.Width(), picture.Height());
    // Of `choice` only the grid counts here: another style or join setting alone does not restart
    // the work.
    if (making_.valid() && folder_ == programFolder && picture_ == key && grid_ == grid) return;
    // The assignment below launches the new work before it lets go of the old future; without this
    // wait both could run at once.
    if (making_.valid()) making_.wait();
    folder_ = programFolder;
    picture_ = key;
    grid_ = grid;
    making_ = std::async(std::launch::async, [programFolder, picture, grid] {
        GameReady ready;
        ready.storage = ReadyStorage(nullptr, picture, grid.columns, grid.rows);
        // Caught apart from the storage, so a picture that fails to load leaves `skins` empty but
        // keeps the storage made above.
        try {
            ready.skins = GameSkins::Load(programFolder);
        } catch (const plat::Error&) {
        } catch (const std::bad_alloc&) {
        }
        return ready;
    });
}

GameReady GameAhead::Take() {
    if (!making_.valid()) return {};
    // get() also leaves the future invalid, so a second Take returns nothing and the next Start
    // begins afresh.
    return making_.get();
}

void GameAhead::Drop() {
    // The zero wait only asks whether the work is done. Replacing the future of unfinished
    // std::async work would block here until it ended.
    if (making_.valid() && making_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) making_ = {};
}

}  // namespace game
