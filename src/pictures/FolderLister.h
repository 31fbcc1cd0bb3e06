#pragma once
// Listing the pictures of a folder, away from the GUI thread: a big folder on a slow disk must
// not stop the window from painting.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <vector>

#include "platform_core/PictureFile.h"
#include "platform_core/Workers.h"

namespace pictures {

struct ListedPicture {
    QByteArray path;  // as on disk: the bytes of its name, whatever they are, open it
    QString name;     // for showing; a name that is no valid UTF-8 shows replacement characters
};

struct ListLimits {
    int maxPictures = plat::kMaxListedPictures;
    // Names looked at, so that a folder of millions of files ends in a bounded time.
    int maxEntries = 100000;
};

struct FolderListing {
    QByteArray folder;
    std::vector<ListedPicture> pictures;  // natural order of their names
    bool complete = true;  // false: the limits left some out (the first in natural order are kept)
    bool failed = false;   // the folder could not be read
    QString message;       // for the user, in Czech: why it failed, or what was left out
};

// Lists `folder` on the calling thread: regular files (links followed) whose content a picture
// decoder recognises, hidden ones left out. Other files are not opened: a pipe or a device is
// skipped on its type alone. `cancel` (may be null) ends it early. `first` (may be empty) is told
// the first picture as soon as it is found, long before 10,000 others are.
FolderListing ListFolder(const QByteArray& folder, const ListLimits& limits = {},
                         const std::atomic<bool>* cancel = nullptr,
                         const std::function<void(const ListedPicture&)>& first = {});

// "Ve složce je víc než 10 000 obrázků; …": what a list of one's own says of pictures left out.
QString TooManyPicturesText(int max);

// Runs ListFolder on a worker thread of its own; results arrive in the thread that owns it.
class FolderLister : public QObject {
    Q_OBJECT
public:
    explicit FolderLister(QObject* parent = nullptr, ListLimits limits = {});

    // FirstListed (unless it has no pictures) and Listed follow, through the event loop. A later
    // List abandons this one: only the listing of the last folder asked for is delivered.
    void List(const QByteArray& folder);

signals:
    void FirstListed(const QByteArray& folder, const pictures::ListedPicture& first);
    void Listed(const pictures::FolderListing& listing);

private:
    const ListLimits limits_;
    uint64_t asked_ = 0;  // the number of the last List; only its result is delivered
    plat::Workers::Ticket underWay_;
    plat::Workers workers_;  // last: its threads may deliver once everything above exists
};

}  // namespace pictures
