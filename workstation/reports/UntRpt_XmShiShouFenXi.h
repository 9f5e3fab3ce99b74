#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "项目实收分析": the item-line figures of the settled lines per item.
class TRpt_XmShiShouFenXifrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_XmShiShouFenXifrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
};

} // namespace workstation::reports
