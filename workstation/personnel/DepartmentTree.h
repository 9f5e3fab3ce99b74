#pragma once

#include <QString>

class QTreeWidget;

namespace common {
class DataSet;
}

namespace workstation::departmenttree {

// Fills a tree with the departments of a query of secCode, secName and parentSecCode: each
// department under its parent, one whose parent is missing (or whose parent chain comes back
// to itself) at the top; every node expanded, the first top node current. A node keeps its
// code in Qt::UserRole and its parent's code in Qt::UserRole + 1.
void fill(QTreeWidget *tree, const common::DataSet &departments);

// The department a list is narrowed to by the tree's current node: its code, or empty for
// the root (a node without parent) and for no node at all.
QString chosenCode(const QTreeWidget *tree);

} // namespace workstation::departmenttree
