#pragma once

#include "ReportPage.h"

namespace workstation::reports {

// "充值消费明细": the card journal (top-ups, transfers, consumption, points, refunds) with the
// balances, fees and counts before, added and after each movement.
class TRpt_MemberCzXfDetailfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_MemberCzXfDetailfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;

private:
    // The fee and count columns follow the card kind the query ran with.
    void showKindColumns();
};

} // namespace workstation::reports
