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

class BrowserChrome : public BrowserFixture {
protected:
    void SetUp() override { StartWindow(QRect(50, 40, 700, 500)); }
    static void Hover(QWidget* target, QPoint at = {10, 10}) { QTest::mouseMove(target, at); }
    static void Click(QWidget* target) { QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(10, 10)); }
    std::vector<TImageButton*> Buttons() const {
        return {w->zpet, w->vpred, w->cela, w->skutecny_prep, w->puzzle, w->help, w->minimize, w->maximize, w->exit};
    }
};

}  // namespace

TEST_F(BrowserChrome, ButtonsSitAtTheirPlacesWithNormalImages) {
    const int width = w->Panel1->width();
    const std::vector<std::pair<int, int>> leftAndImage{{1, 14},           {43, 8},           {84, 0},
                                                        {128, 12},         {172, 6},          {width - 167, 4},
                                                        {width - 125, 10}, {width - 82, 18},  {width - 38, 2}};
    const auto buttons = Buttons();
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->geometry(), QRect(leftAndImage[i].first, 1, 35, 32)) << i;
        EXPECT_EQ(buttons[i]->ImageIndex(), leftAndImage[i].second) << i;
        EXPECT_EQ(buttons[i]->Tag, 0) << i;
    }
    EXPECT_EQ(browser::ButtonLeft(560, true, 598), 560);
}

TEST_F(BrowserChrome, ButtonsLightPressAndReset) {
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::pair<TImageButton*, std::pair<int, int>>> expect;  // button: {Tag, image}
    };
    const Step steps[] = {
        {"onto next", [&] { Hover(w->vpred); }, {{w->vpred, {1, 9}}, {w->zpet, {0, 14}}}},
        {"onto previous", [&] { Hover(w->zpet); }, {{w->vpred, {0, 8}}, {w->zpet, {1, 15}}}},
        {"onto close", [&] { Hover(w->exit); }, {{w->zpet, {0, 14}}, {w->exit, {1, 3}}}},
        {"press close", [&] { QTest::mousePress(w->exit, Qt::LeftButton, {}, {5, 5}); }, {{w->exit, {2, 2}}}},
        {"press close again", [&] { QTest::mouseRelease(w->exit, Qt::LeftButton, {}, {50, 5}); QTest::mousePress(w->exit, Qt::LeftButton, {}, {5, 5}); }, {{w->exit, {2, 2}}}},
        {"over the panel", [&] { QTest::mouseRelease(w->exit, Qt::LeftButton, {}, {50, 5}); Hover(w->Panel1, {300, 10}); }, {{w->exit, {0, 2}}}},
        {"onto maximise", [&] { Hover(w->maximize); }, {{w->maximize, {1, 19}}}},
        {"over the tree", [&] { Hover(w->TreeView1->viewport()); }, {{w->maximize, {0, 18}}}},
        {"onto help", [&] { Hover(w->help); }, {{w->help, {1, 5}}}},
        {"over the picture", [&] { Hover(w->Obrazek, {2, 2}); }, {{w->help, {0, 4}}}},
    };
    for (const auto& step : steps) {
        step.act();
        for (auto [button, state] : step.expect) {
            EXPECT_EQ(button->Tag, state.first) << step.what;
            EXPECT_EQ(button->ImageIndex(), state.second) << step.what;
        }
    }
    EXPECT_TRUE(w->isVisible());  // the close press released outside the button closed nothing
}

TEST_F(BrowserChrome, MovingWithinALitButtonRedrawsNothing) {
    Hover(w->puzzle, {5, 5});
    const int draws = w->puzzle->DrawCount();
    const int others = w->vpred->DrawCount();
    Hover(w->puzzle, {6, 8});
    Hover(w->puzzle, {20, 20});
    EXPECT_EQ(w->puzzle->DrawCount(), draws);
    EXPECT_EQ(w->vpred->DrawCount(), others);
}

