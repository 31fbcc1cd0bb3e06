/*
 * Exercises the services that the program reaches through Get(), first with no application object,
 * then with one. The services are process-wide, so tests swap in recording fakes through Install
 * or ScopedService and put the former service back. The order matters: main installs the desktop
 * services, the suites without an application come first, and the WithApplication fixture then
 * creates the single application object that main quits and deletes after the last test.
 */
#include "platform_core/Services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCursor>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <new>
#include <stdexcept>
#include <vector>

#include "PlatformFakes.h"
#include "platform_desktop/Application.h"
#include "platform_core/Errors.h"
#include "platform_desktop/DesktopServices.h"

using namespace plat;

namespace {

// Qt's application object keeps referring to argc and argv, so they live at namespace scope and
// outlast the fixture that passes them in.
int gArgc = 1;
char gArg0[] = "platform_services_test";
char* gArgv[] = {gArg0, nullptr};

// Throws from inside event dispatch.
class Thrower : public QObject {
public:
    explicit Thrower(std::function<void()> raise) : raise_(std::move(raise)) {}
    bool event(QEvent* e) override {
        // Only a User event raises, so other events reach the object normally. The exception
        // leaves before the base call and travels into whatever dispatched the event.
        if (e->type() == QEvent::User) raise_();
        return QObject::event(e);
    }

private:
    std::function<void()> raise_;
};

}  // namespace

// Services may be asked for before the application object exists, or after it is gone.
TEST(ServicesWithoutApplication, DoNothingHarmful) {
    // Under a shuffled order the WithApplication suite may already have created the object, and
    // then this test would prove nothing.
    if (QCoreApplication::instance()) GTEST_SKIP() << "needs to run before the application exists";
    SoundService::Get().Play("CLICK");
    SoundService::Get().PlayLooped("DEAL");
    SoundService::Get().Stop();
    // The number is remembered even though there is no application whose cursor could change.
    CursorService::Get().SetCursor(crHourGlass);
    EXPECT_EQ(CursorService::Get().CurrentCursor(), crHourGlass);
    CursorService::Get().SetCursor(crDefault);
    // A box cannot be shown here, so a yes/no question is answered with No instead of waiting for
    // a click.
    EXPECT_EQ(MessageService::Get().Show("t", "Chyba", MessageButtons::YesNo, MessageIcon::Error),
              MessageAnswer::No);
    ShellService::Get().OpenUrl("http://localhost/");
}

TEST(ServicesWithoutApplication, InstallSwapsAndScopedServiceRestores) {
    SoundService* original = &SoundService::Get();
    RecordingSounds fake;
    {
        ScopedService<SoundService> scoped(&fake);
        EXPECT_EQ(&SoundService::Get(), &fake);
        RecordingSounds inner;
        EXPECT_EQ(SoundService::Install(&inner), &fake);
        // Install returns the service it replaces. The inner fake is destroyed before the scoped
        // guard, so the outer one has to go back in first; otherwise the installed pointer would
        // for a moment refer to a dead object.
        EXPECT_EQ(SoundService::Install(&fake), &inner);
    }
    EXPECT_EQ(&SoundService::Get(), original);
    SoundService::Install(&fake);
    // Null stands for the service that was in place at the start, so a test need not keep a
    // pointer to it.
    SoundService::Install(nullptr);
    EXPECT_EQ(&SoundService::Get(), original);
}

TEST(PointerConfinement, ClampsIntoTheRectangleWhileClipped) {
    PointerConfinement& c = PointerConfinement::Get();
    // Without a rectangle a point passes through unchanged, even with negative coordinates.
    EXPECT_EQ(c.Confine({-5, 9000}), (Point{-5, 9000}));
    c.Clip(Rect{10, 20, 110, 220});
    ASSERT_TRUE(c.Current().has_value());
    EXPECT_EQ(*c.Current(), (Rect{10, 20, 110, 220}));
    struct Case {
        Point in, out;
    };
    // Right and bottom lie outside the rectangle: with right 110 and bottom 220 the last points
    // allowed are 109 and 219. Each axis is clamped on its own, so {500, 100} keeps its y.
    const Case cases[] = {
        {{50, 50}, {50, 50}},  {{10, 20}, {10, 20}},    {{110, 220}, {109, 219}},
        {{0, 0}, {10, 20}},    {{500, 100}, {109, 100}}, {{-4000, 9000}, {10, 219}},
    };
    for (const Case& k : cases) EXPECT_EQ(c.Confine(k.in), k.out) << k.in.x << "," << k.in.y;
    // The confinement is one shared object, so a rectangle left in place would go on clamping
    // points in later tests.
    c.Release();
    EXPECT_FALSE(c.Current().has_value());
    EXPECT_EQ(c.Confine({0, 0}), (Point{0, 0}));
}

class WithApplication : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Qt allows one application object per process, so an existing one is reused. It is not
        // deleted with the suite because main still needs it for the orderly quit.
        if (!QCoreApplication::instance()) new Application(gArgc, gArgv);  // deleted by main
    }
};

