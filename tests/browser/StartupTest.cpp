/*
 * Checks that RunMainWindow turns an error thrown by the window builder into a message box, and
 * otherwise runs until the window closes. RecordingMessages stands in for the message service
 * while its ScopedService lives, so the tests read the boxes from a list.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include "BrowserTestSupport.h"
#include "browser/Startup.h"
#include "platform_core/Errors.h"

TEST(RunMainWindow, AProgramErrorWhileBuildingIsShownAndTheRunEndsNormally) {
    RecordingMessages messages;
    plat::ScopedService<plat::MessageService> scoped(&messages);
    const int rc = browser::RunMainWindow([]() -> std::unique_ptr<QWidget> { throw plat::ImageError("Vadný obrázek"); });
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(messages.boxes.size(), 1u);
    EXPECT_EQ(messages.boxes[0].text, QString::fromUtf8("Vadný obrázek"));
    EXPECT_EQ(messages.boxes[0].caption, "Chyba");
}

TEST(RunMainWindow, RunsUntilTheMainWindowCloses) {
    RecordingMessages messages;
    plat::ScopedService<plat::MessageService> scoped(&messages);
    QWidget* shown = nullptr;
    const int rc = browser::RunMainWindow([&shown] {
        auto w = std::make_unique<QWidget>();
        shown = w.get();
        // The timer can fire only once the event loop runs, so it also proves that RunMainWindow
        // has shown the window. Closing it ends the run.
        QTimer::singleShot(50, w.get(), [p = w.get()] {
            EXPECT_TRUE(p->isVisible());
            p->close();
        });
        return w;
    });
    EXPECT_EQ(rc, 0);
    // The pointer is only compared with null, since the window may be gone by now.
    EXPECT_NE(shown, nullptr);
    EXPECT_TRUE(messages.boxes.empty());
}

TEST(RestoreWindow, BringsAMinimisedWindowBackKeepingMaximised) {
    QWidget w;
    w.show();
    // Both states are set together; restoring must clear the minimised one alone.
    w.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    browser::RestoreWindow(w);
    EXPECT_FALSE(w.isMinimized());
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(w.isVisible());
}
