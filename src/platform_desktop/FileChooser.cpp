#include "platform_desktop/FileChooser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeDatabase>

#include "platform_core/E2eReport.h"
#include "platform_desktop/PortalFileChooser.h"
#include "platform_desktop/Translations.h"
#include "platform_desktop/WindowOwner.h"

namespace plat {

namespace {

// One filter for every picture file the program reads, by the names their types are given.
QString PicturesFilter(const QStringList& mimeTypes) {
    const QMimeDatabase db;
    QStringList patterns;
    for (const QString& name : mimeTypes)
        for (const QString& pattern : db.mimeTypeForName(name).globPatterns())
            if (!patterns.contains(pattern)) patterns << pattern;
    return QStringLiteral("Obrázky (%1)").arg(patterns.join(QLatin1Char(' ')));
}

}  // namespace

PicturesOrFolderDialog::PicturesOrFolderDialog(QWidget* parent, const QStringList& mimeTypes)
    : QFileDialog(parent, QString::fromUtf8(kChooserTitle)) {
    // Qt's own: a platform's dialog would open only files, or only folders.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFiles);
    setAcceptMode(QFileDialog::AcceptOpen);
    setNameFilters({PicturesFilter(mimeTypes), QStringLiteral("Všechny soubory (*)")});
    setLabelText(QFileDialog::Accept, QStringLiteral("Otevřít"));
}

void PicturesOrFolderDialog::accept() {
    QStringList chosen = selectedFiles();
    if (chosen.isEmpty()) chosen << directory().absolutePath();
    for (const QString& path : chosen) {
        // Qt's dialog says what is wrong with a name that leads nowhere.
        if (!QFileInfo::exists(path)) {
            QFileDialog::accept();
            return;
        }
    }
    chosen_.clear();
    for (const QString& path : chosen) chosen_.push_back(QFile::encodeName(QDir::cleanPath(path)));
    QDialog::accept();
}

std::vector<QByteArray> DesktopFileChooser::ChoosePicturesOrFolder(const QStringList& mimeTypes,
                                                                   const QByteArray& startFolder) {
    if (open_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    open_ = true;
    struct Closed {
        bool& open;
        ~Closed() { open = false; }
    } closed{open_};
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        if (std::optional<std::vector<QByteArray>> chosen = ChooseWithPortal(mimeTypes)) return *chosen;
    }
    // The dialog's own texts in the user's language.
    static const bool translated = InstallQtTranslations();
    (void)translated;
    PicturesOrFolderDialog dialog(OwnerWindow(), mimeTypes);
    const QString start = QFile::decodeName(startFolder);
    dialog.setDirectory(!start.isEmpty() && QFileInfo(start).isDir() ? start
                        : lastFolder_.isEmpty()                      ? QDir::homePath()
                                                                     : lastFolder_);
    E2eReport("file dialog");
    if (dialog.exec() != QDialog::Accepted || dialog.Chosen().empty()) return {};
    // Next time where the choice was: a folder chosen, or the folder of the pictures (a name
    // typed with its path leaves the dialog showing the folder it started in).
    const QFileInfo first(QFile::decodeName(dialog.Chosen().front()));
    lastFolder_ = first.isDir() ? first.absoluteFilePath() : first.absolutePath();
    return dialog.Chosen();
}

}  // namespace plat
