#pragma once

#include "workstation/shell/BaseWorkFrm.h"

#include <QString>

class QTabWidget;

namespace common {
class DataGrid;
}

namespace workstation {

class THY_MemberQueryPanel;

// "会员查询": the cards of one kind per tab ("储值卡", "计次卡", "时段卡", "课时卡") under the
// member registers' query panel, read-only; "明细" opens the member detail view.
class THY_CardQuery : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_CardQuery(QWidget *owner = nullptr);

    // The kind of the active tab ("1" to "4").
    QString MemberType = QStringLiteral("1");

    QTabWidget *pgc;
    common::DataGrid *DataGridDBTableView[4];
    THY_MemberQueryPanel *pnlQuery;

    // The list of the page's kind under the panel's condition.
    void RunQuery();

public Q_SLOTS:
    void FormShow() override;
    virtual void PgcChange(int index);
    void actOKExecute() override;
    // "明细": the detail view of the current card.
    void actShenHeExecute() override;
    virtual void btn1Click();

private:
    void showColumns();
    bool m_bound = false;
};

} // namespace workstation
