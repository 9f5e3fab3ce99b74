#pragma once

#include "EntryDialog.h"

class QTabWidget;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

class MemberHintPanel;

// "刷卡入场 - 课时卡扣减课程课时": a lesson card takes one of its bookings of today ("预约课程")
// or a class of today's timetable ("今日课程"); the class's time is deducted at the entry.
// Refused after the class's end time and when the card's minutes do not cover the class.
// Reads only.
class TFrmSY_KSKRCCheck : public TEntryDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString CardCode MEMBER CardCode)
    Q_PROPERTY(QString Accepted MEMBER Accepted)
    Q_PROPERTY(int Hours MEMBER Hours)
    Q_PROPERTY(QString HourCode MEMBER HourCode)
    Q_PROPERTY(QString HourName MEMBER HourName)
    Q_PROPERTY(QString CourseCode MEMBER CourseCode)
    Q_PROPERTY(QString CourseName MEMBER CourseName)
    Q_PROPERTY(QString BookingVouCode MEMBER BookingVouCode)
public:
    explicit TFrmSY_KSKRCCheck(QWidget *owner = nullptr);

    QString CardCode;
    QString Accepted = QStringLiteral("n");
    int Hours = 0;
    QString HourCode, HourName, CourseCode, CourseName, BookingVouCode;

    MemberHintPanel *pnlMember;
    QTabWidget *pgcCourse;
    QWidget *tsBooking, *tsToday;      // "预约课程", "今日课程"
    common::DataGrid *grdBooking, *grdToday;
    common::DataSet *qryBooking, *qryToday;

public Q_SLOTS:
    void FormShow() override;
    void btnOKClick() override;

private:
    int m_cardTime = 0;
};

} // namespace workstation
