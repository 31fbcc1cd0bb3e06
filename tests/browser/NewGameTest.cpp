// "Nová hra" in the game, as the browser takes part in it: the random picture it picks, and
// what it shows once the game has ended.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <vector>

#include "BrowserTestSupport.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "game/BoardSurface.h"
#include "game/Okno4.h"

namespace {

class NewGame : public BrowserFixture {
protected:
    // The game's skin beside the albums.
    void SetUp() override {
        BrowserFixture::SetUp();
        QDir(folder).mkdir("data");
        const struct {
            const char* name;
            int w, h;
        } skins[] = {{"Puzz800", 800, 600}, {"np800", 100, 40}, {"vp800", 70, 30},
                     {"mp800", 100, 40},    {"op800", 110, 40}, {"kp800", 100, 40}};
        for (const auto& skin : skins)
            WriteJpeg(folder + "data/" + skin.name + ".jpm", skin.w, skin.h, Qt::darkBlue);
    }
    // Opens the game, clicks the lit "Nová hra" with the given draws for the album and the
    // picture, then ends the game; `during` looks at the game before it ends.
    void PlayNewGame(std::vector<uint32_t> draws, const std::function<void(TFormPuzzle&)>& during) {
        QTimer::singleShot(0, [&] {
            TFormPuzzle* form = FormPuzzle;
            ASSERT_NE(form, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
            ScopedRandomSource scripted{Scripted(draws)};
            Click(*form, Control<TMenuImage>(*form, "novy"));
            during(*form);
            Click(*form, Control<TMenuImage>(*form, "konec"));
        });
        w->PuzzleCommand();
        ASSERT_EQ(FormPuzzle, nullptr) << "the game did not end";
    }
    // A real click on a menu image, lit first by the pointer.
    static void Click(TFormPuzzle& form, TMenuImage* image) {
        QWindow* window = form.windowHandle();
        const QPoint inside = image->pos() + QPoint(5, 5);
        QTest::mouseMove(window, QPoint(400, 300));
        QTest::mouseMove(window, inside);
        QTest::mouseClick(window, Qt::LeftButton, {}, inside);
    }
    QSize Shown() const { return {Obrazek()->Picture().width(), Obrazek()->Picture().height()}; }
};

}  // namespace

// Picture i of an album is (100 + i) x (50 + i). The browser shows Blondyna03 when the game
// starts; the draws 60 and then r pick Brunety and its picture r + 1.
TEST_F(NewGame, AnUnreadablePictureGivesOneBoxAndTheBrowserShowsWhatWasPlayed) {
    struct Case {
        const char* name;
        const char* missing;
        uint32_t pictureDraw;
        int boxes;
        int node, row;  // the browser's selection after the game
    } cases[] = {
        {"the picked picture is missing", "Brunety/Bruneta05.jpm", 4, 1, 1, 2},
        {"the picked picture is the album's first, and missing", "Brunety/Bruneta01.jpm", 0, 1, 1, 2},
        {"the album's first is missing, the picked one is there", "Brunety/Bruneta01.jpm", 3, 0, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->SelectTreeNodeQuietly(w->Nodes()[1]);
        w->OnChangeTree(w->Nodes()[1]);
        Obrazky()->setCurrentRow(2);
        w->LoadPicture();
        ASSERT_EQ(poradi()->text(), "3/9");
        const QString path = folder + c.missing;
        ASSERT_TRUE(QFile::rename(path, path + ".away"));
        messages.boxes.clear();

        PlayNewGame({60, c.pictureDraw}, [&](TFormPuzzle& form) {
            // The game goes on with the picture it had, or plays the new one.
            EXPECT_EQ(form.Picture().Width(), c.boxes ? 103 : 101 + int(c.pictureDraw));
            EXPECT_NE(form.Board(), nullptr);
            ASSERT_EQ(messages.boxes.size(), size_t(c.boxes));
            if (c.boxes) {
                EXPECT_EQ(messages.boxes[0].caption, "Chyba");
                EXPECT_TRUE(messages.boxes[0].text.contains(QFileInfo(path).fileName())) << messages.boxes[0].text.toStdString();
            }
        });
        EXPECT_EQ(messages.boxes.size(), size_t(c.boxes)) << "no box after the game";
        EXPECT_EQ(TreeView1()->currentItem(), w->Nodes()[c.node]);
        EXPECT_EQ(Obrazky()->currentRow(), c.row);
        EXPECT_EQ(poradi()->text(), QStringLiteral("%1/9").arg(c.row + 1));
        EXPECT_EQ(Shown(), QSize(101 + c.row, 51 + c.row));
        ASSERT_TRUE(QFile::rename(path + ".away", path));
    }
}
