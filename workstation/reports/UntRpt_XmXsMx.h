#pragma once

#include "ItemLinePages.h"

namespace workstation::reports {

// "项目销售明细": the order lines that are not cancelled, summed per item and unit.
class TRpt_XmXsMxfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_XmXsMxfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;

public Q_SLOTS:
    void edtDJYHButtonClick();
    void edtCardTypeButtonClick();
    void edtItemCodeButtonClick();
    void edtSPHButtonClick();
    void edtXSYButtonClick();
};

} // namespace workstation::reports
