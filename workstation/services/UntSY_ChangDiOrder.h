#pragma once

#include "BookingSlots.h"
#include "database/services/VenueDesk.h"
#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <QList>
#include <memory>

class QComboBox;
namespace common {
class DataGrid;
}
class QDateEdit;
class QTreeWidget;

namespace workstation {

class TSlotGrid;

// A booking board: the list of booking rows chosen in the query panel and, for one day, the
// slot grid with one row per venue (coach) and a bar per active booking. The venue board and
// the coach board differ in their table, columns, pickers, grid rows and actions.
class TBookingBoard : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TBookingBoard(db::venues::BookingTable table, QWidget *owner = nullptr);
    ~TBookingBoard() override;

    // The query panel.
    common::DatePicker *dtpVouDateFrom, *dtpVouDateTo, *dtpQxDateFrom, *dtpQxDateTo, *dtpStay;
    QComboBox *cbxMemberType;
    QLineEdit *edtQryCardCode, *edtQryMemberName;
    suppliers::PickBox pickUser, pickCardType, pickGroup, pickResource;
    common::DataGrid *cxgrdMain;
    QDateEdit *edtFindDate;
    TSlotGrid *grdSlot;
    // The grid's settings ([Report] of UserSet.ini) and its slots.
    QString CellsStartTime, CellsEndTime;
    std::unique_ptr<bookingslots::SlotList> Slots;

public Q_SLOTS:
    void FormFirstShow() override;
    void actOKExecute() override;
    // Books in the board's dialog; its list is read again when a booking was saved.
    void actInsetExecute() override;
    void actDeleteExecute() override;
    // Reads the day's rows and bookings and draws the grid.
    void LoadBookingRows();
    void BuildSlotGrid();
    void MarkCurrentSlot(const QTime &now);

protected:
    // The grid's rows: code, name and, for venues, type name and state.
    struct GridRow {
        QString code, name, typeName, status;
        bool stopped = false;
        QString billCode;
    };
    struct DayBooking {
        QString vouCode, resource, client, cardCode, phone, memo;
        QDateTime begin, end;
    };
    virtual std::unique_ptr<QDialog> bookingDialog() = 0;
    // The list's select and its joins over the booking table `a`.
    virtual QString listSelect() const = 0;
    // The conditions of the group and resource boxes.
    virtual void groupConditions(suppliers::QueryConditions &c) const = 0;
    virtual QList<GridRow> gridRows() const = 0;
    // The day's active bookings as this board draws them.
    virtual QString dayCondition() const = 0;
    virtual void FillBookingRow(int row, const GridRow &resource, const QList<DayBooking> &bookings);
    virtual void pickGroupClick() = 0;
    virtual void pickResourceClick() = 0;
    // The resource of the focused list row and its name, for the cancel question.
    virtual QString cancelQuestion(const common::Record &row) const = 0;
    virtual QString resourceName(const GridRow &r) const { return r.name; }
    // The list's column captions and hidden fields, once it is open.
    virtual void listOpened() = 0;
    // Draws the bar of one booking, with its balloon.
    void drawBooking(int row, const QString &resourceName, const QString &namePrefix, const DayBooking &b);
    QString balloonLine(const QString &caption, const QString &value) const;

    db::venues::BookingTable m_table;
    int m_fixed;           // fixed columns
    QString m_cornerText;  // row 0's merged fixed cells
    QStringList m_headers; // row 1's fixed cells
    QString m_groupFilter = QStringLiteral("ALL");

private:
    void buildQueryPanel();
};

// "场地预订": the venue booking board.
class TSY_ChangDiOrder : public TBookingBoard {
    Q_OBJECT
public:
    explicit TSY_ChangDiOrder(QWidget *owner = nullptr);
    QTreeWidget *tv;

public Q_SLOTS:
    void FormFirstShow() override;
    void actShenHeExecute() override;
    void tvChange();

protected:
    std::unique_ptr<QDialog> bookingDialog() override;
    QString listSelect() const override;
    void groupConditions(suppliers::QueryConditions &c) const override;
    QList<GridRow> gridRows() const override;
    QString dayCondition() const override;
    void FillBookingRow(int row, const GridRow &resource, const QList<DayBooking> &bookings) override;
    void pickGroupClick() override;
    void pickResourceClick() override;
    QString cancelQuestion(const common::Record &row) const override;
    void listOpened() override;
};

} // namespace workstation
