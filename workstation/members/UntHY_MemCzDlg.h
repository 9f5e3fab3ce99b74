#pragma once

#include "TopUpDialog.h"

class QGroupBox;

namespace workstation {

namespace members {
class TopUpPayments;
class TopUpReceiptData;
}

// "储值卡充值": money on a stored-value card, paid in one or more payment methods, with the
// bonus the card type's rule proposes (staff may change it) and the salesperson's commission.
class THY_MemCzDlg : public members::TopUpDialog {
    Q_OBJECT
public:
    explicit THY_MemCzDlg(QWidget *owner = nullptr);

    QGroupBox *grpInfo;  // "充值信息"
    QLineEdit *edtMemberName, *edtCardYuE, *edtCardType;
    QLineEdit *edtJZJE;  // the sum of the lines
    QLineEdit *edtZSJE;  // the bonus
    members::TopUpPayments *payments;  // edtJZFS, edtJZFSM, edtCZJE, the grid, btnDel
    members::TopUpReceiptData *receipt;  // "会员充值", "充值结账方式"

public Q_SLOTS:
    void FormShow() override;
    virtual void edtJZFSButtonClick();
    virtual void btnAddClick();
    virtual void btnDelClick();
    void btnOKClick() override;

protected:
    void showCard(bool accepted) override;

private:
    // The lines' sum into edtJZJE and the rule's bonus for it into edtZSJE.
    void recompute();
};

} // namespace workstation
