#pragma once
// Shared helpers of the browser tests: album fixtures and a shown browser window.
#include <QDir>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "PlatformFakes.h"
#include "browser/Okno1.h"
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
        w->PromotionalScreenOverride = [this] { ++promotions; };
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
