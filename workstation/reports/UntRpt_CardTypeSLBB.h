#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "卡类型三率报表": members, renewals, dormant and lost cards per card type.
class TRpt_CardTypeSLBBfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_CardTypeSLBBfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
public Q_SLOTS:
    void edtCardTypeButtonClick();
};

} // namespace workstation::reports
