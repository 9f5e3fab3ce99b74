#pragma once

#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

// The payment methods ("结账方式"): one grid over Sys_CheckoutType, edited in place. The
// system rows (isDefault "y") are drawn in red on the tooltip colour; their code and name
// cannot be changed and they cannot be deleted, but they can be stopped.
class TSys_CheckoutTypefrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_CheckoutTypefrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

    bool MainDataBeforePost(common::DataSet &ds);
    bool MainDataBeforeDelete(common::DataSet &ds);
    // The current row decides whether its code and name may be edited.
    void MainDataAfterScroll();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actDeleteExecute() override;
};

// The payment-method pickers of the other windows: rows with isStop "n", in OrderID order,
// as CheckoutTypeCode and CheckoutTypeName, without the fixed codes that do not apply.
enum class CheckoutTypePicker {
    Checkout,  // checkout payments: no card deductions
    Deposit,   // deposits: no card payment, no account, no card deductions
    TopUp,     // top-ups of the card kinds: as deposits
    Purchase,  // purchase orders, supplier price lists and payables: no card deductions
};
struct PickerQuery {
    QString sql;
    db::Params params;
};
PickerQuery checkoutTypePickerQuery(CheckoutTypePicker picker);

// Card deductions at checkout are on only while neither "JiCiCard" nor "ShiDuanCard" is
// stopped.
bool cardDeductionsEnabled(const db::Database &db);

} // namespace workstation
