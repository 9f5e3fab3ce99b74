/*
 * Sets up the lists and grids of the rights windows and saves their rows with a log entry. The
 * list helpers adjust a window's actions and columns, and then bind its data set to a grid. Saving
 * goes through one transaction on the data set's own database.
 */
#include "RightsAdminShared.h"

#include "database/Transaction.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"

#include <QAbstractItemView>

namespace workstation::rightsadmin {

void hideEditingActions(TBase_WorkFrm &list)
{
    for (QAction *a : {list.actCancel, list.actSave, list.actQuery, list.actShenHe, list.actFanShen, list.actDesign,
                       list.actExport, list.actPrint})
        list.SetActionVisible(a, false);
}

void editOnDoubleClick(TBase_WorkFrm &list, QAbstractItemView *grid)
{
    QObject::connect(grid, &QAbstractItemView::doubleClicked, &list, [&list] {
        // Checked at the moment of the click, so a change of rights or state after the connection
        // counts.
        if (list.actEdit->isVisible() && list.actEdit->isEnabled())
            list.actEdit->trigger();
    });
}

void showColumns(common::DataSet &ds, common::DataGrid *grid, const QList<std::pair<const char *, const char *>> &columns,
                 QObject *owner)
{
    // Hiding everything first means that a field added to the query later stays hidden until it is
    // listed.
    for (int i = 0; i < ds.fieldCount(); ++i)
        ds.field(i).setVisible(false);
    for (const auto &[name, label] : columns)
        ds.field(QString::fromLatin1(name)).setLabel(QString::fromUtf8(label)).setVisible(true);
    common::FieldBinder(&ds, owner).bind(grid);
    // The count sits under the first listed column, so the list must not be empty.
    grid->addSummary(QString::fromLatin1(columns.first().first), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

void openModules(common::DataSet &modules, common::DataGrid *grid, QObject *owner)
{
    modules.setQuery(common::PubDM->AdoConn, QStringLiteral("SELECT MK_ID, MK_Name FROM Sys_MoKuai ORDER BY MK_ID"));
    modules.open();
    // Hidden but still loaded: the menu dialog reads it from the current row.
    modules.field(QStringLiteral("MK_ID")).setVisible(false);
    modules.field(QStringLiteral("MK_Name")).setLabel(QStringLiteral("模块"));
    common::FieldBinder(&modules, owner).bind(grid);
}

bool postLogged(TBase_frm &editor, common::DataSet &ds, const QString &caption, const QString &keyField)
{
    db::Transaction tx(ds.database());
    // Read before the post, which ends the insert state; afterwards a new row would be logged as
    // changed.
    const bool inserting = ds.state() == common::DataSet::State::Insert;
    if (!ds.post())
        return false;
    editor.WriteLog(caption, inserting ? QStringLiteral("3") : QStringLiteral("4"), ds.current().text(keyField));
    tx.commit();
    return true;
}

} // namespace workstation::rightsadmin
