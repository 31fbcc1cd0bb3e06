#pragma once
// A picture file opened for reading: only a regular file, opened without blocking, and the texts
// that say why one cannot be read or is too big.
#include <QByteArray>
#include <QSize>
#include <QString>
#include <cstdint>
#include <fcntl.h>

namespace plat {

// The most pictures a list of one's own holds (a folder's, or the single files given): a camera
// numbers at most 9,999 files a folder, and a longer list is of no use to browse.
inline constexpr int kMaxListedPictures = 10000;

class RegularFile {
public:
    enum class Failure { None, Unreadable, NotRegular };

    // `path`, or `name` in the folder open as `dir`. The type is checked before opening: opening
    // a pipe waits for a writer, and a device may act on being opened. Opened without blocking in
    // case the name was swapped for one of those since; fstat decides on what was opened.
    static RegularFile Open(const QByteArray& path) { return OpenAt(AT_FDCWD, path); }
    static RegularFile OpenAt(int dir, const QByteArray& name);

    RegularFile() = default;
    RegularFile(RegularFile&& other) noexcept;
    RegularFile& operator=(RegularFile&& other) noexcept;
    ~RegularFile();

    bool IsOpen() const { return fd_ >= 0; }
    Failure Why() const { return failure_; }
    int Descriptor() const { return fd_; }
    int64_t Size() const { return size_; }
    // The descriptor, for its new owner to close.
    int Release();

private:
    int fd_ = -1;
    int64_t size_ = 0;
    Failure failure_ = Failure::Unreadable;
};

// "Soubor nelze přečíst: …", naming the file.
QString UnreadableText(const QString& path);
// "Obrázek je příliš velký (W×H)".
QString TooLargeText(QSize size);

}  // namespace plat
