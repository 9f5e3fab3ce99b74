#pragma once

#include "ProcedurePage.h"

namespace workstation::reports {

// "收银交班报表": a day's takings for a shift and a cashier, with the totals by payment
// method of the settled bills, the card top-ups and the deposits taken.
class TRpt_SYJBfrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_SYJBfrm(QWidget *owner = nullptr);
    common::DataGrid *DataGrid;
    common::DataSet *qryDetail;
    common::DataSet *qryCzCheckDetail;
    common::DataSet *qryYaJin;
    common::DataGrid *DetailGrid;
    common::DataGrid *CzCheckGrid;
    common::DataGrid *YaJinGrid;

public Q_SLOTS:
    void edtRptBanCiCodeButtonClick();
    void edtRptUserIDButtonClick();

private:
    void refreshPayments();
};

} // namespace workstation::reports
