/*
 * Pins down the browser's two pure calculations, window and picture placement, and the parsing of
 * the catalogue text. The placement tests compare whole result structs, so a change in any one
 * field shows up. Picture layout runs from a table of cases through one parameterised test. The
 * parser is checked first on short texts, good and broken, and then on the real catalogue file,
 * whose node positions and counts are fixed here.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "browser_core/BrowserGeometry.h"
#include "browser_core/Catalogue.h"
#include "platform_core/Errors.h"

using namespace browser;

namespace browser {
// Readable failure messages.
void PrintTo(const CatalogueNode& node, std::ostream* os) { *os << node.level << " " << node.text.toStdString(); }
}  // namespace browser

// Every division truncates. For 1024 x 768 the size is 921.6 and 691.2 cut to 921 x 691, and the
// origin (1024 - 921) / 2 = 51 and (768 - 691) / 2 = 38. The fifth value fits (height - 100) / 2:
// 591 / 2 gives 295.
TEST(MainWindowPlacement, NineTenthsCentredWithTreeHalfOfTheRest) {
    EXPECT_EQ(MainWindowPlacement(1024, 768), (WindowPlacement{51, 38, 921, 691, 295}));
    EXPECT_EQ(MainWindowPlacement(1920, 1080), (WindowPlacement{96, 54, 1728, 972, 436}));
    EXPECT_EQ(MainWindowPlacement(801, 599), (WindowPlacement{40, 30, 720, 539, 219}));
}

// One row of the layout table; name is printed on failure to tell which row broke.
struct LayoutCase {
    const char* name;
    // Outer width and height, border, then the scroll position across and down.
    ViewMeasures view;
    int pw, ph;
    bool actualSize;
    // Left, top, width, height, whether shrunk, the scroll bar action, then outer size minus
    // picture size. That last pair goes negative for a picture larger than the view: 402 - 1000 =
    // -598.
    PictureLayout expected;
};

class LayoutPictureRectTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutPictureRectTest, PlacesThePicture) {
    const auto& c = GetParam();
    EXPECT_EQ(LayoutPictureRect(c.view, c.pw, c.ph, c.actualSize), c.expected) << c.name;
}

// Views have a one-pixel border: outer = client + 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutPictureRectTest,
    ::testing::Values(
        // 304/640 in single precision is just below 0.475: 480 x it truncates to 227, not 228.
        LayoutCase{"single-precision width limit", {306, 402, 1, 0, 0}, 640, 480, false,
                   {0, 86, 304, 227, true, ScrollBars::Disable, 2, 175}},
        LayoutCase{"height limit, centred on the client", {1002, 702, 1, 0, 0}, 1600, 1200, false,
                   {33, 0, 933, 700, true, ScrollBars::Disable, 69, 2}},
        LayoutCase{"equal ratios: width is the limit", {402, 402, 1, 0, 0}, 800, 800, false,
                   {0, 0, 400, 400, true, ScrollBars::Disable, 2, 2}},
        LayoutCase{"scroll positions ignored when shrinking", {306, 402, 1, 50, 60}, 640, 480, false,
                   {0, 86, 304, 227, true, ScrollBars::Disable, 2, 175}},
        LayoutCase{"small picture, fit: 1:1 centred on the outer size", {402, 302, 1, 0, 0}, 100, 50, false,
                   {151, 126, 100, 50, false, ScrollBars::Leave, 302, 252}},
        LayoutCase{"small picture, actual size", {402, 302, 1, 0, 0}, 100, 50, true,
                   {151, 126, 100, 50, false, ScrollBars::Enable, 302, 252}},
        LayoutCase{"fits the outer size but not the client: not shrunk", {402, 302, 1, 0, 0}, 401, 302, false,
                   {0, 0, 401, 302, false, ScrollBars::Leave, 1, 0}},
        LayoutCase{"empty picture fits, no division", {402, 302, 1, 0, 0}, 0, 0, false,
                   {201, 151, 0, 0, false, ScrollBars::Leave, 402, 302}},
        LayoutCase{"actual size, wide: scrolled origin across, centred down", {402, 302, 1, 40, 7}, 1000, 100, true,
                   {-40, 101, 1000, 100, false, ScrollBars::Enable, -598, 202}},
        LayoutCase{"actual size, larger both ways", {402, 302, 1, 13, 17}, 1600, 1200, true,
                   {-13, -17, 1600, 1200, false, ScrollBars::Enable, -1198, -898}},
        LayoutCase{"a strip shrunk below a pixel keeps one row", {402, 302, 1, 0, 0}, 20000, 20, false,
                   {0, 149, 400, 1, true, ScrollBars::Disable, 2, 301}},
        LayoutCase{"and one column", {402, 302, 1, 0, 0}, 20, 20000, false,
                   {199, 0, 1, 300, true, ScrollBars::Disable, 401, 2}},
        LayoutCase{"back to fit from a scrolled actual size", {402, 302, 1, 13, 17}, 1600, 1200, false,
                   {0, 0, 400, 300, true, ScrollBars::Disable, 2, 2}}));

// Two spaces make one level. Comment and blank lines yield no node, a carriage return is dropped,
// and a node may step back by any number of levels.
TEST(ParseCatalogue, LevelsFollowIndentation) {
    const auto nodes = ParseCatalogue(QStringLiteral("# comment\nA\n  B\n    C\r\n\n  D\nE\n"));
    const std::vector<CatalogueNode> expected{{0, "A"}, {1, "B"}, {2, "C"}, {1, "D"}, {0, "E"}};
    EXPECT_EQ(nodes, expected);
}

TEST(ParseCatalogue, RejectsBrokenIndentation) {
    // Going deeper is allowed one level at a time; four spaces below a root would jump from 0 to
    // 2.
    EXPECT_THROW(ParseCatalogue(QStringLiteral("A\n    skipped a level\n")), plat::Error);
    EXPECT_THROW(ParseCatalogue(QStringLiteral("A\n odd\n")), plat::Error);
    EXPECT_THROW(ParseCatalogue(QStringLiteral("  no root\n")), plat::Error);
}

// Editing the shipped catalogue can break code that picks nodes by index, so its shape is fixed
// here.
TEST(ParseCatalogue, ShippedCatalogueHasTheCollectionsShape) {
    QFile file(QStringLiteral(PROHLIZEC_CATALOGUE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto nodes = ParseCatalogue(QString::fromUtf8(file.readAll()));
    // ASSERT, since the lines below index into the list and must not run on a shorter one.
    ASSERT_EQ(nodes.size(), 378u);
    // Nodes 1 and 2 are selected by index: the two demonstration albums.
    EXPECT_EQ(nodes[0].level, 0);
    EXPECT_EQ(nodes[1], (CatalogueNode{1, "Blondyny"}));
    EXPECT_EQ(nodes[2], (CatalogueNode{1, "Brunety"}));
    EXPECT_EQ(nodes[3].level, 0);

    int roots = 0, categories = 0, withAlbums = 0, deepest = 0;
    std::vector<CatalogueNode> albumTexts;  // full-edition nodes that the browser takes for an album
    // Starts at node 3, the root of the full edition; finding one root from here on means that
    // everything after it hangs below it.
    for (size_t i = 3; i < nodes.size(); ++i) {
        roots += nodes[i].level == 0;
        if (nodes[i].level == 1) {
            ++categories;
            // Nodes are in depth-first order, so a category has children exactly when the very
            // next node is at level 2.
            withAlbums += i + 1 < nodes.size() && nodes[i + 1].level == 2;
        }
        deepest = std::max(deepest, nodes[i].level);
        if (nodes[i].text == "Blondyny" || nodes[i].text == "Brunety") albumTexts.push_back(nodes[i]);
    }
    EXPECT_EQ(roots, 1);
    EXPECT_EQ(categories, 20);
    EXPECT_EQ(withAlbums, 18);
    EXPECT_EQ(deepest, 3);  // albums holding albums
    // Of the full edition only the category "Blondyny" leads to pictures.
    EXPECT_EQ(albumTexts, (std::vector<CatalogueNode>{{1, "Blondyny"}}));
}
