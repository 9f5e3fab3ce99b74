#pragma once

#include "StatisticsPage.h"

namespace workstation::reports {

// "会员统计分析": the member cards of HY_MemberView counted by one of ten dimensions
// (optionally split by sex) after the panel's conditions, as a grid and a pie chart, with the
// members of the current group below; a double click opens the member's details.
class TRpt_HYTongJiFenXifrm : public TRpt_Basefrm {
    Q_OBJECT
public:
    explicit TRpt_HYTongJiFenXifrm(QWidget *owner = nullptr);

    StatFilterPanel *filters;
    StatisticsCore *stat;
    common::DataSet *qryTJFX;
    common::DataGrid *cxgrd1, *cxgrd3;
    QGroupBox *RGQuery;
    QCheckBox *isSex;
    QPushButton *btn1;

    // The dimensions in the order of RGQuery (the age by the current year).
    static QList<StatDimension> dimensions(const db::Dialect &dialect, int currentYear);
    // The panel's filters as declared.
    static QList<StatFilter> filterTable();

public Q_SLOTS:
    void FormFirstShow() override;
    void actOKExecute() override;
    void btn1Click();
    void qryTJFXAfterScroll();
    void DataGridDBTableView2DblClick();

private:
    StatDimensionGroup m_group;
};

} // namespace workstation::reports
