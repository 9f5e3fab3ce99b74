#pragma once

class QKeyEvent;

namespace common {
class DataGrid;
}

namespace workstation {

// Enter in a grid that is edited in place moves to the next cell of the row, keeping what
// was typed; true when the key was the grid's. For a window's key preview.
bool moveToNextCellOnEnter(common::DataGrid &grid, QKeyEvent *event);

} // namespace workstation
