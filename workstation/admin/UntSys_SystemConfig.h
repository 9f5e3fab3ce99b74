#pragma once

#include "workstation/shell/BaseDialog.h"

class QLabel;
class QPushButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// A role's rights on the menus of one module at a time ("权限分配"): the module list, and a
// working table of the module's menus with their twelve flags; saving replaces the role's
// rows of that module in one transaction.
class TSys_SystemConfigfrm : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSys_SystemConfigfrm(QWidget *owner = nullptr);

    QString RoleID;
    QString RoleName;

    QLabel *lblRole;
    common::DataGrid *grdMoKuai;
    common::DataGrid *grdPopedom;
    common::DataSet *qryMoKuai;
    common::DataSet *mtPopedom;   // in memory: one row per menu of the current module
    QPushButton *btnSelectAll;    // "全选"
    QPushButton *btnSelectNone;   // "全不选"

    // The twelve flag columns in the order of the rights text.
    static const QStringList &flagFields();
    // Ticks or unticks one flag of a working row (what a click on its check mark does).
    void toggleFlag(int row, const QString &field);

public Q_SLOTS:
    void FormFirstShow() override;
    virtual void LoadPopedom();
    virtual void btnSelectAllClick();
    virtual void btnSelectNoneClick();
    virtual void btnOKClick();

private:
    void setAllFlags(const QString &value);
    void setFlags(int row, const QStringList &values);
};

} // namespace workstation
