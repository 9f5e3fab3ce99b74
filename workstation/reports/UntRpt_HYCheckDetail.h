#pragma once

#include "ReportPage.h"

namespace workstation::reports {

// "会员结账单据": the settled checkouts a member card paid in, with the payments, the
// deposits and the bill lines of the checkout under the cursor.
class TRpt_HYCheckDetailfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_HYCheckDetailfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
    common::DataSet *qryCheckOrderDetail, *qryCheckYaJin, *qryOrderDetail;
    common::DataGrid *DataGrid1, *DataGrid2, *DataGrid3; // payments, deposits, bill lines
};

} // namespace workstation::reports
