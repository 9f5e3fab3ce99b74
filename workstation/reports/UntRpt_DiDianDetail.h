#pragma once

#include "ReportPage.h"

namespace workstation::reports {

// "会员抵店明细": the bills opened on a member card that were not cancelled.
class TRpt_DiDianDetailfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_DiDianDetailfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;

public Q_SLOTS:
    // Hides the query panel and drops a pending edit of the active list.
    virtual void DataGridDblClick();
};

} // namespace workstation::reports
