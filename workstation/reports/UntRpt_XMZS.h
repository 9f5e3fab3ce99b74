#pragma once

#include "ItemLinePages.h"

namespace workstation::reports {

// "项目赠送明细": the order lines given away free with who gave them and why.
class TRpt_XMZSfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_XMZSfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;

public Q_SLOTS:
    void edtDJYHButtonClick();
    void edtCardTypeButtonClick();
    void edtItemCodeButtonClick();
    void edtSPHButtonClick();
    void edtZSYHButtonClick();
    void edtJZYHButtonClick();
    void edtZSYYButtonClick();
};

} // namespace workstation::reports
