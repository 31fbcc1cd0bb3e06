/*
 * Checks how given paths become the nodes of a catalogue and what is then selected. Add is fed
 * paths already marked as folder or file: a folder gets a node of its own, while single files
 * share one node. Nodes stay from one call to the next, so later expectations in a test depend on
 * the earlier calls. AbsolutePath and Classify are tested apart from the catalogue, the first on
 * bytes alone, the second against a real directory tree.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <unistd.h>

#include "PictureFiles.h"
#include "pictures/OwnCatalogue.h"

using namespace pictures;

namespace {

const QString kSelected = QString::fromUtf16(kSelectedPictures);

}  // namespace

TEST(OwnCatalogue, FoldersAndSingleFilesBecomeNodesDuplicatesMerged) {
    OwnCatalogue catalogue;
    // The last path is not valid UTF-8. Its node is named with the replacement character, but its
    // path must keep the raw byte, or the folder could no longer be opened.
    const OwnSelection first = catalogue.Add({{"/photos/Dovolená", true},
                                              {"/b/x.jpg", false},
                                              {"/c/y.png", false},
                                              {"/photos/Dovolená", true},
                                              {"/b/x.jpg", false},
                                              {"/photos/\xFF", true}});
    EXPECT_EQ(first, (OwnSelection{0, {}}));  // a folder first: its first picture, once listed
    EXPECT_EQ(catalogue.Nodes(), (std::vector<OwnNode>{{QString::fromUtf8("Dovolená"), "/photos/Dovolená", {}},
                                                       {kSelected, {}, {"/b/x.jpg", "/c/y.png"}},
                                                       {QString::fromUtf8("\uFFFD"), "/photos/\xFF", {}}}));

    // A later set (a second start, a drop) appends its folders; its files join the one node of
    // single files, a file given again is not repeated, and being first it is what is shown.
    const OwnSelection second = catalogue.Add({{"/c/y.png", false}, {"/d/z.jpg", false}, {"/", true}});
    EXPECT_EQ(second, (OwnSelection{1, "/c/y.png"}));
    ASSERT_EQ(catalogue.Nodes().size(), 4u);
    EXPECT_EQ(catalogue.Nodes()[1], (OwnNode{kSelected, {}, {"/b/x.jpg", "/c/y.png", "/d/z.jpg"}}));
    // The root has no last component to serve as a name, so its path is its name.
    EXPECT_EQ(catalogue.Nodes()[3], (OwnNode{"/", "/", {}}));

    EXPECT_EQ(catalogue.Add({{"/e/new.jpg", false}}), (OwnSelection{1, "/e/new.jpg"}));
    EXPECT_EQ(catalogue.Add({}), OwnSelection{});
    EXPECT_EQ(catalogue.Nodes().size(), 4u);
}

// The node of single files holds as many as a folder lists; the rest are counted, not kept.
TEST(OwnCatalogue, SingleFilesBeyondTheLimitAreLeftOut) {
    OwnCatalogue catalogue(3);
    EXPECT_EQ(catalogue.Add({{"/a", false}, {"/b", false}}), (OwnSelection{0, "/a"}));
    // With a limit of 3 and two files held, "/c" takes the last place, "/a" is a duplicate and not
    // counted, and "/d" and "/e" make the 2 left out. The folder does not count against the limit.
    EXPECT_EQ(catalogue.Add({{"/c", false}, {"/a", false}, {"/d", false}, {"/dir", true}, {"/e", false}}),
              (OwnSelection{0, "/c", 2}));
    EXPECT_EQ(catalogue.Nodes()[0].files, (std::vector<QByteArray>{"/a", "/b", "/c"}));
    // A file that was not kept cannot be selected, so the node is named with an empty path.
    EXPECT_EQ(catalogue.Add({{"/d", false}}), (OwnSelection{0, {}, 1}));
    EXPECT_EQ(catalogue.Nodes().size(), 2u);
}

TEST(OwnCatalogue, PathsAreMadeAbsoluteOnTheirBytes) {
    struct Case {
        QByteArray path, workingDir, absolute;
    };
    // A ".." takes away the component before it and stops at the root: "../../.." from "/a" is
    // still "/".
    const Case cases[] = {
        {"x.jpg", "/home/u", "/home/u/x.jpg"},
        {"../p/./q//r.jpg", "/home/u", "/home/p/q/r.jpg"},
        {"/abs/../b", "/ignored", "/b"},
        {"../../..", "/a", "/"},
        {"dir/", "/w/", "/w/dir"},
        {"\xFF\xFE.jpg", "/w", "/w/\xFF\xFE.jpg"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbsolutePath(c.path, c.workingDir), c.absolute) << c.path.toStdString();
}

TEST(OwnCatalogue, ClassifiesWhatThePathsNameNow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Canonical, because the temporary directory may itself lie behind a symbolic link and the
    // results are compared with this prefix.
    const QByteArray root = QFile::encodeName(QDir(dir.path()).canonicalPath());
    ASSERT_TRUE(QDir(dir.path()).mkpath("album/inner"));
    pictures::test::WriteFile(dir.filePath("album/a.jpg"), "x");
    // The target is relative to the link's own directory. Resolved on disk, "link/.." is the
    // parent of album/inner, which is album; cutting the text would give the root instead.
    ASSERT_EQ(::symlink("album/inner", (root + "/link").constData()), 0);
    const std::vector<GivenPath> given =
        Classify({"album", "album/a.jpg", "missing.jpg", "", "link/..", root + "/album/./"}, root);
    // Six paths give five results: the empty one is dropped, while a missing one stays as a file.
    EXPECT_EQ(given, (std::vector<GivenPath>{{root + "/album", true},
                                             {root + "/album/a.jpg", false},
                                             {root + "/missing.jpg", false},
                                             {root + "/album", true},  // the kernel's "..": album
                                             {root + "/album", true}}));
}
