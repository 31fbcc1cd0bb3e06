/*
 * Picks the folder the program reads its data from and returns it as an absolute path ending in
 * one slash.
 */
#include "platform_core/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace plat {

QString ProgramFolderFor(const QString& executableDir, const QString& installedRelative) {
    const QDir beside(executableDir);
    // A plain file named "data" does not count.
    const QString folder = QFileInfo(beside.filePath(QStringLiteral("data"))).isDir()
                               ? beside.absolutePath()
                               : QDir::cleanPath(beside.absoluteFilePath(installedRelative));
    // A root folder already ends in a slash.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString ProgramFolder() {
    return ProgramFolderFor(QCoreApplication::applicationDirPath(), QStringLiteral(PROHLIZEC_INSTALLED_DATA));
}

}  // namespace plat
