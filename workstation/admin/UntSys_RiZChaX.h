#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace common {
class DataGrid;
}

namespace workstation {

// "操作日志": searches the operation log by user, user name, window, kind of action and date
// range. It only reads the log: no action changes or deletes a row.
class TSys_RiZChaXfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_RiZChaXfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    // The query panel.
    QLineEdit *edtSU_ID, *edtSU_NM, *edtMN_Name;
    QToolButton *btnSU_ID, *btnSU_NM, *btnMN_Name;
    QComboBox *cbxDO_TH;           // "全部", then action codes 1 to 6 by position
    QDateEdit *dtpBeginDate, *dtpEndDate;

    // Runs the search with the query panel's conditions.
    void Search();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    virtual void btnSU_IDClick();
    virtual void btnSU_NMClick();
    virtual void btnMN_NameClick();

private:
};

} // namespace workstation
