/*
 * Maps a date to one of eight price columns, with a holiday taking precedence over the weekday,
 * and tests times of day against windows by turning "HH:mm" texts into minutes first.
 */
#include "PriceCalendar.h"

namespace db::pricecalendar {

int weekdayColumn(const QDate &date)
{
    // Qt numbers Monday 1 .. Sunday 7.
    return date.dayOfWeek() % 7 + 1;
}

int priceColumn(const QDate &date, bool holiday)
{
    return holiday ? kHolidayColumn : weekdayColumn(date);
}

QString priceField(int column)
{
    return QStringLiteral("Price%1").arg(column);
}

bool isHoliday(const Database &db, const QDate &date)
{
    // A holiday row with a NULL isStop counts as in force.
    return db.hasRows(QStringLiteral("SELECT 1 FROM Sp_Holidays WHERE HolidaysDate = ? AND COALESCE(isStop, '') <> 'y'"),
                      {date});
}

int priceColumn(const Database &db, const QDate &date)
{
    return priceColumn(date, isHoliday(db, date));
}

int minutesOf(const QString &hhmm)
{
    if (hhmm.size() != 5 || hhmm.at(2) != u':')
        return -1;
    // isDigit() also accepts digits of other scripts, so the code point is limited to ASCII.
    const auto digit = [&hhmm](int i) { return hhmm.at(i).isDigit() && hhmm.at(i).unicode() < 128; };
    if (!digit(0) || !digit(1) || !digit(3) || !digit(4))
        return -1;
    const int hour = hhmm.left(2).toInt();
    const int minute = hhmm.mid(3, 2).toInt();
    if (hour > 23 || minute > 59)
        return -1;
    return hour * 60 + minute;
}

bool covers(int start, int end, int time)
{
    if (start < end)
        return start <= time && time < end;
    // For 22:00-02:00 (1320 to 120), 23:00 passes the first test and 01:00 the second.
    if (start > end)
        return time >= start || time < end;
    return false;
}

bool covers(const QString &start, const QString &end, const QString &time)
{
    const int s = minutesOf(start), e = minutesOf(end), t = minutesOf(time);
    return s >= 0 && e >= 0 && t >= 0 && covers(s, e, t);
}

} // namespace db::pricecalendar
