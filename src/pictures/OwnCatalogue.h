#pragma once
// The third catalogue root, "Vlastní obrázky": the pictures and folders the user opened (on the
// command line, from a second start, by a drop). Plain values; nothing here touches a widget.
#include <QByteArray>
#include <QString>
#include <vector>

#include "platform_core/PictureFile.h"

namespace pictures {

inline constexpr char16_t kOwnPicturesRoot[] = u"Vlastní obrázky";
// The one node of the single files opened. Not the name of their folder: they may come from
// several, and beside a node of that very folder a second one of the same name would mislead.
inline constexpr char16_t kSelectedPictures[] = u"Vybrané obrázky";

// A path as the user gave it, made absolute, and what it names.
struct GivenPath {
    QByteArray path;      // absolute, as the file system spells it
    bool folder = false;  // else a file (also one that does not exist: opening it then says why)
    friend bool operator==(const GivenPath&, const GivenPath&) = default;
};

struct OwnNode {
    QString text;
    QByteArray folder;              // the folder whose pictures the node lists; empty for single files
    std::vector<QByteArray> files;  // single files, in the order given
    friend bool operator==(const OwnNode&, const OwnNode&) = default;
};

// What to show after an addition: a node of the catalogue and a picture in it.
struct OwnSelection {
    int node = -1;       // -1: nothing was given
    QByteArray picture;  // empty: the first picture of the node's folder, once it is listed
    int leftOut = 0;     // single files beyond what a node holds
    friend bool operator==(const OwnSelection&, const OwnSelection&) = default;
};

class OwnCatalogue {
public:
    // A node holds as many single files as a folder lists pictures.
    explicit OwnCatalogue(int maxFiles = plat::kMaxListedPictures) : maxFiles_(maxFiles) {}

    // Appends a node per new folder; single files join the one node of single files (duplicates,
    // also of earlier sets, merged; those beyond its limit left out). Selects what the first given
    // path names: that file, or the first picture of that folder.
    OwnSelection Add(const std::vector<GivenPath>& given);
    const std::vector<OwnNode>& Nodes() const { return nodes_; }

private:
    int FilesNode();  // made when first needed

    const int maxFiles_;
    std::vector<OwnNode> nodes_;
};

// `path` made absolute against `workingDir` (itself absolute) and cleaned of ".", ".." and
// repeated slashes, on the bytes alone: a name need not be valid UTF-8.
QByteArray AbsolutePath(const QByteArray& path, const QByteArray& workingDir);
// The paths made absolute (resolved by the file system where they exist, AbsolutePath where
// not) and told apart by what they name now.
std::vector<GivenPath> Classify(const std::vector<QByteArray>& paths, const QByteArray& workingDir);

}  // namespace pictures
