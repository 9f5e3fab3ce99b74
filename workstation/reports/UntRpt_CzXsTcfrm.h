#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "充值销售提成": the card top-ups made through a seller, with the commission recorded on each.
class TRpt_CzXsTcfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_CzXsTcfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;

public Q_SLOTS:
    void edtDJYHButtonClick();
    void edtXSYButtonClick();
    void edtCardTypeButtonClick();
};

} // namespace workstation::reports
