/*
 * Turns indented text into a flat list of nodes, checking each line's depth against the node
 * before it.
 */
#include "browser_core/Catalogue.h"

#include <QStringList>

#include "platform_core/Errors.h"

namespace browser {

std::vector<CatalogueNode> ParseCatalogue(const QString& text) {
    std::vector<CatalogueNode> nodes;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        qsizetype spaces = 0;
        while (spaces < line.size() && line[spaces] == QLatin1Char(' ')) ++spaces;
        const int level = static_cast<int>(spaces / 2);
        // With no node yet this is -1, so the first node must be at level 0.
        const int previous = nodes.empty() ? -1 : nodes.back().level;
        if (spaces % 2 != 0 || level > previous + 1) {
            // Skipped blank and comment lines still advance i, so the number reported is the
            // line's place in the whole text.
            throw plat::Error(QStringLiteral("Chybný katalog na řádku %1").arg(i + 1).toStdString());
        }
        nodes.push_back({level, line.mid(spaces).trimmed()});
    }
    return nodes;
}

}  // namespace browser
