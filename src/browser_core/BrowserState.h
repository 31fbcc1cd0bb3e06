#pragma once
// What the browser shows, apart from its widgets: the album chosen in the catalogue, its
// pictures, the selected one, the position label, and what a picture that fails to load does.
// Pictures come from a PictureSource, so another kind of source (folders of one's own) can take
// the albums' place without changing the rules here.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace browser {

// The pictures a catalogue node leads to: the folder (ending in '/') and the file names in
// list order.
struct NodePictures {
    QString folder;
    QStringList files;
    // The files as the file system spells them, one per name, when a name alone cannot say
    // (pictures of one's own: their names need not be UTF-8). Empty: `folder` + name.
    std::vector<QByteArray> paths;
    // The picture selected first.
    int selected = 0;
};

class PictureSource {
public:
    virtual ~PictureSource() = default;
    // Nothing when the node leads to no pictures.
    virtual std::optional<NodePictures> ForNode(const QString& nodeText) const = 0;
};

// The demonstration albums of the album table, in folders below `programFolder`.
class AlbumTableSource : public PictureSource {
public:
    explicit AlbumTableSource(const QString& programFolder) : programFolder_(programFolder) {}
    std::optional<NodePictures> ForNode(const QString& nodeText) const override;
    QString ProgramFolder() const { return programFolder_; }

private:
    QString programFolder_;
};

// What a picture that cannot be loaded leads to.
enum class LoadFailure {
    Quiet,        // the game is choosing its picture behind its window: the game reports it
    AskTheUser,   // the failure box; "Ano" hides the picture control, "Ne" leaves it
};

class BrowserState {
public:
    // The list for a newly selected node: its pictures with the first selected, or empty.
    void ChooseNode(const PictureSource& source, const QString& nodeText);
    // The list for `pictures` (nothing: empty), with their `selected` picture.
    void ShowPictures(std::optional<NodePictures> pictures);

    // Empty exactly when the list is empty.
    const QString& AlbumFolder() const { return albumFolder_; }
    const QStringList& Pictures() const { return pictures_; }
    int Count() const { return int(pictures_.size()); }
    // -1 for none.
    int Selected() const { return selected_; }
    // An index outside the list selects nothing.
    void Select(int index);
    // The next or previous picture; false (nothing changes) at the ends of the list. With no
    // selection, next selects the first picture.
    bool Next();
    bool Previous();
    // The selected picture's file; empty when none is selected.
    QString SelectedPath() const;
    // The file of picture `index`, as the file system spells it; empty outside the list.
    QByteArray FileAt(int index) const;
    // "3/9": the selected position and the count; "0/0" for an empty list.
    QString PositionLabel() const;

    // While the game picks its picture, load failures are the game's to report.
    void SetQuietFailures(bool quiet) { quietFailures_ = quiet; }
    LoadFailure OnLoadFailure() const { return quietFailures_ ? LoadFailure::Quiet : LoadFailure::AskTheUser; }

private:
    QString albumFolder_;
    QStringList pictures_;
    std::vector<QByteArray> paths_;  // empty: albumFolder_ + name
    int selected_ = -1;
    bool quietFailures_ = false;
};

}  // namespace browser
