#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QButtonGroup;
class QGroupBox;

namespace common {
class DataGrid;
}

namespace workstation {

class DeskQueryPanel;

// "账单查询": the front desk's settled checkouts, narrowed by date, bill kind, card and
// resource, with each checkout's lines, payments, offset deposits, member and card-journal
// rows beneath; "反结账" undoes the current checkout through pro_TheCheckOut.
class TSY_TheCheckOutfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_TheCheckOutfrm(QWidget *owner = nullptr);

    DeskQueryPanel *queryPanel = nullptr;
    QGroupBox *grpvouType = nullptr, *grpHYKGLTJ = nullptr;
    QButtonGroup *vouTypes = nullptr, *cardModes = nullptr;

    common::DataSet *qryOrderDetail, *qryCheckDetail, *qryYaJin, *qryMember, *qryHYXF;
    common::DataGrid *cxgrdMain, *cxgrdDetail, *cxgrdPayments, *cxgrdDeposits;

    // Runs the query of the set filters (the query panel's OK and the refresh).
    void RunQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void actOKExecute() override;
    void dxBarBtnShuaXinClick() override;
    void actFanShenExecute() override;
    // Loads the detail of the current checkout.
    void MainDataAfterScroll();
};

} // namespace workstation
