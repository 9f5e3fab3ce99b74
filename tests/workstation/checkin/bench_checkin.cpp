/*
 * Times two desk operations against a database filled to club size: an entry that takes one count
 * from a card, and an entry that is checked out in the same pass. Both slots sign in, bulk-insert
 * cards and open bills with a recursive SQL number series, then call the desk's database functions
 * directly, without a form. Inside QBENCHMARK a card is looked up by its chip code, checked, put
 * into the EntryPlan and written. Each pass moves on to the next card, so no pass meets what an
 * earlier one wrote.
 */
#include "common/ServerClock.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include "database/desk/EntryChecks.h"
#include "database/desk/EntryWrites.h"
#include "database/desk/QuickCheckout.h"
#include "database/procedures/Procedures.h"

#include <QtTest>

using namespace testsupport;

// One card swipe at the check-in of a large club: 100,000 members, 5,000 bills open.
class bench_checkin : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    void swipeToOpenBill()
    {
        SignedIn s;
        const db::Database &db = s.db();
        // The table expression counts from 1 to the number given to arg, so a single INSERT ...
        // SELECT makes all the rows: numbers.arg(5000) yields i = 1 to 5000.
        const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        db.run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 1)"));
        db.run(numbers.arg(100000)
               + QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE, "
                                "CardTime, CardStartDate) SELECT 'M' || i, 'X' || i, '2', 'T1', '1', 'M' || i, 0, 1000, ? FROM n"),
               {QDate(2025, 1, 1)});
        // The open bills belong to cards M90001 to M95000, while the passes start at X1, so a
        // swiped card has no open bill before pass 90001.
        db.run(numbers.arg(5000)
               + QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, vouDate, CardCode, Status) "
                                "SELECT 'OB' || i, 'SP', ?, 'M' || (i + 90000), '0' FROM n"),
               {common::clock::today()});
        db::checkin::EntryPlan plan;
        plan.counts = 1;
        plan.user = QStringLiteral("admin");
        plan.machine = QStringLiteral("DESK");
        int next = 0;
        // QVERIFY leaves the slot at the first refusal, so a refused card is not timed as an
        // entry. The card is dereferenced only after checkEntry has let it pass.
        QBENCHMARK {
            const QString code = QStringLiteral("X%1").arg(++next);
            const auto card = db::checkin::findEntryCard(db, code);
            const QDate today = common::clock::today();
            QVERIFY(!db::checkin::checkEntry(db, card, code, today, today, QStringLiteral("1"), plan.user));
            plan.cardCode = card->cardCode;
            plan.today = today;
            plan.now = common::clock::now();
            QVERIFY(!db::checkin::writeEntry(db, plan).isEmpty());
        }
    }

    // One quick checkout of a stored-value card whose type carries a plain item: lookup,
    // checks, the entry with its line, then the checkout, payment, charge and closing.
    void quickCheckout()
    {
        SignedIn s;
        const db::Database &db = s.db();
        const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
        db.run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName) VALUES ('01', '服务')"));
        db.run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isStop, isJRKC, isPriceRule) "
                              "VALUES ('01', 'B1', '游泳', 30, 'n', 'n', 'n')"));
        db.run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID, isBinding, ItemCode) VALUES ('T1', '游泳卡', 1, 'y', 'B1')"));
        // Kind '1' pays with money here, not counts: the balance of 1000 covers the item's price
        // of 30, and a card is used for one pass only.
        db.run(numbers.arg(100000)
               + QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, CardYuE, "
                                "CardTime, CardStartDate) SELECT 'M' || i, 'X' || i, '1', 'T1', '1', 'M' || i, 1000, 0, ? FROM n"),
               {QDate(2025, 1, 1)});
        db.run(numbers.arg(5000)
               + QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, vouDate, CardCode, Status) "
                                "SELECT 'OB' || i, 'SP', ?, 'M' || (i + 90000), '0' FROM n"),
               {common::clock::today()});
        db.run(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = '1'"));
        db::checkin::EntryPlan plan;
        plan.user = QStringLiteral("admin");
        plan.machine = common::GetMachineName();
        int next = 0;
        // Beyond the entry checks, a pass draws a JZ number for the checkout before
        // runQuickCheckout. Any result other than CheckedOut ends the slot.
        QBENCHMARK {
            const QString code = QStringLiteral("X%1").arg(++next);
            const auto card = db::checkin::findEntryCard(db, code);
            const QDate today = common::clock::today();
            QVERIFY(!db::checkin::checkEntry(db, card, code, today, today, QStringLiteral("1"), plan.user));
            plan.cardCode = card->cardCode;
            plan.today = today;
            plan.now = common::clock::now();
            plan.quickCheckoutNumber = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("JZ"));
            QCOMPARE(db::checkin::runQuickCheckout(db, plan).result, db::checkin::QuickCheckout::Result::CheckedOut);
        }
    }
};

ZUR_TEST_MAIN(bench_checkin)
#include "bench_checkin.moc"
