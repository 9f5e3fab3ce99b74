#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QDateTime>
#include <optional>

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// The active booking of a venue that a pick at a moment takes over: one under way or one
// that begins later (Status "0" or "3", times compared to the minute); the earliest first.
struct VenueBooking {
    QString vouCode;
    QDateTime begin, end;
};
std::optional<VenueBooking> bookingToTakeOver(const db::Database &db, const QString &venueCode, const QDateTime &now);

// "请选择场地": the venue picker. The caller sets BegDateTime, EndDateTime and MinsTotal,
// shows it, and reads ChangDiCode ("" when no venue was chosen), ChangDiName and the three
// times. A pick that takes over a booking names it in BookingCode; the caller marks it done
// with the venue taken (db::orderlines::takeVenue), in the same unit of work as its line.
class TPub_ChangDiChoiceDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TPub_ChangDiChoiceDlg(QWidget *owner = nullptr);

    QDateTime BegDateTime;
    QDateTime EndDateTime;
    int MinsTotal = 0;
    QString ChangDiCode;
    QString ChangDiName;
    QString BookingCode;

    common::DataSet *qryType;
    common::DataSet *qryChangDi;
    common::DataGrid *cxgrdType;
    common::DataGrid *cxgrdChangDi;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    virtual void qryTypeAfterScroll();
    virtual void btnOKClick();
};

} // namespace workstation
