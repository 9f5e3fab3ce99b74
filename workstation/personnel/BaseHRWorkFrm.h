#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QLabel;
class QTreeWidget;

namespace workstation {

// The base of the personnel document lists and the personnel report pages: the list
// window's toolbar services (insert, edit, delete, cancel and save on the active data set
// with their log rows, sorting, the default report, its design, the list export, and the
// grids' preview, print and export menu) beside a department tree over HR_Sec at the left,
// which the descendants filter their lists by.
//
// What differs from the plain list window: the grids offer their exports only through their
// popup menu, Enter has no meaning of its own, the query panel's "取消" also drops a pending
// change, "导出" opens the export dialog whatever the list holds, and the state of a list
// switches only 新增, 编辑, 删除 and 查询 against 取消 and 保存.
//
// A descendant lays out its grid and editors on MainData in pnlMain, sets the caption (the
// key of its rights, its default report, its log rows and its export file), runs its search
// in Search (from its actOKExecute) and narrows it by SelectedSecCode(); a change of
// department runs tvChange, which searches again.
class TBase_HRWorkFrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TBase_HRWorkFrm(QWidget *owner = nullptr);

    // The departments behind the tree: read-only, tag 1 (the toolbar never changes them).
    common::DataSet *qrySec;
    QWidget *pnlTree;       // the tree's panel, 185 pixels wide at first
    QTreeWidget *tv;
    // The line under the page where a failed department search is told.
    QLabel *lblStatus;

    // The department the lists keep (the staff member's current one): the code of the
    // tree's current department, or empty for the root, which filters nothing.
    QString SelectedSecCode() const;

public Q_SLOTS:
    void FormFirstShow() override;
    void dsActiveStateChange() override;
    // A department was chosen: the search runs again; its failure is told in the status line.
    virtual void tvChange();

protected:
    // The descendant's list query with the tree's department and its query boxes; a database
    // failure throws (the callers tell it: 确定 in a box, a department change in the status line).
    virtual void Search();
    // Reads the departments again and rebuilds the tree (its root current, all expanded).
    void LoadDepartments();
    // Shows a text in the status line (empty: hides it).
    void ShowStatus(const QString &text);
};

} // namespace workstation
