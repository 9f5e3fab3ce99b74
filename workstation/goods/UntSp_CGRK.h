#pragma once

#include "UntSp_mio.h"

namespace workstation {

// What the purchase receipt and the purchase return share: the supplier (required, must
// exist; a stopped one typed passes), the buyer, and the query boxes of supplier type,
// supplier and buyer.
class TSp_SupplierDocfrm : public TSp_miofrm {
    Q_OBJECT
public:
    explicit TSp_SupplierDocfrm(const QString &billNo, QWidget *owner = nullptr);

    suppliers::PickBox edtsupCode, edtPOPnl;
    suppliers::PickBox edtGYSLB, edtGYSMC, edtpnl;

public Q_SLOTS:
    virtual void edtsupCodeButtonClick();
    virtual void edtPOPnlButtonClick();
    virtual void edtGYSLBButtonClick();
    virtual void edtGYSMCButtonClick();
    virtual void edtpnlButtonClick();

protected:
    void BindKindFields() override;
    void LabelKindFields() override;
    void KindFilters(suppliers::QueryConditions &conditions) override;
    bool CounterpartCheck(common::DataSet &ds) override;
};

// "采购入库": goods from a supplier into a store, alone or from an audited purchase order,
// whose lines a save of the header copies while the receipt has none.
class TSp_CGRKfrm : public TSp_SupplierDocfrm {
    Q_OBJECT
public:
    explicit TSp_CGRKfrm(QWidget *owner = nullptr);

    suppliers::PickBox edtPOvouCode;
    QLineEdit *edtCGDH; // the query panel's "采购单号"

    // The orders a receipt may name: audited and named by no receipt other than the one
    // given, of any supplier; with the supplier's and buyer's names (no order).
    static QString orderPickList(const QString &receipt, db::Params &params);

public Q_SLOTS:
    virtual void edtPOvouCodeButtonClick();
    // A saved header reads the list again, with the lines the save copied from the order.
    void actSaveExecute() override;

protected:
    void BindKindFields() override;
    void KindFilters(suppliers::QueryConditions &conditions) override;
    bool CounterpartCheck(common::DataSet &ds) override;
    bool SaveInTransaction(common::DataSet &ds) override;
};

// "采购退货" (the hub's "退货出库"): goods back to a supplier, picked from the stock of the
// document's place; a line may go without a quantity (amount 0).
class TSp_CGTHfrm : public TSp_SupplierDocfrm {
    Q_OBJECT
public:
    explicit TSp_CGTHfrm(QWidget *owner = nullptr) : TSp_SupplierDocfrm(QStringLiteral("F1"), owner)
    {
        setObjectName(QStringLiteral("Sp_CGTHfrm"));
    }
};

} // namespace workstation
