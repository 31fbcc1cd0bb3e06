/*
 * Drives the browser window through simulated input and checks where each event ends up. Keys go
 * to the window rather than to a widget, so whatever catches them on the way takes part, and a
 * counter installed as an event filter shows whether a widget still got the press. A change of
 * tree node reaches the list and the picture through a delayed report, so a test that picks
 * another album calls DeliverTreeReport after setCurrentItem and before it looks. The remaining
 * tests compare painted pixels with the background texture, drag the splitter, and check the
 * window-edge functions without a window.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QSplitterHandle>
#include <QTimer>
#include <QTreeWidget>

#include "BrowserTestSupport.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "browser/Splitter.h"
#include "browser/WindowFrame.h"

namespace {

// Counts the key presses a widget itself receives.
class KeyCounter : public QObject {
public:
    int presses = 0;
    // Returning false lets the event go on to the widget, so counting does not change what is
    // tested. The comparison adds 1 for a key press and 0 for any other event, key releases
    // included.
    bool eventFilter(QObject*, QEvent* e) override {
        presses += e->type() == QEvent::KeyPress;
        return false;
    }
};

class BrowserHooks : public BrowserFixture {
protected:
    // Qt reports a focus widget only while one of its windows is active, so Press would fail
    // without this wait. A failed assertion in SetUp makes gtest skip the test body.
    void SetUp() override {
        BrowserFixture::SetUp();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // A key as the platform delivers it: to the window, then to the focus widget.
    void Press(QWidget* focus, Qt::Key key) {
        // The assertion below checks that the focus really moved, since the window hands the key
        // to whichever widget has it. When it fails it leaves Press alone, and the calling test
        // goes on without the key having been sent.
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(w->windowHandle(), key);
    }
    QTreeWidgetItem* Node(int i) const { return w->Nodes().at(i); }
};

}  // namespace

TEST_F(BrowserHooks, BackspaceInTheListGoesToTheTreeAndNowhereElse) {
    KeyCounter list, tree;
    Obrazky()->installEventFilter(&list);
    TreeView1()->installEventFilter(&tree);
    Press(Obrazky(), Qt::Key_Backspace);
    EXPECT_EQ(QApplication::focusWidget(), TreeView1());
    // Zero in both counters means that the press was taken before it reached the list and was not
    // passed on to the tree either; just the focus moved.
    EXPECT_EQ(list.presses, 0);
    EXPECT_EQ(tree.presses, 0);
    // Anywhere else Backspace is dispatched normally.
    Press(TreeView1(), Qt::Key_Backspace);
    EXPECT_EQ(tree.presses, 1);
    EXPECT_EQ(promotions, 0);
}

TEST_F(BrowserHooks, EnterInTheListOpensThePromotionalScreen) {
    KeyCounter list;
    Obrazky()->installEventFilter(&list);
    Press(Obrazky(), Qt::Key_Return);
    EXPECT_EQ(promotions, 1);
    EXPECT_EQ(list.presses, 0);
    Press(Obrazky(), Qt::Key_Enter);  // the keypad's Enter alike
    EXPECT_EQ(promotions, 2);
    // Neither press moved the list off its first row.
    EXPECT_EQ(Obrazky()->currentRow(), 0);
}

TEST_F(BrowserHooks, EnterInTheTreeExpandsCollapsesOrMovesToTheList) {
    QTreeWidgetItem* full = Node(3);   // the full edition's root
    QTreeWidgetItem* category = full->child(8);
    ASSERT_GT(category->childCount(), 0);
    TreeView1()->setCurrentItem(full);
    ASSERT_FALSE(full->isExpanded());

    Press(TreeView1(), Qt::Key_Return);  // collapsed: one level open
    EXPECT_TRUE(full->isExpanded());
    EXPECT_FALSE(category->isExpanded());

    // Return opened one level, so the deeper levels are opened by hand. Collapsing a node in Qt
    // leaves the expanded state of its children as it was, and the checks on the category and its
    // child tell a full collapse from that plain one.
    category->setExpanded(true);
    category->child(0)->setExpanded(true);
    Press(TreeView1(), Qt::Key_Return);  // expanded: closed with everything below it
    EXPECT_FALSE(full->isExpanded());
    EXPECT_FALSE(category->isExpanded());
    EXPECT_FALSE(category->child(0)->isExpanded());
    EXPECT_EQ(QApplication::focusWidget(), TreeView1());

    TreeView1()->setCurrentItem(Node(1));  // an album: no children
    Press(TreeView1(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), Obrazky());
    EXPECT_EQ(promotions, 0);
}

TEST_F(BrowserHooks, F1OpensThePromotionalScreenAndIsStillDispatched) {
    KeyCounter tree;
    TreeView1()->installEventFilter(&tree);
    Press(TreeView1(), Qt::Key_F1);
    EXPECT_EQ(promotions, 1);
    EXPECT_EQ(tree.presses, 1);

    // Also from inside another modal window's loop.
    QDialog dialog(w.get());
    // exec() blocks until the dialog closes, so the key has to come from a timer that fires inside
    // its loop. By then the dialog is shown and has a window handle; accept() ends the loop,
    // without which the test would hang.
    QTimer::singleShot(0, &dialog, [&] {
        QTest::keyClick(dialog.windowHandle(), Qt::Key_F1);
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(promotions, 2);
}

TEST_F(BrowserHooks, TextureFillsTheFreeViewSeamlessly) {
    const QImage texture = QImage(":/images/Texture.png").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(texture.size(), QSize(128, 128));
    // The expected pixel is the paint box position modulo the 128-pixel tile, so (300, 5) must
    // match texture pixel (44, 5) and (127, 128) must match (127, 0). Setting the alpha byte on
    // both sides leaves just the colours to compare.
    auto expectTexture = [&](const QImage& shot, int x, int y) {
        EXPECT_EQ(shot.pixel(x, y) | 0xFF000000u, texture.pixel(x % 128, y % 128) | 0xFF000000u) << x << "," << y;
    };
    // A small centred picture: the strips around it show the texture.
    QImage shot = PaintBox1()->grab().toImage();
    ASSERT_GT(w->View().Layout.ShownLeft, 130);
    expectTexture(shot, 130, 5);
    expectTexture(shot, w->View().Layout.ShownLeft - 1, w->View().Layout.ShownTop + 3);
    expectTexture(shot, w->View().Layout.ShownLeft + Obrazek()->width() + 2, w->View().Layout.ShownTop + 3);

    // No album: the whole paint box.
    TreeView1()->setCurrentItem(Node(0));
    DeliverTreeReport();
    shot = PaintBox1()->grab().toImage();
    for (QPoint p : {QPoint(0, 0), QPoint(127, 128), QPoint(300, 5), QPoint(shot.width() - 1, shot.height() - 1)})
        expectTexture(shot, p.x(), p.y());
}

TEST_F(BrowserHooks, ClosingReleasesTheTextureAndIgnoresLateTreeReports) {
    w->close();
    EXPECT_TRUE(w->View().Closing);
    EXPECT_FALSE(w->View().PictureReady);
    EXPECT_TRUE(w->TextureReleased());
    w->PaintBackground();
    (void)PaintBox1()->grab();  // painting after the release touches nothing released
    // A node of the other album is chosen after closing. The list must keep the first album's
    // names, which shows that the report was dropped.
    TreeView1()->setCurrentItem(Node(2));
    DeliverTreeReport();
    EXPECT_EQ(Obrazky()->item(0)->text(), "Blondyna01.jpm");
}

TEST_F(BrowserHooks, DraggingTheSplitterLaysOutLive) {
    // The picture has to be larger than the view, so that its fitted width follows the space the
    // splitter leaves it.
    WriteJpeg(folder + "Brunety/Bruneta01.jpm", 1600, 1200);
    TreeView1()->setCurrentItem(Node(2));
    DeliverTreeReport();
    QSplitterHandle* handle = Splitter1()->handle(1);
    const int before = Obrazek()->width();
    QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(1, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(-80, 10), handle->mapToGlobal(QPointF(-80, 10)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    EXPECT_TRUE(w->View().SplitterMoving);
    EXPECT_GT(Obrazek()->width(), before);  // laid out while the drag goes on
    // The expected rectangle is worked out from the scroll box as it measures now, in mid-drag, so
    // a picture still laid out for the old width would fail.
    const auto live = browser::LayoutPictureRect(ScrollBox1()->Measures(), 1600, 1200, false);
    EXPECT_EQ(Obrazek()->geometry(), QRect(live.ShownLeft, live.ShownTop, live.width, live.height));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(-80, 10));
    EXPECT_FALSE(w->View().SplitterMoving);
}

TEST(FrameEdges, TheRingResizesByEdgeOrCorner) {
    const QSize size(400, 300);
    const auto F = Qt::SizeFDiagCursor, B = Qt::SizeBDiagCursor, H = Qt::SizeHorCursor, V = Qt::SizeVerCursor;
    const struct {
        QPoint at;
        Qt::Edges edges;
        Qt::CursorShape cursor;
    } cases[] = {
        {{200, 150}, {}, Qt::ArrowCursor},
        {{4, 150}, {}, Qt::ArrowCursor},  // the client area's first column
        {{395, 150}, {}, Qt::ArrowCursor},
        {{0, 150}, Qt::LeftEdge, H},
        {{3, 150}, Qt::LeftEdge, H},
        {{396, 150}, Qt::RightEdge, H},
        {{200, 0}, Qt::TopEdge, V},
        {{200, 299}, Qt::BottomEdge, V},
        // The corners reach 16 pixels along each side.
        {{2, 1}, Qt::LeftEdge | Qt::TopEdge, F},
        {{15, 2}, Qt::LeftEdge | Qt::TopEdge, F},
        {{16, 2}, Qt::TopEdge, V},
        {{2, 15}, Qt::LeftEdge | Qt::TopEdge, F},
        {{398, 290}, Qt::RightEdge | Qt::BottomEdge, F},
        {{384, 1}, Qt::RightEdge | Qt::TopEdge, B},
        {{1, 299}, Qt::LeftEdge | Qt::BottomEdge, B},
        {{400, 150}, {}, Qt::ArrowCursor},
        {{-1, 150}, {}, Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        // With a 4-pixel ring on a 400 x 300 window, the left edge is x 0 to 3 and the right edge
        // 396 to 399; x = 400 is already outside. A corner 16 pixels long starts at 400 - 16 = 384
        // on the right, while x = 16 on the left is past the corner and counts as plain top edge.
        const Qt::Edges edges = browser::FrameEdges(c.at, size, 4, 16);
        EXPECT_EQ(edges, c.edges) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(browser::FrameCursor(edges), c.cursor) << c.at.x() << "," << c.at.y();
    }
}
