#pragma once

#include "UntSp_SupplierPickers.h"
#include "workstation/shell/BaseStampedDoc.h"

class QDateEdit;
class QPlainTextEdit;

namespace workstation {

// "供应商价格" (menu row "供应商报价"): the price lists of the suppliers, the purchase prices
// and minimum quantities they quote for stock items, audited by stamping.
class TSp_SupPricefrm : public TBase_StampedDocfrm {
    Q_OBJECT
public:
    explicit TSp_SupPricefrm(QWidget *owner = nullptr);

    // The header editor's fields (the number box is the base's).
    suppliers::PickBox edtsupCode, edtCheckOutTypeCode;
    QDateEdit *dtpquoteDate;
    QToolButton *btnquoteDateClear, *btnquoteDateToday;
    QPlainTextEdit *edtMemo;
    // The line editor.
    suppliers::PickBox edtItemCode;
    QLineEdit *edtprice, *edtMinimum;
    // The query panel.
    common::DatePicker *dtpDJRQ1, *dtpDJRQ2, *dtpBJRQ1, *dtpBJRQ2, *dtpSHRQ1, *dtpSHRQ2;
    suppliers::PickBox edtDJYH, edtSHYH, edtGYSLB, edtGYSMC, edtFKFS;

public Q_SLOTS:
    void FormFirstShow() override;
    void actOKExecute() override;
    void MainDataAfterInsert(common::DataSet &ds) override;
    virtual void edtsupCodeButtonClick();
    virtual void edtCheckOutTypeCodeButtonClick();
    virtual void edtItemCodeButtonClick();
    virtual void edtDJYHButtonClick();
    virtual void edtSHYHButtonClick();
    virtual void edtGYSLBButtonClick();
    virtual void edtGYSMCButtonClick();
    virtual void edtFKFSButtonClick();

protected:
    QString DetailQuery() const override;
    bool MainDataBeforePost(common::DataSet &ds) override;
    bool qryDetailBeforePost(common::DataSet &ds) override;
    void qryDetailAfterInsert(common::DataSet &ds) override;

};

} // namespace workstation
