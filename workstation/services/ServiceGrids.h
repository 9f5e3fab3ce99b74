#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace common {
class DataGrid;
}

// The editing grids of the course and sparring lists.
namespace workstation::services::grids {

// A grid that edits its data set's row in edit in place, Enter moving to the next cell.
common::DataGrid *editGrid(QWidget *parent, const char *name);
// A code cell with its "..." button: the handler fills the row, the cell shows what it chose.
void pickCell(common::DataGrid *grid, const QString &field, std::function<void()> pick);

} // namespace workstation::services::grids