TEST_F(BrowserChrome, MaximiseAndRestoreSwapImageAndHint) {
    Click(w->maximize);
    EXPECT_TRUE(w->isMaximized());
    EXPECT_EQ(w->maximize->ImageIndex(), 16);
    EXPECT_EQ(w->maximize->toolTip(), "Obnovit");
    // Lit and reset now use the restore pair.
    Hover(w->Panel1, {300, 10});
    Hover(w->maximize);
    EXPECT_EQ(w->maximize->ImageIndex(), 17);

    Click(w->maximize);
    EXPECT_FALSE(w->isMaximized());
    EXPECT_EQ(w->maximize->ImageIndex(), 18);
    EXPECT_EQ(w->maximize->toolTip(), "Maximalizovat");
}

TEST_F(BrowserChrome, PreviousAndNextStopAtTheEnds) {
    Click(w->zpet);
    EXPECT_EQ(w->poradi->text(), "1/9");
    for (int i = 0; i < 8; ++i) Click(w->vpred);
    EXPECT_EQ(w->poradi->text(), "9/9");
    EXPECT_EQ(w->Obrazek->Picture().Width(), 109);
    Click(w->vpred);
    EXPECT_EQ(w->poradi->text(), "9/9");
    Click(w->zpet);
    EXPECT_EQ(w->poradi->text(), "8/9");
    EXPECT_EQ(w->Obrazek->Picture().Width(), 108);

    w->TreeView1->setCurrentItem(w->Nodes()[0]);
    DeliverTreeReport();
    Click(w->vpred);
    Click(w->zpet);
    EXPECT_EQ(w->poradi->text(), "0/0");
    EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(BrowserChrome, ActualSizeHintAlternates) {
    WriteJpeg(folder + "Blondyny/Blondyna02.jpm", 2000, 1500);
    Click(w->vpred);
    EXPECT_EQ(w->skutecny_prep->toolTip(), QString::fromUtf8("Skutečný rozměr"));
    Click(w->skutecny_prep);
    EXPECT_TRUE(w->ActualSize);
    EXPECT_EQ(w->skutecny_prep->toolTip(), "Zarovnat do okna");
    EXPECT_EQ(w->Obrazek->size(), QSize(2000, 1500));  // relaid out, not reloaded
    EXPECT_EQ(w->ScrollBox1->RangeWidth(), 2000);
    Click(w->skutecny_prep);
    EXPECT_FALSE(w->ActualSize);
    EXPECT_EQ(w->skutecny_prep->toolTip(), QString::fromUtf8("Skutečný rozměr"));
    EXPECT_LT(w->Obrazek->width(), 2000);
}

TEST_F(BrowserChrome, PanelsAndPictureDragTheWindowUnlessMaximised) {
    const QPoint start = w->pos();
    for (QWidget* surface : {static_cast<QWidget*>(w->Panel1), static_cast<QWidget*>(w->Obrazek),
                             static_cast<QWidget*>(w->dole)}) {
        const QPoint before = w->pos();
        QTest::mousePress(surface, Qt::LeftButton, {}, {5, 5});
        EXPECT_TRUE(w->Dragging);
        QTest::mouseMove(surface, {35, 20});  // the pressed control keeps the pointer
        EXPECT_EQ(w->pos(), before + QPoint(30, 15));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, {35, 20});
        EXPECT_FALSE(w->Dragging);
    }
    EXPECT_EQ(w->pos(), start + QPoint(90, 45));

    w->showMaximized();
    const QPoint maximised = w->pos();
    QTest::mousePress(w->Panel1, Qt::LeftButton, {}, {5, 5});
    EXPECT_FALSE(w->Dragging);
    w->FMouseMove(35, 20);
    EXPECT_EQ(w->pos(), maximised);
}

