/*
 * Opens a file by name and holds its descriptor in a move-only owner that closes it once. OpenAt()
 * starts from a closed object marked Unreadable and sets descriptor, size and outcome together
 * only after the last check, so each early return hands back a closed object.
 */
#include "platform_core/PictureFile.h"

#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plat {

RegularFile RegularFile::OpenAt(int dir, const QByteArray& name) {
    RegularFile file;
    struct stat st {};
    // Flags 0 follow symbolic links, so a link to a regular file passes.
    if (name.isEmpty() || ::fstatat(dir, name.constData(), &st, 0) != 0) return file;
    if (!S_ISREG(st.st_mode)) {
        file.failure_ = Failure::NotRegular;
        return file;
    }
    const int fd = ::openat(dir, name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return file;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.failure_ = Failure::NotRegular;
        return file;
    }
    file.fd_ = fd;
    file.size_ = int64_t(st.st_size);
    file.failure_ = Failure::None;
    return file;
}

// The source is left closed but keeps its size and failure, so its Why() may still say None: ask
// IsOpen().
RegularFile::RegularFile(RegularFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), failure_(other.failure_) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        failure_ = other.failure_;
    }
    return *this;
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

int RegularFile::Release() { return std::exchange(fd_, -1); }

QString UnreadableText(const QString& path) { return QStringLiteral("Soubor nelze přečíst: %1").arg(path); }

QString TooLargeText(QSize size) {
    return QStringLiteral("Obrázek je příliš velký (%1×%2)").arg(size.width()).arg(size.height());
}

}  // namespace plat
