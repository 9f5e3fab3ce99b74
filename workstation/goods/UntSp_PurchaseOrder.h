#pragma once

#include "UntSp_SupplierPickers.h"
#include "workstation/shell/BaseStampedDoc.h"

class QDateEdit;
class QPlainTextEdit;

namespace workstation {

namespace purchaseorders {

// The latest audited price list of a supplier (by quote date, then number, newest first);
// empty when the supplier has none.
QString latestPriceList(const db::Database &db, const QString &supCode);
// The staff marked as buyers ("工号", "姓名"); true when the user chose (SelectResult holds it).
bool pickBuyer(TBase_frm &form);
// Puts the last choice of a pick-list into a query-panel box: the code, the name beside it.
void showChoice(const TBase_frm &form, const suppliers::PickBox &box);
// The orders with their display joins, as the subquery "h" a caller narrows and sorts.
QString headerQuery();
// The lines of one order (one bound value, the number), with the stock item's names.
QString lineQuery();

} // namespace purchaseorders

// "采购订单": what the club orders from one supplier, the items, purchase prices and
// quantities, audited by stamping; the audit stores the order's amount (the sum of its lines).
class TSp_PurchaseOrderfrm : public TBase_StampedDocfrm {
    Q_OBJECT
public:
    explicit TSp_PurchaseOrderfrm(QWidget *owner = nullptr);

    // The header editor's fields (the number box is the base's).
    suppliers::PickBox edtsupCode, edtCheckOutTypeCode, edtPOPnl;
    QDateEdit *dtpPODate, *dtpDeliveryDate;
    QToolButton *btnPODateClear, *btnPODateToday, *btnDeliveryDateClear, *btnDeliveryDateToday;
    QLineEdit *edtDeliveryPoints;
    QPlainTextEdit *edtMemo;
    // The line editor.
    suppliers::PickBox edtItemCode;
    QLineEdit *edtprice, *edtnumber, *edtpayMoney;
    // The query panel.
    common::DatePicker *dtpDJRQ1, *dtpDJRQ2, *dtpCGRQ1, *dtpCGRQ2, *dtpJQ1, *dtpJQ2, *dtpSHRQ1, *dtpSHRQ2;
    QLineEdit *edtCGDH;
    suppliers::PickBox edtDJYH, edtSHYH, edtCGY, edtGYSLB, edtGYSMC, edtJZFS;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void MainDataAfterInsert(common::DataSet &ds) override;
    virtual void edtsupCodeButtonClick();
    virtual void edtCheckOutTypeCodeButtonClick();
    virtual void edtPOPnlButtonClick();
    virtual void edtItemCodeButtonClick();
    virtual void edtDJYHButtonClick();
    virtual void edtSHYHButtonClick();
    virtual void edtCGYButtonClick();
    virtual void edtGYSLBButtonClick();
    virtual void edtGYSMCButtonClick();
    virtual void edtJZFSButtonClick();
    // The amount of the line in edit follows its price and quantity.
    virtual void qryDetailpriceChange();
    virtual void qryDetailnumberChange() { qryDetailpriceChange(); }

protected:
    QString DetailQuery() const override;
    bool MainDataBeforePost(common::DataSet &ds) override;
    bool qryDetailBeforePost(common::DataSet &ds) override;
    bool UnauditAllowed() override;

};

} // namespace workstation
