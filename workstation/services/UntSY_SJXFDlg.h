#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QPushButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

namespace members {
class PointsCardBox;
}

// "私教消费": a member uses hours of one of his card's coaching purchases, authorised by the
// card's password; the consumption slip is printed after the commit.
class TSY_SJXFDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_SJXFDlg(QWidget *owner = nullptr);

    QLineEdit *edtCardCode, *edtMemberName, *edtCardType, *edtCardYuE;
    QPushButton *btnReadCard;
    common::DataSet *qryPurchase;
    common::DataGrid *cxgrdPurchase;
    QLineEdit *edtNumber, *edtPassword;
    members::PointsCardBox *cardBox;

    // Enter in the card box or the read button.
    void LookupConsumeCard(const QString &code);

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    virtual void btnOKClick();

protected:

private:
    void loadPurchases(const QString &cardCode);
    void PrintConsumeSlip(const QDateTime &createDateTime, const QString &remainingBefore, const QString &remainingAfter,
                          const QString &coachName);
};

} // namespace workstation
