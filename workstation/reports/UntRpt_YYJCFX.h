#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "营业决策分析": the income headings of a day, its month and year, beside last year's.
class TRpt_YYJCFXfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_YYJCFXfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
};

} // namespace workstation::reports
