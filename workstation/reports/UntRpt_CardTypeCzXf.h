#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "卡类型充值消费": top-ups, consumption and balances of new and old cards per card type.
class TRpt_CardTypeCzXffrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_CardTypeCzXffrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
public Q_SLOTS:
    void edtCardTypeButtonClick();
};

} // namespace workstation::reports
