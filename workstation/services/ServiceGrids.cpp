/*
 * Sets up in-place editing grids and their pick-button cells.
 */
#include "ServiceGrids.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"

namespace workstation::services::grids {

common::DataGrid *editGrid(QWidget *parent, const char *name)
{
    auto *grid = new common::DataGrid(parent);
    grid->setObjectName(QLatin1StringView(name));
    grid->setInPlaceEditing(true);
    grid->setEnterMovesToNextCell(true);
    return grid;
}

void pickCell(common::DataGrid *grid, const QString &field, std::function<void()> pick)
{
    common::ColumnEditor editor;
    editor.kind = common::ColumnEditor::Kind::Pick;
    // pick writes to the data set's row, and the cell then takes its text from there. A pick that
    // changes nothing therefore gives the cell its present text back.
    editor.pick = [grid, field, pick = std::move(pick)](const common::Record &) -> std::optional<QString> {
        pick();
        return grid->dataSet()->current().text(field);
    };
    grid->setColumnEditor(field, std::move(editor));
}

} // namespace workstation::services::grids
