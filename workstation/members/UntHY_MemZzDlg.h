#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QPushButton;

namespace common {
class DataSet;
}

namespace workstation {

namespace members {
class PointsCardBox;
}

// "会员转帐": moves stored money from one member card (authorised by its password) to
// another, one "ZZ" journal row on each, and prints the transfer receipt.
class THY_MemZzDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit THY_MemZzDlg(QWidget *owner = nullptr);

    // The source ("转账会员信息") and the receiving card ("接收转账会员信息").
    QLineEdit *edtZzCardCode, *edtZzMemberName, *edtZzCardType, *edtZzCardYuE;
    QPushButton *btnZzReadCard;
    QLineEdit *edtCardCode, *edtMemberName, *edtCardType, *edtCardYuE;
    QPushButton *btnReadCard;
    QLineEdit *edtZzMoney, *edtZzPwd;
    QPushButton *btnZDSJ;
    common::DataSet *qryRptHead;  // "会员转账"
    members::PointsCardBox *sourceBox, *targetBox;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnZDSJClick();
    virtual void btnOKClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};

} // namespace workstation
