#pragma once

#include "ItemLinePages.h"

namespace workstation::reports {

// "项目推销提成": the settled order lines sold by a seller, with the commission stored on each.
class TRpt_XMTxTcfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_XMTxTcfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;

public Q_SLOTS:
    void edtDJYHButtonClick();
    void edtXSYButtonClick();
    void edtCardTypeButtonClick();
    void edtItemCodeButtonClick();
    void edtSPHButtonClick();
};

} // namespace workstation::reports
