#include "pictures/FolderLister.h"

#include <QFile>
#include <QLocale>
#include <QMetaObject>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "pictures/Formats.h"
#include "pictures/NaturalOrder.h"

namespace pictures {

namespace {

struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

// Whether the regular file `name` in `dir` holds a picture in a format we read.
bool LooksLikePicture(int dir, const QByteArray& name) {
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // fstat: it may have been swapped since it was looked at
    const bool picture = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && SniffPicture(fd).IsPicture();
    ::close(fd);
    return picture;
}

QString Decimal(int n) { return QLocale(QLocale::Czech).toString(n); }

}  // namespace

FolderListing ListFolder(const QByteArray& folder, const ListLimits& limits, const std::atomic<bool>* cancel) {
    FolderListing listing;
    listing.folder = folder;
    const int fd = folder.isEmpty() ? -1 : ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, DirCloser> dir(fd < 0 ? nullptr : ::fdopendir(fd));
    if (!dir) {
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
        if (int(names.size()) == limits.maxEntries) {
            tooManyEntries = true;
            break;
        }
        const QByteArray name(entry->d_name);
        names.push_back({name, QFile::decodeName(name)});
    }
    // Equal names in natural order (IMG_1, img_01) fall back to their bytes: the same every time.
    std::sort(names.begin(), names.end(), [](const ListedPicture& a, const ListedPicture& b) {
        const int c = NaturalCompare(a.name, b.name);
        return c != 0 ? c < 0 : a.path < b.path;
    });

    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    const int dirFd = ::dirfd(dir.get());
    for (ListedPicture& candidate : names) {
        if (cancelled()) {
            listing.pictures.clear();
            return listing;
        }
        struct stat st {};
        if (::fstatat(dirFd, candidate.path.constData(), &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
        if (!LooksLikePicture(dirFd, candidate.path)) continue;
        if (int(listing.pictures.size()) == limits.maxPictures) {
            listing.complete = false;
            listing.message = QStringLiteral("Ve složce je víc než %1 obrázků; zobrazeno je prvních %1.")
                                  .arg(Decimal(limits.maxPictures));
            break;
        }
        listing.pictures.push_back({prefix + candidate.path, candidate.name});
    }
    if (tooManyEntries && listing.complete) {
        listing.complete = false;
        listing.message = QStringLiteral("Ve složce je víc než %1 souborů; prohledáno je prvních %1.")
                              .arg(Decimal(limits.maxEntries));
    }
    return listing;
}

FolderLister::FolderLister(QObject* parent, ListLimits limits)
    : QObject(parent), limits_(limits), worker_([this] { Run(); }) {}

FolderLister::~FolderLister() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        cancel_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void FolderLister::List(const QByteArray& folder) {
    {
        std::lock_guard lock(mutex_);
        pending_.emplace(++asked_, folder);
        cancel_ = true;  // whatever is under way is no longer wanted
    }
    wake_.notify_all();
}

void FolderLister::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || pending_; });
        if (stopping_) return;
        const auto [number, folder] = *pending_;
        pending_.reset();
        cancel_ = false;
        lock.unlock();
        FolderListing listing = ListFolder(folder, limits_, &cancel_);
        lock.lock();
        if (cancel_) continue;
        QMetaObject::invokeMethod(
            this,
            [this, number, listing = std::move(listing)] {
                if (number == asked_) emit Listed(listing);
            },
            Qt::QueuedConnection);
    }
}

}  // namespace pictures
