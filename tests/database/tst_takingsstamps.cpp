// The count of changes to past days that the stored takings are checked against: every insert,
// summed-column update and delete of a summed row dated before today counts on that row's day
// (a payment row on its checkout's, top-up's or deposit's day), in any writer's hands; rows of
// today count nothing, and a change to a column no sum reads counts nothing either.
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;

// Runs the same insert, update and delete against each summed table, once for a day five days back
// and once for today, and watches the day's total in SY_TakingsStamp after every statement. The
// data function supplies the SQL for each table and the test function is the one loop that
// executes it. A payment row carries no date, so its header row is written first and gives it the
// day. Order matters, because each statement works on the row the one before it left.
class tst_takingsstamps : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    const db::Database &db() { return t->db(); }
    void exec(const QString &sql, const db::Params &params = {}) { db().run(sql, params); }
    qlonglong counted(const QDate &day)
    {
        // A day without any stamp has no rows, and SUM over nothing is null; COALESCE turns that
        // into 0 so it can be compared.
        return db::value::integer(db().scalar(QStringLiteral("SELECT COALESCE(SUM(Touched), 0) FROM SY_TakingsStamp WHERE FigureDay = ?"), {day}));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Runs before each data row as well, so the rows can reuse codes such as C1 and J1.
    void init() { t = TestDatabase::create(); }
    void cleanup() { t.reset(); }

    void changesOfPastDaysCount_data()
    {
        QTest::addColumn<QString>("header"); // a row the watched row takes its day from, or empty
        QTest::addColumn<QString>("insert"); // ? = the row's day (date and time)
        QTest::addColumn<QString>("update"); // a summed column changed
        QTest::addColumn<QString>("unsummed"); // a column no sum reads changed, or empty
        QTest::addColumn<QString>("remove");
        QTest::newRow("checkout") << QString()
                                  << "INSERT INTO SY_CheckOrder (vouCode, CheckOutDateTime, isCheckOut, RealMoney) VALUES ('C1', ?, 'y', 10)"
                                  << "UPDATE SY_CheckOrder SET RealMoney = 11" << "UPDATE SY_CheckOrder SET Memo = 'x'"
                                  << "DELETE FROM SY_CheckOrder";
        // With a header, the date placeholder is in the header statement and the insert has none.
        // The other rows have it the other way round.
        QTest::newRow("checkout payment") << "INSERT INTO SY_CheckOrder (vouCode, CheckOutDateTime, isCheckOut) VALUES ('C1', ?, 'y')"
                                          << "INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('C1', 'Cash', 10)"
                                          << "UPDATE SY_CheckDetail SET CheckoutMoney = 11" << QString() << "DELETE FROM SY_CheckDetail";
        QTest::newRow("order line") << QString()
                                    << "INSERT INTO SY_OrderDetail (kvouCode, vouCode, CheckOutDateTime, isCheckOut, ItemCode, ItemPrice, number)"
                                       " VALUES ('L1', 'B1', ?, 'y', 'A', 5, 2)"
                                    << "UPDATE SY_OrderDetail SET number = 3" << QString() << "DELETE FROM SY_OrderDetail";
        QTest::newRow("journal row") << QString()
                                     << "INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, AddMoney) VALUES ('J1', ?, 'CZ', 'M1', 10)"
                                     << "UPDATE HY_Cardio SET AddMoney = 11" << "UPDATE HY_Cardio SET CardCode = 'M2'"
                                     << "DELETE FROM HY_Cardio";
        QTest::newRow("top-up payment") << "INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode) VALUES ('J1', ?, 'CZ', 'M1')"
                                        << "INSERT INTO HY_CardioDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('J1', 'Cash', 10)"
                                        << "UPDATE HY_CardioDetail SET CheckoutMoney = 11" << QString() << "DELETE FROM HY_CardioDetail";
        QTest::newRow("deposit") << QString() << "INSERT INTO SY_OrderDeposita (vouCode, vouDate, CheckoutMoney) VALUES ('D1', ?, 10)"
                                 << "UPDATE SY_OrderDeposita SET CheckoutMoney = 11" << QString() << "DELETE FROM SY_OrderDeposita";
        QTest::newRow("deposit payment") << "INSERT INTO SY_OrderDeposita (vouCode, vouDate) VALUES ('D1', ?)"
                                         << "INSERT INTO SY_OrderDepositaDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('D1', 'Cash', 10)"
                                         << "UPDATE SY_OrderDepositaDetail SET CheckoutMoney = 11" << QString()
                                         << "DELETE FROM SY_OrderDepositaDetail";
        QTest::newRow("locker hire") << QString() << "INSERT INTO SY_ChuWu (vouCode, vouDate, HireTotal) VALUES ('H1', ?, 10)"
                                     << "UPDATE SY_ChuWu SET HireTotal = 11" << QString() << "DELETE FROM SY_ChuWu";
        QTest::newRow("coaching purchase") << QString()
                                           << "INSERT INTO SY_PrivateTeach (vouCode, vouDate, CardCode, MoneyTotal) VALUES ('P1', ?, 'M1', 10)"
                                           << "UPDATE SY_PrivateTeach SET MoneyTotal = 11" << QString() << "DELETE FROM SY_PrivateTeach";
    }
    void changesOfPastDaysCount()
    {
        QFETCH(QString, header);
        QFETCH(QString, insert);
        QFETCH(QString, update);
        QFETCH(QString, unsummed);
        QFETCH(QString, remove);
        const QDate today = db().serverNow().date();
        for (const QDate &day : {today.addDays(-5), today}) {
            const bool past = day < today;
            // One bound value, noon of the day, used by whichever statement holds the placeholder.
            const db::Params at{QDateTime(day, QTime(12, 0))};
            if (!header.isEmpty())
                exec(header, at);
            // Read after the header is written, because a dated header may count on that day
            // itself and must not be credited to the payment row.
            qlonglong before = counted(day);
            const auto step = [&](const QString &sql, const db::Params &params, bool counts) {
                exec(sql, params);
                const qlonglong now = counted(day);
                // The condition groups as (counts && past), so a change made today or to an
                // unsummed column must leave the total exactly as it was. A counted change only
                // has to raise it, by any amount.
                QVERIFY2(counts && past ? now > before : now == before, qPrintable(sql + (past ? " (past)" : " (today)")));
                before = now;
            };
            // Binds the day only when the insert itself has the placeholder.
            step(insert, header.isEmpty() ? at : db::Params{}, true);
            // The updates and deletes have no WHERE; they rely on the table holding just the one
            // row inserted above.
            step(update, {}, true);
            if (!unsummed.isEmpty())
                step(unsummed, {}, false);
            step(remove, {}, true);
            // Looks at today and later in both passes, so a stamp put on the wrong day is caught
            // even while the past day is being tested.
            QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SY_TakingsStamp WHERE FigureDay >= ?"), {today})), 0);
            // Removes the header before the next pass inserts the same code again. Deleting one
            // dated in the past may add stamps to that day, which does no harm because its total
            // isn't read again.
            for (const char *headers : {"SY_CheckOrder", "HY_Cardio", "SY_OrderDeposita"})
                exec(QStringLiteral("DELETE FROM ") + QLatin1String(headers));
        }
    }
};

ZUR_TEST_MAIN(tst_takingsstamps)
#include "tst_takingsstamps.moc"
