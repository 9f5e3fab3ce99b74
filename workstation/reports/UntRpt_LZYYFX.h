#pragma once

#include "StatisticsPage.h"

namespace workstation::reports {

// "员工离职分析": the staff who have left (a leaving date other than none) counted by their
// leaving category, after the department of the tree and the staff panel's conditions, with
// the staff of the current category below.
class TRpt_HRLZYYFXfrm : public TRpt_HRBasefrm {
    Q_OBJECT
public:
    explicit TRpt_HRLZYYFXfrm(QWidget *owner = nullptr);

    StatFilterPanel *filters;
    StatisticsCore *stat;
    common::DataSet *qryTJFX;
    common::DataGrid *cxgrd1, *cxgrd3;
    QPushButton *btn1;

public Q_SLOTS:
    void FormFirstShow() override;
    void actOKExecute() override;
    void btn1Click();
    void qryTJFXAfterScroll();

protected:
    void Search() override;
};

} // namespace workstation::reports
