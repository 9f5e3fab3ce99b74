#pragma once

#include "DayColumnsPage.h"

namespace workstation::reports {

// "营业对比分析": the income headings of each day of a range, side by side.
class TRpt_YYDBFXfrm : public TRpt_DayColumnsBase {
    Q_OBJECT
public:
    explicit TRpt_YYDBFXfrm(QWidget *owner = nullptr);
};

} // namespace workstation::reports
