#pragma once

#include "DeskCardLookup.h"
#include "database/services/VenueDesk.h"
#include "workstation/shell/BaseDialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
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
// ChangDiCode preselects a venue. OK when a booking was saved. The coach booking dialog is
// this dialog over the coach table, with its own left group.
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
    virtual void edtSPHReturn();
    void edtSPHButtonClick();
    void btnDelClick();
    void LookupBookingCard(const QString &code);
    void edtXSSChange();
    virtual void btnOKClick();

protected:
    // What a booking dialog books: its table, the working tables' code and name fields with
    // their captions, the left group's captions, the "none added" refusal and the card wording.
    struct Resource {
        db::venues::BookingTable table;
        QString codeField, nameField, codeLabel, nameLabel;
        QString groupCaption, boxCaption, bookedCaption, thisCaption, noneAdded;
        QString bookedSelect;  // code, name, client, phone, begin, end of the resource's bookings
        services::DeskCardWording wording;
    };
    TSY_ChangDiOrderDlg(Resource resource, QWidget *owner);
    bool FormKeyDown(QKeyEvent *event) override;
    // The resources offered and what the dialog preselects; the focus they leave.
    virtual void loadResources();
    virtual QString clashMessage(const db::venues::Booking &clash) const;
    // Adds the resource to this booking unless it is there; true when it was added.
    bool addVenue(const QString &code, const QString &name);
    // The resource's first active booking covering today, unless the list shows it already.
    void fillBookedList(const QString &code);

    Resource m_resource;
    QGroupBox *grpResource;
    QVBoxLayout *resourceLayout;

private:
    void buildDialog();
};

} // namespace workstation
