#pragma once

#include "StatisticsPage.h"

namespace workstation::reports {

// The staff statistics panel's filters: withStatus adds "是否在职" and "是否黑名单"; with
// picks the code boxes open their pick lists (otherwise their codes are typed).
QList<StatFilter> staffFilterTable(bool withStatus, bool picks);
// The staff list's columns and footer (the staff statistics and the leaving analysis).
void setStaffList(ListSpec &list);

// "人事统计分析": the staff of HR_PersonnelView counted by one of ten dimensions (optionally
// split by sex) after the department of the tree (that department alone; the root adds
// nothing) and the panel's conditions, with the staff of the current group below.
class TRpt_HRTongJiFenXifrm : public TRpt_HRBasefrm {
    Q_OBJECT
public:
    explicit TRpt_HRTongJiFenXifrm(QWidget *owner = nullptr);

    StatFilterPanel *filters;
    StatisticsCore *stat;
    common::DataSet *qryTJFX;
    common::DataGrid *cxgrd1, *cxgrd3;
    QGroupBox *RGQuery;
    QCheckBox *isSex;
    QPushButton *btn1;

    static QList<StatDimension> dimensions(const db::Dialect &dialect, int currentYear);

public Q_SLOTS:
    void FormFirstShow() override;
    void actOKExecute() override;
    void btn1Click();
    void qryTJFXAfterScroll();

protected:
    // The count with the tree's department: from 确定 and from a change of department,
    // whose failure the base logs without a box.
    void Search() override;

private:
    StatDimensionGroup m_group;
};

} // namespace workstation::reports
