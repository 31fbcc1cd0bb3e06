// Runs with LANG=cs_CZ.UTF-8 and no other locale variable (see CMakeLists.txt), as on a Czech
// desktop; the C library needs no Czech locale for it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "platform_core/Services.h"
#include "platform_desktop/Translations.h"
#include "platform_desktop/DesktopServices.h"

using namespace plat;

// The message boxes' standard buttons read as on a Czech desktop; the title stays as given.
TEST(Translations, CzechDesktopGetsCzechStandardButtons) {
    ASSERT_EQ(QLocale::system().name(), "cs_CZ");
    ASSERT_TRUE(InstallQtTranslations()) << "Qt's Czech translation is missing (qt6-translations-l10n)";

    const std::pair<MessageButtons, QStringList> cases[] = {
        {MessageButtons::YesNo, {"&Ano", "&Ne"}},
        {MessageButtons::Ok, {"OK"}},
    };
    for (const auto& [buttons, expected] : cases) {
        QStringList texts;
        QString title;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            for (QAbstractButton* b : box->buttons()) texts << b->text();
            box->buttons().first()->click();
        });
        MessageService::Get().Show("Soubor chybí.", "Chyba", buttons, MessageIcon::None);
        texts.sort();
        EXPECT_EQ(texts, expected);
        EXPECT_EQ(title, "Chyba");
    }
}

int main(int argc, char** argv) {
    plat::UseDesktopServices();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
