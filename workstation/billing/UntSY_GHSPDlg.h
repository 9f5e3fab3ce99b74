#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QToolButton;

namespace workstation {

// Moves an open bill from one wristband to another ("更换手牌"). OldShouPaiCode may come
// empty (the user types it); VouCode is replaced by the bill found for the old wristband.
class TSY_GHSPDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_GHSPDlg(QWidget *owner = nullptr);

    QString VouCode;
    QString OldShouPaiCode;

    QLineEdit *edtYSP;
    QLineEdit *edtXSP;
    QToolButton *btnXSP;

public Q_SLOTS:
    void FormShow() override;
    void edtXSPButtonClick();
    virtual void btnOKClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
};

// Moves an open bill from its locker to another ("更换储物柜").
class TSY_GHCWGDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_GHCWGDlg(QWidget *owner = nullptr);

    QString VouCode;
    QString OldChuWuGuiCode;

    QLineEdit *edtYCWG;
    QLineEdit *edtXCWG;
    QToolButton *btnXCWG;

public Q_SLOTS:
    void FormShow() override;
    void edtXCWGButtonClick();
    virtual void btnOKClick();
};

namespace deskui {
// A group box holding one labelled code box with an optional picker button; for the small
// desk dialogs.
QLineEdit *codeBox(QWidget *panel, const QString &group, const QString &label, const char *name, QToolButton **button);
}

} // namespace workstation
