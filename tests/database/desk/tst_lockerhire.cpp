#include "BillingRows.h"
#include "DeskClub.h"
#include "LockerRows.h"
#include "database/desk/DeskChanges.h"
#include "database/desk/LockerHire.h"
#include "tests/support/TestMain.h"

#include <QtTest>

namespace co = db::checkout;

namespace {

using Lockers = LockerRows<DeskClub>;
using SettleFixture = SettleRows<DeskClub>;

} // namespace

// Locker hires and their stop on the engine alone: desks at once, and a bill's hire stopped.
class tst_lockerhire : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    // Two desks hire the same free locker: one hire. A renewal of a hire another desk has
    // stopped is refused and leaves the locker free.
    void twoDesksOneLocker()
    {
        Lockers f;
        const db::Database deskA = f.database->connect(QStringLiteral("deskA"));
        const db::Database deskB = f.database->connect(QStringLiteral("deskB"));
        Lockers::hireAt(deskA, QStringLiteral("H8"), QStringLiteral("L1"), QStringLiteral("M001"));
        try {
            Lockers::hireAt(deskB, QStringLiteral("H9"), QStringLiteral("L1"), QStringLiteral("M002"));
            QFAIL("the second hire went through");
        } catch (const db::desk::DeskRefusal &r) {
            QCOMPARE(r.message, QStringLiteral("储物柜[L1]已被占用,请重新选择!"));
        }
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu WHERE ChuWuGuiCode = 'L1' AND COALESCE(shUser, '') = ''")), 1);
        QCOMPARE(f.text(QStringLiteral("SELECT CardCode FROM SY_ChuWu WHERE vouCode = 'H8'")), QStringLiteral("M001"));

        QCOMPARE(db::lockerboard::stopHire(deskB, QStringLiteral("L3"), QStringLiteral("H1"), QStringLiteral("0002"), deskB.serverNow()),
                 db::lockerboard::StopResult::Stopped);
        db::desk::Rental renewal;
        renewal.renewal = true;
        renewal.vouCode = QStringLiteral("H1");
        renewal.lockerCode = QStringLiteral("L3");
        renewal.cardCode = QStringLiteral("M001");
        renewal.hireType = QStringLiteral("CZ");
        renewal.begDate = QDate(2026, 1, 5);
        renewal.endDate = QDate(2026, 3, 5);
        try {
            db::desk::saveRental(deskA, renewal, {QStringLiteral("admin"), QStringLiteral("DESKA"), QString()});
            QFAIL("a stopped hire was renewed");
        } catch (const db::desk::DeskRefusal &r) {
            QCOMPARE(r.message, QStringLiteral("储物柜[L3]状态已改变,请刷新后重试!"));
        }
        QCOMPARE(f.status(QStringLiteral("L3")), QStringLiteral("KX"));
        QCOMPARE(f.text(QStringLiteral("SELECT EndDate FROM SY_ChuWu WHERE vouCode = 'H1'")).left(10), QStringLiteral("2026-02-05"));
    }

    // Desks at the same moment, each on its own connection: four hire one free locker, two
    // stop one hire. One of each goes through; the others are refused without a change.
    void desksAtOnce()
    {
        Lockers f;
        QAtomicInt refused = 0;
        const QStringList hireErrors = f.database->runDesks(4, [&](const db::Database &desk, int d) {
            try {
                Lockers::hireAt(desk, QStringLiteral("H%1").arg(5 + d), QStringLiteral("L1"),
                                d % 2 ? QStringLiteral("M002") : QStringLiteral("M001"));
            } catch (const db::desk::DeskRefusal &) {
                refused.fetchAndAddRelaxed(1);
            }
        });
        QVERIFY2(hireErrors.isEmpty(), qPrintable(hireErrors.join(u'\n')));
        QCOMPARE(refused.loadRelaxed(), 3);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu WHERE ChuWuGuiCode = 'L1' AND COALESCE(shUser, '') = ''")), 1);
        QCOMPARE(f.status(QStringLiteral("L1")), QStringLiteral("CZ"));

        QAtomicInt stopped = 0, changed = 0;
        const QStringList stopErrors = f.database->runDesks(2, [&](const db::Database &desk, int d) {
            const auto result = db::lockerboard::stopHire(desk, QStringLiteral("L3"), QStringLiteral("H1"), QStringLiteral("000%1").arg(d),
                                                      desk.serverNow());
            (result == db::lockerboard::StopResult::Stopped ? stopped : changed).fetchAndAddRelaxed(1);
        });
        QVERIFY2(stopErrors.isEmpty(), qPrintable(stopErrors.join(u'\n')));
        QCOMPARE(stopped.loadRelaxed(), 1);
        QCOMPARE(changed.loadRelaxed(), 1);
        QCOMPARE(f.status(QStringLiteral("L3")), QStringLiteral("KX"));
    }

    // A bill's temporary hire stopped on the board, then the locker hired long-term by another
    // member: neither the bill's locker change nor its checkout takes the locker from that hire,
    // and a third hire of it is refused. With a stale claim the bill still names the locker (as
    // bills did before the stop let it go).
    void aStoppedBillHireLeavesTheLockerToItsNextHire_data()
    {
        QTest::addColumn<bool>("checkout");
        QTest::addColumn<bool>("staleClaim");
        QTest::newRow("locker change") << false << false;
        QTest::newRow("locker change, stale claim") << false << true;
        QTest::newRow("checkout") << true << false;
        QTest::newRow("checkout, stale claim") << true << true;
    }
    void aStoppedBillHireLeavesTheLockerToItsNextHire()
    {
        QFETCH(bool, checkout);
        QFETCH(bool, staleClaim);
        SettleFixture f;
        f.exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = '1', isChuWuGuiSetKX = '1'"));
        f.bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QString(), false, QStringLiteral("G1"));
        const QString lockerState = QStringLiteral("SELECT Status || '|' || COALESCE(vouCode, '') FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'");
        const QString openHires = QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu WHERE ChuWuGuiCode = 'G1' AND COALESCE(shUser, '') = ''");
        const QString billLocker = QStringLiteral("SELECT COALESCE(ChuWuGuiCode, '') FROM SY_OpenOrder WHERE vouCode = 'KD1'");

        QCOMPARE(db::lockerboard::stopHire(f.db(), QStringLiteral("G1"), QStringLiteral("CWKD1"), QStringLiteral("admin"),
                                       QDateTime(QDate(2026, 1, 5), QTime(11, 0))),
                 db::lockerboard::StopResult::Stopped);
        QCOMPARE(f.text(billLocker), QString());
        Lockers::hireAt(f.db(), QStringLiteral("CW2"), QStringLiteral("G1"), QStringLiteral("D1"));
        QCOMPARE(f.text(lockerState), QStringLiteral("CZ|"));
        if (staleClaim)
            f.exec(QStringLiteral("UPDATE SY_OpenOrder SET ChuWuGuiCode = 'G1' WHERE vouCode = 'KD1'"));

        if (checkout) {
            co::save(f.db(), f.request({QStringLiteral("KD1")}, db::Money(), {}));
            QCOMPARE(f.text(QStringLiteral("SELECT isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("y"));
        } else if (staleClaim) {
            db::desk::changeLocker(f.db(), QStringLiteral("KD1"), QStringLiteral("G1"), QStringLiteral("G2"));
            QCOMPARE(f.text(billLocker), QStringLiteral("G2"));
            QCOMPARE(f.text(QStringLiteral("SELECT Status || vouCode FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G2'")), QStringLiteral("ZYKD1"));
        } else {
            // The bill names no locker any more: there is none to change.
            QVERIFY_THROWS_EXCEPTION(db::desk::DeskRefusal,
                                     db::desk::changeLocker(f.db(), QStringLiteral("KD1"), QStringLiteral("G1"), QStringLiteral("G2")));
            QCOMPARE(f.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G2'")), QStringLiteral("KX"));
        }
        QCOMPARE(f.text(lockerState), QStringLiteral("CZ|"));
        QCOMPARE(f.count(openHires), 1);
        QCOMPARE(f.text(QStringLiteral("SELECT COALESCE(shUser, '') FROM SY_ChuWu WHERE vouCode = 'CW2'")), QString());
        QVERIFY_THROWS_EXCEPTION(db::desk::DeskRefusal,
                                 Lockers::hireAt(f.db(), QStringLiteral("CW3"), QStringLiteral("G1"), QStringLiteral("J1")));
        QCOMPARE(f.count(openHires), 1);
    }
};

ZUR_TEST_MAIN(tst_lockerhire)
#include "tst_lockerhire.moc"
