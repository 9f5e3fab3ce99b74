#pragma once

// Driving a list window's toolbar over one of its grids as a user does: focus the grid, add or
// edit a row, set its fields, save, and read the last message box.
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "tests/support/Recorders.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <QTest>

namespace goodstest {

// Gives the grid the focus; true once the window works on the data set.
inline bool focusGrid(workstation::TBase_WorkFrm &w, common::DataGrid *grid, const common::DataSet *ds)
{
    grid->setFocus();
    return QTest::qWaitFor([&] { return w.ActiveDataSet == ds; });
}

// Runs the action (add or edit) on the grid's data set, sets the fields and saves; a row that
// stays in edit is cancelled. The last box's text ("no focus" when the grid took none).
inline QString writeRow(workstation::TBase_WorkFrm &w, common::DataGrid *grid, common::DataSet *ds, QAction *action,
                        const QList<std::pair<const char *, QVariant>> &fields)
{
    testsupport::BoxRecorder boxes;
    if (!focusGrid(w, grid, ds))
        return QStringLiteral("no focus");
    action->trigger();
    if (!ds->isEditing())
        return boxes.lastText();
    for (const auto &[name, value] : fields)
        ds->setValue(QString::fromLatin1(name), value);
    w.actSave->trigger();
    const QString text = boxes.lastText();
    if (ds->isEditing())
        w.actCancel->trigger();
    return text;
}

} // namespace goodstest
