#pragma once

#include "common/Seams.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <QList>
#include <utility>

class QAbstractItemView;

namespace common {
class DataGrid;
class DataSet;
}

// What the user and role lists and the module-by-module dialogs have in common.
namespace workstation::rightsadmin {

// A list window whose rows are changed only through its editor: hides cancel, save, query,
// audit, un-audit, design, export and print.
void hideEditingActions(TBase_WorkFrm &list);
// A double click on a row runs the list's edit action while that action is visible.
void editOnDoubleClick(TBase_WorkFrm &list, QAbstractItemView *grid);
// Shows only the listed fields, in the query's order, under their labels; the grid's
// footer counts the rows.
void showColumns(common::DataSet &ds, common::DataGrid *grid, const QList<std::pair<const char *, const char *>> &columns,
                 QObject *owner);

// Posts the editor's row and writes its log entry ("3" new, "4" changed, the row's key as
// the memo) in one transaction: both or neither. False when a check refused the post.
bool postLogged(TBase_frm &editor, common::DataSet &ds, const QString &caption, const QString &keyField);

// Opens the editor modally on the list's data set in a mode ("Insert" or "Edit") and frees
// it; the list's rows are read-only again afterwards.
template <class Editor>
void openEditor(TBase_WorkFrm &list, const QString &mode)
{
    auto *editor = createForm<Editor>(&list);
    editor->SourceData = list.MainData;
    editor->Mode = mode;
    common::execModal(*editor);
    delete editor;
    if (list.MainData->isEditing())
        list.MainData->cancel();
    list.MainData->setReadOnly(true);
}

// The modules (Sys_MoKuai by MK_ID) in a one-column grid showing their names.
void openModules(common::DataSet &modules, common::DataGrid *grid, QObject *owner);

} // namespace workstation::rightsadmin
