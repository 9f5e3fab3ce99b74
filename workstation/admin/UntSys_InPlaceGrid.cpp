/*
 * Moves the grid's current cell one column to the right on Enter, provided that the focus is on
 * the grid or inside it, as with an open cell editor.
 */
#include "UntSys_InPlaceGrid.h"

#include "common/DataGrid.h"

#include <QApplication>
#include <QKeyEvent>

namespace workstation {

bool moveToNextCellOnEnter(common::DataGrid &grid, QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (focus != &grid && !grid.isAncestorOf(focus)))
        return false;
    const QModelIndex current = grid.currentIndex();
    if (!current.isValid())
        return false;
    // Moving the current cell commits the open editor and closes it.
    const QModelIndex next = current.siblingAtColumn(current.column() + 1);
    // In the last column the current cell stays, yet the key still counts as handled.
    if (next.isValid())
        grid.setCurrentIndex(next);
    grid.setFocus();
    return true;
}

} // namespace workstation
