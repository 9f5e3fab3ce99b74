#pragma once

#include "workstation/shell/BaseDialog.h"

class QLabel;
class QLineEdit;

namespace common {
class DataSet;
}

namespace workstation {

namespace members {
class PointsCardBox;
}

// "场地开单": opens a venue bill, with the member card, wristband and locker given, a
// temporary locker hire and the line of the venue's billing item. Mode "YDKC" opens the
// booking BookingData is positioned on. OK only when the bill was committed.
class TSY_CDKDDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString ChangDiCode MEMBER ChangDiCode)
    Q_PROPERTY(QString Mode MEMBER Mode)
public:
    explicit TSY_CDKDDlg(QWidget *owner = nullptr);

    QString ChangDiCode;
    QString Mode;
    common::DataSet *BookingData = nullptr;

    QLineEdit *edtCardCode;
    QPushButton *btnReadCard;
    QLineEdit *edtMemberName, *edtCardYuE, *edtCardTypeName;
    QLabel *imgPhoto;
    QLineEdit *edtSPH;
    QPushButton *btnSPH;
    QLineEdit *edtCWG;
    QPushButton *btnCWG;
    QLineEdit *edtCDH, *edtBDXM, *edtBDXMName;
    QLineEdit *edtBeginTime, *edtEndTime, *edtXSS;
    members::PointsCardBox *cardBox;

    // The bill of the last opening.
    QString OpenedVouCode;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
    void LookupOpeningCard(const QString &code);
    void edtSPHButtonClick();
    void edtCWGButtonClick();
    // The locker check of Enter in the locker, venue or item box; true when Enter may move on.
    bool edtCWGKeyDown();
    void edtXSSChange();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    QString bookingCode() const;
};

} // namespace workstation
