/*
 * Drives the functions of db::bills against a test database and reads the stored rows back, since
 * a returned true or false would not show what was written. QtTest runs init() and cleanup()
 * around each test function and each data row, so a test starts on its own TestDatabase and owes
 * nothing to the order of the others. Rows go in through bill() or plain SQL, a rule is called,
 * and count(), text() or lockOf() fetch the result. The last test differs: it lets two connections
 * compete for the same locks in parallel.
 */
#include "database/Bills.h"
#include "database/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAtomicInt>
#include <barrier>

using namespace testsupport;
namespace bills = db::bills;

// The rules of open bills: the open tests, groups, resources taken and freed, the counter
// sale's cleanup and the bill lock between desks.
class tst_bills : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Usable between init() and cleanup() only; outside them t is null. That rules out touching
    // the database from initTestCase().
    const db::Database &db() { return t->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(db().scalar(sql, params)); }

    // Columns not named here, such as isCancel, isCheckOut and isLock, take the table's defaults,
    // and lockBill() accepts such a row as an open bill. The default creation time is the same for
    // all bills, so a test about order must pass a time of its own.
    void bill(const QString &code, const QString &merge = QString(), const QString &wristband = QString(),
              const QString &main = QString(), const QString &created = QStringLiteral("2026-01-01 10:00:00"))
    {
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, MergevouCode, ShouPaiCode, isMainVouCode, CreateDateTime) "
                                "VALUES (?, 'SP', ?, ?, ?, ?)"),
                 {code, merge, wristband, main, created});
    }
    // Joins lock flag and machine so that one comparison covers both: "y/DESK-A" when held, "n/"
    // when free. The COALESCE calls are needed because || with a NULL operand gives NULL, which
    // would hide the other half.
    QString lockOf(const QString &code)
    {
        return text(QStringLiteral("SELECT COALESCE(isLock, 'n') || '/' || COALESCE(LockMC_NM, '') FROM SY_OpenOrder WHERE vouCode = ?"),
                    {code});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init() { t = TestDatabase::create(); }
    void cleanup() { t.reset(); }

    void openTests_data()
    {
        QTest::addColumn<QString>("isCancel");
        QTest::addColumn<QString>("isCheckOut");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("isLC");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("onBoard");
        QTest::newRow("open") << "n" << "n" << "0" << "n" << true << true;
        QTest::newRow("cancelled") << "y" << "n" << "0" << "n" << false << false;
        QTest::newRow("settled") << "n" << "y" << "0" << "n" << false << false;
        // The two conditions part here: a bill with isLC 'y' or a Status other than '0' no longer
        // counts as open but still belongs on the board. Cancelled and settled bills fail both.
        QTest::newRow("left before settling") << "n" << "n" << "0" << "y" << false << true;
        QTest::newRow("other status") << "n" << "n" << "1" << "n" << false << true;
    }
    void openTests()
    {
        QFETCH(QString, isCancel);
        QFETCH(QString, isCheckOut);
        QFETCH(QString, status);
        QFETCH(QString, isLC);
        QFETCH(bool, open);
        QFETCH(bool, onBoard);
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, isCancel, isCheckOut, Status, isLC) VALUES ('KD1', ?, ?, ?, ?)"),
                 {isCancel, isCheckOut, status, isLC});
        // Both helpers return SQL text to append after WHERE. openBill() is given the table alias
        // to qualify its columns with, boardBill() is used without one. The table holds a single
        // row, so the count is 1 or 0.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder o WHERE ") + bills::openBill(QStringLiteral("o"))), open ? 1 : 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE ") + bills::boardBill()), onBoard ? 1 : 0);
    }

    // A, B, C opened together with B as main; then A is cancelled and D merged in.
    void theMainBillListsTheOtherWristbands()
    {
        bill(QStringLiteral("KD1"), QStringLiteral("BD1"), QStringLiteral("A"), QString(), QStringLiteral("2026-01-01 10:00:00"));
        bill(QStringLiteral("KD2"), QStringLiteral("BD1"), QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2026-01-01 10:00:00"));
        bill(QStringLiteral("KD3"), QStringLiteral("BD1"), QStringLiteral("C"), QString(), QStringLiteral("2026-01-01 10:00:00"));
        // Plants a value on a bill that is not the main one. The rebuild has to clear it, which
        // the count of exactly one non-empty list below proves.
        db().run(QStringLiteral("UPDATE SY_OpenOrder SET SubShouPaiCode = 'stale' WHERE vouCode = 'KD3'"));
        bills::rebuildSubShouPaiCode(db(), QStringLiteral("BD1"));
        QCOMPARE(bills::mainBill(db(), QStringLiteral("BD1")), QStringLiteral("KD2"));
        QCOMPARE(text(QStringLiteral("SELECT SubShouPaiCode FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("A;C"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE COALESCE(SubShouPaiCode, '') <> '' ")), 1);

        db().run(QStringLiteral("UPDATE SY_OpenOrder SET isCancel = 'y' WHERE vouCode = 'KD1'"));
        // KD0 has the lowest code but the latest creation time. It ends up last in both the
        // wristband list and groupBills(), so the order follows the time and not the code.
        bill(QStringLiteral("KD0"), QStringLiteral("BD1"), QStringLiteral("D"), QString(), QStringLiteral("2026-01-01 11:00:00"));
        bills::rebuildSubShouPaiCode(db(), QStringLiteral("BD1"));
        QCOMPARE(text(QStringLiteral("SELECT SubShouPaiCode FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("C;D"));
        QCOMPARE(bills::groupBills(db(), QStringLiteral("BD1")), (QStringList{"KD2", "KD3", "KD0"}));
        // Empty entries are dropped and the rest trimmed; otherwise the result would be "S1;; S2
        // ".
        QCOMPARE(bills::joinWristbands({"S1", "", " S2 "}), QStringLiteral("S1;S2"));
    }

    void resourcesAreTakenOnlyWhenFree()
    {
        db().run(QStringLiteral("INSERT INTO Bas_ChangDiType (ChangDiTypeCode, ChangDiTypeName) VALUES ('01', 'T')"));
        // Three starting states: KX and NULL both count as free, TY does not. An occupy test that
        // compared with KX alone would wrongly refuse V2.
        db().run(QStringLiteral("INSERT INTO Bas_ChangDi (ChangDiTypeCode, ChangDiCode, ChangDiName, Status) VALUES "
                                "('01', 'V1', 'a', 'KX'), ('01', 'V2', 'b', NULL), ('01', 'V3', 'c', 'TY')"));
        db().run(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode) VALUES ('01')"));
        db().run(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, Status) VALUES ('01', 'S1', 'KX')"));
        using R = bills::Resource;
        QVERIFY(bills::occupyIfFree(db(), R::Venue, QStringLiteral("V1"), QStringLiteral("ZY"), QStringLiteral("KD1")));
        QVERIFY(!bills::occupyIfFree(db(), R::Venue, QStringLiteral("V1"), QStringLiteral("ZY"), QStringLiteral("KD2")));
        QVERIFY(bills::occupyIfFree(db(), R::Venue, QStringLiteral("V2"), QStringLiteral("ZY"), QStringLiteral("KD2")));
        QVERIFY(!bills::occupyIfFree(db(), R::Venue, QStringLiteral("V3"), QStringLiteral("ZY"), QStringLiteral("KD2")));
        // An unknown code is answered with false, like a taken one, and not with an exception.
        QVERIFY(!bills::occupyIfFree(db(), R::Venue, QStringLiteral("none"), QStringLiteral("ZY"), QStringLiteral("KD2")));
        // The refused attempt of KD2 must not have overwritten the holder.
        QCOMPARE(text(QStringLiteral("SELECT vouCode FROM Bas_ChangDi WHERE ChangDiCode = 'V1'")), QStringLiteral("KD1"));
        // Freed only by the bill that holds it; a stopped venue stays stopped.
        QVERIFY(!bills::release(db(), R::Venue, QStringLiteral("V1"), QStringLiteral("KD2")));
        QVERIFY(bills::release(db(), R::Venue, QStringLiteral("V1"), QStringLiteral("KD1")));
        // Checks two columns at once: the status is back to KX and vouCode is an empty string. A
        // NULL vouCode would turn the whole expression into NULL.
        QCOMPARE(text(QStringLiteral("SELECT Status || vouCode FROM Bas_ChangDi WHERE ChangDiCode = 'V1'")), QStringLiteral("KX"));
        QVERIFY(!bills::release(db(), R::Venue, QStringLiteral("V3")));
        // Wristbands are taken and freed here without a bill code, so the status alone decides.
        QVERIFY(bills::occupyIfFree(db(), R::Wristband, QStringLiteral("S1"), QStringLiteral("ZY")));
        QVERIFY(!bills::occupyIfFree(db(), R::Wristband, QStringLiteral("S1"), QStringLiteral("ZY")));
        QVERIFY(bills::release(db(), R::Wristband, QStringLiteral("S1")));
        QCOMPARE(text(QStringLiteral("SELECT Status FROM Bas_ShouPai")), QStringLiteral("KX"));
    }

    void onlyAnUnpaidCounterSaleIsDeleted()
    {
        // Covers both conditions of the delete. CS1 and CS2 qualify, NULL counting as not settled;
        // CS3 is settled and KD1 is of another vouType.
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, isCheckOut) VALUES "
                                "('CS1', 'CS', 'n'), ('CS2', 'CS', NULL), ('CS3', 'CS', 'y'), ('KD1', 'SP', 'n')"));
        for (const char *b : {"CS1", "CS2", "CS3", "KD1"})
            db().run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode) VALUES (?, ?)"),
                     {QString(QStringLiteral("XD") + QLatin1String(b)), QString(QLatin1String(b))});
        QVERIFY(bills::deleteUnpaidCounterSale(db(), QStringLiteral("CS1")));
        QVERIFY(bills::deleteUnpaidCounterSale(db(), QStringLiteral("CS2")));
        QVERIFY(!bills::deleteUnpaidCounterSale(db(), QStringLiteral("CS3")));
        QVERIFY(!bills::deleteUnpaidCounterSale(db(), QStringLiteral("KD1")));
        // Four bills less the two deleted leaves CS3 and KD1. The detail rows, one per bill, must
        // shrink in step, or lines without a bill would stay behind.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder")), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OrderDetail")), 2);
    }

    void aLockIsTakenAndReleasedByItsOwner()
    {
        bill(QStringLiteral("KD1"));
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, isCheckOut) VALUES ('KD9', 'y')"));
        const bills::LockOwner a{QStringLiteral("u1"), QStringLiteral("DESK-A")};
        const bills::LockOwner b{QStringLiteral("u2"), QStringLiteral("DESK-B")};
        QVERIFY(bills::lockBill(db(), QStringLiteral("KD1"), a));
        QCOMPARE(lockOf(QStringLiteral("KD1")), QStringLiteral("y/DESK-A"));
        QCOMPARE(text(QStringLiteral("SELECT LockUser FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("u1"));
        QVERIFY(bills::lockBill(db(), QStringLiteral("KD1"), a)); // taken back after a crash of this desk
        QVERIFY(!bills::lockBill(db(), QStringLiteral("KD1"), b));
        // Ownership is judged by the machine name: the holder's own desk is not "other", although
        // the bill is locked.
        QVERIFY(bills::isLockedByOther(db(), QStringLiteral("KD1"), b.machine));
        QVERIFY(!bills::isLockedByOther(db(), QStringLiteral("KD1"), a.machine));
        QVERIFY(!bills::unlockBill(db(), QStringLiteral("KD1"), b.machine));
        // A refused unlock must leave the owner's lock as it was.
        QCOMPARE(lockOf(QStringLiteral("KD1")), QStringLiteral("y/DESK-A"));
        QVERIFY(bills::unlockBill(db(), QStringLiteral("KD1"), a.machine));
        QCOMPARE(lockOf(QStringLiteral("KD1")), QStringLiteral("n/"));
        QVERIFY(bills::lockBill(db(), QStringLiteral("KD1"), b));
        // Takes no owner, unlike unlockBill(), so it frees a lock held by any desk, here DESK-B.
        QVERIFY(bills::forceUnlock(db(), QStringLiteral("KD1")));
        QCOMPARE(lockOf(QStringLiteral("KD1")), QStringLiteral("n/"));
        QVERIFY(!bills::lockBill(db(), QStringLiteral("KD9"), a)); // a settled bill is not locked
        QVERIFY(!bills::lockBill(db(), QStringLiteral("none"), a));
        QCOMPARE(bills::lockedMessage(), QStringLiteral("此单有其他用户在操作,暂被锁住!"));
    }

    void aGroupIsLockedWholeOrNotAtAll()
    {
        bill(QStringLiteral("KD1"), QStringLiteral("BD1"), QStringLiteral("A"), QStringLiteral("y"));
        bill(QStringLiteral("KD2"), QStringLiteral("BD1"), QStringLiteral("B"));
        bill(QStringLiteral("KD3"), QStringLiteral("BD1"), QStringLiteral("C"));
        db().run(QStringLiteral("UPDATE SY_OpenOrder SET isCancel = 'y' WHERE vouCode = 'KD3'"));
        const bills::LockOwner a{QStringLiteral("u1"), QStringLiteral("DESK-A")};
        const bills::LockOwner b{QStringLiteral("u2"), QStringLiteral("DESK-B")};
        // The obstacle is put on KD2 and not on the main bill KD1. A group lock that worked bill
        // by bill would already hold KD1 when it met KD2, so the check that KD1 reads "n/" shows
        // that nothing is kept after a refusal.
        QVERIFY(bills::lockBill(db(), QStringLiteral("KD2"), b));
        QVERIFY(!bills::lockGroup(db(), QStringLiteral("BD1"), a));
        QCOMPARE(lockOf(QStringLiteral("KD1")), QStringLiteral("n/"));
        QVERIFY(bills::unlockBill(db(), QStringLiteral("KD2"), b.machine));
        QVERIFY(bills::lockGroup(db(), QStringLiteral("BD1"), a));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE isLock = 'y' AND LockMC_NM = 'DESK-A'")), 2);
        QCOMPARE(lockOf(QStringLiteral("KD3")), QStringLiteral("n/")); // the cancelled bill is not part of it
        QVERIFY(!bills::lockGroup(db(), QStringLiteral("BD1"), b));
        // A group without bills is refused rather than reported as locked.
        QVERIFY(!bills::lockGroup(db(), QStringLiteral("BD9"), a));
        // The return value is the number of bills freed: none for a desk that holds nothing, two
        // for the holder, as the cancelled KD3 was never locked.
        QCOMPARE(bills::unlockGroup(db(), QStringLiteral("BD1"), b.machine), 0);
        QCOMPARE(bills::unlockGroup(db(), QStringLiteral("BD1"), a.machine), 2);
    }

    // Two desks lock the same bill at the same moment, 100 times: each time exactly one wins.
    void twoDesksNeverBothHoldALock()
    {
        const int rounds = 100;
        for (int i = 0; i < rounds; ++i)
            bill(QStringLiteral("KD%1").arg(i));
        QAtomicInt won[rounds];
        // The count must equal the number of desks passed to runDesks(), and both desks must run
        // the same number of rounds, because each round waits until both have arrived.
        std::barrier sync(2);
        const QStringList errors = t->runDesks(2, [&](const db::Database &conn, int desk) {
            // The desks need different machine names. A desk may take its own lock again, so with
            // equal names both calls would succeed and a round would count two wins.
            const bills::LockOwner owner{QStringLiteral("u%1").arg(desk), QStringLiteral("DESK-%1").arg(desk)};
            for (int i = 0; i < rounds; ++i) {
                sync.arrive_and_wait();
                if (bills::lockBill(conn, QStringLiteral("KD%1").arg(i), owner))
                    won[i].fetchAndAddRelaxed(1);
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        for (int i = 0; i < rounds; ++i)
            QCOMPARE(won[i].loadRelaxed(), 1);
        // No desk unlocks, so all 100 bills must still be held at the end.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SY_OpenOrder WHERE isLock = 'y'")), rounds);
    }
};

// The include below brings in moc's output for the Q_OBJECT class declared in this .cpp; without
// it the class's meta-object code would be missing at link time.
ZUR_TEST_GUILESS_MAIN(tst_bills)
#include "tst_bills.moc"
