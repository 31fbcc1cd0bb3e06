/*
 * Exercises the browser window from tree selection to displayed picture. Choosing a node starts a
 * delay, and the report after it fills the list and loads the album's first picture; keys and
 * clicks in the list then load others. Tests either let the fixture deliver that report or build a
 * second window on a stepped clock to check the timing itself. Message boxes are recorded and
 * answered from a script, and files in the fixture's folder are replaced or removed to provoke
 * failures. The last test paints one list row onto an image without a window.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>

#include "BrowserTestSupport.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "browser/Splitter.h"
#include "platform_core/Random.h"

using plat::MessageAnswer;

namespace {

class BrowserWindow : public BrowserFixture {
protected:
    QString Label() const { return poradi()->text(); }
    QStringList Items() const {
        QStringList out;
        for (int i = 0; i < Obrazky()->count(); ++i) out << Obrazky()->item(i)->text();
        return out;
    }
    // This is the size of the loaded picture, not of the control. The fixture's pictures differ in
    // size, number i being (100 + i) x (50 + i), so the size tells which one is loaded: 104 x 54
    // is the fourth.
    QSize Shown() const { return {Obrazek()->Picture().width(), Obrazek()->Picture().height()}; }
    // Selecting alone changes nothing in the list yet; the delivered report does. Tests that need
    // the state in between call the two steps themselves.
    void Select(int node) {
        TreeView1()->setCurrentItem(w->Nodes().at(node));
        DeliverTreeReport();
    }
    void KeyDown(int times) {
        Obrazky()->setFocus();
        for (int i = 0; i < times; ++i) QTest::keyClick(Obrazky(), Qt::Key_Down);
    }
};

// The numbers are padded to two digits, so Album("Bruneta") runs from Bruneta01.jpm to
// Bruneta09.jpm.
QStringList Album(const char* stem) {
    QStringList out;
    for (int i = 1; i <= 9; ++i) out << QStringLiteral("%1%2.jpm").arg(QLatin1String(stem)).arg(i, 2, 10, QLatin1Char('0'));
    return out;
}

// The search starts behind `after`, because the same text can occur more than once in the tree:
// passing 2 skips the album "Blondyny" at node 1 and finds the category of that name further down.
// The result is -1 when nothing matches.
int NodeWithText(const THlavni& w, const QString& text, int after) {
    for (size_t i = after + 1; i < w.Nodes().size(); ++i)
        if (w.Nodes()[i]->text(0) == text) return static_cast<int>(i);
    return -1;
}

}  // namespace

TEST_F(BrowserWindow, StartUpShowsTheFirstAlbumHalfASecondLater) {
    EXPECT_EQ(Hlavni, w.get());
    EXPECT_EQ(w->Nodes().size(), 378u);
    EXPECT_EQ(TreeView1()->currentItem(), w->Nodes()[1]);
    EXPECT_EQ(Items(), Album("Blondyna"));
    EXPECT_EQ(Obrazky()->currentRow(), 0);
    EXPECT_EQ(Label(), "1/9");
    EXPECT_TRUE(Obrazek()->isVisible());
    EXPECT_EQ(Shown(), QSize(101, 51));
    EXPECT_EQ(w->AlbumFolder(), folder + "Blondyny/");
    EXPECT_TRUE(w->View().PictureReady);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(BrowserWindow, TheReportWaitsForTheDelay) {
    // Time on this clock moves just when the test advances it, so the limit can be checked to the
    // millisecond: nothing at 499, the list filled at 500. It is declared before the window so
    // that it outlives it.
    plat::SteppedClock stepped;
    auto fresh = std::make_unique<THlavni>(nullptr, stepped);
    fresh->SetProgramFolder(folder);
    QCoreApplication::processEvents();
    stepped.Advance(499);
    // The fixture's shortcuts such as Obrazky() look at its own window, so the controls of the
    // second one are fetched by name.
    EXPECT_EQ(Control<browser::TPictureList>(*fresh, "Obrazky")->count(), 0);
    stepped.Advance(1);
    EXPECT_EQ(Control<browser::TPictureList>(*fresh, "Obrazky")->count(), 9);
    fresh.reset();
    EXPECT_EQ(Hlavni, nullptr);
}

TEST_F(BrowserWindow, AlbumNodesFillTheListByTheirText) {
    Select(2);
    EXPECT_EQ(Items(), Album("Bruneta"));
    EXPECT_EQ(Label(), "1/9");
    EXPECT_EQ(w->AlbumFolder(), folder + "Brunety/");

    // The full edition's category "Blondyny" is the same album.
    const int category = NodeWithText(*w, "Blondyny", 2);
    ASSERT_GT(category, 3);
    Select(category);
    EXPECT_EQ(Items(), Album("Blondyna"));
    EXPECT_EQ(w->AlbumFolder(), folder + "Blondyny/");
    EXPECT_TRUE(Obrazek()->isVisible());
}

TEST_F(BrowserWindow, OtherNodesEmptyTheViewWithoutComplaint) {
    const int otherCategory = NodeWithText(*w, "Krajiny", 3);
    const int album = otherCategory + 1;
    for (int node : {0, 3, otherCategory, album}) {
        // Going back to a filled album first makes each pass start with a picture on view;
        // otherwise every node after the first would find the view already empty.
        Select(1);
        Select(node);
        SCOPED_TRACE(w->Nodes()[node]->text(0).toStdString());
        EXPECT_EQ(Obrazky()->count(), 0);
        EXPECT_EQ(Label(), "0/0");
        EXPECT_FALSE(Obrazek()->isVisible());
        EXPECT_TRUE(w->AlbumFolder().isEmpty());
        EXPECT_FALSE(Splitter1()->opaqueResize());  // line resizing while there is no picture
    }
    EXPECT_TRUE(messages.boxes.empty());
    Select(1);
    EXPECT_TRUE(Obrazek()->isVisible());
    EXPECT_TRUE(Splitter1()->opaqueResize());
}

TEST_F(BrowserWindow, ArrowKeysLoadThePicture) {
    KeyDown(3);
    EXPECT_EQ(Label(), "4/9");
    EXPECT_EQ(Shown(), QSize(104, 54));
    // A move past the end is no move: nothing reloads.
    KeyDown(10);
    // Five of the ten presses lead from the fourth picture to the ninth, and the other five change
    // nothing.
    EXPECT_EQ(Label(), "9/9");
    // A click loads too.
    const QRect third = Obrazky()->visualItemRect(Obrazky()->item(2));
    QTest::mouseClick(Obrazky()->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(Label(), "3/9");
    EXPECT_EQ(Shown(), QSize(103, 53));
}

// The next and previous pictures are decoded ahead with their frames for the view, so that a
// step to one draws it as it is: the view scales nothing itself.
TEST_F(BrowserWindow, AStepToAPictureDecodedAheadScalesNothing) {
    WriteJpeg(folder + "Blondyny/Blondyna02.jpm", 1600, 1200);
    WriteJpeg(folder + "Blondyny/Blondyna03.jpm", 900, 1600);
    Select(2);
    Select(1);  // the album again, its pictures decoded afresh
    // The count is taken once the album's first picture is on view. If a later step had to scale
    // in the view, the count at the end would be higher.
    const int scaled = Obrazek()->FramesScaled();
    QTest::qWait(500);  // a user's pause, in which the next picture is decoded ahead
    KeyDown(1);
    EXPECT_EQ(Shown(), QSize(1600, 1200));
    EXPECT_TRUE(Obrazek()->Stretch());
    QTest::qWait(500);
    KeyDown(1);
    EXPECT_EQ(Shown(), QSize(900, 1600));
    EXPECT_EQ(Obrazek()->FramesScaled(), scaled);
}

TEST_F(BrowserWindow, OnlyALeftPressOrAKeyMovesTheListSelection) {
    auto* list = Obrazky();
    QWidget* port = list->viewport();
    // Rows count from 0 here, while the label and the texts passed to expectShown count from 1.
    const auto row = [&](int i) { return list->visualItemRect(list->item(i)).center(); };
    // Picture i is shown and row i is the list's current and only selected row.
    const auto expectShown = [&](int i, const char* what) {
        EXPECT_EQ(Label(), QStringLiteral("%1/9").arg(i + 1)) << what;
        EXPECT_EQ(list->currentRow(), i) << what;
        const auto selected = list->selectedItems();
        EXPECT_EQ(selected.size(), 1) << what;
        // The size check above does not stop the test, so an empty selection must be kept away
        // from selected[0].
        if (!selected.empty()) {
            EXPECT_EQ(list->row(selected[0]), i) << what;
        }
    };
    QTest::mousePress(port, Qt::LeftButton, {}, row(1));
    // The move event is built by hand so that it reports the left button as held, as in a real
    // drag. The selection has to stay on the pressed row although the pointer is now over another.
    QMouseEvent drag(QEvent::MouseMove, row(4), port->mapToGlobal(row(4)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(port, &drag);
    QTest::mouseRelease(port, Qt::LeftButton, {}, row(4));
    expectShown(1, "a press on row 2 dragged to row 5");

    QTest::mouseClick(port, Qt::RightButton, {}, row(6));
    QTest::mouseClick(port, Qt::MiddleButton, {}, row(7));
    expectShown(1, "right and middle clicks");

    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, row(6));
    expectShown(6, "Ctrl+click");
    // In Qt's item views Ctrl can toggle a row off or move the current row without selecting it.
    // These steps check that the selected row and the current row stay the same one.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, row(6));
    expectShown(6, "Ctrl+click on the row shown");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
    expectShown(6, "Ctrl+Space");
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    expectShown(7, "Ctrl+Down");
}

TEST_F(BrowserWindow, CollapsingAnAncestorOfTheSelectionSelectsIt) {
    const auto& nodes = w->Nodes();
    // A node three levels down: an album inside an album of a full-edition category.
    int nested = 4;
    while (nodes[nested]->parent()->parent() == nullptr || nodes[nested]->parent()->parent()->parent() == nullptr) ++nested;
    // The search above starts at node 4 because node 3 is a root, and asking its missing parent
    // for a parent would crash. It stops at the first node with three ancestors: this album, its
    // category and the root.
    QTreeWidgetItem* album = nodes[nested]->parent();
    QTreeWidgetItem* category = album->parent();
    const struct {
        const char* what;
        QTreeWidgetItem* selected;
        QTreeWidgetItem* collapsed;
        QTreeWidgetItem* expected;
    } cases[] = {
        {"the album's parent", nodes[1], nodes[0], nodes[0]},
        {"a category two levels up", nodes[nested], category, category},
        {"the root three levels up", nodes[nested], nodes[3], nodes[3]},
        {"a node elsewhere", nodes[1], nodes[3], nodes[1]},
        {"the selected node itself", category, category, category},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TreeView1()->expandAll();
        TreeView1()->setCurrentItem(c.selected);
        // Delivering the report of this selection leaves the delay idle, so an active delay after
        // the collapse can come just from the collapse itself.
        DeliverTreeReport();
        TreeView1()->collapseItem(c.collapsed);
        EXPECT_EQ(TreeView1()->currentItem(), c.expected);
        EXPECT_TRUE(c.expected->isSelected());
        // A moved selection is reported like any change: after the delay.
        EXPECT_EQ(w->TreeChangeDelay().IsActive(), c.expected != c.selected);
    }
    TreeView1()->setCurrentItem(nodes[1]);
    DeliverTreeReport();
    TreeView1()->collapseItem(nodes[0]);
    // The tree selection has already moved to the parent, but the list still shows the album until
    // the report arrives.
    EXPECT_EQ(Label(), "1/9");
    DeliverTreeReport();
    EXPECT_EQ(Label(), "0/0");
}

TEST_F(BrowserWindow, LongTreeTextsScrollInsteadOfBeingCut) {
    QTreeWidget* tree = TreeView1();
    tree->expandAll();
    QCoreApplication::processEvents();
    // QTreeView makes sizeHintForColumn protected, while the base class has it public, hence the
    // cast.
    const int widest = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0);
    ASSERT_GT(widest, tree->viewport()->width());  // the deepest texts are wider than the panel
    EXPECT_GE(tree->columnWidth(0), widest);
    QScrollBar* bar = tree->horizontalScrollBar();
    EXPECT_TRUE(bar->isVisible());
    // The bar's range is exactly the hidden part: a column of 300 pixels in a viewport of 250
    // would give a maximum of 50.
    EXPECT_EQ(bar->maximum(), tree->columnWidth(0) - tree->viewport()->width());  // pixel by pixel
}

TEST_F(BrowserWindow, ListRowsFollowTheListsWidth) {
    auto* list = Obrazky();
    const auto expectFitted = [&](const char* what) {
        QCoreApplication::processEvents();  // the list lays its rows out when the loop runs
        EXPECT_FALSE(list->horizontalScrollBar()->isVisible()) << what;
        EXPECT_EQ(list->visualItemRect(list->item(0)).width(), list->viewport()->width()) << what;
    };
    const QList<int> sizes = Splitter1()->sizes();
    // What one pane gains the other loses, so the total stays the same and the splitter has no
    // reason to redistribute it.
    Splitter1()->setSizes({sizes[0] + 200, sizes[1] - 200});
    expectFitted("the panel widened");
    Splitter1()->setSizes(sizes);
    expectFitted("the panel narrowed back");
    w->resize(w->minimumSizeHint());
    expectFitted("the window at its minimum");
}

TEST_F(BrowserWindow, AFailedLoadAsksAndKeepsThePreviousPicture) {
    QFile::remove(folder + "Blondyny/Blondyna05.jpm");
    KeyDown(3);
    messages.answers = {MessageAnswer::No};
    KeyDown(1);
    ASSERT_EQ(messages.boxes.size(), 1u);
    const auto& box = messages.boxes[0];
    EXPECT_EQ(box.text, QString::fromUtf8("Nepodařilo se otevřít grafický soubor. \n Chcete vědět více?"));
    EXPECT_EQ(box.caption, "Chyba");
    EXPECT_EQ(box.buttons, plat::MessageButtons::YesNo);
    EXPECT_EQ(box.icon, plat::MessageIcon::None);
    // No: the list moved on, everything else stayed.
    EXPECT_EQ(Obrazky()->currentRow(), 4);
    // The current row is 4, which would read 5/9. The label still names the picture on view, not
    // the row the list moved to.
    EXPECT_EQ(Label(), "4/9");
    EXPECT_EQ(Shown(), QSize(104, 54));
    EXPECT_EQ(w->PictureAt(folder + "Blondyny/Blondyna04.jpm").held.Width(), 104);
    EXPECT_TRUE(Obrazek()->isVisible());
    EXPECT_TRUE(w->View().PictureReady);

    // Yes hides the picture and changes nothing else.
    messages.answers = {MessageAnswer::Yes};
    // The list still stands on the missing file, so loading again fails again and asks a second
    // time.
    w->LoadPicture();
    EXPECT_FALSE(Obrazek()->isVisible());
    EXPECT_EQ(Label(), "4/9");

    // The next good picture shows again.
    KeyDown(1);
    EXPECT_TRUE(Obrazek()->isVisible());
    EXPECT_EQ(Label(), "6/9");
    EXPECT_EQ(Shown(), QSize(106, 56));
    // Two boxes in all: the good picture raised none.
    EXPECT_EQ(messages.boxes.size(), 2u);
}

TEST_F(BrowserWindow, BadPictureFilesAreRefusedAndTheProgramGoesOn) {
    QFile good(folder + "Blondyny/Blondyna01.jpm");
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray jpeg = good.readAll();
    // A header that claims 65000 x 65000 pixels: patch the frame header's height and width.
    QByteArray absurd = jpeg;
    // FF C0 opens the baseline frame header. Counted from there, two marker bytes, two length
    // bytes and one precision byte come before the height at offset 5 and the width at 7, high
    // byte first: 0xFD * 256 + 0xE8 = 65000.
    const qsizetype sof = absurd.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    for (int at : {5, 7}) {
        absurd[sof + at] = char(0xFD);
        absurd[sof + at + 1] = char(0xE8);
    }
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"zero length", QByteArray()},
        {"not a JPEG", QByteArray("GIF89a this is no picture at all")},
        {"absurd size", absurd},
        {"only the start of a header", jpeg.left(20)},
    };
    const QString target = folder + "Blondyny/Blondyna02.jpm";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.boxes.clear();
        // Each case starts again from the first picture, so the key press below is a fresh step
        // onto the damaged file, and a refusal must leave 101 x 51 on view.
        Obrazky()->setCurrentRow(0);
        w->LoadPicture();
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.data);
        f.close();
        KeyDown(1);
        EXPECT_EQ(messages.boxes.size(), 1u);
        EXPECT_EQ(Shown(), QSize(101, 51));
        EXPECT_EQ(Label(), "1/9");
    }
    // A file cut short in its picture data shows what it has, as viewers do.
    QImage noise(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    ASSERT_TRUE(noise.save(target, "JPG"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Two thirds of the file keep the header whole and lose the end of the picture data, so the
    // size shown is still the full 300 x 200.
    ASSERT_TRUE(f.resize(f.size() * 2 / 3));
    f.close();
    messages.boxes.clear();
    Obrazky()->setCurrentRow(0);
    w->LoadPicture();
    KeyDown(1);
    EXPECT_TRUE(messages.boxes.empty());
    EXPECT_EQ(Label(), "2/9");
    EXPECT_EQ(Shown(), QSize(300, 200));
}

TEST_F(BrowserWindow, ChangesWithinTheDelayRebuildOnce) {
    // No albums here: every rebuild of an album asks about its missing first picture.
    QTemporaryDir empty;
    plat::SteppedClock stepped;
    THlavni fresh(nullptr, stepped);
    fresh.SetProgramFolder(empty.path() + "/");
    stepped.Advance(500);  // the start-up report
    // The one box so far comes from the start-up report, which selects the first album and finds
    // no picture. From here each rebuild of an album adds one box, so boxes count rebuilds.
    ASSERT_EQ(messages.boxes.size(), 1u);
    const int category = NodeWithText(fresh, "Blondyny", 2);
    Control<QTreeWidget>(fresh, "TreeView1")->setCurrentItem(fresh.Nodes()[2]);
    stepped.Advance(300);
    Control<QTreeWidget>(fresh, "TreeView1")->setCurrentItem(fresh.Nodes()[category]);
    stepped.Advance(300);
    Control<QTreeWidget>(fresh, "TreeView1")->setCurrentItem(fresh.Nodes()[1]);
    stepped.Advance(499);
    EXPECT_EQ(messages.boxes.size(), 1u);  // 1099 ms in all, but never 500 ms after one change
    stepped.Advance(1);
    EXPECT_EQ(messages.boxes.size(), 2u);
    // The names appear although the folder is empty, so the list is not read from the disk.
    EXPECT_EQ(Control<browser::TPictureList>(fresh, "Obrazky")->item(0)->text(), "Blondyna01.jpm");
}

TEST_F(BrowserWindow, SwallowTreeChangeSwallowsExactlyOneReport) {
    w->SelectTreeNodeQuietly(w->Nodes()[2]);
    DeliverTreeReport();
    EXPECT_EQ(Items(), Album("Blondyna"));  // the program's own change was not acted on
    // The swallowed report has used up the mark; if it stayed set, the user's next change would be
    // lost.
    EXPECT_EQ(w->SwallowsTreeChange(), false);
    Select(0);
    EXPECT_EQ(Label(), "0/0");  // the user's next change was

    // Re-selecting the current node causes no report, so nothing may stay swallowed.
    w->SelectTreeNodeQuietly(w->Nodes()[0]);
    EXPECT_EQ(w->SwallowsTreeChange(), false);
    Select(2);
    EXPECT_EQ(Items(), Album("Bruneta"));
}

TEST_F(BrowserWindow, PickRandomPictureChoosesAlbumAndPicture) {
    struct Case {
        uint32_t albumDraw, pictureDraw;
        const char* stem;
        int row;
    } cases[] = {{50, 7, "Blondyna", 7}, {151, 9, "Bruneta", 0}, {99, 21, "Bruneta", 3}, {0, 8, "Blondyna", 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        std::deque<uint32_t> draws{c.albumDraw, c.pictureDraw};
        {
            ScopedRandomSource scripted{[&draws] {
                const uint32_t d = draws.front();
                draws.pop_front();
                return d;
            }};
            w->PickRandomPicture();
        }
        DeliverTreeReport();  // the report of its own selection is swallowed
        EXPECT_EQ(Items(), Album(c.stem));
        EXPECT_EQ(Obrazky()->currentRow(), c.row);
        // An empty queue shows that one pick takes both draws, the album's first and then the
        // picture's.
        EXPECT_TRUE(draws.empty());
    }
}

TEST_F(BrowserWindow, ActualSizeScrollsAndFitResetsTheScroll) {
    // At 2000 x 100 the picture is far wider than the view but lower than it, so actual size needs
    // the horizontal bar and not the vertical one.
    WriteJpeg(folder + "Brunety/Bruneta01.jpm", 2000, 100);
    Select(2);
    const auto* box = ScrollBox1();
    // Fit: shrunk to the client width, no bars.
    EXPECT_TRUE(Obrazek()->Stretch());
    EXPECT_EQ(Obrazek()->width(), box->viewport()->width());
    EXPECT_FALSE(box->HorizontalBarShown());
    EXPECT_EQ(w->View().Layout.ShownLeft, 0);

    w->ImOnClick(Button("skutecny_prep"));  // actual size
    ASSERT_TRUE(w->View().ActualSize);
    QCoreApplication::processEvents();
    EXPECT_TRUE(box->HorizontalBarShown());
    EXPECT_FALSE(box->VerticalBarShown());
    EXPECT_EQ(Obrazek()->size(), QSize(2000, 100));
    ScrollBox1()->SetScrollPos(300, 0);
    EXPECT_EQ(Obrazek()->x(), -300);  // the picture moves with the content
    // The paint box covers the whole scrolled content: as wide as the picture, as high as the
    // viewport because the picture is lower, and shifted by the same 300 pixels.
    EXPECT_EQ(PaintBox1()->geometry(), QRect(-300, 0, 2000, box->viewport()->height()));

    w->ImOnClick(Button("skutecny_prep"));  // fitted again
    ASSERT_FALSE(w->View().ActualSize);
    QCoreApplication::processEvents();
    EXPECT_FALSE(box->HorizontalBarShown());
    // A scroll position left over from actual size would put the fitted picture at x = -300.
    EXPECT_EQ(box->ScrollX(), 0);
    EXPECT_EQ(Obrazek()->x(), 0);
    EXPECT_EQ(PaintBox1()->x(), 0);
}

TEST_F(BrowserWindow, ResizeAndSplitterReleaseLayOutAgain) {
    WriteJpeg(folder + "Brunety/Bruneta01.jpm", 1600, 1200);
    Select(2);
    // This is a lambda because the scroll box measures differently after each change; the expected
    // layout has to be worked out anew every time.
    const auto expected = [this] {
        return browser::LayoutPictureRect(ScrollBox1()->Measures(), 1600, 1200, false);
    };
    w->resize(700, 500);
    QCoreApplication::processEvents();
    auto l = expected();
    EXPECT_EQ(Obrazek()->geometry(), QRect(l.ShownLeft, l.ShownTop, l.width, l.height));

    // Move the splitter as a drag would, then release.
    Splitter1()->setSizes({300, Splitter1()->width() - 303});
    // setSizes moves the panes without a mouse, so the handler for the end of a drag is called
    // directly.
    w->OnMovedSplit();
    l = expected();
    EXPECT_EQ(Obrazek()->geometry(), QRect(l.ShownLeft, l.ShownTop, l.width, l.height));
    EXPECT_EQ(w->View().Layout.SpareWidth, ScrollBox1()->width() - l.width);
    EXPECT_FALSE(w->View().SplitterMoving);
}

TEST(PictureItem, DrawsFillIconTextAndSilverLines) {
    // A 3x3 emblem on magenta; its bottom-left pixel gives the key colour.
    QImage emblem(3, 3, QImage::Format_RGB32);
    emblem.fill(qRgb(255, 0, 255));
    // One blue pixel in the middle shows where the icon lands; the rest stays magenta and must
    // come out transparent.
    emblem.setPixel(1, 1, qRgb(0, 0, 200));
    const QImage icon = browser::TransparentIcon(emblem);

    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 0, 128));
    for (bool selected : {false, true}) {
        QImage canvas(60, 40, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        {
            QPainter p(&canvas);
            // The row covers x 0 to 49 and y 10 to 27. On the black canvas, x = 50 shows whether
            // anything was drawn beyond its right side, and y = 28 is the row just below it, where
            // the bottom line falls. The inner block ends the painter before the pixels are read.
            browser::DrawPictureItem(p, QRect(0, 10, 50, 18), QString(), selected, palette, icon);
        }
        const QRgb fill = selected ? qRgb(0, 0, 128) : qRgb(255, 255, 225);
        EXPECT_EQ(canvas.pixel(10, 15), fill);
        EXPECT_EQ(canvas.pixel(2, 12), qRgb(0, 0, 200));  // icon at (left + 1, top + 1)
        EXPECT_EQ(canvas.pixel(1, 11), fill);             // its magenta is keyed out
        // Top line from left to right - 1; the bottom line lies on the next item's first row.
        EXPECT_EQ(canvas.pixel(0, 10), qRgb(192, 192, 192));
        EXPECT_EQ(canvas.pixel(48, 10), qRgb(192, 192, 192));
        EXPECT_EQ(canvas.pixel(49, 10), qRgb(192, 192, 192));
        EXPECT_EQ(canvas.pixel(50, 10), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(20, 28), qRgb(192, 192, 192));
        EXPECT_EQ(canvas.pixel(50, 28), qRgb(0, 0, 0));
        EXPECT_EQ(canvas.pixel(20, 27), fill);
    }
}
