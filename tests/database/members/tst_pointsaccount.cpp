/*
 * Runs points redemptions, points adjustments and the gift stock-out procedure against a new
 * database per test, then reads back the card, the redemption document, the card journal and the
 * stock tables. Business refusals come back as an outcome with a message, while broken setups and
 * bad quantities throw; either way the tests expect no rows left behind. The shared starting point
 * is card C1 with 300 points and a balance of 10, which single tests overwrite before they act.
 * The last tests run the same calls from two desks at once to show that changes to one card do not
 * overwrite each other.
 */
#include "tests/database/StockFixture.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include "database/CardAccount.h"
#include "database/Transaction.h"
#include "database/members/PointsAccount.h"
#include "database/procedures/PointsGiftStock.h"

#include <QMutex>

using namespace testsupport;
using namespace db::members;
using db::Money;
using stockfixture::count;
using stockfixture::money;

// The writes of a points redemption and a points adjustment, and the stock-out of the gifts,
// on one card: what they store, what they refuse, and two desks at once.
class tst_pointsaccount : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    // Valid only between init() and cleanup(), because it dereferences the database that those two
    // create and drop.
    const db::Database &db() { return t->db(); }

    // A1 and A2 are stock items (list price 10, cost 2 and 5), N1 a service, G1 a gift only.
    void card(const char *points, const char *balance, const char *total = "500")
    {
        // Sets all three values at once, so a test that passes only points and balance also gets
        // the points total back to 500.
        db().run(QStringLiteral("UPDATE HY_Member SET CardJiFen = ?, CardYuE = ?, JiFenTotal = ? WHERE CardCode = 'C1'"),
                 {QString::fromLatin1(points), QString::fromLatin1(balance), QString::fromLatin1(total)});
    }
    // Only store S1 gets a space, P1; any other store, the empty one included, goes without. The
    // fixed date 2024-05-06 is also what the expiry cases are measured against.
    Redemption order(QList<GiftLine> lines, const QString &store = QStringLiteral("S1"))
    {
        return Redemption{{QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("T1")},
                          std::move(lines), store, store == u"S1" ? QStringLiteral("P1") : QString(),
                          QDate(2024, 5, 6), QStringLiteral("admin"), QStringLiteral("01")};
    }
    // The points are per piece, so line("G1", 100, 2) asks for 200. The item code doubles as the
    // item name.
    static GiftLine line(const char *item, int points, int number)
    {
        return {QString::fromLatin1(item), QString::fromLatin1(item), Money::fromWhole(points), number};
    }
    Money cardValue(const char *column)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement text;
        // callers pass literals only.
        return db::value::money(db().scalar(QStringLiteral("SELECT %1 FROM HY_Member WHERE CardCode = 'C1'").arg(QLatin1String(column))));
    }
    // Adds up the rows of the five tables a redemption can write to. Counts cannot be negative, so
    // a sum of 0 proves that each table is empty; a saved adjustment gives 1, its journal row.
    int written()
    {
        return count(db(), QStringLiteral("SELECT count(*) FROM HY_PointRedemption"))
               + count(db(), QStringLiteral("SELECT count(*) FROM HY_PointRedemptionDetail"))
               + count(db(), QStringLiteral("SELECT count(*) FROM HY_Cardio")) + count(db(), QStringLiteral("SELECT count(*) FROM Sp_mio"))
               + count(db(), QStringLiteral("SELECT count(*) FROM Sp_stockMove"));
    }
    // Every journal row: before + added = after, for points and money.
    void journalChains()
    {
        // Each row is tested by itself: its own before and after values must agree with its
        // change. One row is not compared with the next.
        QSqlQuery q = db().run(QStringLiteral("SELECT lCardJiFen, AddJiFen, CardJiFen, lCardYuE, AddMoney, CardYuE, vouCode FROM HY_Cardio"));
        while (q.next()) {
            QCOMPARE(db::value::money(q.value(0)) + db::value::money(q.value(1)), db::value::money(q.value(2)));
            QCOMPARE(db::value::money(q.value(3)) + db::value::money(q.value(4)), db::value::money(q.value(5)));
        }
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        // The database has to exist before the inserts below, since db() reads it through t.
        t = TestDatabase::create();
        stockfixture::fill(db());
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberName, MemberType, CardTypeCode, CardStatus,"
                                " CardYuE, CardJiFen, JiFenTotal) VALUES ('C1', 'X1', '张三', '1', 'T1', '1', 10, 300, 500)"));
        // The flag isFanXian decides whether the price is paid back to the balance. G1 returns 5.5
        // a piece and N1 returns 20, while A1 is marked 'n' and returns nothing although it has a
        // price of 3.
        db().run(QStringLiteral("INSERT INTO HY_Points (ItemCode, ItemName, UnitCode, price, JiFen, isFanXian) VALUES"
                                " ('G1', '水杯', '01', 5.5, 100, 'y'), ('A1', '矿泉水', '01', 3, 30, 'n'), ('N1', '按摩', '01', 20, 50, 'y')"));
    }
    void cleanup() { t.reset(); }

    // Gift G1 (cash-back 5.5) twice and the stock item A1 once on 300 points and balance 10.
    void redeemsGiftsWithCashBackAndStock()
    {
        // Points: 2 x 100 + 1 x 30 = 230, leaving 300 - 230 = 70. Cash back: 2 x 5.5 = 11, as A1
        // pays none, so the balance goes from 10 to 21.
        const PointsOutcome out = redeemPoints(db(), order({line("G1", 100, 2), line("A1", 30, 1)}));
        QVERIFY2(out.saved(), qPrintable(out.message));
        QCOMPARE(out.points, Money::fromWhole(230));
        QCOMPARE(out.cashBack, money("11"));
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(70));
        QCOMPARE(cardValue("CardYuE"), money("21"));
        // Spending points leaves the points total alone, unlike a manual adjustment, which moves
        // both. The last-use time also stays empty here and is set by an adjustment.
        QCOMPARE(cardValue("JiFenTotal"), Money::fromWhole(500));
        QVERIFY(db().scalar(QStringLiteral("SELECT LastXFDateTime FROM HY_Member WHERE CardCode = 'C1'")).isNull());

        QSqlQuery doc = db().run(QStringLiteral("SELECT vouCode, vouDate, CardCode, MemberType, CardTypeCode, JiFenTotal, CreateUser"
                                                " FROM HY_PointRedemption"));
        QVERIFY(doc.next());
        QCOMPARE(db::value::text(doc.value(0)), out.number);
        QVERIFY(out.number.startsWith(u"DH"));
        QCOMPARE(db::value::dateText(doc.value(1)), QStringLiteral("2024-05-06"));
        QCOMPARE(db::value::text(doc.value(2)) + db::value::text(doc.value(3)) + db::value::text(doc.value(4)), QStringLiteral("C11T1"));
        QCOMPARE(db::value::money(doc.value(5)), Money::fromWhole(230));
        QVERIFY(!doc.next());
        // Two lines for three pieces: the quantity is kept in the line and does not multiply rows.
        QCOMPARE(count(db(), QStringLiteral("SELECT count(*) FROM HY_PointRedemptionDetail WHERE vouCode = ?"), {out.number}), 2);

        QSqlQuery j = db().run(QStringLiteral("SELECT bill_no, AddJiFen, AddMoney, lCardJiFen, CardJiFen, lCardYuE, CardYuE, Memo,"
                                              " lvouCode, BanCiCode, vouDate FROM HY_Cardio"));
        QVERIFY(j.next());
        QCOMPARE(db::value::text(j.value(0)), QStringLiteral("JF"));
        // The journal holds the signed change, so points spent are negative while the cash back in
        // the same row is positive.
        QCOMPARE(db::value::money(j.value(1)), Money::fromWhole(-230));
        QCOMPARE(db::value::money(j.value(2)), money("11"));
        QCOMPARE(db::value::money(j.value(3)), Money::fromWhole(300));
        QCOMPARE(db::value::money(j.value(6)), money("21"));
        QCOMPARE(db::value::text(j.value(7)), QStringLiteral("兑换礼品,扣减积分,兑换单号[") + out.number + u']');
        // A redemption leaves lvouCode empty and names its document in the memo instead; an
        // adjustment stores its source number there.
        QCOMPARE(db::value::text(j.value(8)), QString());
        QCOMPARE(db::value::text(j.value(9)), QStringLiteral("01"));
        QCOMPARE(db::value::dateText(j.value(10)), QStringLiteral("2024-05-06"));
        QVERIFY(!j.next());
        journalChains();

        // One stock-out of A1 from the desk's store and space, at cost; its amount at list price.
        QSqlQuery mio = db().run(QStringLiteral("SELECT vouCode, bill_no, storeCode, StoreSpaceCode, PayMoney, shUser FROM Sp_mio"));
        QVERIFY(mio.next());
        const QString stockNumber = db::value::text(mio.value(0));
        QVERIFY(stockNumber.startsWith(u"LP"));
        QCOMPARE(db::value::text(mio.value(1)), QStringLiteral("F4"));
        QCOMPARE(db::value::text(mio.value(2)) + u'/' + db::value::text(mio.value(3)), QStringLiteral("S1/P1"));
        // One piece at A1's list price of 10, not the 3 from the points list.
        QCOMPARE(db::value::money(mio.value(4)), money("10"));
        QCOMPARE(db::value::text(mio.value(5)), QStringLiteral("admin"));
        QVERIFY(!mio.next());
        const auto stock = stockfixture::stock(db());
        // The stock holds no line for A1 beforehand, so taking one piece creates the line with a
        // quantity of -1; missing stock does not refuse the redemption.
        QCOMPARE(stock.size(), 1);
        QCOMPARE(stockfixture::describe(stock.firstKey(), stock.first()), QStringLiteral("A1/S1/P1=-1.0000|-2.0000|2.0000"));
        QCOMPARE(stockfixture::journal(db(), stockNumber).size(), 1);
    }

    void sameGiftTwiceIsOneLine()
    {
        card("500", "0");
        // G1 appears with 1 and 2 pieces and is merged to 3. That costs 3 x 100 + 30 = 330 of 500
        // points, leaving 170, and pays back 3 x 5.5 = 16.5 on a balance of 0.
        const PointsOutcome out = redeemPoints(db(), order({line("G1", 100, 1), line("A1", 30, 1), line("G1", 100, 2)}));
        QVERIFY2(out.saved(), qPrintable(out.message));
        // Sorted by item, so the comparison does not depend on the order in which the lines were
        // stored.
        QSqlQuery q = db().run(QStringLiteral("SELECT ItemCode, JiFen, number, JiFenTotal FROM HY_PointRedemptionDetail ORDER BY ItemCode"));
        QStringList lines;
        while (q.next())
            lines << db::value::text(q.value(0)) + u' ' + pointsText(db::value::money(q.value(1))) + u' '
                         + db::value::text(q.value(2)) + u' ' + pointsText(db::value::money(q.value(3)));
        QCOMPARE(lines, (QStringList{QStringLiteral("A1 30 1 30"), QStringLiteral("G1 100 3 300")}));
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(170));
        QCOMPARE(cardValue("CardYuE"), money("16.5"));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("points");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("message");
        // Four pieces at 30 need 120 points against 100 on the card. A1 is a stock item, so this
        // case also covers giving back stock already taken.
        QTest::newRow("not enough points, after the stock-out") << "100" << "S1" << "A1" << 4 << "卡积分[100]不足[120],请查证!";
        QTest::newRow("stock item without a desk store") << "300" << "" << "A1" << 1 << "[本机参数]界面中未设置[本机对应仓库],请查证";
        QTest::newRow("unknown desk store") << "300" << "S9" << "A1" << 1 << "仓库编码[S9]不存在,请查证!";
    }
    void refusals()
    {
        QFETCH(QString, points);
        QFETCH(QString, store);
        QFETCH(QString, item);
        QFETCH(int, number);
        QFETCH(QString, message);
        card(points.toLatin1().constData(), "10");
        // G1 comes first at 0 points: it adds a line that needs no stock but does not change the
        // points needed, so the refusal and its figures come from the second line alone.
        const PointsOutcome out = redeemPoints(db(), order({line("G1", 0, 1), line(item.toLatin1().constData(), 30, number)}, store));
        QVERIFY(!out.saved());
        QCOMPARE(out.message, message);
        // Checked together with the stock and the card, because a refusal is an ordinary return
        // value here and still has to undo whatever the redemption had written by then.
        QCOMPARE(written(), 0);
        QCOMPARE(stockfixture::stock(db()).size(), 0);
        QCOMPARE(cardValue("CardJiFen"), *Money::parse(points));
        QCOMPARE(cardValue("CardYuE"), money("10"));
    }

    // The card's state changed at another desk after the dialog's lookup: the redemption and
    // the adjustment test it again under the card's lock with their lookup's rules, refuse
    // with its message and write nothing. The adjustment takes a refunded card.
    void stateChangedElsewhere_data()
    {
        QTest::addColumn<bool>("adjust");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        QTest::newRow("redeem, frozen") << false << "2" << "" << "会员卡号[C1]已冻结,暂不能使用!";
        QTest::newRow("redeem, lost") << false << "3" << "" << "会员卡号[C1]已挂失,暂不能使用!";
        QTest::newRow("redeem, refunded") << false << "5" << "" << "会员卡号[C1]已退卡,暂不能使用!";
        // The card ended one day before the redemption's date of 2024-05-06.
        QTest::newRow("redeem, expired") << false << "1" << "2024-05-05" << "会员卡号[C1]已过有效期[2024-05-05],暂不能使用!";
        // The adjustment words a frozen card differently from the redemption, so the two expected
        // messages must not be unified.
        QTest::newRow("adjust, frozen") << true << "2" << "" << "会员卡号[C1]已冻结!";
        QTest::newRow("adjust, lost") << true << "3" << "" << "会员卡号[C1]已挂失,暂不能使用!";
        QTest::newRow("adjust, expired") << true << "1" << "2024-05-05" << "会员卡号[C1]已过有效期[2024-05-05],暂不能使用!";
        // An empty message marks the one row that has to succeed: 300 - 10 = 290 points and a
        // single journal row.
        QTest::newRow("adjust, refunded") << true << "5" << "" << "";
    }
    void stateChangedElsewhere()
    {
        QFETCH(bool, adjust);
        QFETCH(QString, status);
        QFETCH(QString, end);
        QFETCH(QString, message);
        {
            // The block drops this handle before the call under test, so the change comes from a
            // second connection that is no longer in use. An empty end date is bound as NULL,
            // which sets no expiry.
            const db::Database other = t->connect(QStringLiteral("other"));
            other.run(QStringLiteral("UPDATE HY_Member SET CardStatus = ?, CardEndDate = ? WHERE CardCode = 'C1'"),
                      {status, end.isEmpty() ? QVariant() : QVariant(QDate::fromString(end, Qt::ISODate))});
        }
        const PointsOutcome out =
            adjust ? adjustPoints(db(), {{QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("T1")}, -10, QStringLiteral("-10"),
                                         QStringLiteral("admin"), QString(), QDate(2024, 5, 6)})
                   : redeemPoints(db(), order({line("G1", 100, 1)}));
        QCOMPARE(out.message, message);
        QCOMPARE(out.saved(), message.isEmpty());
        QCOMPARE(written(), message.isEmpty() ? 1 : 0);
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(message.isEmpty() ? 290 : 300));
    }

    // Gifts that are no stock item (a service, a gift only) need no store.
    void plainGiftsWithoutStore()
    {
        // The missing store matters only for stock items. Points: 300 - 100 - 50 = 150. Balance:
        // 10 + 5.5 + 20 = 35.5.
        const PointsOutcome out = redeemPoints(db(), order({line("G1", 100, 1), line("N1", 50, 1)}, QString()));
        QVERIFY2(out.saved(), qPrintable(out.message));
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(150));
        QCOMPARE(cardValue("CardYuE"), money("35.5"));
        QCOMPARE(count(db(), QStringLiteral("SELECT count(*) FROM Sp_mio")), 0);
    }

    // A failure inside the stock procedure (no number rule) or after it (the card is gone)
    // takes back the document, its lines, the stock and the journal.
    void failureRollsBackEverything_data()
    {
        QTest::addColumn<QString>("sabotage");
        // Only the LP rule is removed, so the numbers for the redemption document can still be
        // drawn and the failure comes at the stock-out.
        QTest::newRow("inside the stock-out") << "DELETE FROM Sys_bill WHERE bill_no = 'LP'";
        QTest::newRow("after the stock-out") << "DELETE FROM HY_Member WHERE CardCode = 'C1'";
    }
    void failureRollsBackEverything()
    {
        QFETCH(QString, sabotage);
        // Runs before the redemption and outside its transaction, so the rollback does not bring
        // the deleted row back.
        db().run(sabotage);
        // A1 has to be among the gifts, otherwise the stock procedure would not be needed and the
        // first case would not fail.
        QVERIFY_THROWS_EXCEPTION(db::DbError, redeemPoints(db(), order({line("G1", 100, 1), line("A1", 30, 1)})));
        // The exception must also end the transaction; one left open would stay on this connection
        // for whatever runs next.
        QVERIFY(!db::Transaction::isActive(db()));
        QCOMPARE(written(), 0);
        QCOMPARE(stockfixture::stock(db()).size(), 0);
    }

    void refusesQuantitiesBelowOne()
    {
        // With a negative quantity the sum changes sign: -1 piece at 100 points would credit the
        // card instead of charging it. This is an exception, not a refusal message.
        QVERIFY_THROWS_EXCEPTION(db::DbError, redeemPoints(db(), order({line("G1", 100, -1)})));
        QCOMPARE(written(), 0);
    }

    void stockProcedure_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("answer");
        QTest::newRow("store and space") << "S1" << "P1" << "A1" << "OK";
        QTest::newRow("store without space") << "S2" << "" << "A2" << "OK";
        QTest::newRow("unknown store") << "S9" << "" << "A1" << "仓库编码[S9]不存在,请查证!";
        // P2 exists but belongs to another store, so the space has to be looked up together with
        // the store and not by its code alone.
        QTest::newRow("space of another store") << "S1" << "P2" << "A1" << "仓位编码[P2]不存在,请查证!";
        // N1 is on the points list but is a service; the procedure answers as it does for an
        // unknown code.
        QTest::newRow("service") << "S1" << "P1" << "N1" << "项目编码[N1]不存在,请查证!";
        QTest::newRow("unknown item") << "S1" << "P1" << "ZZ" << "项目编码[ZZ]不存在,请查证!";
    }
    void stockProcedure()
    {
        QFETCH(QString, store);
        QFETCH(QString, space);
        QFETCH(QString, item);
        QFETCH(QString, answer);
        // The procedure is called inside a transaction its caller opens and commits, as part of a
        // larger save.
        db::Transaction tx(db());
        const db::proc::ResultSet r = db::proc::call(db(), QStringLiteral("pro_JFTakeStock"),
                                                     {QStringLiteral("2024-05-06"), store, space, item, 3, QStringLiteral("30"),
                                                      QStringLiteral("admin")});
        // Refusals are committed too. The zero counts below therefore show that the procedure
        // itself left nothing behind, not that a rollback removed it.
        tx.commit();
        QCOMPARE(r.first().toString(), answer);
        const int moved = answer == u"OK" ? 1 : 0;
        QCOMPARE(count(db(), QStringLiteral("SELECT count(*) FROM Sp_mio WHERE bill_no = 'F4' AND vouDate = ?"), {QDate(2024, 5, 6)}), moved);
        QCOMPARE(count(db(), QStringLiteral("SELECT count(*) FROM Sp_stockMove WHERE srcKind = 'F4' AND direction = 'O'")), moved);
        if (moved) {
            const auto stock = stockfixture::stock(db());
            // The stock starts without a line, so taking three pieces leaves -3.
            QCOMPARE(stock.first().quantity, Money::fromWhole(-3));
            QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT price FROM Sp_mioDetail"))), money("10"));
            // Audited as it is written: the stock documents' audit refuses it again.
            const QString number = db::value::text(db().scalar(QStringLiteral("SELECT vouCode FROM Sp_mio")));
            QCOMPARE(stockfixture::miovou(db(), number, "1"), QStringLiteral("单据[") + number + QStringLiteral("]已审核!"));
        }
    }

    void adjustments_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<QString>("cardPoints");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("memo");
        QTest::newRow("+20") << 20 << "70" << "320" << "手工增加积分";
        QTest::newRow("-20") << -20 << "30" << "280" << "手工扣减积分";
        // The lowest accepted result is exactly 0; one point more, -51 on a card of 50, is refused
        // in the test after this one.
        QTest::newRow("-50 down to 0") << -50 << "0" << "250" << "手工扣减积分";
    }
    void adjustments()
    {
        QFETCH(int, points);
        QFETCH(QString, cardPoints);
        QFETCH(QString, total);
        QFETCH(QString, memo);
        card("50", "10", "300");
        // The points are signed and move both values: +20 turns 50 into 70 and the total of 300
        // into 320. The card has no end date, so the null date passed here has nothing to be
        // compared with.
        const PointsOutcome out = adjustPoints(db(), {{QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("T1")}, points,
                                                      QString::number(points), QStringLiteral("admin"), QStringLiteral("01"), QDate()});
        QVERIFY2(out.saved(), qPrintable(out.message));
        QCOMPARE(cardValue("CardJiFen"), *Money::parse(cardPoints));
        QCOMPARE(cardValue("JiFenTotal"), *Money::parse(total));
        QCOMPARE(cardValue("CardYuE"), money("10"));
        QVERIFY(!db().scalar(QStringLiteral("SELECT LastXFDateTime FROM HY_Member WHERE CardCode = 'C1'")).isNull());
        QSqlQuery j = db().run(QStringLiteral("SELECT vouCode, lvouCode, bill_no, lCardJiFen, AddJiFen, CardJiFen, AddMoney, Memo FROM HY_Cardio"));
        QVERIFY(j.next());
        QCOMPARE(db::value::text(j.value(0)), out.number);
        QCOMPARE(db::value::text(j.value(1)), out.sourceNumber);
        // One adjustment takes two different JF numbers: the journal row's own number and the
        // source number stored in lvouCode.
        QVERIFY(out.sourceNumber.startsWith(u"JF") && out.number.startsWith(u"JF") && out.number != out.sourceNumber);
        QCOMPARE(db::value::text(j.value(2)), QStringLiteral("JF"));
        QCOMPARE(db::value::money(j.value(3)), Money::fromWhole(50));
        QCOMPARE(db::value::money(j.value(4)), Money::fromWhole(points));
        QCOMPARE(db::value::money(j.value(5)), *Money::parse(cardPoints));
        // The balance is not touched, so the journal's money change is zero.
        QCOMPARE(db::value::money(j.value(6)), Money());
        QCOMPARE(db::value::text(j.value(7)), memo);
        QVERIFY(!j.next());
        journalChains();
    }

    void adjustmentBelowZeroRefused()
    {
        card("50", "10", "300");
        // The amount is passed as a number and as text. The text has spaces around it, and the
        // message must show it trimmed, as [-51].
        const PointsOutcome out = adjustPoints(db(), {{QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("T1")}, -51,
                                                      QStringLiteral(" -51 "), QStringLiteral("admin"), QString(), QDate()});
        QVERIFY(!out.saved());
        QVERIFY(out.warning);
        QCOMPARE(out.message, QStringLiteral("卡积分[50]不足[-51],请查证!"));
        QCOMPARE(written(), 0);
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(50));
    }

    // Two desks redeem 200 points each on a card of 300 at once: one gets through, the other is
    // refused and its stock-out is taken back.
    void twoDesksRedeem()
    {
        // Guards the answers that both desks append to. It is taken after the redemption has
        // returned, so it does not force the database calls into turn.
        QMutex lock;
        QStringList answers;
        const QStringList errors = t->runDesks(2, [&](const db::Database &conn, int) {
            // A stock item is used on purpose: the refused desk then has a stock-out to undo,
            // which the single Sp_mio row and the quantity of -1 confirm.
            const PointsOutcome out = redeemPoints(conn, order({line("A1", 200, 1)}));
            QMutexLocker g(&lock);
            answers << (out.saved() ? QStringLiteral("saved") : out.message);
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // Which desk wins is open, so the answers are sorted before they are compared.
        answers.sort();
        // The refusal names 100 points, which is 300 - 200. The second desk must have read the
        // card after the first one's change, not the 300 both started from.
        QCOMPARE(answers, (QStringList{QStringLiteral("saved"), QStringLiteral("卡积分[100]不足[200],请查证!")}));
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(100));
        QCOMPARE(count(db(), QStringLiteral("SELECT count(*) FROM Sp_mio")), 1);
        QCOMPARE(stockfixture::stock(db()).first().quantity, Money::fromWhole(-1));
        QCOMPARE(count(db(), QStringLiteral("SELECT count(*) FROM HY_Cardio")), 1);
    }

    void twoDesksAdjust()
    {
        card("50", "10", "300");
        QMutex lock;
        int saved = 0;
        const QStringList errors = t->runDesks(2, [&](const db::Database &conn, int) {
            // Each desk takes the full 50 points. If both read 50 before either wrote, both would
            // be saved and the total would lose 50 twice; one saved answer and a total of 250 rule
            // that out.
            const PointsOutcome out = adjustPoints(conn, {{QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("T1")}, -50,
                                                          QStringLiteral("-50"), QStringLiteral("admin"), QString(), QDate()});
            QMutexLocker g(&lock);
            saved += out.saved() ? 1 : 0;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(saved, 1);
        QCOMPARE(cardValue("CardJiFen"), Money());
        QCOMPARE(cardValue("JiFenTotal"), Money::fromWhole(250));
    }

    // One desk redeems a cash-back gift while the other charges the card's balance: both
    // changes stay, and the journal rows chain.
    void redemptionBesideACharge()
    {
        // Large enough for any order of the rounds: five charges take 35 at most from 100, and
        // five gifts take 500 of 1000 points, so no round is refused for lack of funds.
        card("1000", "100");
        const int rounds = 5;
        const QStringList errors = t->runDesks(2, [&](const db::Database &conn, int desk) {
            for (int i = 0; i < rounds; ++i) {
                if (desk == 0) {
                    const PointsOutcome out = redeemPoints(conn, order({line("G1", 100, 1)}));
                    // A refusal is only a return value, so it is thrown to make it appear in the
                    // errors that runDesks returns.
                    if (!out.saved())
                        throw db::DbError(out.message);
                    continue;
                }
                // The charge is posted within its own transaction and counts only once committed.
                db::Transaction tx(conn);
                db::cards::Movement charge;
                charge.kind = QStringLiteral("XF");
                charge.cardCode = QStringLiteral("C1");
                charge.money = money("-7");
                db::cards::post(conn, charge, QStringLiteral("admin"));
                tx.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // 100 + 5 x 5.5 - 5 x 7 = 92.5. A desk writing back a balance it had read too early would
        // lose one of the other's changes and miss this sum.
        QCOMPARE(cardValue("CardYuE"), money("100") + money("5.5") * rounds - money("7") * rounds);
        QCOMPARE(cardValue("CardJiFen"), Money::fromWhole(1000 - 100 * rounds));
        journalChains();
    }
};

ZUR_TEST_MAIN(tst_pointsaccount)
#include "tst_pointsaccount.moc"
