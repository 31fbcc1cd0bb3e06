/*
 * Sorts the arguments into paths or one deciding option, and supplies the texts to print in
 * answer. Parsing compares raw bytes; an unknown option is decoded only when its message is built.
 * The language and display checks take the environment's values as arguments and read nothing
 * themselves.
 */
#include "browser_core/CommandLine.h"

#include <cstring>

namespace browser {

CommandLine ParseCommandLine(const std::vector<QByteArray>& args) {
    CommandLine line;
    bool options = true;
    for (const QByteArray& arg : args) {
        if (arg.isEmpty()) continue;
        if (options && arg == "--") {
            options = false;
            continue;
        }
        // After "--" even "-h" is taken here as a path, and so is a second "--", because the test
        // above needs options still on. Reading arg[0] relies on empty arguments having been
        // skipped.
        if (!options || arg[0] != '-' || arg == "-") {
            line.paths.push_back(arg);
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            line.action = CommandLine::Action::Help;
        } else if (arg == "-v" || arg == "--version") {
            line.action = CommandLine::Action::Version;
        } else {
            line.action = CommandLine::Action::BadOption;
            line.badOption = arg;
        }
        // Paths gathered before the option are dropped: "a.png -h" gives Help and no paths.
        line.paths.clear();
        return line;
    }
    return line;
}

// The first non-empty value decides alone: "en_US" in lcAll gives false even when lang is "cs_CZ".
// strchr also finds the terminating null, so a bare "cs" passes, while "csb" fails on its third
// letter.
bool CzechMessages(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (!value || !*value) continue;
        // "cs", "cs_CZ", "cs_CZ.UTF-8", "cs@...": the language comes first.
        return std::strncmp(value, "cs", 2) == 0 && std::strchr("_.@", value[2]);
    }
    return false;
}

bool NoDisplayNamed(const char* qtPlatform, const char* waylandDisplay, const char* display) {
    for (const char* value : {qtPlatform, waylandDisplay, display})
        if (value && *value) return false;
    return true;
}

QString UsageText(bool czech) {
    if (czech) {
        return QString::fromUtf8(
            "Použití: prohlizec [VOLBA]... [SOUBOR|SLOŽKA]...\n"
            "Prohlížeč obrázků s puzzle. Zadané obrázky a složky otevře pod „Vlastní obrázky“.\n"
            "\n"
            "  -h, --help     vypíše tuto nápovědu a skončí\n"
            "  -v, --version  vypíše verzi a skončí\n"
            "  --             konec voleb: co následuje, jsou soubory a složky\n");
    }
    return QString::fromUtf8(
        "Usage: prohlizec [OPTION]... [FILE|FOLDER]...\n"
        "A picture viewer with a jigsaw puzzle. The pictures and folders given open under\n"
        "\"Vlastní obrázky\".\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "  --             end of the options: what follows are files and folders\n");
}

QString VersionText() { return QStringLiteral("prohlizec " PROHLIZEC_VERSION "\n"); }

QString BadOptionText(const QByteArray& option, bool czech) {
    // The option is still the bytes as typed, so it is decoded by the locale for display.
    const QString shown = QString::fromLocal8Bit(option);
    return czech ? QString::fromUtf8("prohlizec: neznámá volba „%1“ (nápověda: prohlizec --help)\n").arg(shown)
                 : QStringLiteral("prohlizec: unknown option '%1' (see prohlizec --help)\n").arg(shown);
}

QString NoDisplayText(bool czech) {
    return czech ? QString::fromUtf8("prohlizec: není displej, na kterém by se otevřelo okno (není nastaveno DISPLAY ani "
                                     "WAYLAND_DISPLAY)\n")
                 : QStringLiteral("prohlizec: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
}

}  // namespace browser
