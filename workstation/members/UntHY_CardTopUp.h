#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

class QTabBar;

namespace common {
class DataGrid;
class DatePicker;
}

namespace workstation {

// "会卡充值": the top-ups of one card kind per tab (the "CZ" journal rows with member, card
// type and user names), the payment rows of the current one below, and "充值" opening the
// tab's top-up dialog without a card.
class THY_CardTopUp : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_CardTopUp(QWidget *owner = nullptr);

    QTabBar *Pgc;  // "储值卡", "计次卡", "时段卡", "课时卡"
    common::DataGrid *cxgrdMain;
    common::DataGrid *cxgrdDetail;
    common::DataSet *qryDetail;  // "充值结账方式"
    // The query panel.
    common::DatePicker *edtStartDate, *edtEndDate;
    suppliers::PickBox edtDJYH, edtCardType;
    QLineEdit *edtMemberCode, *edtKeRenName;

    // The card kind of the tab shown ("1" to "4").
    QString MemberType() const;
    // The query with the panel's conditions.
    void RunQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void actShenHeExecute() override;
    virtual void PgcChange();
    virtual void MainDataAfterScroll();
    virtual void edtCardTypeButtonClick();
    virtual void edtDJYHButtonClick();
};

} // namespace workstation
