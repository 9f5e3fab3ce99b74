/*
 * Builds and rewrites the weekly class timetable and books cards into its classes or cancels those
 * bookings. Nothing is kept between calls: the tables SY_CourseScheduling and SY_CourseOrder hold
 * the state, and they are matched by date, class hour and course. A new week goes through
 * unknownCodeMessage and bookedClassesLost before replaceWeek, which runs neither check itself, so
 * the caller must ask them first. A booking moves from Status "0" to "2" on cancel, and the status
 * conditions in the SQL decide what counts as booked.
 */
#include "Courses.h"

#include "Transaction.h"
#include "procedures/Procedures.h"

#include <QHash>
#include <QSet>

namespace db::courses {

namespace {

// Both sides of a comparison must be built here: trimming makes a padded stored code equal a typed
// one, so hour " 02 " and course "A1 " end in "|02|A1".
QString classKey(const QDate &date, const QString &hour, const QString &course)
{
    return canonicalDate(date) + u'|' + hour.trimmed() + u'|' + course.trimmed();
}

} // namespace

QString weekdayName(const QDate &date)
{
    // Qt numbers Sunday 7, and 7 % 7 = 0 puts it first; Monday to Saturday keep 1 to 6. An invalid
    // date gives an empty text.
    static const char *const names[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    return date.isValid() ? QString::fromUtf8(names[date.dayOfWeek() % 7]) : QString();
}

Week weekOf(const QDate &date)
{
    // A Wednesday (3) goes back 2 days to Monday, then one more to Sunday. A Sunday (7) goes back
    // 6 days first, so its week ends on the Saturday before it.
    const QDate monday = date.addDays(1 - date.dayOfWeek()); // Qt: Monday 1 .. Sunday 7
    const QDate first = monday.addDays(-1);
    return {first, first.addDays(6)};
}

QList<WeekRow> weekTable(const Database &db, const Week &week)
{
    struct Hour {
        QString code, name;
        int times;
    };
    QList<Hour> hours;
    QSqlQuery h = db.run(QStringLiteral("SELECT HourCode, HourName, Times FROM Sys_ClassHour ORDER BY OrderID, HourCode"));
    while (h.next())
        hours.append({value::trimmed(h.value(0)), value::trimmed(h.value(1)), value::integer(h.value(2))});

    // Keyed by day and class hour, so a slot shows one class: of two stored rows with the same
    // key, the one read later replaces the other.
    QHash<QString, WeekRow> stored;
    // The left joins keep a class whose course, coach or room code has no row in its table; the
    // name then comes out empty.
    QSqlQuery s = db.run(
        QStringLiteral("SELECT s.CreateDate, s.HourCode, s.CourseCode, c.CourseName, s.pnl, p.pname, s.RoomCode, r.RoomName, "
                       "s.MaxNum FROM SY_CourseScheduling s LEFT JOIN Sys_Course c ON c.CourseCode = s.CourseCode "
                       "LEFT JOIN HR_Personnel p ON p.pnl = s.pnl LEFT JOIN Sys_ClassRoom r ON r.RoomCode = s.RoomCode "
                       "WHERE s.CreateDate >= ? AND s.CreateDate <= ? ORDER BY s.CreateDate, s.HourCode"),
        {week.first, week.last});
    while (s.next()) {
        WeekRow r;
        r.courseCode = value::trimmed(s.value(2));
        r.courseName = value::trimmed(s.value(3));
        r.pnl = value::trimmed(s.value(4));
        r.pname = value::trimmed(s.value(5));
        r.roomCode = value::trimmed(s.value(6));
        r.roomName = value::trimmed(s.value(7));
        r.maxNum = value::integer(s.value(8));
        // dateText brings the driver's date value to the "yyyy-MM-dd" form that canonicalDate
        // gives in the lookup below; with differing forms no class would be found.
        stored.insert(value::dateText(s.value(0)) + u'|' + value::trimmed(s.value(1)), r);
    }

    QList<WeekRow> rows;
    // Both ends are included, so 10 class hours give 70 rows. The grid comes from the class hours,
    // so a stored class whose hour is not among them does not appear.
    for (QDate d = week.first; d <= week.last; d = d.addDays(1)) {
        for (const Hour &hour : hours) {
            // A slot without a class yields a default WeekRow, with empty codes and maxNum 0; the
            // day and hour fields are filled in either case.
            WeekRow r = stored.value(canonicalDate(d) + u'|' + hour.code);
            r.date = d;
            r.weekName = weekdayName(d);
            r.hourCode = hour.code;
            r.hourName = hour.name;
            r.times = hour.times;
            rows << r;
        }
    }
    return rows;
}

QList<ScheduledClass> storedClasses(const Database &db, const Week &week)
{
    QList<ScheduledClass> out;
    // Rows without a course are empty slots and stay out, as replaceWeek would skip them too.
    QSqlQuery q = db.run(QStringLiteral("SELECT CreateDate, HourCode, CourseCode, pnl, RoomCode, MaxNum FROM SY_CourseScheduling "
                                        "WHERE CreateDate >= ? AND CreateDate <= ? AND CourseCode IS NOT NULL "
                                        "AND CourseCode <> '' ORDER BY CreateDate, HourCode"),
                         {week.first, week.last});
    while (q.next())
        out.append({value::date(q.value(0)).value_or(QDate()), value::trimmed(q.value(1)), value::trimmed(q.value(2)),
                    value::trimmed(q.value(3)), value::trimmed(q.value(4)), value::integer(q.value(5))});
    return out;
}

// The list is taken by value, so the caller's classes keep their dates. Seven days move a week's
// classes to the same weekdays of the next one; a negative number moves them back.
QList<ScheduledClass> shifted(QList<ScheduledClass> classes, int days)
{
    for (ScheduledClass &c : classes)
        c.date = c.date.addDays(days);
    return classes;
}

// Checks course, coach and room in that order, class by class, and stops at the first unknown
// code. A class without a course is passed over along with its other codes, since replaceWeek does
// not store it; an empty coach or room is allowed.
QString unknownCodeMessage(const Database &db, const QList<ScheduledClass> &classes)
{
    for (const ScheduledClass &c : classes) {
        if (c.courseCode.trimmed().isEmpty())
            continue;
        if (!db.hasRows(QStringLiteral("SELECT 1 FROM Sys_Course WHERE CourseCode = ?"), {c.courseCode.trimmed()}))
            return QStringLiteral("课程编号[") + c.courseCode.trimmed() + QStringLiteral("]不存在,请查证!");
        if (!c.pnl.trimmed().isEmpty()
            && !db.hasRows(QStringLiteral("SELECT 1 FROM HR_Personnel WHERE pnl = ? AND isTrainer = 'y'"), {c.pnl.trimmed()}))
            return QStringLiteral("教练编号[") + c.pnl.trimmed() + QStringLiteral("]不存在,请查证!");
        if (!c.roomCode.trimmed().isEmpty()
            && !db.hasRows(QStringLiteral("SELECT 1 FROM Sys_ClassRoom WHERE RoomCode = ?"), {c.roomCode.trimmed()}))
            return QStringLiteral("教室编号[") + c.roomCode.trimmed() + QStringLiteral("]不存在,请查证!");
    }
    return QString();
}

// Collects the keys of the new classes, then counts the booked stored classes whose key is not
// among them. A new coach, room or size loses nothing, as these are not part of the key.
int bookedClassesLost(const Database &db, const Week &week, const QList<ScheduledClass> &classes)
{
    QSet<QString> kept;
    for (const ScheduledClass &c : classes)
        if (!c.courseCode.trimmed().isEmpty())
            kept.insert(classKey(c.date, c.hourCode, c.courseCode));
    int lost = 0;
    // DISTINCT makes the count one of classes, not bookings: a dropped class with five bookings
    // adds 1.
    QSqlQuery q = db.run(QStringLiteral("SELECT DISTINCT s.CreateDate, s.HourCode, s.CourseCode FROM SY_CourseScheduling s "
                                        "JOIN SY_CourseOrder o ON o.vouDate = s.CreateDate AND o.HourCode = s.HourCode "
                                        "AND o.CourseCode = s.CourseCode AND o.Status = '0' "
                                        "WHERE s.CreateDate >= ? AND s.CreateDate <= ?"),
                         {week.first, week.last});
    while (q.next())
        if (!kept.contains(classKey(value::date(q.value(0)).value_or(QDate()), value::trimmed(q.value(1)),
                                    value::trimmed(q.value(2)))))
            ++lost;
    return lost;
}

// The delete goes by `week`, but each insert goes by the class's own date, which is not checked
// here: classes copied from another week must be shifted first. Bookings are left untouched.
void replaceWeek(const Database &db, const Week &week, const QList<ScheduledClass> &classes, const Stamp &stamp)
{
    Transaction t(db);
    db.execute(QStringLiteral("DELETE FROM SY_CourseScheduling WHERE CreateDate >= ? AND CreateDate <= ?"),
               {week.first, week.last});
    // Prepared once and run for each class. The server's time is an SQL expression, so it is put
    // into the text and cannot be a bound value.
    Statement insert = db.prepare(QStringLiteral("INSERT INTO SY_CourseScheduling (CreateDate, HourCode, CourseCode, pnl, "
                                                 "RoomCode, MaxNum, MC_NM, BanCiCode, CreateUser, CreateDateTime) "
                                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, %1)")
                                      .arg(db.dialect().now()));
    // A missing coach, room or shift is stored as NULL, not as an empty text.
    const auto orNull = [](const QString &s) { return s.trimmed().isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s.trimmed()); };
    for (const ScheduledClass &c : classes) {
        if (c.courseCode.trimmed().isEmpty())
            continue;
        insert.run({c.date, c.hourCode.trimmed(), c.courseCode.trimmed(), orNull(c.pnl), orNull(c.roomCode), c.maxNum,
                    stamp.machine, orNull(stamp.shift), stamp.user});
    }
    t.commit();
}

// Status "1" counts as well as "0", so an attended booking also blocks a second one. With several
// matches the lowest vouCode is returned.
QString activeBooking(const Database &db, const QDate &date, const QString &hourCode, const QString &courseCode,
                      const QString &cardCode)
{
    return value::trimmed(db.scalar(QStringLiteral("SELECT vouCode FROM SY_CourseOrder WHERE vouDate = ? AND HourCode = ? "
                                                   "AND CourseCode = ? AND CardCode = ? AND Status <> '2' ORDER BY vouCode"),
                                    {date, hourCode.trimmed(), courseCode.trimmed(), cardCode.trimmed()}));
}

BookingOutcome book(const Database &db, const Booking &b)
{
    try {
        Transaction t(db);
        const QString existing = activeBooking(db, b.date, b.hourCode, b.courseCode, b.cardCode);
        if (!existing.isEmpty()) {
            // Nothing was written; ending the transaction normally keeps a caller's own
            // transaction, which an unfinished nested one would doom, usable.
            t.commit();
            return {false, existing};
        }
        // Taken only after the test, so a card that already holds a booking uses up no number.
        const QString number = proc::Pro_Sys_GetBillNo(db, QStringLiteral("KC"));
        db.execute(QStringLiteral("INSERT INTO SY_CourseOrder (vouCode, vouDate, HourCode, CourseCode, Status, CardCode, "
                                  "MemberType, CardTypeCode, Memo, MC_NM, BanCiCode, CreateUser, CreateDateTime) "
                                  "VALUES (?, ?, ?, ?, '0', ?, ?, ?, ?, ?, ?, ?, %1)")
                       .arg(db.dialect().now()),
                   {number, b.date, b.hourCode.trimmed(), b.courseCode.trimmed(), b.cardCode.trimmed(), b.memberType,
                    b.cardTypeCode, b.memo, b.stamp.machine,
                    b.stamp.shift.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(b.stamp.shift),
                    b.stamp.user});
        t.commit();
        return {true, number};
    } catch (const QueryError &) {
        // Another desk booked the card into the class between our test and our insert: the
        // unique index refused ours. Anything else stays a failure.
        if (Transaction::isActive(db))
            throw;
        // Reached only with no transaction open: ours ended when the exception left the try block,
        // and inside a caller's transaction the error goes on to the caller. If no booking is
        // found, the insert failed for another reason and the error is rethrown.
        const QString existing = activeBooking(db, b.date, b.hourCode, b.courseCode, b.cardCode);
        if (!existing.isEmpty())
            return {false, existing};
        throw;
    }
}

CancelOutcome cancelBooking(const Database &db, const QString &vouCode, const QString &user)
{
    // The status test is part of the update, so when two desks cancel the same booking only one
    // changes the row and the other falls through to the query below.
    const int changed = db.execute(QStringLiteral("UPDATE SY_CourseOrder SET Status = '2', QxUser = ?, QxDate = %1 "
                                                  "WHERE vouCode = ? AND Status = '0'")
                                       .arg(db.dialect().now()),
                                   {user, vouCode.trimmed()});
    if (changed > 0)
        return CancelOutcome::Cancelled;
    const QVariant status = db.scalar(QStringLiteral("SELECT Status FROM SY_CourseOrder WHERE vouCode = ?"), {vouCode.trimmed()});
    // An invalid variant means that no row came back, which is different from a row holding a NULL
    // status.
    if (!status.isValid())
        return CancelOutcome::Missing;
    return value::trimmed(status) == QLatin1String("1") ? CancelOutcome::Attended : CancelOutcome::AlreadyCancelled;
}

} // namespace db::courses
