#pragma once
// One copy of the program per user session. The first copy holds an flock on a lock file; a
// later copy finds the running one through a unix stream socket and asks it to come forward.
//
// Both live in one folder only the user can enter (the runtime directory, or a 0700 folder of our
// own under /tmp), so no other user can squat the names or receive our messages. The kernel drops
// an flock when the process holding it ends, however it ends (kill -9 too), so a lock is never
// stale and nothing guesses from process ids or host names. Taking it is atomic: two copies
// started together give one first copy.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;

namespace plat {

// What a later copy asks of the running one, once per connection: to come forward, with the
// activation token the later copy was started with (Activation.h), and to open the paths that
// copy was given. It travels as a PathMessage; without paths that is one line, "restore" or
// "restore <token>".
struct RestoreRequest {
    // With its newline. The running copy cuts off a peer that sends more without one.
    static constexpr int kMaxLength = 256;

    // Empty: none. A value that is no activation token is left out of the line.
    QByteArray activationToken;
    // Absolute, as the file system spells them; none: only come forward.
    std::vector<QByteArray> paths = {};
    // Received: how many more paths the later copy was given than it could hand over (a list
    // of one's own holds 10,000, a message 1 MiB of them); the running copy says so.
    int leftOut = 0;

    QByteArray Encode() const;
    // The request `line` (ending in its newline) carries; empty when it is no well-formed request.
    static std::optional<RestoreRequest> Decode(const QByteArray& line);
};

// How the running copy serves later copies: a later copy connects, sends one message and is
// done within milliseconds, so anything else is cut off before it can cost the window anything.
struct PeerLimits {
    int maxPeers = 8;              // connections served at a time; more are closed at once
    int messageDeadlineMs = 2000;  // for a whole message, from the connection on
    int acceptPauseMs = 100;       // after an accept that fails (no descriptors left), before another
};

class SingleInstance : public QObject {
public:
    enum class Guard {
        First,    // we hold the lock: this is the first copy
        Running,  // another live copy holds it
        None,     // no private folder or the lock cannot be made: run without a guard
    };

    // `folder` empty: the user's private runtime folder (see RuntimeFolder()).
    SingleInstance(const QString& lockName, const QString& className, const QString& title,
                   const QString& folder = {}, PeerLimits limits = {});
    ~SingleInstance() override;

    Guard Acquire();
    // First copy: accept requests; `onRestore` runs for every valid request, from the event loop
    // once the connection is done with (it may open a modal box). Call it only once the
    // application title is set.
    bool Listen(std::function<void(const RestoreRequest&)> onRestore);
    // Later copy: ask the running one to restore itself. A copy that turns us away (it serves a
    // few at a time) is asked again until the timeout. False when no running copy listens, or
    // none took the request in time.
    bool NotifyRunning(const RestoreRequest& request = {}, int timeoutMs = 5000);

    QString ServerPath() const;
    QString LockPath() const;

    // ChooseFolder for this process: $XDG_RUNTIME_DIR, else /tmp/prohlizec-<uid>.
    static QString RuntimeFolder();
    // `runtimeDir` when it is an absolute path to a private folder (a relative value is invalid
    // and ignored, as the base-directory rules say); else `fallback`, made 0700 when missing,
    // when that is private; else empty: no private folder can be had.
    static QString ChooseFolder(const QString& runtimeDir, const QString& fallback);
    // An absolute path to a folder (not a symbolic link) owned by the user, with mode 0700 or
    // stricter.
    static bool IsPrivateFolder(const QString& path);

private:
    struct Peer;
    void AcceptPeers();
    void PauseAccepting();
    void ReadPeer(Peer* peer);
    void ClosePeer(Peer* peer);

    const PeerLimits limits_;
    QString folder_;
    QString lockName_;
    QString serverName_;
    int lockFd_ = -1;
    int serverFd_ = -1;
    std::unique_ptr<QSocketNotifier> serverNotifier_;
    std::vector<std::unique_ptr<Peer>> peers_;
    uint64_t peersAccepted_ = 0;  // numbers the peers, for their deadlines
    std::function<void(const RestoreRequest&)> onRestore_;
};

}  // namespace plat