TEST_F(WithApplication, CursorNumbersMapToShapes) {
    CursorService& cursors = CursorService::Get();
    cursors.RegisterCursor(crHand, "HAND");
    // A name without an image may be registered. The number then shows the arrow, just like 123,
    // which was never registered.
    cursors.RegisterCursor(77, "NO_SUCH_CURSOR");
    struct Case {
        int number;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {crHourGlass, Qt::WaitCursor}, {crNo, Qt::ForbiddenCursor}, {crHandPoint, Qt::PointingHandCursor},
        {crHand, Qt::BitmapCursor},    {77, Qt::ArrowCursor},        {123, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        cursors.SetCursor(c.number);
        // The service reports the number asked for, not the arrow it may have fallen back to.
        EXPECT_EQ(cursors.CurrentCursor(), c.number);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), c.shape) << c.number;
    }
    cursors.SetCursor(crHand);
    EXPECT_EQ(QGuiApplication::overrideCursor()->hotSpot(), QPoint(16, 20));  // from HAND.hotspot
    // One override, changed in place: a single restore by default clears it.
    cursors.SetCursor(crDefault);
    // Qt stacks override cursors. Had each of the seven SetCursor calls before the default pushed
    // its own, one restore would leave six and this pointer would not be null.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(cursors.CurrentCursor(), crDefault);
}

// Whatever escapes a handler, the program's errors and the library's alike, is shown in the
// standard box and the program goes on.
TEST_F(WithApplication, EscapedErrorIsShownAndDispatchGoesOn) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        QString text;
    } cases[] = {
        {"program error", [] { throw ImageError("Poškozený soubor"); }, "Poškozený soubor"},
        {"out of memory", [] { throw std::bad_alloc(); }, QString::fromUtf8(kOutOfMemoryText)},
        {"other standard error", [] { throw std::length_error("Příliš dlouhé"); }, "Příliš dlouhé"},
        {"anything else", [] { throw 42; }, QString::fromUtf8(kUnknownErrorText)},
    };
    for (const Case& c : cases) {
        RecordingMessages messages;
        // With the real service a modal box would open here and block the test until somebody
        // clicked it.
        ScopedService<MessageService> scoped(&messages);
        Thrower target(c.raise);
        QEvent event(QEvent::User);
        // The exception must not come out of sendEvent; the event is reported as not handled
        // instead.
        EXPECT_FALSE(QCoreApplication::sendEvent(&target, &event)) << c.name;
        // The recorder is new for each case, so exactly one box means the error was shown once and
        // not again further up.
        ASSERT_EQ(messages.boxes.size(), 1u) << c.name;
        EXPECT_EQ(messages.boxes[0].text, c.text) << c.name;
        EXPECT_EQ(messages.boxes[0].caption, QString("Chyba")) << c.name;
        EXPECT_EQ(messages.boxes[0].buttons, MessageButtons::Ok) << c.name;
        EXPECT_EQ(messages.boxes[0].icon, MessageIcon::Error) << c.name;
    }
}

TEST_F(WithApplication, MessageBoxShowsTextAndReturnsTheAnswer) {
    struct Case {
        MessageButtons buttons;
        QMessageBox::StandardButton press;
        MessageAnswer expected;
    };
    const Case cases[] = {
        {MessageButtons::YesNo, QMessageBox::Yes, MessageAnswer::Yes},
        {MessageButtons::YesNo, QMessageBox::No, MessageAnswer::No},
        {MessageButtons::Ok, QMessageBox::Ok, MessageAnswer::Ok},
    };
    for (const Case& c : cases) {
        QString seenText, seenTitle;
        QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
        int buttonCount = 0;
        // Show blocks in the box's own event loop until it is answered, so the click has to be
        // queued beforehand. The zero timer fires inside that loop, when the box is already the
        // active modal widget.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            buttonCount = int(box->buttons().size());
            // The click closes the box and lets Show return, so everything to be checked is copied
            // out before it.
            box->button(c.press)->click();
        });
        const MessageAnswer answer =
            MessageService::Get().Show("Soubor chybí.", "Chyba", c.buttons, MessageIcon::Error);
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(seenText, QString("Soubor chybí."));
        EXPECT_EQ(seenTitle, QString("Chyba"));
        EXPECT_EQ(seenIcon, QMessageBox::Critical);
        EXPECT_EQ(buttonCount, c.buttons == MessageButtons::YesNo ? 2 : 1);
    }
}

// The application object outlives every test; quitting and deleting it at the end lets the
// audio, font and platform plugins release what they hold, so the leak checker sees only our
// own leaks.
int main(int argc, char** argv) {
    // Comes before the tests, so that the first suite meets the desktop services while no
    // application exists yet.
    plat::UseDesktopServices();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // When a filter picks only tests that need no application, there is nothing to quit, and
    // deleting the null instance below does nothing.
    if (QCoreApplication::instance()) {
        // Quit through the event loop, as the program does, so aboutToQuit handlers run.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    delete QCoreApplication::instance();
    return result;
}
