#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "营业收入报表": the income headings of the checkout days for a shift and a cashier.
class TRpt_RYYSRfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_RYYSRfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
public Q_SLOTS:
    void edtJZBCButtonClick();
    void edtJZYHButtonClick();
};

} // namespace workstation::reports
