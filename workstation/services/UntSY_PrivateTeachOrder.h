#pragma once

#include "UntSY_ChangDiOrder.h"

namespace workstation {

// "私教预约": the coach booking board. One grid row per coach, two fixed columns, the bookings
// covering the day; no status column, no opening, no in-use or stopped rows.
class TSY_PrivateTeachOrder : public TBookingBoard {
    Q_OBJECT
public:
    explicit TSY_PrivateTeachOrder(QWidget *owner = nullptr);

public Q_SLOTS:
    void FormFirstShow() override;

protected:
    std::unique_ptr<QDialog> bookingDialog() override;
    QString listSelect() const override;
    void groupConditions(suppliers::QueryConditions &c) const override;
    QList<GridRow> gridRows() const override;
    QString dayCondition() const override;
    void FillBookingRow(int row, const GridRow &coach, const QList<DayBooking> &bookings) override;
    void pickGroupClick() override;
    void pickResourceClick() override;
    QString cancelQuestion(const common::Record &row) const override;
    void listOpened() override;
};

} // namespace workstation
