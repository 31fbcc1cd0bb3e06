// Qt's own dialog for pictures or a folder, as Ctrl+O shows it where no portal is.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include "platform_desktop/FileChooser.h"

// Drives the dialog without showing it: each case types a name into its file name box, accepts,
// and compares the chosen paths as bytes with a temporary folder's contents. A folder's name or an
// empty box must give one folder, quoted names several pictures. The name filters are checked
// last.
TEST(PicturesOrFolderDialog, OpenOnAFolderOrOnNothingOpensTheFolderOnPicturesThePictures) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Symbolic links are resolved first, so a temporary folder reached through one cannot make the
    // byte comparison of paths fail.
    const QString root = QDir(dir.path()).canonicalPath();
    ASSERT_TRUE(QDir(root).mkdir(QString::fromUtf8("Výlet")));
    // Opening for writing creates the files; they stay empty, since only their paths are compared.
    for (const char* name : {"a.png", "b.png"}) {
        QFile f(root + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray base = QFile::encodeName(root);
    struct Case {
        const char* typed;  // in the file name box
        std::vector<QByteArray> chosen;
    } cases[] = {
        {"Výlet", {base + "/Výlet"}},
        {"", {base}},  // nothing chosen: the folder shown
        {"\"a.png\" \"b.png\"", {base + "/a.png", base + "/b.png"}},
        {"a.png", {base + "/a.png"}},
    };
    // A new dialog for each case, so no typed name or selection carries over.
    for (const Case& c : cases) {
        plat::PicturesOrFolderDialog dialog(nullptr, {QStringLiteral("image/png")});
        dialog.setDirectory(root);
        // Qt's internal object name for the box, found only in its own widget dialog, not a native
        // one.
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromUtf8(c.typed));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.typed;
        EXPECT_EQ(dialog.Chosen(), c.chosen) << c.typed;
    }
    // The pictures offered first, then everything.
    plat::PicturesOrFolderDialog dialog(nullptr, {QStringLiteral("image/png"), QStringLiteral("image/gif")});
    // Stops here on any other count, as the indexing below needs both entries.
    ASSERT_EQ(dialog.nameFilters().size(), 2);
    EXPECT_TRUE(dialog.nameFilters()[0].startsWith(QString::fromUtf8("Obrázky (*.png")));
    EXPECT_TRUE(dialog.nameFilters()[0].contains(QStringLiteral("*.gif")));
    EXPECT_EQ(dialog.nameFilters()[1], QStringLiteral("Všechny soubory (*)"));
}
