#pragma once

#include "ItemLinePages.h"

namespace workstation::reports {

// "项目取消明细": the cancelled order lines with who cancelled them and why.
class TRpt_XMQXfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_XMQXfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;

public Q_SLOTS:
    void edtDJYHButtonClick();
    void edtCardTypeButtonClick();
    void edtItemCodeButtonClick();
    void edtSPHButtonClick();
    void edtZSYHButtonClick();
    void edtZSYYButtonClick();
};

} // namespace workstation::reports
