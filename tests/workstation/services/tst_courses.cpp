/*
 * Runs the timetable, class list and booking functions against a test database and compares their
 * results with rows read back by SQL. init creates a new database for every test, with two
 * coaches, one other member of staff, one room, two courses and three class hours; the tests add
 * classes and bookings to that. addClass and addBooking write straight to the tables, so states
 * such as an attended booking or a class with a deleted hour can be set up without the functions
 * being tested. A booking's Status runs through all of it: '0' is booked, '1' attended and '2'
 * cancelled, and only a cancelled one leaves the card free to book the class again.
 */
#include "database/Courses.h"
#include "database/procedures/CourseOrder.h"
#include "database/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QMutex>
#include <QtTest>

using namespace testsupport;
namespace courses = db::courses;

// The course rules without windows: the timetable week, the week's replacement, the class
// list of pro_KeChengOrder, bookings and their cancel, and two desks booking one card.
class tst_courses : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Usable only between init and cleanup, as t is empty outside them.
    const db::Database &db() const { return t->db(); }

    void addClass(const char *date, const char *hour, const char *course, const char *coach, int maxNum = 0)
    {
        // Stores no RoomCode, so classes added this way have no room even where their course has
        // one; classListCounts depends on that. Dates are ISO text, and no check is made that the
        // hour, course or coach exists.
        db().run(QStringLiteral("INSERT INTO SY_CourseScheduling (CreateDate, HourCode, CourseCode, pnl, MaxNum) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {QDate::fromString(QString::fromLatin1(date), Qt::ISODate), QString::fromLatin1(hour),
                  QString::fromLatin1(course), QString::fromLatin1(coach), maxNum});
    }
    void addBooking(const char *number, const char *date, const char *hour, const char *course, const char *card,
                    const char *status)
    {
        // Goes round courses::book, so any status can be stored, and the duplicate rule is then
        // held by the database's index alone.
        db().run(QStringLiteral("INSERT INTO SY_CourseOrder (vouCode, vouDate, HourCode, CourseCode, CardCode, Status) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {QString::fromLatin1(number), QDate::fromString(QString::fromLatin1(date), Qt::ISODate),
                  QString::fromLatin1(hour), QString::fromLatin1(course), QString::fromLatin1(card),
                  QString::fromLatin1(status)});
    }
    courses::Booking booking(const char *card) const
    {
        // The same date, hour and course that the booking tests give to addBooking; changing one
        // side alone would stop the two from colliding. Those tests add no timetable row for this
        // class, and book accepts the booking without one.
        courses::Booking b;
        b.date = QDate(2026, 12, 15);
        b.hourCode = QStringLiteral("H1");
        b.courseCode = QStringLiteral("YG");
        b.cardCode = QString::fromLatin1(card);
        b.memberType = QStringLiteral("1");
        // duplicateRule reads the first and last of these back from the new row as MC_NM and
        // CreateUser.
        b.stamp = {QStringLiteral("DESK"), QString(), QStringLiteral("admin")};
        return b;
    }
    int count(const QString &sql, const db::Params &params = {}) const { return db::value::integer(db().scalar(sql, params)); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        // S1 is on the staff but is not a coach, which unknownCodes needs for its refused coach.
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isTrainer) VALUES ('P1', '李教练', 'y'), "
                                "('P2', '王教练', 'y'), ('S1', '前台', 'n')"));
        db().run(QStringLiteral("INSERT INTO Sys_ClassRoom (RoomCode, RoomName, MaxNum, isStop, OrderID) VALUES "
                                "('R1', '一号厅', 20, 'n', 10)"));
        // DC has no room of its own, while YG has R1; the courses have different coaches so that
        // filtering by one or the other gives different lists.
        db().run(QStringLiteral("INSERT INTO Sys_Course (CourseCode, CourseName, pnl, RoomCode, isStop, OrderID) VALUES "
                                "('YG', '瑜伽', 'P1', 'R1', 'n', 10), ('DC', '单车', 'P2', NULL, 'n', 20)"));
        // H3 comes first in the day by its order number.
        db().run(QStringLiteral("INSERT INTO Sys_ClassHour (HourCode, HourName, BegTime, EndTime, Times, isStop, OrderID) VALUES "
                                "('H1', '早课', '08:00', '09:00', 60, 'n', 10), ('H2', '午课', '12:00', '13:30', 90, 'y', 20), "
                                "('H3', '晨课', '06:00', '06:45', 45, 'n', 5)"));
    }
    void cleanup() { t.reset(); }

    void weekRule_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        const QDate sun(2026, 12, 13), sat(2026, 12, 19);
        // A Sunday is the one day that lies outside its own result: 13 December gives the 6th to
        // the 12th, while the Monday after it gives the 13th to the 19th.
        QTest::newRow("Sunday: the seven days before") << sun << QDate(2026, 12, 6) << QDate(2026, 12, 12);
        const char *names[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
        // Day i after that Sunday, from Monday the 14th (i = 1) to Saturday the 19th (i = 6), must
        // always give the same week; names starts at 0, hence i - 1.
        for (int i = 1; i <= 6; ++i)
            QTest::newRow(names[i - 1]) << sun.addDays(i) << sun << sat;
        // The week is not cut at the turn of the year. 28 December to 3 January is one week,
        // reached from the Wednesday and the Thursday inside it and from the Sunday that follows
        // it.
        QTest::newRow("Thursday over new year") << QDate(2026, 1, 1) << QDate(2025, 12, 28) << QDate(2026, 1, 3);
        QTest::newRow("Sunday after new year") << QDate(2026, 1, 4) << QDate(2025, 12, 28) << QDate(2026, 1, 3);
        QTest::newRow("Wednesday, last day of the year") << QDate(2025, 12, 31) << QDate(2025, 12, 28) << QDate(2026, 1, 3);
    }
    void weekRule()
    {
        QFETCH(QDate, day);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const courses::Week w = courses::weekOf(day);
        QCOMPARE(w.first, first);
        QCOMPARE(w.last, last);
        // Qt numbers the days from Monday as 1, so 7 is Sunday: every week starts on one, whatever
        // day was asked for.
        QCOMPARE(w.first.dayOfWeek(), 7);
        QCOMPARE(w.previous().first, first.addDays(-7));
        QCOMPARE(w.next().last, last.addDays(7));
    }

    // Seven days times every class hour (the stopped one too), hours in their order, the stored
    // class in its row; a class of a deleted class hour does not show.
    void weekTable()
    {
        addClass("2026-12-15", "H1", "YG", "P1", 20);
        // XX is in no Sys_ClassHour row, which is how a class looks once its hour has been
        // deleted.
        addClass("2026-12-15", "XX", "DC", "P2");
        const QList<courses::WeekRow> rows = courses::weekTable(db(), courses::weekOf(QDate(2026, 12, 15)));
        // 7 days × 3 class hours = 21 rows, so the stopped hour H2 has its rows as well.
        QCOMPARE(rows.size(), 21);
        QCOMPARE(rows[0].date, QDate(2026, 12, 13));
        QCOMPARE(rows[0].weekName, QStringLiteral("星期日"));
        // The hours follow their OrderID and not their code: H3 (5), H1 (10), H2 (20).
        QCOMPARE(rows[0].hourCode, QStringLiteral("H3"));
        QCOMPARE(rows[1].hourCode, QStringLiteral("H1"));
        QCOMPARE(rows[2].hourCode, QStringLiteral("H2"));
        // The row index is day × 3 + position of the hour. Tuesday is day 2 counted from Sunday
        // and H1 is at position 1, which gives row 7.
        const courses::WeekRow &tuesday = rows[2 * 3 + 1];
        QCOMPARE(tuesday.weekName, QStringLiteral("星期二"));
        QCOMPARE(tuesday.courseName, QStringLiteral("瑜伽"));
        QCOMPARE(tuesday.pname, QStringLiteral("李教练"));
        QCOMPARE(tuesday.maxNum, 20);
        // Exactly one filled row also shows that the XX class was not moved into the row of some
        // other hour.
        int withCourse = 0;
        for (const courses::WeekRow &r : rows)
            withCourse += r.courseCode.isEmpty() ? 0 : 1;
        QCOMPARE(withCourse, 1);
    }

    // Saving a week: every stored class of the week goes (a cleared course too, and the class
    // of a deleted class hour), only rows with a course are written; other weeks stay. A class
    // with bookings counts as lost only when the new week does not keep it.
    void replaceWeek()
    {
        // The week runs from 13 to 19 December, so three of the classes below are inside it and
        // the one on the 22nd is not.
        const courses::Week week = courses::weekOf(QDate(2026, 12, 15));
        addClass("2026-12-15", "H1", "YG", "P1");
        addClass("2026-12-16", "H1", "DC", "P2");
        addClass("2026-12-16", "XX", "DC", "P2");
        addClass("2026-12-22", "H1", "YG", "P1");  // next week
        addBooking("KC1", "2026-12-16", "H1", "DC", "K1", "0");
        addBooking("KC2", "2026-12-15", "H1", "YG", "K1", "1");  // attended: not counted
        // The second entry has an hour but no course, as for a cleared place in the timetable; it
        // must not be written.
        QList<courses::ScheduledClass> classes{{QDate(2026, 12, 15), "H1", "YG", "P1", "R1", 20},
                                               {QDate(2026, 12, 17), "H3", "", "", "", 0}};
        // KC1 is booked for DC on the 16th, a class that is not in the new list, so one is lost.
        QCOMPARE(courses::bookedClassesLost(db(), week, classes), 1);
        // With the DC class back in the list under the same date, hour and course, nothing is lost
        // any more.
        classes << courses::ScheduledClass{QDate(2026, 12, 16), "H1", "DC", "P2", "", 0};
        QCOMPARE(courses::bookedClassesLost(db(), week, classes), 0);
        // Taken out again so that the save really does delete a booked class. replaceWeek goes
        // ahead regardless: warning the user with the count from bookedClassesLost is left to its
        // caller.
        classes.removeLast();
        courses::replaceWeek(db(), week, classes, {QStringLiteral("DESK"), QStringLiteral("01"), QStringLiteral("admin")});
        // The three old classes are gone and one is written, the YG class on the 15th; the entry
        // without a course adds nothing.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseScheduling WHERE CreateDate <= ?"), {week.last}), 1);
        // The class on the 22nd is still there.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseScheduling WHERE CreateDate > ?"), {week.last}), 1);
        // The three parts of the stamp end up in MC_NM, BanCiCode and CreateUser, in that order.
        QSqlQuery q = db().run(QStringLiteral("SELECT RoomCode, MaxNum, MC_NM, BanCiCode, CreateUser, CreateDateTime "
                                              "FROM SY_CourseScheduling WHERE CreateDate = ?"),
                               {QDate(2026, 12, 15)});
        QVERIFY(q.next());
        QCOMPARE(db::value::trimmed(q.value(0)), QStringLiteral("R1"));
        QCOMPARE(db::value::integer(q.value(1)), 20);
        QCOMPARE(db::value::trimmed(q.value(2)), QStringLiteral("DESK"));
        QCOMPARE(db::value::trimmed(q.value(3)), QStringLiteral("01"));
        QCOMPARE(db::value::trimmed(q.value(4)), QStringLiteral("admin"));
        QVERIFY(db::value::dateTime(q.value(5)).has_value());
    }

    // A failed insert rolls the deletes back too.
    void replaceWeekRollsBack()
    {
        const courses::Week week = courses::weekOf(QDate(2026, 12, 15));
        addClass("2026-12-15", "H1", "YG", "P1");
        // Has to come after addClass, whose own insert into this table would otherwise fail as
        // well.
        failInserts(db(), QStringLiteral("SY_CourseScheduling"));
        // The new week holds only DC, so a YG row found afterwards can only be the old class,
        // restored by the rollback.
        QVERIFY_THROWS_EXCEPTION(db::DbError, courses::replaceWeek(db(), week, {{QDate(2026, 12, 16), "H1", "DC", "", "", 0}},
                                                                   {QStringLiteral("DESK"), QString(), QStringLiteral("admin")}));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseScheduling WHERE CourseCode = 'YG'")), 1);
    }

    void unknownCodes_data()
    {
        // Each failing row has a single wrong code, so the message expected is clear; an empty
        // message means that nothing is wrong.
        QTest::addColumn<QString>("course");
        QTest::addColumn<QString>("coach");
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("message");
        QTest::newRow("all known") << "YG" << "P1" << "R1" << "";
        // Empty codes are not looked up: a class may be saved without a coach or a room.
        QTest::newRow("no coach, no room") << "DC" << "" << "" << "";
        QTest::newRow("unknown course") << "ZZ" << "P1" << "R1" << "课程编号[ZZ]不存在,请查证!";
        // S1 does exist in HR_Personnel, but without the coach flag it is reported just like an
        // unknown number.
        QTest::newRow("staff who is no coach") << "YG" << "S1" << "" << "教练编号[S1]不存在,请查证!";
        QTest::newRow("unknown room") << "YG" << "" << "R9" << "教室编号[R9]不存在,请查证!";
    }
    void unknownCodes()
    {
        QFETCH(QString, course);
        QFETCH(QString, coach);
        QFETCH(QString, room);
        QFETCH(QString, message);
        QCOMPARE(courses::unknownCodeMessage(db(), {{QDate(2026, 12, 15), "H1", course, coach, room, 0}}), message);
    }

    void classList_data()
    {
        QTest::addColumn<QString>("course");
        QTest::addColumn<QString>("coach");
        QTest::addColumn<QStringList>("classes"); // date|hour|course
        // On the 14th H3 comes before H1 and H2 because of its lower order number, although its
        // code sorts last.
        QTest::newRow("all") << "" << ""
                             << QStringList{"2026-12-14|H3|DC", "2026-12-14|H1|YG", "2026-12-14|H2|YG", "2026-12-15|H1|YG"};
        QTest::newRow("one course") << "YG" << "" << QStringList{"2026-12-14|H1|YG", "2026-12-14|H2|YG", "2026-12-15|H1|YG"};
        QTest::newRow("one coach") << "" << "P2" << QStringList{"2026-12-14|H3|DC", "2026-12-14|H2|YG"};
        QTest::newRow("course and coach") << "YG" << "P2" << QStringList{"2026-12-14|H2|YG"};
    }
    // The classes of the range by date, then the class hour's order number; other weeks and
    // empty rows stay out.
    void classList()
    {
        QFETCH(QString, course);
        QFETCH(QString, coach);
        QFETCH(QStringList, classes);
        addClass("2026-12-14", "H1", "YG", "P1", 20);
        addClass("2026-12-14", "H2", "YG", "P2");
        addClass("2026-12-14", "H3", "DC", "P2");
        addClass("2026-12-15", "H1", "YG", "P1");
        // One day after the end of the range asked for, so it must not appear in any of the lists.
        addClass("2026-12-20", "H1", "YG", "P1");
        // A timetable row with an empty course, on a date inside the range: only its lack of a
        // course can keep it out.
        db().run(QStringLiteral("INSERT INTO SY_CourseScheduling (CreateDate, HourCode, CourseCode) VALUES (?, 'H2', '')"),
                 {QDate(2026, 12, 15)});
        // Called by its name with a list of arguments here, while classListCounts calls the C++
        // function directly, so both ways in are covered.
        const db::proc::ResultSet rs =
            db::proc::call(db(), QStringLiteral("pro_KeChengOrder"), {QStringLiteral("2026-12-13"), QStringLiteral("2026-12-19"), course, coach});
        QStringList got;
        // Columns are found by name, so their order in the result may change. Joining them into
        // one text per class makes a difference in content or order readable in the failure
        // message.
        for (const QVariantList &r : rs.rows)
            got << r[rs.columns.indexOf(QStringLiteral("CreateDate"))].toDate().toString(Qt::ISODate) + u'|'
                       + r[rs.columns.indexOf(QStringLiteral("HourCode"))].toString() + u'|'
                       + r[rs.columns.indexOf(QStringLiteral("CourseCode"))].toString();
        QCOMPARE(got, classes);
    }

    // YYNum counts booked and attended places, RcNum the attended; cancelled ones and other
    // classes count in neither. The class hour's times and the weekday come along.
    void classListCounts()
    {
        addClass("2026-12-14", "H1", "YG", "P1", 20);
        addClass("2026-12-14", "H3", "DC", "P2");
        // For YG at H1 on the 14th, KC1 to KC3 count as places taken, giving YYNum 3. Only KC2 and
        // KC3 are attended, giving RcNum 2. KC4 is cancelled and counts in neither.
        addBooking("KC1", "2026-12-14", "H1", "YG", "K1", "0");
        addBooking("KC2", "2026-12-14", "H1", "YG", "K2", "1");
        addBooking("KC3", "2026-12-14", "H1", "YG", "K3", "1");
        addBooking("KC4", "2026-12-14", "H1", "YG", "K4", "2");
        addBooking("KC5", "2026-12-14", "H1", "DC", "K5", "0");  // another course in the same hour
        addBooking("KC6", "2026-12-15", "H1", "YG", "K6", "0");  // another day
        const db::proc::ResultSet rs =
            db::proc::pro_KeChengOrder(db(), QStringLiteral("2026-12-14"), QStringLiteral("2026-12-14"), QString(), QString());
        QCOMPARE(rs.rows.size(), 2);
        // A misspelt column name gives index -1, which is no valid position in the row, so names
        // must match the result's columns exactly.
        const auto col = [&](int row, const char *name) { return rs.rows[row][rs.columns.indexOf(QString::fromLatin1(name))]; };
        // Row 1, because H3's class comes first in the day and takes row 0.
        QCOMPARE(col(1, "HourCode").toString(), QStringLiteral("H1"));
        QCOMPARE(col(1, "YYNum").toInt(), 3);
        QCOMPARE(col(1, "RcNum").toInt(), 2);
        QCOMPARE(col(1, "MaxNum").toInt(), 20);
        QCOMPARE(col(1, "WeekName").toString(), QStringLiteral("星期一"));
        QCOMPARE(col(1, "Times").toInt(), 60);
        QCOMPARE(col(1, "BegTime").toString(), QStringLiteral("08:00"));
        QCOMPARE(col(1, "EndTime").toString(), QStringLiteral("09:00"));
        QCOMPARE(col(1, "Pname").toString(), QStringLiteral("李教练"));
        // Empty although the course YG has room R1: the room is taken from the timetable row,
        // where addClass stores none.
        QCOMPARE(col(1, "RoomName").toString(), QString());
        // KC5 is for DC on the same day but at H1, while this class is at H3, so a booking must
        // match the hour as well as the course.
        QCOMPARE(col(0, "YYNum").toInt(), 0);
        QCOMPARE(col(0, "RcNum").toInt(), 0);
        // A date in another format raises an error and does not pass for a range without classes.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError,
                                 db::proc::pro_KeChengOrder(db(), QStringLiteral("14.12.2026"), QStringLiteral("2026-12-14"), {}, {}));
    }

    void duplicateRule_data()
    {
        QTest::addColumn<QString>("existing");  // status of the card's earlier booking, "" none
        QTest::addColumn<bool>("booked");
        QTest::newRow("no booking") << "" << true;
        QTest::newRow("booked") << "0" << false;
        QTest::newRow("attended") << "1" << false;
        QTest::newRow("cancelled") << "2" << true;
    }
    void duplicateRule()
    {
        QFETCH(QString, existing);
        QFETCH(bool, booked);
        // The temporary byte array lives until the call returns, and addBooking turns the text
        // into a QString of its own before that.
        if (!existing.isEmpty())
            addBooking("KC0", "2026-12-15", "H1", "YG", "K1", existing.toLatin1().constData());
        // A booking of K2 in the same class must not affect K1, since the rule applies per card.
        addBooking("KC9", "2026-12-15", "H1", "YG", "K2", "0");  // another card of the class
        const courses::BookingOutcome out = courses::book(db(), booking("K1"));
        QCOMPARE(out.booked, booked);
        if (!booked) {
            // A refusal returns the number of the booking already there, so that the desk can name
            // it, and K1 still has just that one row.
            QCOMPARE(out.vouCode, QStringLiteral("KC0"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseOrder WHERE CardCode = 'K1'")), 1);
            return;
        }
        QVERIFY(out.vouCode.startsWith(QLatin1String("KC")));
        // A new booking starts with status '0' and takes its date, member type and stamp from the
        // values set in booking().
        QSqlQuery q = db().run(QStringLiteral("SELECT Status, vouDate, MemberType, MC_NM, CreateUser FROM SY_CourseOrder "
                                              "WHERE vouCode = ?"),
                               {out.vouCode});
        QVERIFY(q.next());
        QCOMPARE(db::value::trimmed(q.value(0)), QStringLiteral("0"));
        QCOMPARE(db::value::date(q.value(1)), std::optional<QDate>(QDate(2026, 12, 15)));
        QCOMPARE(db::value::trimmed(q.value(2)), QStringLiteral("1"));
        QCOMPARE(db::value::trimmed(q.value(3)), QStringLiteral("DESK"));
        QCOMPARE(db::value::trimmed(q.value(4)), QStringLiteral("admin"));
    }

    // A refused booking inside a caller's transaction writes nothing and leaves that
    // transaction able to commit the caller's own rows.
    void refusedBookingKeepsCallersTransaction()
    {
        addBooking("KC0", "2026-12-15", "H1", "YG", "K1", "0");
        // Opened after KC0 is stored, so that only KC5 and the attempt by book fall inside it.
        db::Transaction outer(db());
        addBooking("KC5", "2026-12-15", "H1", "YG", "K2", "0");
        // In PostgreSQL a failed statement blocks its whole transaction until a rollback, so book
        // must not leave the caller's transaction in that state when it finds a duplicate.
        const courses::BookingOutcome out = courses::book(db(), booking("K1"));
        QVERIFY(!out.booked);
        QCOMPARE(out.vouCode, QStringLiteral("KC0"));
        outer.commit();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseOrder WHERE vouCode = 'KC5'")), 1);
    }

    // The index holds the rule whoever writes: a second booking of the card that is not
    // cancelled is refused by the database itself.
    void uniqueIndex()
    {
        // Cancelled, so the index lets KC2 in for the same card and class.
        addBooking("KC1", "2026-12-15", "H1", "YG", "K1", "2");
        addBooking("KC2", "2026-12-15", "H1", "YG", "K1", "0");
        // Its status differs from that of KC2, yet it is refused: booked and attended exclude each
        // other as well as themselves.
        QVERIFY_THROWS_EXCEPTION(db::QueryError, addBooking("KC3", "2026-12-15", "H1", "YG", "K1", "1"));
        // Another course at the same date and hour is allowed for the same card, because the
        // course is part of the rule.
        addBooking("KC4", "2026-12-15", "H1", "DC", "K1", "0");
    }

    void cancel_data()
    {
        QTest::addColumn<QString>("status");
        // Stored as int, as the test compares outcomes as plain numbers and the enum then needs no
        // registration with Qt.
        QTest::addColumn<int>("outcome");
        QTest::newRow("booked") << "0" << int(courses::CancelOutcome::Cancelled);
        QTest::newRow("attended") << "1" << int(courses::CancelOutcome::Attended);
        QTest::newRow("cancelled") << "2" << int(courses::CancelOutcome::AlreadyCancelled);
        // An empty status makes the test add no row, so the number KC1 is not found.
        QTest::newRow("gone") << "" << int(courses::CancelOutcome::Missing);
    }
    void cancel()
    {
        QFETCH(QString, status);
        QFETCH(int, outcome);
        if (!status.isEmpty())
            addBooking("KC1", "2026-12-15", "H1", "YG", "K1", status.toLatin1().constData());
        QCOMPARE(int(courses::cancelBooking(db(), QStringLiteral("KC1"), QStringLiteral("admin"))), outcome);
        if (status.isEmpty())
            return;
        QSqlQuery q = db().run(QStringLiteral("SELECT Status, QxUser, QxDate FROM SY_CourseOrder WHERE vouCode = 'KC1'"));
        QVERIFY(q.next());
        // Only a booked row may change, getting status '2', the user and the time of the cancel.
        // An attended or already cancelled one keeps its status and its empty cancel fields, so a
        // repeated cancel leaves no mark.
        const bool changed = status == u"0";
        QCOMPARE(db::value::trimmed(q.value(0)), changed ? QStringLiteral("2") : status);
        QCOMPARE(db::value::trimmed(q.value(1)), changed ? QStringLiteral("admin") : QString());
        QCOMPARE(db::value::dateTime(q.value(2)).has_value(), changed);
    }

    // Two desks book one card into one class at the same moment: one booking; the other desk
    // is told the number of the first.
    void twoDesksBookOneCard()
    {
        if (testsupport::engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("two connections at once: the server's case");
        // Which desk comes first varies from run to run, so the race is repeated. Each round moves
        // to its own date, so bookings of earlier rounds neither block it nor enter its count.
        for (int round = 0; round < 5; ++round) {
            QMutex lock;
            QList<courses::BookingOutcome> outcomes;
            courses::Booking b = booking("K1");
            b.date = b.date.addDays(round);
            // Each desk books through the connection it is handed and not through db(); both
            // append to one list, hence the mutex.
            const QStringList failures = t->runDesks(2, [&](const db::Database &desk, int) {
                const courses::BookingOutcome out = courses::book(desk, b);
                QMutexLocker locked(&lock);
                outcomes << out;
            });
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
            // Must hold before the two entries are read by index below.
            QCOMPARE(outcomes.size(), 2);
            QCOMPARE(int(outcomes[0].booked) + int(outcomes[1].booked), 1);
            // The list is in the order in which the desks finished, which does not say who got the
            // place, so the winner is picked by its flag.
            const courses::BookingOutcome &booked = outcomes[0].booked ? outcomes[0] : outcomes[1];
            const courses::BookingOutcome &refused = outcomes[0].booked ? outcomes[1] : outcomes[0];
            // The desk that lost the race must be given the winner's number, just as if that
            // booking had been there long before.
            QCOMPARE(refused.vouCode, booked.vouCode);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM SY_CourseOrder WHERE vouDate = ?"), {b.date}), 1);
        }
    }
};

ZUR_TEST_GUILESS_MAIN(tst_courses)
#include "tst_courses.moc"
