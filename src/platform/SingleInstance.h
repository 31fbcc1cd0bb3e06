#pragma once
// One copy of the program per user session. The first copy holds a lock file; a later copy
// finds the running one through a local server and asks it to come forward.
//
// Both live in a folder only the user can enter (the runtime directory, or a 0700 folder of our
// own under /tmp), so no other user can squat the names or receive our messages. The lock is a
// QLockFile: taking it is atomic (two copies started together give one primary), and a lock left
// by a killed process is recognised as stale and taken over at once.
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace plat {

class SingleInstance : public QObject {
public:
    enum class Guard {
        First,    // we hold the lock: this is the first copy
        Running,  // another live copy holds it
        None,     // no private folder or the lock cannot be made: run without a guard
    };

    // `folder` empty: the user's private runtime folder (see RuntimeFolder()).
    SingleInstance(const QString& lockName, const QString& className, const QString& title,
                   const QString& folder = {});
    ~SingleInstance() override;

    Guard Acquire();
    // First copy: accept requests; `onRestore` runs (in the event loop) for every "restore".
    // Call it only once the application title is set.
    bool Listen(std::function<void()> onRestore);
    // Later copy: ask the running one to restore itself. False when no running copy listens.
    bool NotifyRunning(int timeoutMs = 2000);

    QString ServerPath() const;
    QString LockPath() const;

    // The user's runtime directory when it exists with mode 0700 and belongs to the user;
    // else /tmp/prohlizec-<uid>, made 0700 if missing and checked the same way (owner, mode,
    // not a symbolic link). Empty when no such private folder can be had.
    static QString RuntimeFolder();
    // The check applied to both candidates.
    static bool IsPrivateFolder(const QString& path);

private:
    QString folder_;
    QString lockName_;
    QString serverName_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onRestore_;
};

}  // namespace plat
