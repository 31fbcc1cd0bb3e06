#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SingleInstance.h"

using plat::SingleInstance;
using Guard = SingleInstance::Guard;

namespace {

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    }
    SingleInstance Make() const { return SingleInstance("MujMutex", "TApplication", "Prohlizec", dir.path()); }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(SingleInstanceTest, SecondCopyReachesTheFirstAndAsksItToRestore) {
    auto first = Make();
    ASSERT_EQ(first.Acquire(), Guard::First);
    int restores = 0;
    ASSERT_TRUE(first.Listen([&] { ++restores; }));
    EXPECT_TRUE(QFileInfo(first.ServerPath()).absolutePath() == dir.path());

    auto second = Make();
    EXPECT_EQ(second.Acquire(), Guard::Running);
    EXPECT_TRUE(second.NotifyRunning());
    for (int i = 0; i < 100 && restores == 0; ++i) QTest::qWait(10);
    EXPECT_EQ(restores, 1);
}

TEST_F(SingleInstanceTest, ACopyThatDoesNotListenYetIsNotFound) {
    auto first = Make();
    ASSERT_EQ(first.Acquire(), Guard::First);
    auto second = Make();
    EXPECT_EQ(second.Acquire(), Guard::Running);
    EXPECT_FALSE(second.NotifyRunning(200));
}

TEST_F(SingleInstanceTest, TheGuardEndsWithItsOwner) {
    {
        auto first = Make();
        ASSERT_EQ(first.Acquire(), Guard::First);
        ASSERT_TRUE(first.Listen({}));
    }
    auto next = Make();
    EXPECT_EQ(next.Acquire(), Guard::First);
    EXPECT_TRUE(next.Listen({}));
}

TEST_F(SingleInstanceTest, ALockLeftByAKilledCopyIsTakenOverAtOnce) {
    const QByteArray lockPath = QFile::encodeName(dir.path() + "/MujMutex");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(QFile::decodeName(lockPath));
        const bool locked = lock.tryLock(0);
        ::_exit(locked ? 0 : 1);  // dies holding the lock, as after kill -9
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(QFile::decodeName(lockPath)));

    auto next = Make();
    EXPECT_EQ(next.Acquire(), Guard::First);
}

TEST_F(SingleInstanceTest, FoldersOthersCanEnterAreNotUsed) {
    EXPECT_TRUE(SingleInstance::IsPrivateFolder(dir.path()));
    EXPECT_FALSE(SingleInstance::IsPrivateFolder(QString()));
    EXPECT_FALSE(SingleInstance::IsPrivateFolder(dir.path() + "/missing"));

    const QString link = dir.path() + "/link";
    ASSERT_TRUE(QFile::link(dir.path(), link));
    EXPECT_FALSE(SingleInstance::IsPrivateFolder(link));

    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    EXPECT_FALSE(SingleInstance::IsPrivateFolder(dir.path()));
    auto open = Make();
    EXPECT_EQ(open.Acquire(), Guard::None);  // runs without a guard rather than in the open
    EXPECT_FALSE(open.NotifyRunning(100));

    const QString runtime = SingleInstance::RuntimeFolder();
    EXPECT_TRUE(runtime.isEmpty() || SingleInstance::IsPrivateFolder(runtime));
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
