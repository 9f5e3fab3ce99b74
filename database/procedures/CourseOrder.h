#pragma once

#include "Procedures.h"

namespace db::proc {

// The timetabled classes from the first to the last date ("yyyy-MM-dd"), of one course and
// one coach when given (empty: all), ordered by date, then the class hour's OrderID: columns
// CreateDate, WeekName ("星期日".."星期六"), HourCode, HourName, Times, BegTime, EndTime,
// CourseCode, CourseName, pnl, Pname, RoomCode, RoomName, MaxNum, YYNum (bookings of the
// class that are not cancelled) and RcNum (bookings attended). Raises for a bad date text.
ResultSet pro_KeChengOrder(const Database &db, const QString &firstDate, const QString &lastDate,
                           const QString &courseCode, const QString &coachPnl);

} // namespace db::proc
