/*
 * Decides which copy of the program is the first and carries a restore request from later copies
 * to it. Acquire comes first: holding its lock is what lets Listen clear an old socket and open
 * the server. A copy told that another is running calls NotifyRunning, which writes one line to
 * that socket, and the listener runs its callback for it. Lock and socket share one folder, which
 * is checked before use.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

namespace {
// The newline ends the message; the receiver waits for a whole line.
constexpr char kRestore[] = "restore\n";
}

SingleInstance::SingleInstance(const QString& lockName, const QString& className,
                               const QString& title, const QString& folder)
    : folder_(folder.isEmpty() ? RuntimeFolder() : folder),
      lockName_(lockName),
      serverName_(className + QLatin1Char('-') + title) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::LockPath() const { return folder_ + QLatin1Char('/') + lockName_; }
QString SingleInstance::ServerPath() const { return folder_ + QLatin1Char('/') + serverName_; }

// lstat does not follow a symbolic link, so a link fails the directory test. Any group or other
// bit fails too: 0750 & 077 leaves 050.
bool SingleInstance::IsPrivateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString SingleInstance::RuntimeFolder() {
    // writableLocation may answer an empty string, which is no path at all.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (IsPrivateFolder(runtime)) return runtime;
    const QString own = QStringLiteral("/tmp/prohlizec-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(own).constData(), 0700);  // fails harmlessly when it exists
    // Checked after mkdir because an existing folder may have another owner or mode.
    return IsPrivateFolder(own) ? own : QString();
}

SingleInstance::Guard SingleInstance::Acquire() {
    if (!IsPrivateFolder(folder_)) return Guard::None;
    lock_ = std::make_unique<QLockFile>(LockPath());
    // Never stale by age; a lock whose process is gone is stale and removed by tryLock.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) return Guard::First;
    // Read before the reset destroys the lock object. From then on a non-null lock_ means that we
    // hold the lock, which Listen relies on.
    const auto error = lock_->error();
    lock_.reset();
    return error == QLockFile::LockFailedError ? Guard::Running : Guard::None;
}

bool SingleInstance::Listen(std::function<void()> onRestore) {
    if (!lock_) return false;
    onRestore_ = std::move(onRestore);
    server_ = std::make_unique<QLocalServer>();
    // Must precede listen(), which creates the socket with these permissions.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the lock, so a socket file left here belongs to a dead copy.
    QLocalServer::removeServer(ServerPath());
    if (!server_->listen(ServerPath())) {
        server_.reset();
        return false;
    }
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Data may arrive in pieces or several lines at once; an incomplete line stays
                // buffered, and other lines are dropped.
                while (socket->canReadLine()) {
                    if (socket->readLine() == kRestore && onRestore_) onRestore_();
                }
            });
        }
    });
    return true;
}

// The timeout applies to each wait separately, so the default can add up to about six seconds.
// True means the request was written, not that it was acted on.
bool SingleInstance::NotifyRunning(int timeoutMs) {
    if (!IsPrivateFolder(folder_)) return false;
    QLocalSocket socket;
    socket.connectToServer(ServerPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kRestore);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(timeoutMs);
    return sent;
}

}  // namespace plat
