/*
 * Turns paths as the user gave them into absolute ones marked folder or file, and gathers them
 * into a growing list of nodes. Classify resolves each path, so that two spellings of one existing
 * file come out as equal bytes; Add relies on that, since it finds duplicates by comparing bytes.
 * Nodes are only appended, so an index handed out in a selection stays good after later additions.
 */
#include "pictures/OwnCatalogue.h"

#include <QFile>
#include <QList>
#include <algorithm>
#include <cstdlib>
#include <sys/stat.h>

namespace pictures {

namespace {

// The last component for display; only the root, "/", has none and keeps its slash.
QString FolderName(const QByteArray& folder) {
    const qsizetype slash = folder.lastIndexOf('/');
    const QByteArray name = slash < 0 ? folder : folder.mid(slash + 1);
    return name.isEmpty() ? QStringLiteral("/") : QFile::decodeName(name);
}

}  // namespace

OwnSelection OwnCatalogue::Add(const std::vector<GivenPath>& given) {
    OwnSelection selection;
    for (const GivenPath& g : given) {
        int node = -1;
        const auto holds = [&](const OwnNode& n) {
            // Folder nodes hold no files, so a single file can match only in the node of single
            // files, even when its folder is open too.
            return g.folder ? n.folder == g.path : std::find(n.files.begin(), n.files.end(), g.path) != n.files.end();
        };
        if (const auto it = std::find_if(nodes_.begin(), nodes_.end(), holds); it != nodes_.end()) {
            node = int(it - nodes_.begin());
        } else if (g.folder) {
            nodes_.push_back({FolderName(g.path), g.path, {}});
            node = int(nodes_.size()) - 1;
        } else {
            node = FilesNode();
            std::vector<QByteArray>& files = nodes_[size_t(node)].files;
            if (int(files.size()) < maxFiles_) {
                files.push_back(g.path);
            } else {
                ++selection.leftOut;
                if (selection.node < 0) selection.node = node;  // its first picture, and why not this one
                continue;
            }
        }
        // The first path settles the selection, and later ones only add. With a limit of 2 and
        // both places taken, a new file gives leftOut 1 and an empty picture.
        if (selection.node < 0) {
            selection.node = node;
            selection.picture = g.folder ? QByteArray() : g.path;
        }
    }
    return selection;
}

// An empty folder marks this node, so at most one is ever made.
int OwnCatalogue::FilesNode() {
    const auto files = std::find_if(nodes_.begin(), nodes_.end(), [](const OwnNode& n) { return n.folder.isEmpty(); });
    if (files != nodes_.end()) return int(files - nodes_.begin());
    nodes_.push_back({QString::fromUtf16(kSelectedPictures), {}, {}});
    return int(nodes_.size()) - 1;
}

// "/a/./b/../c" leaves the parts a and c, giving "/a/c"; no parts at all give "/".
QByteArray AbsolutePath(const QByteArray& path, const QByteArray& workingDir) {
    const QByteArray joined = path.startsWith('/') ? path : workingDir + '/' + path;
    QList<QByteArray> parts;
    for (const QByteArray& part : joined.split('/')) {
        if (part.isEmpty() || part == ".") continue;
        if (part == "..") {
            if (!parts.isEmpty()) parts.removeLast();  // ".." of the root is the root
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

std::vector<GivenPath> Classify(const std::vector<QByteArray>& paths, const QByteArray& workingDir) {
    std::vector<GivenPath> given;
    for (const QByteArray& p : paths) {
        if (p.isEmpty()) continue;
        QByteArray absolute = AbsolutePath(p, workingDir);
        // An existing path by what the kernel resolves: "link/.." is not the folder holding link.
        const QByteArray asGiven = p.startsWith('/') ? p : workingDir + '/' + p;
        // Null when the path cannot be resolved, and the cleaned path stands. The buffer is
        // malloc's, so it is copied, then freed.
        if (char* real = ::realpath(asGiven.constData(), nullptr)) {
            absolute = real;
            std::free(real);
        }
        struct stat st {};
        given.push_back({absolute, ::stat(absolute.constData(), &st) == 0 && S_ISDIR(st.st_mode)});
    }
    return given;
}

}  // namespace pictures
