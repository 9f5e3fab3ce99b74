/*
 * Turns a flat department list into a tree and reads the chosen department back from it. Both
 * functions rely on the two codes stored in each node, so the parent test works on the data and
 * not on a node's place in the tree.
 */
#include "DepartmentTree.h"

#include "common/DataSet.h"

#include <QHash>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace workstation::departmenttree {

void fill(QTreeWidget *tree, const common::DataSet &departments)
{
    // Clearing and choosing a node would otherwise send currentItemChanged and start a search in
    // the middle of the rebuild.
    QSignalBlocker block(tree);
    tree->clear();
    QHash<QString, QTreeWidgetItem *> items;
    // All nodes are made before any is linked, because a child's row may come before its parent's.
    for (int i = 0; i < departments.rowCount(); ++i) {
        const common::Record r = departments.row(i);
        auto *item = new QTreeWidgetItem({r.text(QStringLiteral("secName"))});
        item->setData(0, Qt::UserRole, r.text(QStringLiteral("secCode")).trimmed());
        item->setData(0, Qt::UserRole + 1, r.text(QStringLiteral("parentSecCode")).trimmed());
        item->setToolTip(0, r.text(QStringLiteral("secName")));
        items.insert(r.text(QStringLiteral("secCode")).trimmed(), item);
    }
    for (int i = 0; i < departments.rowCount(); ++i) {
        QTreeWidgetItem *item = items.value(departments.row(i).text(QStringLiteral("secCode")).trimmed());
        QTreeWidgetItem *parent = items.value(item->data(0, Qt::UserRole + 1).toString());
        // A parent chain that comes back to the item itself puts it at the top.
        QTreeWidgetItem *up = parent;
        // The walk follows the stored parent codes. If A names B and B names A, the walk from A
        // comes back to A, so A goes to the top, and B likewise. If C names A, the walk circles
        // without meeting C; the step limit ends it and C goes under A.
        for (int steps = 0; up && up != item && steps <= items.size(); ++steps)
            up = items.value(up->data(0, Qt::UserRole + 1).toString());
        if (parent && up != item)
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
    }
    tree->expandAll();
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

QString chosenCode(const QTreeWidget *tree)
{
    const QTreeWidgetItem *item = tree->currentItem();
    // A top node whose parent code is filled but not in the list still narrows by its own code.
    if (!item || item->data(0, Qt::UserRole + 1).toString().isEmpty())
        return {};
    return item->data(0, Qt::UserRole).toString();
}

} // namespace workstation::departmenttree
