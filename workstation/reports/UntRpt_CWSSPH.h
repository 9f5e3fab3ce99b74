#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "财务试算平衡": receipts by payment method beside the revenue they stand for.
class TRpt_CWSSPHfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_CWSSPHfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
public Q_SLOTS:
    void DataGridDBTableView2CustomDrawCell();
};

} // namespace workstation::reports
