#pragma once
// The folder the program reads its albums and data/ from ("ProgramFolder", ending in '/').
#include <QString>

namespace plat {

// Chosen from the executable's folder `executableDir`:
// - that folder itself when it holds data/: the build tree and copies of the program carried
//   with their folders;
// - otherwise the installed data folder `installedRelative` (relative to the executable's
//   folder, as the installation lays it out: bin/ and share/prohlizec/).
// Only the executable's own folder is probed. An installed executable lies in bin/, which holds
// no folders of its own, so nothing else on the disk can redirect it; and a leftover
// installation never replaces the media of the build tree it was installed from.
QString ProgramFolderFor(const QString& executableDir, const QString& installedRelative);

// ProgramFolderFor() for this process's executable and installation. Needs the application object.
QString ProgramFolder();

}  // namespace plat
