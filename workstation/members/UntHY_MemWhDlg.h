#pragma once

#include "workstation/shell/BaseDialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace workstation {

namespace members {
class PointsCardBox;
}

// "卡维护": freezes ("DJ"), activates ("JH"), reports lost ("GS") or renews ("XQ") one card,
// by the mode its opener sets before showing it.
class THY_MemWhDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString Mode MEMBER Mode)
public:
    explicit THY_MemWhDlg(QWidget *owner = nullptr);

    QString Mode;
    QLineEdit *edtCardCode, *edtMemberName, *edtCardYuE, *edtCardType, *edtCardEndDate, *edtCardJiFen, *edtPwd;
    QPushButton *btnReadCard;
    QDateEdit *edtvouDate, *edtXQ;
    QLabel *lblvouDate, *lblXQ, *lblPwd;
    members::PointsCardBox *cardBox = nullptr;  // made at show, by the mode's lookup rules

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();

};

} // namespace workstation
