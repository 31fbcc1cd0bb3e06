/*
 * Drives the shown browser window with simulated mouse input and checks its title buttons,
 * dragging, sizing frame and commands. Each test starts from a fresh window over the album
 * fixtures with the first album's first picture showing. Input goes to the real controls, and
 * results are read back from them, from the window's state or from recorders that stand in for
 * message boxes and the shell. Changes in the tree arrive as a delayed report, so tests that
 * change the tree's selection call DeliverTreeReport before looking at the pictures.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTreeWidget>

#include "BrowserTestSupport.h"
#include "browser/ImageButton.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "browser/Splitter.h"
#include "browser/WindowFrame.h"

using browser::TImageButton;

namespace {

// Uses a 700 x 500 window, wider than the 598-pixel design, so right-anchored buttons sit away
// from their design positions.
class BrowserChrome : public BrowserFixture {
protected:
    void SetUp() override { StartWindow(QRect(50, 40, 700, 500)); }
    static void Hover(QWidget* target, QPoint at = {10, 10}) { QTest::mouseMove(target, at); }
    static void Click(QWidget* target) { QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10)); }
    // The order matters: the table of places and images in the first test is matched to it by
    // index.
    std::vector<TImageButton*> Buttons() const {
        return {Button("zpet"), Button("vpred"), Button("cela"), Button("skutecny_prep"), Button("puzzle"), Button("help"), Button("minimize"), Button("maximize"), Button("exit")};
    }
};

}  // namespace

TEST_F(BrowserChrome, ButtonsSitAtTheirPlacesWithNormalImages) {
    const int width = Panel1()->width();
    // Left edge and normal image. The last four hang on the right edge: close is designed at 560
    // of 598, so it lies at width - 38.
    const std::vector<std::pair<int, int>> leftAndImage{{1, 14},           {43, 8},           {84, 0},
                                                        {128, 12},         {172, 6},          {width - 167, 4},
                                                        {width - 125, 10}, {width - 82, 18},  {width - 38, 2}};
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->geometry(), QRect(leftAndImage[i].first, 1, 35, 32)) << i;
        EXPECT_EQ(buttons[i]->ImageIndex(), leftAndImage[i].second) << i;
        EXPECT_EQ(w->Buttons().Tag(buttons[i]->Id()), 0) << i;
    }
    EXPECT_EQ(browser::ButtonLeft(560, true, 598), 560);
}

// The steps form one continuous sequence, each starting from the look the previous one left, so
// they can't be reordered or run singly. A step lists only the buttons it is about.
TEST_F(BrowserChrome, ButtonsLightPressAndReset) {
    struct Step {
        const char* what;
        std::function<void()> act;
        // Both values are needed: a pressed close button shows image 2, the same as a normal one,
        // and differs only in its tag.
        std::vector<std::pair<TImageButton*, std::pair<int, int>>> expect;  // button: {Tag, image}
    };
    const Step steps[] = {
        {"onto next", [&] { Hover(Button("vpred")); }, {{Button("vpred"), {1, 9}}, {Button("zpet"), {0, 14}}}},
        {"onto previous", [&] { Hover(Button("zpet")); }, {{Button("vpred"), {0, 8}}, {Button("zpet"), {1, 15}}}},
        {"onto close", [&] { Hover(Button("exit")); }, {{Button("zpet"), {0, 14}}, {Button("exit"), {1, 3}}}},
        {"press close", [&] { QTest::mousePress(Button("exit"), Qt::LeftButton, {}, {5, 5}); }, {{Button("exit"), {2, 2}}}},
        {"press close again", [&] { QTest::mouseRelease(Button("exit"), Qt::LeftButton, {}, {50, 5}); QTest::mousePress(Button("exit"), Qt::LeftButton, {}, {5, 5}); }, {{Button("exit"), {2, 2}}}},
        {"over the panel", [&] { QTest::mouseRelease(Button("exit"), Qt::LeftButton, {}, {50, 5}); Hover(Panel1(), {300, 10}); }, {{Button("exit"), {0, 2}}}},
        {"onto maximise", [&] { Hover(Button("maximize")); }, {{Button("maximize"), {1, 19}}}},
        {"over the tree", [&] { Hover(TreeView1()->viewport()); }, {{Button("maximize"), {0, 18}}}},
        {"onto help", [&] { Hover(Button("help")); }, {{Button("help"), {1, 5}}}},
        {"over the picture", [&] { Hover(Obrazek(), {2, 2}); }, {{Button("help"), {0, 4}}}},
    };
    for (const auto& step : steps) {
        // The presses on close are released at x = 50, outside the 35-pixel button, so they never
        // become a click that would close the window halfway through.
        step.act();
        for (auto [button, state] : step.expect) {
            EXPECT_EQ(w->Buttons().Tag(button->Id()), state.first) << step.what;
            EXPECT_EQ(button->ImageIndex(), state.second) << step.what;
        }
    }
    EXPECT_TRUE(w->isVisible());  // the close press released outside the button closed nothing
}

TEST_F(BrowserChrome, MovingWithinALitButtonRedrawsNothing) {
    Hover(Button("puzzle"), {5, 5});
    // Counted after the button is lit, so the draw that lit it is not included.
    const int draws = Button("puzzle")->DrawCount();
    const int others = Button("vpred")->DrawCount();
    Hover(Button("puzzle"), {6, 8});
    Hover(Button("puzzle"), {20, 20});
    EXPECT_EQ(Button("puzzle")->DrawCount(), draws);
    EXPECT_EQ(Button("vpred")->DrawCount(), others);
}

TEST_F(BrowserChrome, MaximiseAndRestoreSwapImageAndHint) {
    Click(Button("maximize"));
    EXPECT_TRUE(w->isMaximized());
    // Pressing the button changes the pair, 18 and 19 to 16 and 17, and the hint names what the
    // next click will do.
    EXPECT_EQ(Button("maximize")->ImageIndex(), 16);
    EXPECT_EQ(Button("maximize")->toolTip(), "Obnovit");
    // Lit and reset now use the restore pair.
    Hover(Panel1(), {300, 10});
    // Entering from the panel lights the button afresh: 16 + 1 = 17 rather than 19.
    Hover(Button("maximize"));
    EXPECT_EQ(Button("maximize")->ImageIndex(), 17);

    Click(Button("maximize"));
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(Button("maximize")->ImageIndex(), 18);
    EXPECT_EQ(Button("maximize")->toolTip(), "Maximalizovat");
}

// A maximize the window manager makes (or refuses) shows on the button as one it asked for.
TEST_F(BrowserChrome, TheMaximizeButtonFollowsTheWindowsState) {
    // The state is changed on the window itself and not through the button, so the button can only
    // learn of it from the window's state change.
    w->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_EQ(Button("maximize")->ImageIndex(), 16);
    EXPECT_EQ(Button("maximize")->toolTip(), "Obnovit");
    w->showNormal();
    QCoreApplication::processEvents();
    EXPECT_EQ(Button("maximize")->ImageIndex(), 18);
    EXPECT_EQ(Button("maximize")->toolTip(), "Maximalizovat");
}

TEST_F(BrowserChrome, PreviousAndNextStopAtTheEnds) {
    // The first picture is already selected, so this click must change nothing.
    Click(Button("zpet"));
    EXPECT_EQ(poradi()->text(), "1/9");
    for (int i = 0; i < 8; ++i) Click(Button("vpred"));
    EXPECT_EQ(poradi()->text(), "9/9");
    // Picture i is 100 + i pixels wide, so 109 proves that the ninth was really loaded and not
    // just that the label moved on.
    EXPECT_EQ(Obrazek()->Picture().width(), 109);
    Click(Button("vpred"));
    EXPECT_EQ(poradi()->text(), "9/9");
    Click(Button("zpet"));
    EXPECT_EQ(poradi()->text(), "8/9");
    EXPECT_EQ(Obrazek()->Picture().width(), 108);

    // Node 0 is a heading without pictures. The list empties only when the report arrives;
    // clicking before that would still step through the old album.
    TreeView1()->setCurrentItem(w->Nodes()[0]);
    DeliverTreeReport();
    Click(Button("vpred"));
    Click(Button("zpet"));
    EXPECT_EQ(poradi()->text(), "0/0");
    // Stepping in an empty list is no error and must not bring up a message.
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(BrowserChrome, ActualSizeHintAlternates) {
    // Replaces the second picture before it is loaded. It has to be larger than the view, or both
    // modes would show it at the same size. The first picture is on show at this point, so the
    // click on next reads the new file.
    WriteJpeg(folder + "Blondyny/Blondyna02.jpm", 2000, 1500);
    Click(Button("vpred"));
    EXPECT_EQ(Button("skutecny_prep")->toolTip(), QString::fromUtf8("Skutečný rozměr"));
    Click(Button("skutecny_prep"));
    EXPECT_TRUE(w->View().ActualSize);
    EXPECT_EQ(Button("skutecny_prep")->toolTip(), "Zarovnat do okna");
    EXPECT_EQ(Obrazek()->size(), QSize(2000, 1500));  // relaid out, not reloaded
    // The scroll range has to follow the picture's full width, or its right part could not be
    // reached.
    EXPECT_EQ(ScrollBox1()->RangeWidth(), 2000);
    Click(Button("skutecny_prep"));
    EXPECT_FALSE(w->View().ActualSize);
    EXPECT_EQ(Button("skutecny_prep")->toolTip(), QString::fromUtf8("Skutečný rozměr"));
    EXPECT_LT(Obrazek()->width(), 2000);
}

// A press on any of the three surfaces starts a drag, and the window moves by the pointer's
// distance from the pressed point: from (5, 5) to (35, 20) is 30 across and 15 down. Three drags
// add up to (90, 45).
TEST_F(BrowserChrome, PanelsAndPictureDragTheWindowUnlessMaximised) {
    const QPoint start = w->pos();
    for (QWidget* surface : {static_cast<QWidget*>(Panel1()), static_cast<QWidget*>(Obrazek()),
                             static_cast<QWidget*>(dole())}) {
        const QPoint before = w->pos();
        QTest::mousePress(surface, Qt::LeftButton, {}, {5, 5});
        EXPECT_TRUE(w->View().Dragging);
        QTest::mouseMove(surface, {35, 20});  // the pressed control keeps the pointer
        EXPECT_EQ(w->pos(), before + QPoint(30, 15));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, {35, 20});
        EXPECT_FALSE(w->View().Dragging);
    }
    EXPECT_EQ(w->pos(), start + QPoint(90, 45));

    w->showMaximized();
    const QPoint maximised = w->pos();
    QTest::mousePress(Panel1(), Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(w->View().Dragging);
    // Called directly, so the move reaches the window even though no drag began; without one it
    // must leave the window alone.
    w->FMouseMove(35, 20);
    EXPECT_EQ(w->pos(), maximised);
}

// The labels lie on a panel that drags the window, so their presses must not pass through to it.
// Label1 opens the site on a click, but not when the button is released away from it.
TEST_F(BrowserChrome, LabelPressesNeitherDragNorOpenTheLinkElsewhere) {
    RecordingShell shell;
    plat::ScopedService<plat::ShellService> scopedShell(&shell);
    const QPoint start = w->pos();
    for (QLabel* label : {poradi(), Label1()}) {
        QTest::mousePress(label, Qt::LeftButton, {}, {3, 3});
        EXPECT_FALSE(w->View().Dragging) << label->text().toStdString();
        // Built by hand so that the event carries the held left button while the pointer is well
        // outside the label.
        QMouseEvent move(QEvent::MouseMove, QPointF(-60, -30), label->mapToGlobal(QPointF(-60, -30)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(label, &move);
        QTest::mouseRelease(label, Qt::LeftButton, {}, {-60, -30});
    }
    EXPECT_EQ(w->pos(), start);
    EXPECT_TRUE(shell.opened.empty());
}

// The controls must leave exactly the border free: a gap would belong to nobody, and an overlap
// would take away pixels meant for sizing.
TEST_F(BrowserChrome, TheSizingFrameLiesAroundTheControls) {
    const QWidget* frame = Control<QWidget>(*w, "frame");
    const int b = browser::TWindowFrame::kBorder;
    const auto expectFrame = [&](int border) {
        // The part of the window left to the controls; with border 0 it is the whole window.
        const QRect client = w->rect().adjusted(border, border, -border, -border);
        EXPECT_EQ(Panel1()->geometry().topLeft(), client.topLeft());
        EXPECT_EQ(dole()->geometry().bottomRight(), client.bottomRight());
        EXPECT_EQ(Splitter1()->x(), client.left());
        EXPECT_EQ(Splitter1()->geometry().right(), client.right());
        // Every pixel of the ring is the frame's; the first pixels inside it are the controls'.
        const int r = w->width() - 1, bottom = w->height() - 1;
        // One point per side at each depth of the ring. For border 0 the loop doesn't run, and the
        // points below then test the window's outermost pixels.
        for (int d = 0; d < border; ++d) {
            for (QPoint p : {QPoint(d, 200), QPoint(r - d, 200), QPoint(300, d), QPoint(300, bottom - d)}) {
                EXPECT_EQ(w->childAt(p), frame) << p.x() << "," << p.y();
            }
        }
        for (QPoint p : {QPoint(border, 200), QPoint(r - border, 200), QPoint(300, border), QPoint(300, bottom - border)}) {
            const QWidget* hit = w->childAt(p);
            // childAt gives null where no child lies, so the first half catches a bare gap and the
            // second a frame that is too thick.
            EXPECT_TRUE(hit && hit != frame) << p.x() << "," << p.y();
        }
    };
    expectFrame(b);
    EXPECT_TRUE(frame->isVisible());
    // Maximised, the frame lies beyond the screen, as a desktop's does: the controls fill the window.
    w->showMaximized();
    QCoreApplication::processEvents();
    // Hidden and not just covered, since childAt passes over hidden widgets.
    EXPECT_FALSE(frame->isVisible());
    expectFrame(0);
    w->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    expectFrame(b);
}

// Help, cela and a double click on a picture each show the promotional screen once, which makes
// three.
TEST_F(BrowserChrome, CommandsThatShowThePromotionalScreenOrTheSite) {
    RecordingShell shell;
    plat::ScopedService<plat::ShellService> scopedShell(&shell);
    Click(Button("help"));
    Click(Button("cela"));
    QTest::mouseDClick(Obrazky()->viewport(), Qt::LeftButton, {},
                       Obrazky()->visualItemRect(Obrazky()->item(1)).center());
    EXPECT_EQ(promotions, 3);
    QTest::mouseClick(Label1(), Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(shell.opened, std::vector<QString>{"https://www.prohlizec.example"});
    Click(Button("exit"));
    EXPECT_FALSE(w->isVisible());
    // Closing is set as well as the window hidden, so code still running can tell a close from a
    // mere hide.
    EXPECT_TRUE(w->View().Closing);
}

TEST_F(BrowserChrome, AfterAGameTheTreeIsCollapsedDownToThePlayedAlbum) {
    // Everything is opened first, so that a branch found closed later must have been closed by
    // AfterPuzzle.
    TreeView1()->expandAll();
    w->PickRandomPicture();  // as the game's new-game command does
    QTreeWidgetItem* played = TreeView1()->currentItem();
    // The pick is random, so the row is remembered and the expected label worked out from it: row
    // 4 reads "5/9".
    const int row = Obrazky()->currentRow();
    w->AfterPuzzle();
    // Collapsing leaves a report pending. It has to arrive here, because taking it in is what uses
    // up the swallowing checked at the end.
    DeliverTreeReport();
    EXPECT_EQ(TreeView1()->currentItem(), played);
    EXPECT_TRUE(w->Nodes()[0]->isExpanded());  // the album's ancestor
    EXPECT_FALSE(w->Nodes()[3]->isExpanded());
    EXPECT_EQ(Obrazky()->currentRow(), row);  // the swallowed report did not rebuild the list
    EXPECT_EQ(poradi()->text(), QStringLiteral("%1/9").arg(row + 1));
    // Only one report may be swallowed; were this still set, the user's next choice in the tree
    // would be ignored.
    EXPECT_EQ(w->SwallowsTreeChange(), false);
}
