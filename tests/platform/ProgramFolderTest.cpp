#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform_core/ProgramFolder.h"

// A prefix with bin/ and share/prohlizec/data/, as the installation lays it out; each case adds
// what else lies beside the executable.
TEST(ProgramFolder, BesideTheExecutableOnlyWhenItHoldsData) {
    struct Case {
        const char* name;
        const char* besideExecutable;  // "dir", "file" or "" for what bin/data is
        bool expectBeside;
    };
    const Case cases[] = {
        {"installed", "", false},
        {"build tree or a carried copy", "dir", true},
        {"a file named data is no data folder", "file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QDir root(prefix.path());
        ASSERT_TRUE(root.mkpath("bin") && root.mkpath("share/prohlizec/data"));
        if (QString(c.besideExecutable) == "dir") {
            ASSERT_TRUE(root.mkpath("bin/data"));
        } else if (QString(c.besideExecutable) == "file") {
            QFile file(root.filePath("bin/data"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QString folder = plat::ProgramFolderFor(root.filePath("bin"), "../share/prohlizec");
        EXPECT_EQ(folder, c.expectBeside ? root.filePath("bin") + "/" : root.filePath("share/prohlizec") + "/");
    }
}

// The folder is always absolute and ends in exactly one '/', also at the file system's root.
TEST(ProgramFolder, AbsoluteWithOneTrailingSlash) {
    EXPECT_EQ(plat::ProgramFolderFor("/nonexistent/bin", "../share/prohlizec"), "/nonexistent/share/prohlizec/");
    EXPECT_EQ(plat::ProgramFolderFor("/nonexistent/bin", ".."), "/nonexistent/");
    EXPECT_EQ(plat::ProgramFolderFor("/bin", ".."), "/");
}
