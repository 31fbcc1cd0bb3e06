#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform_desktop/PathMessage.h"
#include "platform_desktop/SingleInstance.h"

using plat::RestoreRequest;
using plat::SingleInstance;
using Guard = SingleInstance::Guard;

namespace {

// chmod follows mkpath because the umask trims the mode of a new folder, while chmod sets exactly
// the one asked for. A failed ASSERT leaves only this helper; the calling test goes on.
void MakeFolder(const QString& path, mode_t mode) {
    ASSERT_TRUE(QDir().mkpath(path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

// lstat reports on a link itself rather than on its target. A missing path gives 0, which cannot
// be mistaken for 0700.
mode_t Mode(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

// Checks the condition, then lets the event loop run for 10 ms, up to 500 times by default. The
// last check after the loop counts a change that came during the final wait.
template <typename Condition>
bool WaitFor(Condition done, int ms = 5000) {
    for (int waited = 0; !done() && waited < ms; waited += 10) QTest::qWait(10);
    return done();
}

// A later copy is another process: its call runs on a thread of its own while this one's event
// loop answers, so it ends as soon as it is answered.
bool NotifyFromAnotherThread(SingleInstance& later, const RestoreRequest& request = {}, int timeoutMs = 5000) {
    std::future<bool> sent = std::async(std::launch::async, [&] { return later.NotifyRunning(request, timeoutMs); });
    while (sent.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) QTest::qWait(5);
    return sent.get();
}

// A raw connection to the running copy, as a process that is not a later copy makes one.
int Connect(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    EXPECT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
}

// Whether the running copy has closed the connection `fd`.
bool ClosedByPeer(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char c;
    const ssize_t n = ::recv(fd, &c, 1, MSG_DONTWAIT | MSG_PEEK);
    return n == 0 || (n < 0 && errno != EAGAIN);
}

double ThreadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
    SingleInstance Make(plat::PeerLimits limits = {}) const {
        return SingleInstance("MujMutex", "TApplication", "Prohlizec", dir.path(), limits);
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(SingleInstanceTest, SecondCopyReachesTheFirstAndAsksItToRestore) {
    auto first = Make();
    ASSERT_EQ(first.Acquire(), Guard::First);
    int restores = 0;
    ASSERT_TRUE(first.Listen([&](const RestoreRequest&) { ++restores; }));
    EXPECT_TRUE(QFileInfo(first.ServerPath()).absolutePath() == dir.path());

    auto second = Make();
    EXPECT_EQ(second.Acquire(), Guard::Running);
    EXPECT_TRUE(NotifyFromAnotherThread(second));
    EXPECT_TRUE(WaitFor([&] { return restores == 1; }));
}

TEST_F(SingleInstanceTest, ACopyThatDoesNotListenYetIsNotFound) {
    auto first = Make();
    ASSERT_EQ(first.Acquire(), Guard::First);
    // The lock alone is enough for Running, but without Listen there is no server to connect to,
    // so NotifyRunning has to give up and return false.
    auto second = Make();
    EXPECT_EQ(second.Acquire(), Guard::Running);
    EXPECT_FALSE(second.NotifyRunning({}, 200));
}

TEST_F(SingleInstanceTest, TheGuardEndsWithItsOwner) {
    {
        auto first = Make();
        ASSERT_EQ(first.Acquire(), Guard::First);
        ASSERT_TRUE(first.Listen({}));
    }
    // Leaving the block destroyed the first copy. Listening again at the same path also shows that
    // no leftover socket gets in the way.
    auto next = Make();
    EXPECT_EQ(next.Acquire(), Guard::First);
    EXPECT_TRUE(next.Listen({}));
}

// The lock belongs to a live process and to nothing else: what a lock file says (a process id
// now used by a live process of the same name, another host) does not matter.
TEST_F(SingleInstanceTest, ALeftoverLockFileNeverBlocks) {
    const QString host = QSysInfo::machineHostName();
    const QString self = QCoreApplication::applicationName();
    // The first text is the hardest case: process id, program name and host all match this live
    // process. The two-argument arg() fills %2 and %3 in one pass, so a percent sign in the name
    // is not taken for a place marker.
    const QString contents[] = {
        QStringLiteral("%1\n%2\n%3\n").arg(::getpid()).arg(self, host),  // pid reused by a live copy
        QStringLiteral("4242\nprohlizec\nanother-host\n"),
        QString(),
    };
    for (const QString& content : contents) {
        SCOPED_TRACE(content.toStdString());
        // The file bears the first name that Make passes, which is the lock's own file name.
        // Truncate drops what the round before left in it.
        QFile file(dir.path() + "/MujMutex");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toUtf8());
        file.close();
        auto next = Make();
        EXPECT_EQ(next.Acquire(), Guard::First);
    }
}

TEST_F(SingleInstanceTest, ALiveHolderBlocksUntilItIsKilled) {
    // The child reports through this pipe once it has tried the lock. Without it the parent could
    // call Acquire first and become the holder itself.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto held = Make();
        const char answer = held.Acquire() == Guard::First ? '1' : '0';
        (void)!::write(ready[1], &answer, 1);
        // The child must never return from here: it would run the remaining tests a second time
        // and remove the temporary folder that the parent still uses.
        for (;;) ::pause();  // holds the lock until killed
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(answer, '1');

    auto blocked = Make();
    EXPECT_EQ(blocked.Acquire(), Guard::Running);

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL lets no destructor run in the child, so only the end of the process can have freed
    // the lock. waitpid makes sure that end has come before the next Acquire.
    auto next = Make();
    EXPECT_EQ(next.Acquire(), Guard::First);
}

TEST_F(SingleInstanceTest, AProgramTheFirstCopyStartedDoesNotKeepTheLock) {
    QProcess browser;  // as a web browser opened from the window outlives it
    {
        auto first = Make();
        ASSERT_EQ(first.Acquire(), Guard::First);
        // A started program inherits every descriptor not marked close-on-exec, and a lock tied to
        // such a descriptor would last as long as the program. sleep is still running when the
        // next copy asks.
        browser.start("sleep", {"60"});
        ASSERT_TRUE(browser.waitForStarted());
    }
    auto next = Make();
    EXPECT_EQ(next.Acquire(), Guard::First);
    browser.kill();
    browser.waitForFinished();
}

TEST_F(SingleInstanceTest, OnlyAWellFormedShortRequestIsActedOn) {
    auto first = Make();
    ASSERT_EQ(first.Acquire(), Guard::First);
    int restores = 0;
    ASSERT_TRUE(first.Listen([&](const RestoreRequest&) { ++restores; }));

    struct Case {
        const char* name;
        std::vector<QByteArray> pieces;  // written one after another
        int restores;
    };
    const Case cases[] = {
        {"request", {RestoreRequest{}.Encode()}, 1},
        {"request in two pieces", {"rest", "ore\n"}, 1},
        {"unknown", {"raise\n"}, 0},
        {"request with more than a token", {"restore two words\n"}, 0},
        {"request with a control character", {"restore\ttoken\n"}, 0},
        {"flood without a newline", {QByteArray(1 << 20, 'x')}, 0},
        {"paths", {plat::PathMessage::Encode({{"/a", "/b\xff"}, {}})}, 1},
        {"paths in pieces", {"open 1 3 0\n/", QByteArray("a\0", 2)}, 1},
        {"fewer paths than announced", {QByteArray("open 2 3 0\n/a\0", 14)}, 0},
        {"a relative path", {QByteArray("open 1 2 0\na\0", 13)}, 0},
        {"more than announced", {QByteArray("open 1 3 0\n/a\0/", 15)}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restores = 0;
        QLocalSocket peer;
        peer.connectToServer(first.ServerPath());
        ASSERT_TRUE(peer.waitForConnected(2000));
        for (const QByteArray& piece : c.pieces) {
            peer.write(piece);
            QTest::qWait(20);
        }
        // The running copy ends every connection: after one line, or once a line runs too long.
        EXPECT_TRUE(WaitFor([&] { return peer.state() == QLocalSocket::UnconnectedState; }));
        QTest::qWait(20);
        EXPECT_EQ(restores, c.restores);
    }
}

// The later copy's activation token reaches the first with the request; a value that cannot
// be a token is left out, never the request itself.
TEST_F(SingleInstanceTest, TheRequestCarriesTheLaterCopysActivationToken) {
    auto first = Make();
    ASSERT_EQ(first.Acquire(), Guard::First);
    std::vector<QByteArray> received;
    ASSERT_TRUE(first.Listen([&](const RestoreRequest& r) { received.push_back(r.activationToken); }));

    struct Case {
        QByteArray sent;
        QByteArray expected;
    };
    const Case cases[] = {
        {"", ""},
        {"8f2c1d0e9a7b4c3d", "8f2c1d0e9a7b4c3d"},
        {"openbox-51-host-prohlizec-0_TIME81264", "openbox-51-host-prohlizec-0_TIME81264"},
        {QByteArray(200, 'a'), QByteArray(200, 'a')},
        {QByteArray(201, 'a'), ""},
        {"two words", ""},
        {"line\nbreak", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent.left(40).constData());
        auto later = Make();
        ASSERT_EQ(later.Acquire(), Guard::Running);
        const size_t before = received.size();
        EXPECT_TRUE(NotifyFromAnotherThread(later, RestoreRequest{c.sent}));
        ASSERT_TRUE(WaitFor([&] { return received.size() == before + 1; }));
        EXPECT_EQ(received.back(), c.expected);
    }
}

// A later copy's paths reach the running one byte for byte, whatever their names.
TEST_F(SingleInstanceTest, PathsReachTheRunningCopyAsSent) {
    auto first = Make();
    ASSERT_EQ(first.Acquire(), Guard::First);
    std::vector<RestoreRequest> received;
    ASSERT_TRUE(first.Listen([&](const RestoreRequest& r) { received.push_back(r); }));
    std::vector<QByteArray> paths = {"/home/já/Fotky", "/tmp/\xff\xfe.jpg", "/a b/c\nd.png"};
    for (int i = 0; i < 3000; ++i) paths.push_back("/many/" + QByteArray::number(i) + QByteArray(200, 'x'));
    auto later = Make();
    ASSERT_EQ(later.Acquire(), Guard::Running);
    EXPECT_TRUE(NotifyFromAnotherThread(later, RestoreRequest{"8f2c1d0e9a7b4c3d", paths}));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 1; }));
    EXPECT_EQ(received[0].paths, paths);
    EXPECT_EQ(received[0].activationToken, "8f2c1d0e9a7b4c3d");
    EXPECT_EQ(received[0].leftOut, 0);

    // More than one message holds (1 MiB): the first that fit, and how many more were given.
    std::vector<QByteArray> more;
    for (int i = 0; i < 10001; ++i) more.push_back("/more/" + QByteArray::number(i) + QByteArray(200, 'y'));
    EXPECT_TRUE(NotifyFromAnotherThread(later, RestoreRequest{{}, more}));
    ASSERT_TRUE(WaitFor([&] { return received.size() == 2; }));
    const size_t sent = received[1].paths.size();
    ASSERT_GT(sent, 0u);
    EXPECT_LT(sent, more.size());
    EXPECT_EQ(received[1].paths, std::vector<QByteArray>(more.begin(), more.begin() + long(sent)));
    EXPECT_EQ(received[1].leftOut, int(more.size() - sent));
}

// Connections that send nothing: a few are served until their deadline, the rest are closed at
// once, and a later copy turned away meanwhile gets through by asking again.
TEST_F(SingleInstanceTest, AFewConnectionsAreServedAtATimeEachUntilItsDeadline) {
    auto first = Make({.maxPeers = 3, .messageDeadlineMs = 400});
    ASSERT_EQ(first.Acquire(), Guard::First);
    int restores = 0;
    ASSERT_TRUE(first.Listen([&](const RestoreRequest&) { ++restores; }));
    std::vector<int> held;
    for (int i = 0; i < 10; ++i) held.push_back(Connect(first.ServerPath()));
    const auto closed = [&] { return std::count_if(held.begin(), held.end(), ClosedByPeer); };
    EXPECT_TRUE(WaitFor([&] { return closed() == 7; }, 300));
    QTest::qWait(100);
    EXPECT_EQ(closed(), 7);  // three still held, within their deadline

    auto later = Make();
    ASSERT_EQ(later.Acquire(), Guard::Running);
    EXPECT_TRUE(NotifyFromAnotherThread(later));
    EXPECT_TRUE(WaitFor([&] { return restores == 1; }));
    EXPECT_EQ(closed(), 10);
    for (int fd : held) ::close(fd);
}

// Out of descriptors, accept fails and the connection stays queued: the running copy waits a
// moment before it tries again instead of spinning on the socket, then serves it.
TEST_F(SingleInstanceTest, AnAcceptThatFailsPausesInsteadOfSpinning) {
    auto first = Make({.acceptPauseMs = 100});
    ASSERT_EQ(first.Acquire(), Guard::First);
    int restores = 0;
    ASSERT_TRUE(first.Listen([&](const RestoreRequest&) { ++restores; }));
    const int client = Connect(first.ServerPath());
    const QByteArray request = RestoreRequest{}.Encode();
    ASSERT_EQ(::send(client, request.constData(), size_t(request.size()), 0), request.size());

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    rlimit low = old;
    low.rlim_cur = rlim_t(::fcntl(client, F_DUPFD, 0)) + 4;  // a few above the highest in use
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    std::vector<int> filler;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) filler.push_back(fd);
    const double before = ThreadCpuMs();
    QTest::qWait(500);
    const double spent = ThreadCpuMs() - before;
    for (int fd : filler) ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

    EXPECT_LT(spent, 150) << "ms of CPU in 500 ms without descriptors";
    EXPECT_EQ(restores, 0);
    EXPECT_TRUE(WaitFor([&] { return restores == 1; }, 2000));
    ::close(client);
}

TEST_F(SingleInstanceTest, FoldersOthersCanEnterAreNotUsed) {
    const QString base = dir.path();
    MakeFolder(base + "/private", 0700);
    MakeFolder(base + "/open", 0755);
    MakeFolder(base + "/fallback-open", 0755);
    ASSERT_TRUE(QFile::link(base + "/private", base + "/link"));
    ASSERT_TRUE(QFile::link(base + "/private", base + "/fallback-link"));
    // Only root can give a folder to another owner. For other users the last case below repeats
    // the open fallback folder instead.
    const bool root = ::geteuid() == 0;
    if (root) {
        MakeFolder(base + "/fallback-other", 0700);
        ASSERT_EQ(::chown(QFile::encodeName(base + "/fallback-other").constData(), 65534, 65534), 0);
    }
    const QString cwd = QDir::currentPath();
    // From here the relative name "private" really leads to a private folder, so its refusal can
    // only come from its being relative.
    ASSERT_TRUE(QDir::setCurrent(base));

    struct Case {
        QString runtimeDir, fallback, chosen;
    };
    // It does not exist at first: the second case makes ChooseFolder create it, and the later ones
    // find it already there.
    const QString fresh = base + "/fresh";
    const Case cases[] = {
        {base + "/private", fresh, base + "/private"},
        {"private", fresh, fresh},  // relative: ignored though it names a private folder
        {"", fresh, fresh},
        {base + "/open", fresh, fresh},
        {base + "/link", fresh, fresh},
        {base + "/missing", fresh, fresh},
        {"", base + "/fallback-open", ""},
        {"", base + "/fallback-link", ""},
        {"", "fallback-relative", ""},
        {"", root ? base + "/fallback-other" : base + "/fallback-open", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(("runtime " + c.runtimeDir + ", fallback " + c.fallback).toStdString());
        EXPECT_EQ(SingleInstance::ChooseFolder(c.runtimeDir, c.fallback).toStdString(), c.chosen.toStdString());
    }
    // The new folder must have been created closed to others, while the refused relative fallback
    // must not have been created at all.
    EXPECT_EQ(Mode(fresh), 0700u);
    EXPECT_FALSE(QFileInfo::exists(base + "/fallback-relative"));
    QDir::setCurrent(cwd);

    // A guard given a folder others can enter runs without a guard rather than in the open.
    SingleInstance open("MujMutex", "TApplication", "Prohlizec", base + "/open");
    EXPECT_EQ(open.Acquire(), Guard::None);
    EXPECT_FALSE(open.NotifyRunning({}, 100));
    EXPECT_FALSE(QFileInfo::exists(base + "/open/MujMutex"));
}

// The application object comes before the tests because local sockets, QTest::qWait and the
// program name used above depend on it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
