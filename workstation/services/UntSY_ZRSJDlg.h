#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QPushButton;

namespace workstation {

namespace members {
class PointsCardBox;
}

// "私教转让": moves a coaching purchase to another member card. The current card's password
// authorises it; the log row "6" records it. The purchase page sets the inputs before showing
// it and queries again when it returns OK.
class TSY_ZRSJDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_ZRSJDlg(QWidget *owner = nullptr);

    QString VouCode;
    QString OldCardCode;
    QString OldMemberName;
    QString Pname;
    QString RemainHours;

    QLineEdit *edtOldCardCode, *edtOldMemberName, *edtRemainHours, *edtPname;
    QLineEdit *edtCardCode, *edtMemberName, *edtCardType, *edtMemberType, *edtPassword;
    QPushButton *btnReadCard;
    members::PointsCardBox *cardBox;

    // Enter in the receiving card box or the read button.
    void LookupReceivingCard(const QString &code);

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();

};

} // namespace workstation
