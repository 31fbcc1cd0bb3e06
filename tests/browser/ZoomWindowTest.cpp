// The browser's own keys and gestures in the window: the zoom by keys and by Ctrl with the wheel,
// the picture dragged with Ctrl held, Shift with the wheel, the keys that step through the
// pictures by focus, and what leaves the zoom.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWheelEvent>

#include "BrowserTestSupport.h"
#include "browser/AnimationPlayer.h"
#include "browser_core/Zoom.h"

namespace {

// What a layout leaves on the widgets.
struct Shown {
    QRect image;
    bool stretch;
    int rangeWidth, rangeHeight, maxX, maxY;
    friend bool operator==(const Shown&, const Shown&) = default;
};
void PrintTo(const Shown& s, std::ostream* os) {
    *os << s.image.x() << "," << s.image.y() << " " << s.image.width() << "x" << s.image.height()
        << (s.stretch ? " stretched" : "") << " ranges " << s.rangeWidth << "x" << s.rangeHeight << " max " << s.maxX
        << "," << s.maxY;
}

class BrowserZoom : public BrowserFixture {
protected:
    static constexpr int kPw = 1600, kPh = 1200;

    void SetUp() override {
        BrowserFixture::SetUp();
        // The first two pictures larger than the view.
        for (const char* name : {"Blondyny/Blondyna01.jpm", "Blondyny/Blondyna02.jpm"})
            ASSERT_TRUE(WriteJpeg(folder + QLatin1String(name), kPw, kPh, QColor(200, 120, 40)));
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        Obrazky()->setCurrentRow(0);
        w->LoadPicture();
        fitted = Now();
        ASSERT_TRUE(fitted.stretch);
    }
    Shown Now() const {
        return {Obrazek()->geometry(), Obrazek()->Stretch(), ScrollBox1()->RangeWidth(), ScrollBox1()->RangeHeight(),
                ScrollBox1()->horizontalScrollBar()->maximum(), ScrollBox1()->verticalScrollBar()->maximum()};
    }
    // A key as the platform delivers it: to the window, then to the focus widget.
    void Press(QWidget* focus, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        QTest::keyClick(w->windowHandle(), key, modifiers);
    }
    void Wheel(QPoint at, int eighths, Qt::KeyboardModifiers modifiers) {
        QWidget* viewport = ScrollBox1()->viewport();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, QPoint(0, eighths), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    }
    QSize Client() const { return ScrollBox1()->viewport()->size(); }
    QString Hint() const { return Button("skutecny_prep")->toolTip(); }

    Shown fitted{};
};

}  // namespace

