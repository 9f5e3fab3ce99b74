#pragma once

#include "workstation/shell/BaseDialog.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace workstation {

namespace members {
class PointsCardBox;
}

// "积分增减": raises or lowers one card's points by hand; the points earned in total move
// with them.
class THY_MemJiFenZJDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit THY_MemJiFenZJDlg(QWidget *owner = nullptr);

    QGroupBox *grpMember;  // "会员信息"
    QLineEdit *edtCardCode, *edtMemberName, *edtCardType, *edtCardYuE, *edtCardJiFen, *edtCardEndDate;
    QPushButton *btnReadCard;
    QDateEdit *edtvouDate;
    QLineEdit *edtAddJiFen;
    members::PointsCardBox *cardBox;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();

};

} // namespace workstation
