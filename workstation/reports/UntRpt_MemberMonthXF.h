#pragma once

#include "DayColumnsPage.h"

namespace workstation::reports {

// "会员消费月报": each card's consumption per day of a range between its opening and closing balance.
class TRpt_MemberMonthXFfrm : public TRpt_DayColumnsBase {
    Q_OBJECT
public:
    explicit TRpt_MemberMonthXFfrm(QWidget *owner = nullptr);
public Q_SLOTS:
    void edtCardTypeButtonClick();

public:
    // The member condition of the panel, in its clause order.
    db::reports::ProcedureCondition memberCondition() const;
};

} // namespace workstation::reports
