/*
 * Lists a folder in three passes: all visible names are read, then sorted, and only then are files
 * opened to look at their content. Sorting first means that the first picture found is also the
 * first in order, and that opening files can stop at the limit. FolderLister runs this on a worker
 * and numbers its requests, so that results of an abandoned one are dropped on arrival.
 */
#include "pictures/FolderLister.h"

#include <QFile>
#include <QLocale>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <memory>

#include "pictures/Formats.h"
#include "pictures/NaturalOrder.h"
#include "platform_core/PictureFile.h"

namespace pictures {

namespace {

// closedir also closes the descriptor that fdopendir took over, so it must not be closed
// separately once the DIR exists.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// Whether the regular file `name` in `dir` holds a picture in a format we read. Other files are
// not opened: a pipe or a device is skipped on its type alone.
bool LooksLikePicture(int dir, const QByteArray& name) {
    const plat::RegularFile file = plat::RegularFile::OpenAt(dir, name);
    return file.IsOpen() && SniffPicture(file.Descriptor()).IsPicture();
}

QString Decimal(int n) { return QLocale(QLocale::Czech).toString(n); }

}  // namespace

QString TooManyPicturesText(int max) {
    return QStringLiteral("Ve složce je víc než %1 obrázků; zobrazeno je prvních %1.").arg(Decimal(max));
}

// A cancelled listing comes back without pictures but with failed still false, so it looks like an
// empty folder; the caller has to know that it cancelled.
FolderListing ListFolder(const QByteArray& folder, const ListLimits& limits, const std::atomic<bool>* cancel,
                         const std::function<void(const ListedPicture&)>& first) {
    FolderListing listing;
    listing.folder = folder;
    const int fd = folder.isEmpty() ? -1 : ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, DirCloser> dir(fd < 0 ? nullptr : ::fdopendir(fd));
    if (!dir) {
        // fdopendir failed and did not take the descriptor over.
        if (fd >= 0) ::close(fd);
        listing.failed = true;
        listing.message = QStringLiteral("Složku nelze přečíst: %1").arg(QFile::decodeName(folder));
        return listing;
    }
    const auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };

    std::vector<ListedPicture> names;
    bool tooManyEntries = false;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (cancelled()) return listing;
        if (entry->d_name[0] == '.') continue;  // hidden, and "." and ".."
        // Tested before adding, so a folder with exactly maxEntries visible names does not count
        // as too big; the next name does it.
        if (int(names.size()) == limits.maxEntries) {
            tooManyEntries = true;
            break;
        }
        const QByteArray name(entry->d_name);
        names.push_back({name, QFile::decodeName(name)});
    }
    // Equal names in natural order (IMG_1, img_01) fall back to their bytes: the same every time.
    const NaturalOrder order;
    // Each name's collation key is made once instead of at every comparison. The index leads back
    // to the name, so names must stay in place until the sort is done.
    std::vector<std::pair<QCollatorSortKey, size_t>> keys;
    keys.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) keys.emplace_back(order.Key(names[i].name), i);
    std::sort(keys.begin(), keys.end(), [&names](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return c != 0 ? c < 0 : names[a.second].path < names[b.second].path;
    });
    std::vector<ListedPicture> sorted;
    sorted.reserve(names.size());
    for (const auto& key : keys) sorted.push_back(std::move(names[key.second]));
    names = std::move(sorted);

    // The root folder already ends in a slash: "/" gives "/a.png", not "//a.png".
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    const int dirFd = ::dirfd(dir.get());
    for (ListedPicture& candidate : names) {
        if (cancelled()) {
            listing.pictures.clear();
            return listing;
        }
        // The path is still the bare name here, opened relative to the directory's descriptor; the
        // folder is put in front only for the result.
        if (!LooksLikePicture(dirFd, candidate.path)) continue;
        // Tested after the content, so the limit is reported only when one more picture really
        // exists, not when just other files follow.
        if (int(listing.pictures.size()) == limits.maxPictures) {
            listing.complete = false;
            listing.message = TooManyPicturesText(limits.maxPictures);
            break;
        }
        listing.pictures.push_back({prefix + candidate.path, candidate.name});
        if (first && listing.pictures.size() == 1) first(listing.pictures.front());
    }
    // When both limits were hit, the message about pictures stays.
    if (tooManyEntries && listing.complete) {
        listing.complete = false;
        listing.message = QStringLiteral("Ve složce je víc než %1 souborů; prohledáno je prvních %1.")
                              .arg(Decimal(limits.maxEntries));
    }
    return listing;
}

FolderLister::FolderLister(QObject* parent, ListLimits limits)
    : QObject(parent), limits_(limits), workers_(this) {}

void FolderLister::List(const QByteArray& folder) {
    underWay_.Cancel();  // no longer wanted
    // Cancelling does not call back what the old run has already sent, so each delivery compares
    // its number with the latest one.
    const uint64_t number = ++asked_;
    // Shared by both functions below: the worker fills it, the delivery reads it afterwards.
    auto listing = std::make_shared<FolderListing>();
    underWay_ = workers_.Post(
        [this, listing, folder, limits = limits_, number, mail = workers_.Mail()](const std::atomic<bool>& cancel) {
            const auto first = [&](const ListedPicture& picture) {
                mail.Send([this, number, folder, picture] {
                    if (number == asked_) emit FirstListed(folder, picture);
                });
            };
            *listing = ListFolder(folder, limits, &cancel, first);
        },
        [this, listing, number] {
            if (number == asked_) emit Listed(*listing);
        });
}

}  // namespace pictures
