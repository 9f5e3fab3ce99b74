#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

namespace members {
class CardReadControl;
}

// Card deduction at checkout: a count card (MemberType "2") or time-period card ("3") pays
// bill lines by units instead of money. The chosen quantities are written into the lines at
// once (JiCiNumber for a count card, ShiDuanNumber for a period card); the checkout's save
// takes the counts off the card. KouCiTotal is the counts of the lines actually written.
class THY_JiCiCardDiKouDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString VouCode MEMBER VouCode)
    Q_PROPERTY(QString MergevouCode MEMBER MergevouCode)
    Q_PROPERTY(QString CardCode MEMBER CardCode)
    Q_PROPERTY(int KouCiTotal MEMBER KouCiTotal)
public:
    explicit THY_JiCiCardDiKouDlg(QWidget *owner = nullptr);

    QString VouCode;
    QString MergevouCode;
    QString CardCode;     // in: the card to start with; out: the deduction card, "" after a reset
    int KouCiTotal = 0;   // out: the counts to take off a count card

    common::DataSet *qryMember;
    common::DataSet *mtCiKaDiKou;
    common::DataGrid *DataGridDBTableView1;
    QLineEdit *edtCardCode, *edtMemberName, *edtCardYuE, *edtCardType, *edtYXQ, *edtXFTimeTotal;
    QPushButton *btnReadCard, *btnCZ;

    // The lines of the checkout's bills (not cancelled, not given, unsettled) whose items any
    // card type may deduct; the checkout offers the dialog only when there is one.
    static bool hasDeductibleLines(const QString &vouCode, const QString &mergevouCode);

public Q_SLOTS:
    void FormShow() override;
    void btnOKClick();
    void btnCZClick();
    void btnReadCardClick();
    void LookupDeductibleLines(const QString &code);

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void refuse();
    bool writeLine(const QString &line, const QString &column, db::Money quantity);
    members::CardReadControl *m_reader = nullptr;
};

} // namespace workstation
