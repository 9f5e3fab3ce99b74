#pragma once

#include "workstation/shell/BaseDialog.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

namespace members {
class PointsCardBox;
}

// "场地预订": books one or more venues for a stay, for a guest and optionally a member card.
// ChangDiCode preselects a venue. OK when a booking was saved.
class TSY_ChangDiOrderDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString ChangDiCode MEMBER ChangDiCode)
public:
    explicit TSY_ChangDiOrderDlg(QWidget *owner = nullptr);

    QString ChangDiCode;

    QLineEdit *edtSPH;
    QPushButton *btnSPH;
    QTreeWidget *tv;
    QPushButton *btnAdd, *btnDel;
    common::DataSet *mtYYD, *mtTab;
    common::DataGrid *cxgrdYYD, *cxgrdTab;
    QLineEdit *edtCardCode;
    QPushButton *btnReadCard;
    QLineEdit *edtMemberName, *edtPhone, *edtBeginTime, *edtXSS, *edtEndTime;
    QPlainTextEdit *mm1;
    members::PointsCardBox *cardBox;

    // The number of the booking saved by the last OK.
    QString SavedVouCode;

public Q_SLOTS:
    void FormShow() override;
    void LoadVenueTree();
    void tvDblClick();
    void edtSPHReturn();
    void edtSPHButtonClick();
    void btnDelClick();
    void LookupBookingCard(const QString &code);
    void edtXSSChange();
    virtual void btnOKClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    // Adds the venue to this booking unless it is there; true when it was added.
    bool addVenue(const QString &code, const QString &name);
    void fillBookedList(const QString &code);
};

} // namespace workstation
