/*
 * Exercises the splash dialog from construction to close: its place on the screen, the decoding of
 * its picture, the two links that light under the pointer, and the ways of closing it. Most tests
 * share a fixture that writes a small JPEG, puts recording fakes in place of the sound, cursor and
 * shell services, and builds the screen without showing it. Some tests call the move handler
 * directly to check exact pixels. Others show the window first and send events through it, so that
 * Qt chooses the widget that receives them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "PlatformFakes.h"
#include "platform_core/Errors.h"
#include "platform_core/Services.h"
#include "platform_desktop/HoverImage.h"
#include "platform_core/ProgramFolder.h"
#include "splash/Splash.h"
#include "platform_desktop/DesktopServices.h"

namespace {

// Members are destroyed in reverse order of declaration, and that order matters: the screen goes
// first, then the service guards, then the fakes they point to, and last the folder holding the
// picture. A new fake belongs above its guard, and both above `screen_`.
class SplashTest : public ::testing::Test {
protected:
    // A failed ASSERT here leaves `screen_` null, but gtest then skips the test body, so the tests
    // use it unchecked.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        picture_ = dir_.filePath("Kav4.jpm");
        // WriteJpeg names the JPG format itself, so the file's unusual extension plays no part in
        // choosing the encoder.
        ASSERT_TRUE(WriteJpeg(picture_, TSplashScreen::kWidth, TSplashScreen::kHeight, Qt::darkGreen));
        screen_ = std::make_unique<TSplashScreen>(nullptr, picture_);
    }

    // isHidden() reports the link's own hidden state, whereas isVisible() would be false for any
    // child of a window not yet shown. This lets tests read the links without calling
    // ShowAndWait().
    bool ShopLit() const { return !screen_->obchod->isHidden(); }
    bool MakerLit() const { return !screen_->stranky->isHidden(); }

    // Call this before PointerTo() or ClickAt(), whose events go to the native window. A failed
    // ASSERT returns from this helper only, so the calling test carries on.
    void ShowAndWait() {
        screen_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen_.get()));
    }
    // A pointer move delivered the way the windowing system does it, to the widget under it.
    void PointerTo(int x, int y) { QTest::mouseMove(screen_->windowHandle(), QPoint(x, y)); }
    void ClickAt(int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(screen_->windowHandle(), button, {}, QPoint(x, y));
    }

    QTemporaryDir dir_;
    QString picture_;
    RecordingSounds sounds_;
    RecordingCursors cursors_{12345};  // nothing selected yet
    RecordingShell shell_;
    plat::ScopedService<plat::SoundService> soundGuard_{&sounds_};
    plat::ScopedService<plat::CursorService> cursorGuard_{&cursors_};
    plat::ScopedService<plat::ShellService> shellGuard_{&shell_};
    std::unique_ptr<TSplashScreen> screen_;
};

TEST(SplashPosition, CentredWithTruncatingDivision) {
    struct Case {
        int screenW, screenH, left, top;
    };
    // Halves are cut toward zero: (1025 - 640) / 2 gives 192, and (639 - 640) / 2 gives 0 where
    // rounding down would give -1. A screen smaller than the picture yields negative positions:
    // (600 - 640) / 2 = -20.
    for (const Case c : {Case{1024, 768, 192, 144}, Case{800, 600, 80, 60}, Case{1025, 769, 192, 144},
                         Case{639, 479, 0, 0}, Case{600, 400, -20, -40}}) {
        EXPECT_EQ(CentredWindowPosition(c.screenW, c.screenH), (plat::Point{c.left, c.top}))
            << c.screenW << "x" << c.screenH;
    }
}

// Owned by the application (it outlives the game window it may be opened from), the screen
// still belongs, for the compositor, to the window it opens over.
TEST_F(SplashTest, BelongsToTheWindowItOpensOverWithoutBeingItsChild) {
    QWidget browser;
    browser.show();
    TSplashScreen over(nullptr, picture_);
    EXPECT_EQ(over.parentWidget(), nullptr);
    ASSERT_NE(over.windowHandle(), nullptr);
    EXPECT_EQ(over.windowHandle()->transientParent(), browser.windowHandle());
}

TEST_F(SplashTest, IsABorderless640x480PictureCentredOnTheScreen) {
    EXPECT_TRUE(screen_->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(screen_->isModal());
    EXPECT_EQ(screen_->size(), QSize(640, 480));
    EXPECT_EQ(screen_->Image1->geometry(), QRect(0, 0, 640, 480));
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    const plat::Point at = CentredWindowPosition(s.width(), s.height());
    // The primary screen need not start at (0, 0) on the desktop, so its origin is added to the
    // centred position.
    EXPECT_EQ(screen_->pos(), QPoint(s.x() + at.x, s.y() + at.y));
    EXPECT_FALSE(ShopLit());
    EXPECT_FALSE(MakerLit());
}

TEST_F(SplashTest, PictureThatCannotBeDecodedIsAProgramError) {
    const QString corrupt = dir_.filePath("corrupt.jpm");
    QFile f(corrupt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first two bytes are the JPEG start marker, so the file passes for a JPEG until it is
    // actually decoded.
    f.write("\xFF\xD8 not really a picture");
    f.close();
    EXPECT_THROW(TSplashScreen(nullptr, corrupt), plat::Error);
    EXPECT_THROW(TSplashScreen(nullptr, dir_.filePath("missing.jpm")), plat::Error);
}

// A picture whose decode never comes back fails as a broken file does, at the deadline; the
// stuck thread is left behind, not waited for. One that comes back in time is shown.
TEST_F(SplashTest, PictureNotDecodedWithinTheDeadlineIsAProgramError) {
    using namespace std::chrono_literals;
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    const auto start = std::chrono::steady_clock::now();
    // The decoder captures its own copy of the shared future, so a thread left behind never refers
    // to this test's locals. It stays blocked until set_value() below; a constructor that waited
    // for it would hang here.
    EXPECT_THROW(TSplashScreen(nullptr, picture_,
                               [released](const std::atomic<bool>&) {
                                   released.wait();
                                   return plat::Bitmap(TSplashScreen::kWidth, TSplashScreen::kHeight);
                               },
                               200ms),
                 plat::ImageError);
    // The deadline is 200 ms; the rest of the 2 s is slack for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    release.set_value();

    TSplashScreen inTime(nullptr, picture_, [](const std::atomic<bool>&) { return plat::Bitmap(640, 480); }, 5s);
    EXPECT_EQ(inTime.Image1->size(), QSize(640, 480));
}

TEST_F(SplashTest, DefaultPictureIsTheOneBesideTheExecutable) {
    if (!QFile::exists(plat::ProgramFolder() + "data/Kav4.jpm")) GTEST_SKIP() << "media not built";
    TSplashScreen real(nullptr);
    EXPECT_EQ(real.Image1->size(), QSize(640, 480));
}

// Both link rectangles are strict on all four sides: shop (240, 382) and maker (240, 443),
// each 230×20.
TEST_F(SplashTest, LinksLightExactlyInsideTheirRectangles) {
    struct Case {
        int x, y;
        bool shop, maker;
    };
    // The lit ranges are x 241 to 469 for both links, with y 383 to 401 for the shop and 444 to
    // 462 for the maker. Each edge is tried with the last dark pixel and the first lit one.
    const Case cases[] = {
        {240, 390, false, false}, {241, 390, true, false},  {469, 390, true, false},
        {470, 390, false, false}, {300, 382, false, false}, {300, 383, true, false},
        {300, 401, true, false},  {300, 402, false, false}, {240, 450, false, false},
        {241, 450, false, true},  {469, 450, false, true},  {470, 450, false, false},
        {300, 443, false, false}, {300, 444, false, true},  {300, 462, false, true},
        {300, 463, false, false}, {10, 10, false, false},
    };
    for (const Case c : cases) {
        sounds_.events.clear();
        // Neighbouring cases such as (241, 390) and (469, 390) each expect an OVER, though the
        // link is lit already: a direct call bypasses the lit link, which in a shown window would
        // take the move itself.
        screen_->OnMouseMove(c.x, c.y);
        const bool lit = c.shop || c.maker;
        EXPECT_EQ(ShopLit(), c.shop) << c.x << "," << c.y;
        EXPECT_EQ(MakerLit(), c.maker) << c.x << "," << c.y;
        EXPECT_EQ(sounds_.Names(), lit ? std::vector<std::string>{"OVER"} : std::vector<std::string>{})
            << c.x << "," << c.y;
        EXPECT_EQ(cursors_.current, lit ? plat::crHandPoint : plat::crDefault) << c.x << "," << c.y;
    }
}

TEST_F(SplashTest, OverPlaysOncePerEntryAndTheHandShowsExactlyWhileLit) {
    ShowAndWait();
    PointerTo(100, 100);
    EXPECT_EQ(cursors_.current, plat::crDefault);
    PointerTo(300, 390);  // enters the shop link
    EXPECT_TRUE(ShopLit());
    EXPECT_EQ(cursors_.current, plat::crHandPoint);
    PointerTo(305, 392);  // within the lit link: the link takes the move
    PointerTo(400, 395);
    EXPECT_EQ(sounds_.Names(), std::vector<std::string>{"OVER"});
    PointerTo(300, 300);  // left it
    EXPECT_FALSE(ShopLit());
    EXPECT_EQ(cursors_.current, plat::crDefault);
    PointerTo(300, 450);  // enters the maker link
    EXPECT_TRUE(MakerLit());
    EXPECT_EQ(cursors_.current, plat::crHandPoint);
    EXPECT_EQ(sounds_.Names(), (std::vector<std::string>{"OVER", "OVER"}));
}

TEST_F(SplashTest, ClickOnALitLinkOpensItsAddressAndLeavesTheScreenOpen) {
    ShowAndWait();
    PointerTo(300, 390);
    ClickAt(300, 390);
    // Passing over the bare picture puts out the shop link before the maker link is entered.
    PointerTo(300, 300);
    PointerTo(300, 450);
    ClickAt(300, 450);
    EXPECT_EQ(shell_.opened, (std::vector<QString>{TSplashScreen::kShopAddress, TSplashScreen::kMakerAddress}));
    EXPECT_TRUE(screen_->isVisible());
}

TEST_F(SplashTest, PressWithAnyButtonOnThePictureCloses) {
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // The same screen is shown again for each button, so closing must leave it reusable.
        ShowAndWait();
        PointerTo(50, 50);
        ClickAt(50, 50, button);
        EXPECT_FALSE(screen_->isVisible()) << button;
        EXPECT_TRUE(shell_.opened.empty());
    }
}

TEST_F(SplashTest, EscapeClosesAndOtherKeysDoNothing) {
    ShowAndWait();
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space, Qt::Key_A, Qt::Key_F1}) {
        QTest::keyClick(screen_.get(), key);
        EXPECT_TRUE(screen_->isVisible()) << key;
    }
    QTest::keyClick(screen_.get(), Qt::Key_Escape);
    EXPECT_FALSE(screen_->isVisible());
}

// The modal run ends when the screen closes itself; a link lit at that moment gives the
// pointer back its default shape.
TEST_F(SplashTest, ModalRunEndsOnEscapeAndRestoresTheCursor) {
    // exec() blocks, so the input is queued beforehand and runs once the modal loop is turning.
    QTimer::singleShot(0, screen_.get(), [this] {
        screen_->OnMouseMove(300, 390);
        QTest::keyClick(screen_.get(), Qt::Key_Escape);
    });
    // The code 99 differs from Rejected, so a run ended by this timer fails the check below. With
    // the screen as its context, the timer dies with it.
    QTimer::singleShot(5000, screen_.get(), [this] { screen_->done(99); });  // guards a hang
    EXPECT_EQ(screen_->exec(), QDialog::Rejected);
    EXPECT_EQ(cursors_.current, plat::crDefault);
}

}  // namespace

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    // Widgets need a live QApplication, so it is created before the tests run and outlasts them
    // all.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
