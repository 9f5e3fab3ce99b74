#pragma once

#include "Database.h"

#include <QDate>
#include <QString>

// Which price of a day's price row applies, and which time windows cover a time of day: the
// special prices of an item and the slots of a billing rule keep eight prices (Price1 Sunday
// to Price7 Saturday, Price8 on a holiday) for "HH:mm" windows of the day. No widgets: the
// goods windows, the billing-rule evaluation and the front desk all ask here.
namespace db::pricecalendar {

// The holiday price column.
constexpr int kHolidayColumn = 8;

// The weekday column of a date: Sunday 1 .. Saturday 7.
int weekdayColumn(const QDate &date);
// The column for a date that is (or is not) a holiday.
int priceColumn(const QDate &date, bool holiday);
// "Price1" .. "Price8".
QString priceField(int column);

// Whether the date is a holiday: a Sp_Holidays row with that date whose isStop is not "y".
bool isHoliday(const Database &db, const QDate &date);
// The price column of a date, holidays read from the database.
int priceColumn(const Database &db, const QDate &date);

// Minutes since midnight of an "HH:mm" text (hour 00-23, minute 00-59); -1 for any other text.
int minutesOf(const QString &hhmm);
// Whether the window [start, end) covers a time, all minutes since midnight. A window whose
// start is later than its end runs across midnight; equal start and end cover nothing.
bool covers(int start, int end, int time);
// The same for "HH:mm" texts; an invalid text covers nothing.
bool covers(const QString &start, const QString &end, const QString &time);

} // namespace db::pricecalendar