TEST_F(BrowserChrome, LabelPressesNeitherDragNorOpenTheLinkElsewhere) {
    RecordingShell shell;
    plat::ScopedService<plat::ShellService> scopedShell(&shell);
    const QPoint start = w->pos();
    for (QLabel* label : {w->poradi, w->Label1}) {
        QTest::mousePress(label, Qt::LeftButton, {}, {3, 3});
        EXPECT_FALSE(w->Dragging) << label->text().toStdString();
        QMouseEvent move(QEvent::MouseMove, QPointF(-60, -30), label->mapToGlobal(QPointF(-60, -30)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(label, &move);
        QTest::mouseRelease(label, Qt::LeftButton, {}, {-60, -30});
    }
    EXPECT_EQ(w->pos(), start);
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(BrowserChrome, TheSizingFrameLiesAroundTheControls) {
    const QWidget* frame = w->Frame();
    const int b = browser::TWindowFrame::kBorder;
    const auto expectFrame = [&](int border) {
        const QRect client = w->rect().adjusted(border, border, -border, -border);
        EXPECT_EQ(w->Panel1->geometry().topLeft(), client.topLeft());
        EXPECT_EQ(w->dole->geometry().bottomRight(), client.bottomRight());
        EXPECT_EQ(w->Splitter1->x(), client.left());
        EXPECT_EQ(w->Splitter1->geometry().right(), client.right());
        // Every pixel of the ring is the frame's; the first pixels inside it are the controls'.
        const int r = w->width() - 1, bottom = w->height() - 1;
        for (int d = 0; d < border; ++d) {
            for (QPoint p : {QPoint(d, 200), QPoint(r - d, 200), QPoint(300, d), QPoint(300, bottom - d)}) {
                EXPECT_EQ(w->childAt(p), frame) << p.x() << "," << p.y();
            }
        }
        for (QPoint p : {QPoint(border, 200), QPoint(r - border, 200), QPoint(300, border), QPoint(300, bottom - border)}) {
            const QWidget* hit = w->childAt(p);
            EXPECT_TRUE(hit && hit != frame) << p.x() << "," << p.y();
        }
    };
    expectFrame(b);
    EXPECT_TRUE(frame->isVisible());
    // Maximised, the frame lies beyond the screen, as a desktop's does: the controls fill the window.
    w->showMaximized();
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->isVisible());
    expectFrame(0);
    w->showNormal();
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->isVisible());
    expectFrame(b);
}

TEST_F(BrowserChrome, CommandsThatShowThePromotionalScreenOrTheSite) {
    RecordingShell shell;
    plat::ScopedService<plat::ShellService> scopedShell(&shell);
    Click(w->help);
    Click(w->cela);
    QTest::mouseDClick(w->Obrazky->viewport(), Qt::LeftButton, {},
                       w->Obrazky->visualItemRect(w->Obrazky->item(1)).center());
    EXPECT_EQ(promotions, 3);
    QTest::mouseClick(w->Label1, Qt::LeftButton, {}, {3, 3});
    EXPECT_EQ(shell.opened, std::vector<QString>{"https://www.prohlizec.example"});
    Click(w->exit);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(w->Closing);
}

TEST_F(BrowserChrome, AfterAGameTheTreeIsCollapsedDownToThePlayedAlbum) {
    w->TreeView1->expandAll();
    w->PickRandomPicture();  // as the game's new-game command does
    QTreeWidgetItem* played = w->TreeView1->currentItem();
    const int row = w->Obrazky->currentRow();
    w->AfterPuzzle();
    DeliverTreeReport();
    EXPECT_EQ(w->TreeView1->currentItem(), played);
    EXPECT_TRUE(w->Nodes()[0]->isExpanded());  // the album's ancestor
    EXPECT_FALSE(w->Nodes()[3]->isExpanded());
    EXPECT_EQ(w->Obrazky->currentRow(), row);  // the swallowed report did not rebuild the list
    EXPECT_EQ(w->poradi->text(), QStringLiteral("%1/9").arg(row + 1));
    EXPECT_EQ(w->OnTreeChange, &THlavni::OnChangeTree);
}
