// How the program's windows meet the desktop: the launcher's activation token, and the window
// each message box belongs to.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include "platform_desktop/Activation.h"
#include "platform_core/Services.h"
#include "platform_desktop/WindowOwner.h"
#include "platform_desktop/DesktopServices.h"

using namespace plat;

TEST(StartupIdTime, IsTheNumberAfterTheLastTimeMark) {
    struct Case {
        const char* id;
        std::optional<uint32_t> time;
    };
    const Case cases[] = {
        {"openbox-51-host-prohlizec-0_TIME81264", 81264u},
        {"a_TIME7_TIME42", 42u},
        {"x_TIME4294967295", 4294967295u},
        {"x_TIME4294967296", std::nullopt},  // beyond an X server time
        {"x_TIME0", std::nullopt},           // "now", which says nothing of the user's click
        {"x_TIME", std::nullopt},
        {"x_TIME12a", std::nullopt},
        {"x_TIME-5", std::nullopt},
        {"8f2c1d0e9a7b4c3d", std::nullopt},  // a Wayland token has none
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(StartupIdTime(c.id), c.time) << c.id;
}

TEST(LauncherActivationToken, WaylandTokenFirstThenTheStartupIdAndOnlyRealTokens) {
    struct Case {
        const char* wayland;  // nullptr: unset
        const char* startupId;
        const char* expected;
    };
    const Case cases[] = {
        {"8f2c1d0e", "host_TIME5", "8f2c1d0e"},
        {nullptr, "host_TIME5", "host_TIME5"},
        {"", "host_TIME5", "host_TIME5"},
        {"two words", "host_TIME5", "host_TIME5"},
        {"two words", nullptr, ""},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        const auto set = [](const char* name, const char* value) {
            if (value) qputenv(name, value);
            else qunsetenv(name);
        };
        set("XDG_ACTIVATION_TOKEN", c.wayland);
        set("DESKTOP_STARTUP_ID", c.startupId);
        EXPECT_EQ(LauncherActivationToken(), QByteArray(c.expected))
            << (c.wayland ? c.wayland : "(unset)") << " / " << (c.startupId ? c.startupId : "(unset)");
    }
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
}

// A message box belongs to the window the user works in: the compositor places it over that
// window. A modal window open over the main one owns it rather than the main window, and the
// main window owns it even when the compositor has told nobody it is active (a Wayland seat
// without a keyboard).
TEST(OwnerWindow, MessageBoxesBelongToTheTopModalWindowElseTheMainWindow) {
    EXPECT_EQ(OwnerWindow(), nullptr);  // no window yet: a box stands alone
    QWidget main;
    main.setAttribute(Qt::WA_ShowWithoutActivating);
    main.resize(300, 200);
    main.show();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    ASSERT_EQ(OwnerWindow(), &main);

    QWindow* seenParent = nullptr;
    const auto showBox = [&] {
        seenParent = nullptr;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seenParent = box->windowHandle()->transientParent();
            box->accept();
        });
        MessageService::Get().Show("Soubor chybí.", "Chyba", MessageButtons::Ok, MessageIcon::Error);
    };
    showBox();
    EXPECT_EQ(seenParent, main.windowHandle());

    QDialog game(&main, Qt::Window | Qt::FramelessWindowHint);
    game.resize(200, 100);
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(OwnerWindow(), &game);
        showBox();
        game.accept();
    });
    game.exec();
    EXPECT_EQ(seenParent, game.windowHandle());
}

// A window that outlives its owner (the promotional screen outlives the game window) keeps no
// dangling link to it.
TEST(OwnerWindow, ATransientOwnerIsNotAParent) {
    auto* owner = new QWidget;
    owner->show();
    QDialog screen;
    SetTransientOwner(screen, owner);
    EXPECT_EQ(screen.parentWidget(), nullptr);
    ASSERT_EQ(screen.windowHandle()->transientParent(), owner->windowHandle());
    delete owner;
    EXPECT_EQ(screen.windowHandle()->transientParent(), nullptr);
    screen.show();  // still fine to show
}

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
