#pragma once

#include "ReportPage.h"

namespace workstation::reports {

// "押金收入明细": the deposits taken on bills, with the payment lines of the deposit under
// the cursor.
class TRpt_YaJinSRfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_YaJinSRfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
    common::DataSet *qryDetail;
    common::DataGrid *DetailGrid;
};

} // namespace workstation::reports
