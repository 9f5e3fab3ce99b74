#pragma once

#include "CoachingQueryPanel.h"
#include "common/DataSet.h"
#include "workstation/shell/BaseWorkFrm.h"

class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace common {
class DataGrid;
}

namespace workstation {

// "私教购买": the coaching purchases paid from member cards. "新增" opens the entry panel; the
// page's own "保存" charges the card and writes the journal in one transaction, "删除" gives
// an unused purchase's money back; "更换" and "转让" open the coach change and transfer
// dialogs; a double click on a used purchase shows its consumptions.
class TSY_PrivateTeachfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_PrivateTeachfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    services::coaching::CoachingQueryPanel query;
    QGroupBox *pnlEntry;  // "私教购买"
    QToolButton *btnBack;
    QLineEdit *edtvouCode, *edtPnl, *edtPname, *edtPrice, *edtNumber, *edtGiveNumber, *edtMoneyTotal, *edtNumberTotal,
        *edtUseNumber, *edtwUseNumber, *edtCardCode, *edtCardTypeName, *edtMemberName, *edtCardYuE, *edtMemo;
    QDateEdit *dtpvouDate;
    QToolButton *btnPnl, *btnCardCode;
    QLabel *lblCreateDateTime, *lblCreateUser;
    // The card the last lookup accepted (closed when none).
    common::DataSet qryCard;

    void RunQuery();
    // Enter in the card box or a choice in the member picker.
    void LookupPurchaseCard(const QString &code);
    void PrintPurchaseSlip();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actInsetExecute() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void actDeleteExecute() override;
    void actOKExecute() override;
    void actShenHeExecute() override;
    void actFanShenExecute() override;
    virtual void btnPnlClick();
    virtual void btnCardCodeClick();
    virtual void btnBackClick();
    virtual void cxgrdMainDblClick();

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void showOverriddenActions();
    void followDerivedFields();
    void clearCard();
};

} // namespace workstation
