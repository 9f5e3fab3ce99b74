#pragma once

#include "workstation/shell/BaseDialog.h"

class QLabel;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// Picks a menu for a quick-menu entry ("请选择菜单"): the modules, and the menus of the
// current module that the signed-in user may open and has not yet in his quick menu.
class TPub_MenuChoiceDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TPub_MenuChoiceDlg(QWidget *owner = nullptr);

    QString MenuID;   // out: empty until chosen
    QString MenuName;

    QLabel *lblHint;
    common::DataGrid *grdMoKuai;
    common::DataGrid *grdMenu;
    common::DataSet *qryMoKuai;
    common::DataSet *mtMenu;

public Q_SLOTS:
    void FormFirstShow() override;
    virtual void LoadMenus();
    virtual void btnOKClick();
};

} // namespace workstation
