/*
 * Checks which entries of a folder are listed as pictures, in what order, and how limits and
 * errors are told. The fixture fills a temporary folder with real pictures and with entries that
 * resemble them by name or first bytes; the tests then call ListFolder directly or go through
 * FolderLister and its signals. Paths are kept as raw bytes throughout, because one of the files
 * has a name that is not UTF-8.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

#include "PictureFiles.h"
#include "Wait.h"
#include "pictures/FolderLister.h"
#include "pictures/PictureDecoder.h"

using namespace pictures;
using namespace pictures::test;

namespace {

// Uses stdio because a QString path could not carry a name that is not UTF-8. It returns void, as
// ASSERT_TRUE requires of the function it is used in.
void WriteBytes(const QByteArray& path, const QByteArray& bytes) {
    FILE* out = std::fopen(path.constData(), "wb");
    ASSERT_TRUE(out) << path.toStdString();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fclose(out);
}

QStringList Names(const FolderListing& listing) {
    QStringList names;
    for (const ListedPicture& p : listing.pictures) names << p.name;
    return names;
}

// A folder of pictures and of things that only look like them.
class FolderTest : public ::testing::Test {
protected:
    // Of all that is made here six entries count as pictures: the two numbered JPEGs, the one with
    // the undecodable name, img_1.PNG, photo and the link. Adding an entry can change the counts
    // and the order expected in the tests below.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = QFile::encodeName(dir.path());
        const QByteArray jpeg = Encoded(Quadrants(32, 32), "JPEG"), png = Encoded(Quadrants(32, 32), "PNG");
        for (const char* name : {"IMG_10.jpg", "IMG_2.jpg", ".hidden.jpg", "\xFF\xFE.jpg"}) WriteBytes(folder + '/' + name, jpeg);
        WriteBytes(folder + "/img_1.PNG", png);
        WriteBytes(folder + "/photo", png);  // no extension: the content says it is a picture
        WriteBytes(folder + "/fake.jpg", "plain text\n");
        WriteBytes(folder + "/notes.txt", "plain text\n");
        // Taken for pictures by their first bytes: BMP, PBM, PPM, and SVG (gzip, XML).
        WriteBytes(folder + "/BMW-notes.txt", "BMW notes: oil change at 30000 km\n");
        WriteBytes(folder + "/P1-agenda.txt", "P1 agenda: budget, plans\n");
        WriteBytes(folder + "/P6-notes.txt", "P6-notes\n1. call the office\n");
        WriteBytes(folder + "/notes.xml", "<?xml version=\"1.0\"?>\n<notes><note>hi</note></notes>\n");
        const QByteArray gzip = QByteArray::fromHex("1f8b0800000000000203cb48cdc9c9e7020020303a3606000000");
        WriteBytes(folder + "/archive.tar.gz", gzip);
        WriteBytes(folder + "/log.gz", gzip);
        ASSERT_EQ(::mkfifo((folder + "/pipe.jpg").constData(), 0600), 0);  // opening it would hang
        ASSERT_EQ(::mkdir((folder + "/sub.jpg").constData(), 0700), 0);
        // The target is relative, so it is resolved inside the folder. The link is listed under
        // its own name, beside the picture it points to.
        ASSERT_EQ(::symlink("IMG_2.jpg", (folder + "/link.jpg").constData()), 0);
    }
    // Runs before the members are destroyed, so the file is gone when QTemporaryDir removes the
    // folder.
    void TearDown() override { ::unlink((folder + "/\xFF\xFE.jpg").constData()); }  // Qt cannot name it
    QTemporaryDir dir;
    QByteArray folder;
};

}  // namespace

// Lets a FolderListing be taken out of the QVariant that QSignalSpy records. It has to stand at
// global scope and ahead of that use.
Q_DECLARE_METATYPE(pictures::FolderListing)

TEST_F(FolderTest, ListsPicturesByContentInNaturalOrder) {
    const FolderListing listing = ListFolder(folder);
    EXPECT_FALSE(listing.failed);
    EXPECT_TRUE(listing.complete);
    // Numbers compare by value and case is ignored: 1, 2, 10, where plain text order would put
    // IMG_10 before IMG_2. Each of the two undecodable bytes shows as one U+FFFD.
    EXPECT_EQ(Names(listing), QStringList({"img_1.PNG", "IMG_2.jpg", "IMG_10.jpg", "link.jpg", "photo",
                                           QString::fromUtf8("\uFFFD\uFFFD.jpg")}));
    // A name that is no UTF-8 keeps its bytes, so it still opens.
    ASSERT_EQ(listing.pictures.size(), 6u);
    EXPECT_EQ(listing.pictures.back().path, folder + "/\xFF\xFE.jpg");
    EXPECT_TRUE(DecodePicture({listing.pictures.back().path, {}}).Ok());
    EXPECT_EQ(listing.pictures.front().path, folder + "/img_1.PNG");
}

TEST_F(FolderTest, LimitsKeepTheFirstInNaturalOrderAndSaySo) {
    // The limits are the pictures kept and the files looked at; here only the first is reached.
    // The slash at the end of the folder must not be doubled in the paths, which is checked below.
    FolderListing listing = ListFolder(folder + '/', {3, 100});
    EXPECT_EQ(Names(listing), QStringList({"img_1.PNG", "IMG_2.jpg", "IMG_10.jpg"}));
    EXPECT_EQ(listing.pictures.front().path, folder + "/img_1.PNG");
    EXPECT_FALSE(listing.complete);
    EXPECT_EQ(listing.message, QStringLiteral("Ve složce je víc než 3 obrázků; zobrazeno je prvních 3."));

    listing = ListFolder(folder, {100, 4});  // 11 names, not hidden; only 4 looked at
    EXPECT_FALSE(listing.complete);
    // Which four files get looked at is left open, so only the upper bound is checked and no
    // names.
    EXPECT_LE(listing.pictures.size(), 4u);
    // The word for files, not pictures, tells this limit apart from the one above.
    EXPECT_TRUE(listing.message.contains(QStringLiteral("souborů")));
}

TEST(FolderListing, AFolderThatCannotBeReadIsAnError) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath("file.jpg"), "x");
    // A missing folder, a file in place of a folder, and an empty path: all three must fail with
    // the path in the message.
    for (const QString& path : {dir.filePath("missing"), dir.filePath("file.jpg"), QString()}) {
        const FolderListing listing = ListFolder(QFile::encodeName(path));
        EXPECT_TRUE(listing.failed) << path.toStdString();
        EXPECT_TRUE(listing.pictures.empty());
        EXPECT_EQ(listing.message, "Složku nelze přečíst: " + path);
    }
}

// The first picture is told as soon as it is found, ahead of the listing of the rest.
TEST_F(FolderTest, TheFirstPictureIsToldAheadOfTheRest) {
    std::vector<QByteArray> told;
    const FolderListing listing = ListFolder(folder, {}, nullptr, [&](const ListedPicture& p) {
        told.push_back(p.path);
        // Checked inside the callback, so a second call is reported when it happens.
        EXPECT_EQ(told.size(), 1u);
    });
    // The picture told early must be the first of the sorted list, img_1.PNG, and not just
    // whichever one was found first.
    EXPECT_EQ(told, std::vector<QByteArray>{listing.pictures.front().path});
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // With no picture in the folder the callback must stay silent.
    ListFolder(QFile::encodeName(empty.path()), {}, nullptr, [](const ListedPicture&) { ADD_FAILURE(); });

    FolderLister lister;
    // Both signals write to one list, so their order can be checked and not only their arrival.
    // They are connected before List is called, so neither can be missed.
    std::vector<QString> events;
    QObject::connect(&lister, &FolderLister::FirstListed, [&](const QByteArray& f, const ListedPicture& p) {
        EXPECT_EQ(f, folder);
        events.push_back("first " + p.name);
    });
    QObject::connect(&lister, &FolderLister::Listed, [&](const FolderListing&) { events.push_back("listed"); });
    lister.List(folder);
    ASSERT_TRUE(WaitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<QString>{"first img_1.PNG", "listed"}));
}

TEST_F(FolderTest, TheListerDeliversOnlyTheLastFolderAskedFor) {
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    FolderLister lister;
    QSignalSpy listed(&lister, &FolderLister::Listed);
    lister.List(QFile::encodeName(other.path()));
    // Asked for right after the other folder, this request replaces it. Only its result may be
    // delivered.
    lister.List(folder);
    ASSERT_TRUE(WaitFor([&] { return listed.count() >= 1; }));
    // Gives a late result for the first folder the chance to arrive; without this the count of 1
    // could pass too early.
    QCoreApplication::processEvents();
    ASSERT_EQ(listed.count(), 1);
    // The first index is the emission, the second the argument of the signal.
    const auto listing = listed[0][0].value<FolderListing>();
    EXPECT_EQ(listing.folder, folder);
    EXPECT_EQ(listing.pictures.size(), 6u);
}
