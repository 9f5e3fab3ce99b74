#pragma once

#include "Database.h"

#include <QDate>
#include <QList>
#include <QString>

// Group courses without widgets: the timetable week, the stored classes of a week and their
// replacement, and the bookings of a class with their cancel. The windows and the tests call
// these; none writes SY_CourseScheduling or SY_CourseOrder by itself.
namespace db::courses {

// "星期日" .. "星期六".
QString weekdayName(const QDate &date);

// The timetable week, Sunday to Saturday: for a date, the Monday of its Monday-to-Sunday week
// minus one day, and six days on. A Sunday thus gives the seven days before it.
struct Week {
    QDate first, last;
    Week previous() const { return {first.addDays(-7), last.addDays(-7)}; }
    Week next() const { return {first.addDays(7), last.addDays(7)}; }
};
Week weekOf(const QDate &date);

// One class of the timetable.
struct ScheduledClass {
    QDate date;
    QString hourCode, courseCode, pnl, roomCode;
    int maxNum = 0;
};
// Who writes: workstation, shift (empty when unknown) and user.
struct Stamp {
    QString machine, shift, user;
};

// One row of the week table: a day and class hour, with its class when one is stored.
struct WeekRow {
    QDate date;
    QString weekName, hourCode, hourName;
    int times = 0;
    QString courseCode, courseName, pnl, pname, roomCode, roomName;
    int maxNum = 0;
};
// Every day of the week times every class hour (stopped ones too) in OrderID order.
QList<WeekRow> weekTable(const Database &db, const Week &week);
// The stored classes of a week with a course, by date and class hour.
QList<ScheduledClass> storedClasses(const Database &db, const Week &week);
// The classes moved by a number of days.
QList<ScheduledClass> shifted(QList<ScheduledClass> classes, int days);

// The message for the first typed code that names nothing: a course, a coach (staff with
// isTrainer "y") or a room; "" when every code exists.
QString unknownCodeMessage(const Database &db, const QList<ScheduledClass> &classes);
// How many stored classes of the week that hold bookings with Status "0" the new classes do
// not keep (same date, class hour and course).
int bookedClassesLost(const Database &db, const Week &week, const QList<ScheduledClass> &classes);
// In one transaction (the caller's when one is open): deletes every stored class of the week
// and inserts the classes with a course, stamped with `stamp` and the server's time.
void replaceWeek(const Database &db, const Week &week, const QList<ScheduledClass> &classes, const Stamp &stamp);

// A booking of a class for a card.
struct Booking {
    QDate date;
    QString hourCode, courseCode;
    QString cardCode, memberType, cardTypeCode, memo;
    Stamp stamp;
};
// The number of the card's booking of the class that is not cancelled; "" when none.
QString activeBooking(const Database &db, const QDate &date, const QString &hourCode, const QString &courseCode,
                      const QString &cardCode);
// What book() did: booked under vouCode, or refused because the card already holds the
// booking vouCode of the class (tested in the transaction, and by the unique index when
// another desk booked it at the same moment).
struct BookingOutcome {
    bool booked = false;
    QString vouCode;
};
// Takes the next "KC" number and inserts the booking with Status "0" in one transaction.
// Other failures raise DbError, with nothing written.
BookingOutcome book(const Database &db, const Booking &booking);

// Cancels a booked booking ("0" to "2", with the user and the server's time) in one
// conditional update. Otherwise nothing changes and the state found is told.
enum class CancelOutcome { Cancelled, Attended, AlreadyCancelled, Missing };
CancelOutcome cancelBooking(const Database &db, const QString &vouCode, const QString &user);

} // namespace db::courses
