// The demo club and the large-club generator: what they make, and that it passes the checks
// every club database must pass; and that those checks catch a broken card, stock row or
// checkout.
#include "database/Transaction.h"
#include "database/demo/DemoClub.h"
#include "database/demo/Invariants.h"
#include "database/procedures/Procedures.h"
#include "database/procedures/Takings.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QCryptographicHash>

#include <algorithm>

using namespace testsupport;

class tst_democlub : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> demo;

    static int count(const db::Database &db, const QString &sql) { return db::value::integer(db.scalar(sql)); }
    static QString failures(const db::demo::InvariantReport &r) { return r.failures.join(u'\n'); }

    static db::demo::ClubSizes testSizes(quint32 seed)
    {
        db::demo::ClubSizes s;
        s.members = 230;
        s.journalRows = 4001;
        s.billLines = 611;
        s.goods = 250;       // two receipts
        s.wristbands = 40;
        s.venues = 6;
        s.lockers = 20;
        s.days = 40;
        s.openBills = 7;
        s.seed = seed;
        return s;
    }
    // What a generated club holds, as one digest: the same seed must give the same club.
    static QByteArray digest(const db::Database &db)
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        const auto add = [&](const QString &sql) {
            QSqlQuery q = db.run(sql);
            while (q.next())
                for (int i = 0; i < 4; ++i)
                    h.addData(QByteArray(db::value::text(q.value(i)).toUtf8() + '|'));
        };
        add(QStringLiteral("SELECT CardCode, MemberName, CardYuE, CardTime FROM HY_Member ORDER BY CardCode"));
        add(QStringLiteral("SELECT vouCode, CardCode, AddMoney, AddTime FROM HY_Cardio ORDER BY vouCode"));
        add(QStringLiteral("SELECT vouCode, opvouCode, RealMoney, vouDate FROM SY_CheckOrder ORDER BY vouCode"));
        return h.result();
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        demo = TestDatabase::create();
        db::demo::fillDemoClub(demo->db());
    }
    void cleanupTestCase() { demo.reset(); }

    // Every board and list has rows: members of the four kinds with their history, stock
    // from audited receipts, guests in the club on wristbands and lockers, coaching bought.
    void theDemoClubShowsData()
    {
        const db::Database &db = demo->db();
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(DISTINCT MemberType) FROM HY_Member")), 4);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM HY_Member")) >= 30);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM HR_Personnel")) >= 5);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE bill_no = 'CZ'")) >= 32);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE bill_no = 'XF'")) >= 100);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM HY_CardioDetail")) >= 32);
        // A few months of history.
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(DISTINCT vouDate) FROM HY_Cardio")) >= 40);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'E1' AND shUser <> ''")), 2);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM Sp_stock WHERE kcNumber > 0")) >= 8);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE ") + QStringLiteral(
                               "isCancel = 'n' AND isCheckOut = 'n' AND isLC = 'n' AND Status = '0'")), 8);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Bas_ShouPai WHERE Status = 'ZY'")), 8);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Bas_ChuWuGui WHERE Status <> 'KX'")), 4);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE CardCode <> '' AND isCheckOut = 'n'")), 3);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")) >= 8);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeach")), 3);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_PrivateTeachXF")), 3);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM Bas_ChangDi")) > 0);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM HY_Member WHERE CardStatus <> '1'")), 2);
        // Two weeks of timetable, three classes a day, and bookings of coming classes.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_CourseScheduling")), 42);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_CourseOrder WHERE Status = '0'")) >= 16);
    }

    // Two cards, of two types, were issued and topped up today: the lists of the day's cards
    // (the card-type analysis opens on today's registrations) have figures.
    void cardsIssuedToday()
    {
        const db::Database &db = demo->db();
        const QDate today = db.serverNow().date();
        const QDateTime midnight(today, QTime(0, 0));
        const auto number = [&](const QString &sql, const db::Params &params) { return db::value::integer(db.scalar(sql, params)); };
        QCOMPARE(number(QStringLiteral("SELECT COUNT(DISTINCT CardTypeCode) FROM HY_Member WHERE CreateDateTime >= ?"), {midnight}), 2);
        QCOMPARE(number(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio c JOIN HY_Member m ON m.CardCode = c.CardCode "
                                       "WHERE c.bill_no = 'CZ' AND c.vouDate = ? AND m.CreateDateTime >= ?"),
                        {today, midnight}),
                 2);
    }

    // A week of settled bills, today's included: each settled once through the checkout,
    // its payments making its amount, the card charges and the count deduction journaled
    // against their checkout, the stock lines posted once, the visits ended.
    void theWeekOfSettledBills()
    {
        const db::Database &db = demo->db();
        const QDate today = db.serverNow().date();
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder WHERE isCheckOut = 'y' AND CheckTimes = 1")), 28);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(DISTINCT vouDate) FROM SY_CheckOrder")), 7);
        QCOMPARE(db::value::date(db.scalar(QStringLiteral("SELECT MIN(vouDate) FROM SY_CheckOrder"))).value_or(QDate()), today.addDays(-6));
        QCOMPARE(db::value::date(db.scalar(QStringLiteral("SELECT MAX(vouDate) FROM SY_CheckOrder"))).value_or(QDate()), today);
        QVERIFY(db::value::dateTime(db.scalar(QStringLiteral("SELECT MAX(CheckOutDateTime) FROM SY_CheckOrder"))).value_or(QDateTime()) <= db.serverNow());
        // The bills were opened on their checkout's day, and every one is settled and left.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder o JOIN SY_CheckOrder c ON c.opvouCode = o.vouCode "
                                          "WHERE o.isCheckOut = 'y' AND o.ckvouCode = c.vouCode AND o.isLC = 'y' AND o.vouDate = c.vouDate")),
                 28);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail d JOIN SY_OpenOrder o ON o.vouCode = d.vouCode "
                                          "WHERE o.isCheckOut = 'y' AND (d.isCheckOut <> 'y' OR d.ckvouCode <> o.ckvouCode)")),
                 0);

        // Seven stored-value payments, each charged to its card by one journal row of the
        // checkout, dated with it.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_CheckDetail WHERE CheckoutTypeCode = 'CzCard' AND CardCode <> ''")), 7);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_CheckDetail p JOIN HY_Cardio j ON j.lvouCode = p.vouCode "
                                          "AND j.CardCode = p.CardCode AND j.bill_no = 'XF' JOIN SY_CheckOrder c ON c.vouCode = p.vouCode "
                                          "WHERE p.CheckoutTypeCode = 'CzCard' AND j.AddMoney = -p.CheckoutMoney AND j.vouDate = c.vouDate")),
                 7);
        // One count-card deduction: one count off the card against its checkout.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_CheckDetail p JOIN HY_Cardio j ON j.lvouCode = p.vouCode "
                                          "AND j.CardCode = p.CardCode AND j.bill_no = 'XF' WHERE p.CheckoutTypeCode = 'JiCiCard' "
                                          "AND p.CheckoutTime = 1 AND p.CheckoutMoney > 0 AND j.AddTime = -1")),
                 1);

        // Every stock line of a settled bill went out once, on its bill's sales document.
        const QString stockLines = QStringLiteral("FROM SY_OrderDetail d JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
                                                  "WHERE i.isJRKC = 'y' AND d.isCheckOut = 'y'");
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) ") + stockLines) >= 28);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) ") + stockLines + QStringLiteral(" AND COALESCE(d.StockvouCode, '') = ''")), 0);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'F3' AND shUser <> ''")),
                 count(db, QStringLiteral("SELECT COUNT(DISTINCT d.StockvouCode) ") + stockLines));
        QCOMPARE(db::value::money(db.scalar(QStringLiteral("SELECT SUM(qtyDelta) FROM Sp_stockMove WHERE srcKind = 'F3'"))),
                 -db::value::money(db.scalar(QStringLiteral("SELECT SUM(d.number) ") + stockLines)));

        // The takings reports show the week: the days' payments add up to the amounts due,
        // and the books balance.
        const db::proc::ResultSet days = db::proc::pro_YYShouRuHz(db, today.addDays(-6), today);
        QCOMPARE(days.rows.size(), 7);
        const int paid = days.columns.indexOf(QStringLiteral("Field170"));
        QVERIFY(paid >= 0);
        db::Money sum;
        for (const QVariantList &row : days.rows)
            sum += db::value::money(row[paid]);
        QCOMPARE(sum, db::value::money(db.scalar(QStringLiteral("SELECT SUM(RealMoney) FROM SY_CheckOrder"))));
        QVERIFY(sum > db::Money());
        // The bank-card payments have their own column.
        const int bank = days.columns.indexOf(QStringLiteral("Field120"));
        db::Money banked;
        for (const QVariantList &row : days.rows)
            banked += db::value::money(row[bank]);
        QVERIFY(banked > db::Money());
        QCOMPARE(banked, db::value::money(db.scalar(QStringLiteral("SELECT SUM(CheckoutMoney) FROM SY_CheckDetail WHERE CheckoutTypeCode = 'BankCard'"))));
        const db::proc::ResultSet books = db::proc::Pro_CWSSPH(db, today.addDays(-6), today);
        db::Money debit, credit;
        const int d = books.columns.indexOf(QStringLiteral("ItemMoney")), c = books.columns.indexOf(QStringLiteral("DF_ItemMoney"));
        for (const QVariantList &row : books.rows) {
            debit += db::value::money(row[d]);
            credit += db::value::money(row[c]);
        }
        QCOMPARE(debit, credit);
        // Day by day too: every settled line and bill sits on its checkout's day, and each
        // day's books agree to the cent.
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail d JOIN SY_CheckOrder c ON c.vouCode = d.ckvouCode "
                                          "WHERE d.CheckOutDateTime <> c.CheckOutDateTime")),
                 0);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder o JOIN SY_CheckOrder c ON c.vouCode = o.ckvouCode "
                                          "WHERE o.CheckOutDateTime <> c.CheckOutDateTime")),
                 0);
        for (QDate day = today.addDays(-6); day <= today; day = day.addDays(1)) {
            const db::proc::ResultSet one = db::proc::Pro_CWSSPH(db, day, day);
            db::Money dayDebit, dayCredit;
            for (const QVariantList &row : one.rows) {
                dayDebit += db::value::money(row[d]);
                dayCredit += db::value::money(row[c]);
            }
            QVERIFY2(dayDebit == dayCredit, qPrintable(day.toString(Qt::ISODate) + u' ' + dayDebit.toPlain() + u' ' + dayCredit.toPlain()));
        }
    }

    void theDemoClubPassesTheChecks()
    {
        const db::demo::InvariantReport r = db::demo::checkInvariants(demo->db());
        QVERIFY2(r.ok(), qPrintable(failures(r)));
        QVERIFY(r.journalRows >= 132);
        QVERIFY(r.stockRows >= 8);
    }

    // Each kind of damage is found and named; the damage is rolled back afterwards.
    void theChecksFindDamage_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("found");
        QTest::newRow("balance moved without a journal row")
            << "UPDATE HY_Member SET CardYuE = CardYuE + 1 WHERE CardCode = '10000001'" << "卡[10000001] 余额: 卡上";
        QTest::newRow("a row whose after is not before + change")
            << "UPDATE HY_Cardio SET CardYuE = CardYuE + 1 WHERE vouCode = (SELECT MIN(vouCode) FROM HY_Cardio WHERE CardCode = '10000001')"
            << "!=";
        QTest::newRow("a row lost from the chain")
            << "DELETE FROM HY_Cardio WHERE vouCode = (SELECT MIN(vouCode) FROM HY_Cardio WHERE CardCode = '10000005' AND bill_no = 'XF')"
            << "卡[10000005]";
        QTest::newRow("points without their row")
            << "UPDATE HY_Member SET CardJiFen = CardJiFen + 3 WHERE CardCode = '10000001'" << "积分";
        QTest::newRow("counts without their row")
            << "UPDATE HY_Member SET CardTime = CardTime - 1 WHERE CardCode = '10000002'" << "次数";
        QTest::newRow("a stock level off its movements")
            << "UPDATE Sp_stock SET kcNumber = kcNumber - 1 WHERE ItemCode = 'G00001'" << "库存[G00001/01/]";
        QTest::newRow("a movement without its stock row")
            << "DELETE FROM Sp_stock WHERE ItemCode = 'G00002'" << "无库存行";
        QTest::newRow("a checkout short of its payments")
            << "INSERT INTO SY_CheckOrder (vouCode, opvouCode, RealMoney, isCheckOut) VALUES ('JZX1', 'KDX1', 100, 'y');"
               "INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('JZX1', 'Cash', 60)"
            << "结账[JZX1]";
        QTest::newRow("a bill settled twice")
            << "INSERT INTO SY_CheckOrder (vouCode, opvouCode, RealMoney, isCheckOut) VALUES ('JZX1', 'KDX1', 0, 'y');"
               "INSERT INTO SY_CheckOrder (vouCode, opvouCode, RealMoney, isCheckOut) VALUES ('JZX2', 'KDX1', 0, 'y')"
            << "开单[KDX1]: 结账 2 次";
        QTest::newRow("a settled bill whose checkout is gone")
            << "UPDATE SY_OpenOrder SET isCheckOut = 'y', ckvouCode = 'JZNONE' WHERE ShouPaiCode = '0003'" << "结账单[JZNONE]不存在";
    }
    void theChecksFindDamage()
    {
        QFETCH(QString, damage);
        QFETCH(QString, found);
        const db::Database &db = demo->db();
        db::Transaction tx(db);
        for (const QString &statement : damage.split(u';'))
            db.run(statement);
        const db::demo::InvariantReport r = db::demo::checkInvariants(db);
        tx.rollback();
        QVERIFY2(!r.ok(), "the damage went unnoticed");
        QVERIFY2(failures(r).contains(found), qPrintable(failures(r)));
        QVERIFY2(db::demo::checkInvariants(db).ok(), "the rollback left damage");
    }

    // A generated club of a test size: exactly the rows asked for, the checks pass, the desks
    // number on after the generated documents, and the same seed makes the same club.
    void aGeneratedClub()
    {
        const auto club = TestDatabase::create();
        const db::Database &db = club->db();
        QList<int> shown;
        db::demo::generateClub(db, testSizes(7), [&](int percent, const QString &) { shown << percent; });
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.constLast(), 100);
        QVERIFY(std::is_sorted(shown.cbegin(), shown.cend()));

        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM HY_Member")), 230);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 4001);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE isCheckOut = 'y'")), 611);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Sp_ItemDetail WHERE isJRKC = 'y'")), 250);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Sp_stock")), 250);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Bas_ShouPai")), 40);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Bas_ShouPai WHERE Status = 'ZY'")), 7);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM Bas_ChangDi")), 6);
        QCOMPARE(count(db, QStringLiteral("SELECT COUNT(DISTINCT MemberType) FROM HY_Member")), 4);
        QVERIFY(count(db, QStringLiteral("SELECT COUNT(*) FROM SY_CourseOrder")) >= 23);

        const db::demo::InvariantReport r = db::demo::checkInvariants(db);
        QVERIFY2(r.ok(), qPrintable(failures(r)));
        QCOMPARE(r.journalRows, qint64(4001));
        QVERIFY(r.checkouts > 100);

        // The counters of the generated numbers stand at their last ones, so the desks number on after them.
        const QString period = db::value::text(db.scalar(QStringLiteral("SELECT MAX(Period) FROM Sys_billSerial WHERE bill_no = 'XF'")));
        const QString last = db::value::text(
            db.scalar(QStringLiteral("SELECT MAX(vouCode) FROM HY_Cardio WHERE vouCode LIKE ?"), {QString(QStringLiteral("XF") + period + u'%')}));
        const int serial = db::value::integer(
            db.scalar(QStringLiteral("SELECT Serial FROM Sys_billSerial WHERE bill_no = 'XF' AND Period = ?"), {period}));
        QCOMPARE(QStringLiteral("XF") + period + QString::number(serial).rightJustified(5, u'0'), last);

        const QByteArray first = digest(db);
        const auto again = TestDatabase::create();
        db::demo::generateClub(again->db(), testSizes(7));
        QCOMPARE(digest(again->db()), first);
        const auto other = TestDatabase::create();
        db::demo::generateClub(other->db(), testSizes(8));
        QVERIFY(digest(other->db()) != first);
    }
};

ZUR_TEST_GUILESS_MAIN(tst_democlub)
#include "tst_democlub.moc"
