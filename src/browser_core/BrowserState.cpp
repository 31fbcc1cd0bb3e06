/*
 * Turns a catalogue node's text into a list of pictures and keeps the current position in it. A
 * source finds the folder and file names, ShowPictures takes them over as one set, and later
 * stepping or selecting moves only the index. Names and byte paths run in parallel, so one index
 * serves both.
 */
#include "browser_core/BrowserState.h"

#include <QFile>

#include "shared/Albums.h"

namespace browser {

std::optional<NodePictures> AlbumTableSource::ForNode(const QString& nodeText) const {
    for (const shared::Album& album : shared::kAlbums) {
        if (nodeText != QLatin1String(album.node)) continue;
        NodePictures pictures;
        pictures.folder = programFolder_ + QLatin1String(album.folder) + QLatin1Char('/');
        // Numbers start at 1 and are padded to two digits: picture 3 of a stem "x" is "x03.jpm".
        for (int i = 1; i <= album.pictures; ++i)
            pictures.files << QStringLiteral("%1%2.jpm").arg(QLatin1String(album.stem)).arg(i, 2, 10, QLatin1Char('0'));
        return pictures;
    }
    return std::nullopt;
}

void BrowserState::ChooseNode(const PictureSource& source, const QString& nodeText) {
    ShowPictures(source.ForNode(nodeText));
}

void BrowserState::ShowPictures(std::optional<NodePictures> found) {
    albumFolder_.clear();
    pictures_.clear();
    paths_.clear();
    selected_ = -1;
    if (!found || found->files.isEmpty()) return;
    // FileAt reads paths_ at a name's index, so lists of different lengths are refused and the
    // state stays empty.
    if (!found->paths.empty() && found->paths.size() != size_t(found->files.size())) return;
    albumFolder_ = found->folder;
    pictures_ = std::move(found->files);
    paths_ = std::move(found->paths);
    // Count() reads pictures_, so this must follow the move into it. With 3 files, a selected of 7
    // becomes 0.
    selected_ = found->selected >= 0 && found->selected < Count() ? found->selected : 0;
}

QByteArray BrowserState::FileAt(int index) const {
    if (index < 0 || index >= Count()) return {};
    return paths_.empty() ? QFile::encodeName(albumFolder_ + pictures_[index]) : paths_[size_t(index)];
}

void BrowserState::Select(int index) { selected_ = index >= 0 && index < Count() ? index : -1; }

bool BrowserState::Next() {
    if (selected_ >= Count() - 1) return false;
    ++selected_;
    return true;
}

bool BrowserState::Previous() {
    if (selected_ <= 0) return false;
    --selected_;
    return true;
}

QString BrowserState::SelectedPath() const {
    return selected_ >= 0 && selected_ < Count() ? albumFolder_ + pictures_[selected_] : QString();
}

QString BrowserState::PositionLabel() const {
    return QStringLiteral("%1/%2").arg(Count() > 0 ? selected_ + 1 : 0).arg(Count());
}

}  // namespace browser
