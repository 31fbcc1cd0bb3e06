#pragma once
// The input of a fuzz target that reads a file: one file in a folder of its own, written anew for
// each input and removed when the fuzzer exits.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace fuzz {

class InputFile {
public:
    // `pattern`: the folder's name, ending in XXXXXX; `name`: the file's in it.
    InputFile(const char* pattern, const char* name) {
        QByteArray folder(pattern);
        if (!::mkdtemp(folder.data())) std::abort();
        folder_ = folder;
        path_ = folder_ + '/' + name;
    }
    ~InputFile() {
        ::unlink(path_.constData());
        ::rmdir(folder_.constData());
    }
    const QByteArray& Path() const { return path_; }

    // The file emptied and `data` written to it; the descriptor stays open for more (close it).
    int Rewrite(const uint8_t* data, size_t size) const {
        const int fd = ::open(path_.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) std::abort();
        for (size_t done = 0; done < size;) {
            const ssize_t n = ::write(fd, data + done, size - done);
            if (n <= 0) std::abort();
            done += size_t(n);
        }
        return fd;
    }

private:
    QByteArray folder_, path_;
};

}  // namespace fuzz
