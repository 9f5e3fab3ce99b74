#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "充值收入汇总": the top-ups, their payments and the refunds of each day.
class TRpt_MemberDayCzfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_MemberDayCzfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
public Q_SLOTS:
    void edtXSYButtonClick();
    void edtDJYHButtonClick();
    void edtCardTypeButtonClick();
    void DataGridDBTableView2CustomDrawCell();

public:
    // The top-up condition of the panel, in its clause order.
    db::reports::ProcedureCondition topUpCondition() const;
};

} // namespace workstation::reports
