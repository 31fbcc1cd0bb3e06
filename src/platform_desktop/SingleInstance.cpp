#include "platform_desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

#include "platform_desktop/Activation.h"
#include "platform_desktop/PathMessage.h"

namespace plat {

namespace {

constexpr char kRestore[] = "restore";
// "restore " + the longest token + the newline fit into one request.
static_assert(sizeof kRestore + kMaxActivationTokenLength + 1 <= RestoreRequest::kMaxLength);

// The folder opened without following a final symbolic link, so that what is checked is what
// is used; -1 unless it is private.
int OpenPrivateFolder(const QString& path) {
    if (!QDir::isAbsolutePath(path)) return -1;
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) == 0) {
        return fd;
    }
    ::close(fd);
    return -1;
}

// The socket's address; false when the path does not fit into one.
bool SocketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray encoded = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (encoded.isEmpty() || size_t(encoded.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    return true;
}

}  // namespace

// One connected later copy: its socket and what it has sent so far.
struct SingleInstance::Peer {
    uint64_t number = 0;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;  // deleted later: it may be the one now signalling
    QByteArray buffer;
};

QByteArray RestoreRequest::Encode() const {
    QByteArray line(kRestore);
    if (IsActivationToken(activationToken)) line += ' ' + activationToken;
    return line + '\n';
}

std::optional<RestoreRequest> RestoreRequest::Decode(const QByteArray& line) {
    if (line.size() > kMaxLength || !line.endsWith('\n')) return std::nullopt;
    const QByteArray request = line.chopped(1);
    if (request == kRestore) return RestoreRequest{};
    const QByteArray prefix = QByteArray(kRestore) + ' ';
    if (!request.startsWith(prefix)) return std::nullopt;
    RestoreRequest decoded{request.mid(prefix.size())};
    if (!IsActivationToken(decoded.activationToken)) return std::nullopt;
    return decoded;
}

SingleInstance::SingleInstance(const QString& lockName, const QString& className,
                               const QString& title, const QString& folder, PeerLimits limits)
    : limits_(limits),
      folder_(folder.isEmpty() ? RuntimeFolder() : folder),
      lockName_(lockName),
      serverName_(className + QLatin1Char('-') + title) {}

// Closing the descriptor releases the lock. The file itself stays: removing it would let a
// copy that opened it just before lock a file no later copy can see.
SingleInstance::~SingleInstance() {
    while (!peers_.empty()) ClosePeer(peers_.back().get());
    if (serverFd_ >= 0) {
        serverNotifier_.reset();
        ::close(serverFd_);
        ::unlink(QFile::encodeName(ServerPath()).constData());  // ours: we still hold the lock
    }
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::LockPath() const { return folder_ + QLatin1Char('/') + lockName_; }
QString SingleInstance::ServerPath() const { return folder_ + QLatin1Char('/') + serverName_; }

bool SingleInstance::IsPrivateFolder(const QString& path) {
    const int fd = OpenPrivateFolder(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

QString SingleInstance::ChooseFolder(const QString& runtimeDir, const QString& fallback) {
    if (IsPrivateFolder(runtimeDir)) return QDir::cleanPath(runtimeDir);
    if (!QDir::isAbsolutePath(fallback)) return {};
    ::mkdir(QFile::encodeName(fallback).constData(), 0700);  // fails harmlessly when it exists
    return IsPrivateFolder(fallback) ? QDir::cleanPath(fallback) : QString();
}

QString SingleInstance::RuntimeFolder() {
    return ChooseFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"),
                        QStringLiteral("/tmp/prohlizec-%1").arg(::geteuid()));
}

SingleInstance::Guard SingleInstance::Acquire() {
    if (lockFd_ >= 0) return Guard::First;
    const int dir = OpenPrivateFolder(folder_);
    if (dir < 0) return Guard::None;
    // Close-on-exec: a program we start (a web browser) must not keep our lock alive.
    const int fd = ::openat(dir, QFile::encodeName(lockName_).constData(),
                            O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    ::close(dir);
    if (fd < 0) return Guard::None;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        return Guard::First;
    }
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? Guard::Running : Guard::None;
}

bool SingleInstance::Listen(std::function<void(const RestoreRequest&)> onRestore) {
    if (lockFd_ < 0 || serverFd_ >= 0) return false;
    sockaddr_un address;
    if (!SocketAddress(ServerPath(), address)) return false;
    onRestore_ = std::move(onRestore);
    // We hold the lock, so a socket file left here belongs to a dead copy.
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, 0600) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        ::unlink(address.sun_path);
        return false;
    }
    serverFd_ = fd;
    serverNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(serverNotifier_.get(), &QSocketNotifier::activated, this, [this] { AcceptPeers(); });
    return true;
}

