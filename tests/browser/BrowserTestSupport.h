#pragma once
// Shared helpers of the browser tests: album fixtures and a shown browser window.
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTreeWidget>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "Controls.h"
#include "PlatformFakes.h"
#include "browser/ImageButton.h"
#include "browser/Okno1.h"
#include "browser/PictureList.h"
#include "browser/PictureView.h"
#include "browser/Splitter.h"
#include "platform_core/Services.h"

// A picture tinted by its width, so pictures of one size look alike.
inline void WriteJpeg(const QString& path, int w, int h) { WriteJpeg(path, w, h, qRgb(40 + w % 200, 90, 140)); }

// Program folder with both demonstration albums; picture i is (100 + i) x (50 + i) pixels,
// so every picture can be told by its size.
inline QString MakeAlbums(const QTemporaryDir& dir) {
    const QString root = dir.path() + QLatin1Char('/');
    const std::pair<const char*, const char*> albums[] = {{"Blondyny", "Blondyna"}, {"Brunety", "Bruneta"}};
    for (auto [folder, stem] : albums) {
        QDir(root).mkdir(QLatin1String(folder));
        for (int i = 1; i <= 9; ++i) {
            WriteJpeg(QStringLiteral("%1%2/%3%4.jpm").arg(root, QLatin1String(folder), QLatin1String(stem))
                          .arg(i, 2, 10, QLatin1Char('0')),
                      100 + i, 50 + i);
        }
    }
    return root;
}

// A shown browser window over album fixtures, its boxes recorded and its promotional screen
// counted instead of shown, the first tree report delivered. Its time is stepped by the test.
class BrowserFixture : public ::testing::Test {
protected:
    // The window's controls, found by their names as a user's tools find them.
    QWidget* Panel1() const { return Control<QWidget>(*w, "Panel1"); }
    QWidget* Panel2() const { return Control<QWidget>(*w, "Panel2"); }
    QTreeWidget* TreeView1() const { return Control<QTreeWidget>(*w, "TreeView1"); }
    browser::TSplitter* Splitter1() const { return Control<browser::TSplitter>(*w, "Splitter1"); }
    browser::TSplitter* Splitter2() const { return Control<browser::TSplitter>(*w, "Splitter2"); }
    browser::TPictureList* Obrazky() const { return Control<browser::TPictureList>(*w, "Obrazky"); }
    browser::TScrollBox* ScrollBox1() const { return Control<browser::TScrollBox>(*w, "ScrollBox1"); }
    browser::TPaintBox* PaintBox1() const { return Control<browser::TPaintBox>(*w, "PaintBox1"); }
    browser::TImage* Obrazek() const { return Control<browser::TImage>(*w, "Obrazek"); }
    QWidget* dole() const { return Control<QWidget>(*w, "dole"); }
    QLabel* poradi() const { return Control<QLabel>(*w, "poradi"); }
    QLabel* Label1() const { return Control<QLabel>(*w, "Label1"); }
    browser::TImageButton* Button(const char* name) const { return Control<browser::TImageButton>(*w, name); }

    // Lets the tree's pending change report arrive.
    void DeliverTreeReport() {
        clock.Advance(THlavni::kTreeChangeDelay);
        QCoreApplication::processEvents();
    }

    void StartWindow(const QRect& geometry) {
        ASSERT_TRUE(dir.isValid());
        folder = MakeAlbums(dir);
        w = std::make_unique<THlavni>(nullptr, clock);
        w->SetProgramFolder(folder);
        w->SetPromotionalScreen([this] { ++promotions; });
        w->setGeometry(geometry);
        w->show();
        DeliverTreeReport();
    }
    void SetUp() override { StartWindow(QRect(50, 40, 800, 600)); }

    plat::SteppedClock clock;
    QTemporaryDir dir;
    QString folder;
    RecordingMessages messages;
    plat::ScopedService<plat::MessageService> scoped{&messages};
    std::unique_ptr<THlavni> w;
    int promotions = 0;
};
