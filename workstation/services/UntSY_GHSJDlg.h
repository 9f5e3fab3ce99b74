#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QToolButton;

namespace workstation {

// "私教更换": moves a coaching purchase to another coach, with the log row "6". The purchase
// page sets the inputs before showing it and queries again when it returns OK.
class TSY_GHSJDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_GHSJDlg(QWidget *owner = nullptr);

    QString VouCode;
    QString OldPnl;
    QString OldPname;

    QLineEdit *edtOldPnl, *edtOldPname;
    QLineEdit *edtPnl, *edtPname;
    QToolButton *btnPnl;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnPnlClick();
    virtual void btnOKClick();
};

} // namespace workstation
