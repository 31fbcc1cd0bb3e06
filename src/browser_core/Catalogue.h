#pragma once
// The collection's catalogue: a tree of node texts, read from a small indented text table
// (one node per line, two spaces of indentation per level, '#' starts a comment line).
#include <QString>
#include <vector>

namespace browser {

struct CatalogueNode {
    int level = 0;  // 0 for a root; a node's parent is the nearest earlier node one level up
    QString text;
    friend bool operator==(const CatalogueNode&, const CatalogueNode&) = default;
};

// Nodes in depth-first order, which is the order of the tree's absolute node indexes.
// Throws plat::Error on a line indented by an odd number of spaces or deeper than one level
// below the previous node.
std::vector<CatalogueNode> ParseCatalogue(const QString& text);

}  // namespace browser
