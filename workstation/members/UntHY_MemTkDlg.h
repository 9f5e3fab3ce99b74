#pragma once

#include "workstation/shell/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class DataSet;
}

namespace workstation {

namespace members {
class PointsCardBox;
}

// "会员退卡": pays a card's money back (at most its balance plus its card fee), empties it
// and, by the club's refund mode "200190", ends it, leaves it usable or deletes the member.
class THY_MemTkDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit THY_MemTkDlg(QWidget *owner = nullptr);

    QLineEdit *edtCardCode, *edtMemberName, *edtCardYuE, *edtCardType, *edtCardEndDate, *edtCardHH;
    QPushButton *btnReadCard;
    QLineEdit *edtTkMoney, *edtZJMoney, *edtPwd;
    QLabel *lblWarning;  // "不可逆操作,请慎重操作！"
    QPushButton *btnZDSJ;
    common::DataSet *qryRptHead;  // "会员退卡"
    members::PointsCardBox *cardBox;

    // The refund mode as read at show.
    const QString &RefundMode() const { return m_mode; }

public Q_SLOTS:
    void FormShow() override;
    virtual void edtTkMoneyChange();
    virtual void btnZDSJClick();
    virtual void btnOKClick();

protected:

private:
    QString m_mode;
};

} // namespace workstation