void SingleInstance::AcceptPeers() {
    for (;;) {
        const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            // Out of descriptors (or memory): the connection stays queued, and the notifier would
            // fire again at once, for ever.
            if (errno != EAGAIN && errno != EWOULDBLOCK) PauseAccepting();
            return;
        }
        if (int(peers_.size()) >= limits_.maxPeers) {
            ::close(fd);  // a later copy turned away asks again
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->number = ++peersAccepted_;
        peer->fd = fd;
        peer->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        Peer* raw = peer.get();
        connect(peer->notifier, &QSocketNotifier::activated, this, [this, raw] { ReadPeer(raw); });
        peers_.push_back(std::move(peer));
        QTimer::singleShot(limits_.messageDeadlineMs, this, [this, number = raw->number] {
            const auto late = std::find_if(peers_.begin(), peers_.end(), [number](const auto& p) { return p->number == number; });
            if (late != peers_.end()) ClosePeer(late->get());
        });
    }
}

void SingleInstance::PauseAccepting() {
    serverNotifier_->setEnabled(false);
    QTimer::singleShot(limits_.acceptPauseMs, this, [this] {
        if (serverNotifier_) serverNotifier_->setEnabled(true);
    });
}

void SingleInstance::ReadPeer(Peer* peer) {
    // One message: a line, or a line and the paths it announces; never more is buffered.
    constexpr int kMaxMessage = PathMessage::kMaxHeader + PathMessage::kMaxBody;
    bool closed = false;
    for (;;) {
        const int room = kMaxMessage - int(peer->buffer.size());
        if (room <= 0) break;
        char chunk[16384];
        const ssize_t n = ::read(peer->fd, chunk, std::min<size_t>(sizeof chunk, size_t(room)));
        if (n == 0) {
            closed = true;
            break;
        }
        if (n < 0) {
            if (errno == EINTR) continue;
            closed = errno != EAGAIN && errno != EWOULDBLOCK;
            break;
        }
        peer->buffer.append(chunk, n);
    }
    const PathMessage::Decoded decoded = PathMessage::Decode(peer->buffer);
    if (decoded.status == PathMessage::Status::Complete) {
        ClosePeer(peer);  // one message per connection
        QMetaObject::invokeMethod(
            this,
            [this, request = RestoreRequest{decoded.request.activationToken, decoded.request.paths,
                                            decoded.request.leftOut}] {
                if (onRestore_) onRestore_(request);
            },
            Qt::QueuedConnection);
        return;
    }
    // A malformed message is dropped whole; so is one cut short or grown past the limit.
    if (decoded.status == PathMessage::Status::Malformed || closed || peer->buffer.size() >= kMaxMessage)
        ClosePeer(peer);
}

void SingleInstance::ClosePeer(Peer* peer) {
    peer->notifier->setEnabled(false);
    peer->notifier->deleteLater();
    ::close(peer->fd);
    std::erase_if(peers_, [peer](const std::unique_ptr<Peer>& p) { return p.get() == peer; });
}

namespace {

enum class Delivery { Taken, TurnedAway, NoServer, Failed };

// One attempt: connect, send, and wait until the running copy has read it all and closed. It
// closes at once (unread) a connection beyond the few it serves: a reset or a broken pipe.
Delivery DeliverOnce(const sockaddr_un& address, const QByteArray& message, int timeoutMs) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Delivery::Failed;
    // Blocking, but never longer than the timeout: a busy or stuck running copy cannot hold us.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    const auto done = [fd](Delivery d) {
        ::close(fd);
        return d;
    };
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == ECONNREFUSED || errno == ENOENT) return done(Delivery::NoServer);
        return done(errno == EAGAIN || errno == EINTR ? Delivery::TurnedAway : Delivery::Failed);
    }
    qsizetype written = 0;
    while (written < message.size()) {
        const ssize_t n = ::send(fd, message.constData() + written, size_t(message.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) return done(Delivery::TurnedAway);
        if (n <= 0) return done(Delivery::Failed);
        written += n;
    }
    ::shutdown(fd, SHUT_WR);
    for (;;) {
        char ignored;
        const ssize_t n = ::read(fd, &ignored, 1);
        if (n == 0) return done(Delivery::Taken);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == ECONNRESET) return done(Delivery::TurnedAway);
        // Sent whole; a running copy that is slow to close has it all the same.
        if (n < 0) return done(Delivery::Taken);
    }
}

}  // namespace

bool SingleInstance::NotifyRunning(const RestoreRequest& request, int timeoutMs) {
    if (!IsPrivateFolder(folder_)) return false;
    sockaddr_un address;
    if (!SocketAddress(ServerPath(), address)) return false;
    const QByteArray message = PathMessage::Encode(SecondStart{request.paths, request.activationToken});
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    constexpr auto kAgainAfter = std::chrono::milliseconds(50);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        switch (DeliverOnce(address, message, int(left))) {
            case Delivery::Taken: return true;
            case Delivery::NoServer:
            case Delivery::Failed: return false;
            case Delivery::TurnedAway: break;
        }
        if (Clock::now() + kAgainAfter >= deadline) return false;
        std::this_thread::sleep_for(kAgainAfter);
    }
}

}  // namespace plat
