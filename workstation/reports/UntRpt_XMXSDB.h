#pragma once

#include "DayColumnsPage.h"

namespace workstation::reports {

// "项目销售对比": each item's sales per day of a range, by quantity, amount or amount after discount.
class TRpt_XMXSDBfrm : public TRpt_DayColumnsBase {
    Q_OBJECT
public:
    explicit TRpt_XMXSDBfrm(QWidget *owner = nullptr);
};

} // namespace workstation::reports
