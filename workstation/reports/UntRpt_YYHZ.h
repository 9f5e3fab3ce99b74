#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "营业汇总报表": the checkout amounts and payments of each checkout day.
class TRpt_YYHZfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_YYHZfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
};

} // namespace workstation::reports
