#include "platform_desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform_desktop/Activation.h"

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

}  // namespace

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
                               const QString& title, const QString& folder)
    : folder_(folder.isEmpty() ? RuntimeFolder() : folder),
      lockName_(lockName),
      serverName_(className + QLatin1Char('-') + title) {}

// Closing the descriptor releases the lock. The file itself stays: removing it would let a
// copy that opened it just before lock a file no later copy can see.
SingleInstance::~SingleInstance() {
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
    if (lockFd_ < 0) return false;
    onRestore_ = std::move(onRestore);
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a dead copy.
    QLocalServer::removeServer(ServerPath());
    if (!server_->listen(ServerPath())) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            // Qt buffers no more than one request, whatever the peer sends.
            socket->setReadBufferSize(RestoreRequest::kMaxLength);
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() >= RestoreRequest::kMaxLength) socket->abort();
                    return;
                }
                const QByteArray line = socket->readLine(RestoreRequest::kMaxLength + 1);
                socket->disconnectFromServer();  // one request per connection
                const auto request = RestoreRequest::Decode(line);
                if (request && onRestore_) onRestore_(*request);
            });
        }
    });
    return true;
}

bool SingleInstance::NotifyRunning(const RestoreRequest& request, int timeoutMs) {
    if (!IsPrivateFolder(folder_)) return false;
    QLocalSocket socket;
    socket.connectToServer(ServerPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(request.Encode());
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return sent;
}

}  // namespace plat
