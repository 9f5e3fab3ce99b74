/*
 * Builds one parameterised SELECT over the schedule and reshapes its rows into a ResultSet. Both
 * date texts are parsed before the database is touched, so a bad one throws without running a
 * query. Optional filters then extend the SQL text and its parameter list in step, and the weekday
 * name is worked out here, not in SQL.
 */
#include "CourseOrder.h"

#include "../Courses.h"

namespace db::proc {

namespace {

QDate dateArgument(const QString &text, const char *which)
{
    // Surrounding blanks are tolerated, but the error below quotes the text as it was passed in.
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        throw ProcedureError(QStringLiteral("pro_KeChengOrder: bad %1 date '%2'").arg(QLatin1StringView(which), text));
    return d;
}

} // namespace

ResultSet pro_KeChengOrder(const Database &db, const QString &firstDate, const QString &lastDate,
                           const QString &courseCode, const QString &coachPnl)
{
    const QDate first = dateArgument(firstDate, "first");
    const QDate last = dateArgument(lastDate, "last");
    // The LEFT JOINs keep a class whose hour, course, coach or room has no master row. Bookings
    // are matched by date, hour and course, and one with a NULL Status enters neither count.
    QString sql = QStringLiteral(
        "SELECT s.CreateDate, s.HourCode, h.HourName, h.Times, h.BegTime, h.EndTime, s.CourseCode, c.CourseName, "
        "s.pnl, p.pname AS Pname, s.RoomCode, r.RoomName, s.MaxNum, "
        "(SELECT COUNT(*) FROM SY_CourseOrder o WHERE o.vouDate = s.CreateDate AND o.HourCode = s.HourCode "
        "AND o.CourseCode = s.CourseCode AND o.Status <> '2') AS YYNum, "
        "(SELECT COUNT(*) FROM SY_CourseOrder o WHERE o.vouDate = s.CreateDate AND o.HourCode = s.HourCode "
        "AND o.CourseCode = s.CourseCode AND o.Status = '1') AS RcNum "
        "FROM SY_CourseScheduling s "
        "LEFT JOIN Sys_ClassHour h ON h.HourCode = s.HourCode "
        "LEFT JOIN Sys_Course c ON c.CourseCode = s.CourseCode "
        "LEFT JOIN HR_Personnel p ON p.pnl = s.pnl "
        "LEFT JOIN Sys_ClassRoom r ON r.RoomCode = s.RoomCode "
        "WHERE s.CreateDate >= ? AND s.CreateDate <= ? AND s.CourseCode IS NOT NULL AND s.CourseCode <> ''");
    // Placeholders are positional: values must be appended in the order their conditions join the
    // text.
    Params params{first, last};
    if (!courseCode.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND s.CourseCode = ?");
        params << courseCode.trimmed();
    }
    if (!coachPnl.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND s.pnl = ?");
        params << coachPnl.trimmed();
    }
    // A class without an hour row or OrderID sorts as 0; HourCode settles ties.
    sql += QStringLiteral(" ORDER BY s.CreateDate, COALESCE(h.OrderID, 0), s.HourCode");

    ResultSet out;
    // WeekName has no counterpart in the SELECT, so later columns sit one place further on: MaxNum
    // is q.value(12) but output column 13.
    out.columns = {QStringLiteral("CreateDate"), QStringLiteral("WeekName"), QStringLiteral("HourCode"),
                   QStringLiteral("HourName"),   QStringLiteral("Times"),    QStringLiteral("BegTime"),
                   QStringLiteral("EndTime"),    QStringLiteral("CourseCode"), QStringLiteral("CourseName"),
                   QStringLiteral("pnl"),        QStringLiteral("Pname"),    QStringLiteral("RoomCode"),
                   QStringLiteral("RoomName"),   QStringLiteral("MaxNum"),   QStringLiteral("YYNum"),
                   QStringLiteral("RcNum")};
    QSqlQuery q = db.run(sql, params);
    while (q.next()) {
        const QDate date = value::date(q.value(0)).value_or(QDate());
        const auto text = [&q](int i) { return value::trimmed(q.value(i)); };
        out.rows << QVariantList{date, courses::weekdayName(date), text(1), text(2), value::integer(q.value(3)),
                                 text(4), text(5), text(6), text(7), text(8), text(9), text(10), text(11),
                                 value::integer(q.value(12)), value::integer(q.value(13)), value::integer(q.value(14))};
    }
    return out;
}

} // namespace db::proc