TEST_F(BrowserZoom, KeysZoomByStepsAndCtrl0GivesTheExactFitBack) {
    const double fit = double(fitted.image.width()) / kPw;
    Press(Obrazky(), Qt::Key_Plus, Qt::ControlModifier);
    ASSERT_TRUE(w->Zoom().Active());
    EXPECT_DOUBLE_EQ(w->Zoom().Factor(), fit * 1.25);
    // Laid out by the actual-size rules at the zoomed size: its ranges are that size, and they
    // scroll exactly across it in the client area the bars leave.
    const browser::ZoomedSize z = browser::ZoomPictureSize(kPw, kPh, fit * 1.25);
    const Shown zoomed = Now();
    EXPECT_EQ(zoomed.image.size(), QSize(z.width, z.height));
    EXPECT_FALSE(zoomed.stretch);
    EXPECT_EQ(QSize(zoomed.rangeWidth, zoomed.rangeHeight), QSize(z.width, z.height));
    EXPECT_EQ(zoomed.maxX, std::max(0, z.width - Client().width()));
    EXPECT_EQ(zoomed.maxY, std::max(0, z.height - Client().height()));
    Press(ScrollBox1(), Qt::Key_Minus, Qt::ControlModifier);
    Press(TreeView1(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(w->Zoom().Factor(), fit / 1.25);

    Press(Obrazky(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(w->Zoom().Active());
    EXPECT_EQ(Now(), fitted);
    EXPECT_FALSE(ScrollBox1()->HorizontalBarShown() || ScrollBox1()->VerticalBarShown());

    // Ctrl+1 is the actual size itself, the button's hint saying so; the button goes back.
    Press(Obrazky(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(w->View().ActualSize);
    EXPECT_EQ(Now().image.size(), QSize(kPw, kPh));
    EXPECT_EQ(Hint(), QStringLiteral("Zarovnat do okna"));
    Press(Obrazky(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(w->Zoom().Factor(), 1.25);
    QTest::mouseClick(Button("skutecny_prep"), Qt::LeftButton);  // leaves the zoom, flips the mode
    EXPECT_FALSE(w->Zoom().Active());
    EXPECT_FALSE(w->View().ActualSize);
    EXPECT_EQ(Hint(), QString::fromUtf8("Skutečný rozměr"));
    EXPECT_EQ(Now(), fitted);
}

TEST_F(BrowserZoom, CtrlAndTheWheelKeepThePointUnderThePointer) {
    // In and out about points of the view, through the widgets' real places and the bars they
    // bring: the picture point under the pointer stays within a pixel unless an edge stops it.
    const QPoint points[] = {{200, 150}, {600, 100}, {300, 400}, {100, 380}};
    const int notches[] = {3, 2, -1, 4, -3};
    int kept = 0;
    for (int i = 0; i < 5; ++i) {
        const QPoint at = points[i % 4];
        const QRect before = Obrazek()->geometry();
        const double px = double(at.x() - before.x()) / before.width(), py = double(at.y() - before.y()) / before.height();
        Wheel(at, 120 * notches[i], Qt::ControlModifier);
        const QRect after = Obrazek()->geometry();
        const QScrollBar* h = ScrollBox1()->horizontalScrollBar();
        const QScrollBar* v = ScrollBox1()->verticalScrollBar();
        const bool freeX = h->value() > 0 && h->value() < h->maximum(), freeY = v->value() > 0 && v->value() < v->maximum();
        if (freeX) {
            EXPECT_LE(std::abs(after.x() + px * after.width() - at.x()), 1.0) << i;
        }
        if (freeY) {
            EXPECT_LE(std::abs(after.y() + py * after.height() - at.y()), 1.0) << i;
        }
        kept += freeX + freeY;
    }
    EXPECT_GE(kept, 5);
    // Shift and the wheel go across by what a notch goes down.
    const int x = ScrollBox1()->ScrollX(), y = ScrollBox1()->ScrollY();
    Wheel({300, 300}, -120, Qt::ShiftModifier);
    EXPECT_EQ(ScrollBox1()->ScrollX(), std::min(x + 3 * browser::TScrollBox::kScrollLine, ScrollBox1()->horizontalScrollBar()->maximum()));
    EXPECT_EQ(ScrollBox1()->ScrollY(), y);
}

TEST_F(BrowserZoom, CtrlDragsALargePictureAcrossInsteadOfTheWindow) {
    // Fitted, the picture has nowhere to go: Ctrl and a press drag the window as always.
    QTest::mousePress(Obrazek(), Qt::LeftButton, Qt::ControlModifier, {100, 100});
    EXPECT_TRUE(w->View().Dragging);
    QTest::mouseRelease(Obrazek(), Qt::LeftButton, Qt::ControlModifier, {100, 100});
    Press(Obrazky(), Qt::Key_1, Qt::ControlModifier);
    ScrollBox1()->SetScrollPos(300, 200);
    QTest::mousePress(Obrazek(), Qt::LeftButton, Qt::ControlModifier, {500, 400});
    EXPECT_FALSE(w->View().Dragging);
    QMouseEvent move(QEvent::MouseMove, QPointF(460, 370), Obrazek()->mapToGlobal(QPointF(460, 370)), Qt::NoButton,
                     Qt::LeftButton, Qt::ControlModifier);
    QApplication::sendEvent(Obrazek(), &move);
    EXPECT_EQ(QPoint(ScrollBox1()->ScrollX(), ScrollBox1()->ScrollY()), QPoint(340, 230));
    QTest::mouseRelease(Obrazek(), Qt::LeftButton, Qt::ControlModifier, {460, 370});
    // Without Ctrl a press drags the window, as designed.
    QTest::mousePress(Obrazek(), Qt::LeftButton, {}, {100, 100});
    EXPECT_TRUE(w->View().Dragging);
    QTest::mouseRelease(Obrazek(), Qt::LeftButton, {}, {100, 100});
}

TEST_F(BrowserZoom, KeysStepThroughThePicturesByFocusAndAnotherPictureLeavesTheZoom) {
    const auto label = [this] { return poradi()->text().toStdString(); };
    Press(Obrazky(), Qt::Key_Plus, Qt::ControlModifier);
    Press(Obrazky(), Qt::Key_Right);
    EXPECT_EQ(label(), "2/9");
    EXPECT_FALSE(w->Zoom().Active());  // back to the fit, the design's mode
    EXPECT_EQ(Now(), fitted);
    Press(Obrazky(), Qt::Key_Space);
    EXPECT_EQ(label(), "3/9");
    Press(Obrazky(), Qt::Key_Left);
    EXPECT_EQ(label(), "2/9");
    Press(Obrazky(), Qt::Key_End);  // the list's own
    EXPECT_EQ(label(), "9/9");
    Press(Obrazky(), Qt::Key_Right);  // at the end: nothing
    EXPECT_EQ(label(), "9/9");
    Press(ScrollBox1(), Qt::Key_Home);
    EXPECT_EQ(label(), "1/9");
    Press(ScrollBox1(), Qt::Key_End);
    EXPECT_EQ(label(), "9/9");
    Press(ScrollBox1(), Qt::Key_Left);
    EXPECT_EQ(label(), "8/9");
    // The tree keeps its own keys.
    Press(TreeView1(), Qt::Key_Space);
    Press(TreeView1(), Qt::Key_Right);
    EXPECT_EQ(label(), "8/9");

    // At actual size a step keeps actual size; in a view the picture is wider than, the arrows
    // scroll instead of stepping.
    Press(Obrazky(), Qt::Key_Home);
    Press(Obrazky(), Qt::Key_1, Qt::ControlModifier);
    const int scrolled = ScrollBox1()->ScrollX();  // about the view's centre
    Press(ScrollBox1(), Qt::Key_Right);
    EXPECT_EQ(label(), "1/9");
    EXPECT_EQ(ScrollBox1()->ScrollX(), scrolled + browser::TScrollBox::kScrollLine);
    Press(ScrollBox1(), Qt::Key_Space);
    EXPECT_EQ(label(), "2/9");
    EXPECT_TRUE(w->View().ActualSize);
    EXPECT_EQ(Now().image.size(), QSize(kPw, kPh));
}

TEST(AnimationPlayer, FramesAtTheirTimesLoopingThenStayingOnTheLast) {
    plat::SteppedClock clock;
    std::vector<int> shown;
    auto animation = std::make_shared<pictures::Animation>();
    for (int delay : {100, 200, 300}) {
        QImage frame(4, 4, QImage::Format_RGB32);
        frame.fill(QColor(delay / 2, 0, 0));
        animation->frames.push_back({frame, delay});
    }
    animation->plays = 2;
    browser::TAnimationPlayer player(clock, [&](const QImage& f) { shown.push_back(qRed(f.pixel(0, 0)) * 2); });
    player.Play(animation);
    std::vector<std::pair<int, std::vector<int>>> steps = {
        {99, {}}, {1, {200}}, {200, {200, 300}}, {300, {200, 300, 100}}, {600, {200, 300, 100, 200, 300}}};
    for (const auto& [ms, expected] : steps) {
        clock.Advance(ms);
        EXPECT_EQ(shown, expected) << "after " << ms;
    }
    EXPECT_FALSE(player.Playing());  // two plays, the last frame stays
    clock.Advance(10000);
    EXPECT_EQ(shown.size(), 5u);
    // Another picture stops it at once.
    animation->plays = 0;
    player.Play(animation);
    player.Stop();
    clock.Advance(1000);
    EXPECT_EQ(shown.size(), 5u);
}
