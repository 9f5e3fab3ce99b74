/*
 * Runs whole checkouts against a test database and compares the rows they leave with the expected
 * ones. Most tests follow one path: bills and lines are written through the shared fixture f, a
 * request is built from them, co::save settles it and answers with the checkout number, and SQL
 * queries read the tables back by that number. Where a save has to fail, the text from written()
 * is taken before and after it and must be equal. Slots ending in _data feed the rows of the test
 * of the same name. The tests near the end add further connections, to show what two desks do to
 * each other.
 */
#include "SettleFixture.h"
#include "tests/support/SettlementChecks.h"
#include "tests/support/TestMain.h"

#include "database/Checkout.h"
#include "database/CheckoutAmounts.h"
#include "database/MemberDiscounts.h"
#include "database/OrderLines.h"
#include "database/Transaction.h"
#include "database/demo/Invariants.h"
#include "database/procedures/Procedures.h"

#include <QMutex>
#include <QRegularExpression>

using namespace testsupport;
using db::Money;
namespace co = db::checkout;

namespace {

} // namespace

// The checkout's one transaction without its dialog: payment rows and the change rule, card
// charges and points, count deductions, the stock posting, closing the bills and freeing
// their resources, and that any failure leaves nothing behind.
class tst_checkoutsave : public QObject {
    Q_OBJECT
    std::unique_ptr<SettleFixture> f;

    // Everything a checkout writes, as one text, to compare before and after a failure.
    QString written()
    {
        // The parts are joined in a fixed order, so two texts are equal just when each count and
        // both card states are equal. On a mismatch QCOMPARE prints both texts, and the position
        // of the differing part tells which table was touched.
        QStringList parts;
        // These are numbers of rows, so an amount changed inside an existing row does not show
        // here; for cards the states added below cover that. The last query counts bills in any
        // state, which catches a continuation bill opened by a save that failed later. Deposits
        // are not in the list, so a test that cares about them has to count them itself.
        for (const char *sql : {"SELECT COUNT(*) FROM SY_CheckOrder", "SELECT COUNT(*) FROM SY_CheckDetail", "SELECT COUNT(*) FROM HY_Cardio",
                                "SELECT COUNT(*) FROM Sp_mio", "SELECT COUNT(*) FROM Sp_stockMove",
                                "SELECT COUNT(*) FROM SY_OpenOrder WHERE isCheckOut = 'y'",
                                "SELECT COUNT(*) FROM SY_OrderDetail WHERE isCheckOut = 'y' OR COALESCE(StockvouCode, '') <> ''",
                                "SELECT COUNT(*) FROM Bas_ShouPai WHERE Status = 'KX'", "SELECT COUNT(*) FROM Bas_ChuWuGui WHERE Status = 'KX'",
                                "SELECT COUNT(*) FROM SY_OpenOrder"})
            parts << QString::number(f->count(QLatin1String(sql)));
        // C1 pays in money and J1 in counts, so a charge or a deduction that survived a failed
        // save changes one of these two. C2, which twoOwnBills adds, is not covered.
        parts << f->cardState(QStringLiteral("C1")) << f->cardState(QStringLiteral("J1"));
        return parts.join(QLatin1Char(';'));
    }

    // Two bills on wristbands W1 and W2, each with a stock good of its own (S1, S2) and paid
    // by a card of its own (C1, C2).
    QList<co::Request> twoOwnBills()
    {
        // The two extra column names and their two values must match in number and order: isJRKC
        // gets 'y' and CbPrice gets 2. S2 has to go through the stock posting as S1 does, since
        // checkBothSaved expects one stock document for each bill.
        f->item(QStringLiteral("S2"), QStringLiteral(", isJRKC, CbPrice"), QStringLiteral(", 'y', 2"));
        // C2 starts with a balance of 500, so that a charge of 10 leaves it in the same state as
        // C1 and one expected text serves both cards.
        f->card(QStringLiteral("C2"), QStringLiteral("1"), QStringLiteral("VIP"), "500", "0");
        QList<co::Request> out;
        for (const int n : {1, 2}) {
            const QString bill = QStringLiteral("KD%1").arg(n), card = QStringLiteral("C%1").arg(n);
            f->bill(bill, QStringLiteral("W%1").arg(n), card);
            // Two pieces at 5 make 10, the amount the request below pays. For n = 1 this is line
            // XD01 with good S1 on bill KD1, for n = 2 line XD02 with good S2 on bill KD2.
            f->line(QStringLiteral("XD0%1").arg(n), bill, QStringLiteral("S%1").arg(n), "5", "2");
            co::Request r = f->request({bill}, Money::fromWhole(10), {{QStringLiteral("CzCard"), Money::fromWhole(10)}});
            // The card code also stands in for the number shown to the user, and the zero base
            // means that the charge earns no points. This keeps the point fields at 0 in the card
            // state checked later.
            r.storedValue = co::StoredValueCard{card, card, Money()};
            out << r;
        }
        return out;
    }
    // Both bills of twoOwnBills settled, each once, under two numbers of today's series.
    void checkBothSaved(const QStringList &numbers)
    {
        // Comes first because the next check reads both positions of the list; QCOMPARE leaves the
        // function when the size is wrong.
        QCOMPARE(numbers.size(), 2);
        QVERIFY(numbers.at(0) != numbers.at(1));
        // A number is JZ, the date as eight digits and then exactly five digits. The date is taken
        // from the database server, so a workstation clock that differs from it does not fail the
        // match.
        const QRegularExpression shape(u"^JZ" + f->db().serverNow().date().toString(QStringLiteral("yyyyMMdd")) + u"\\d{5}$");
        for (const QString &number : numbers)
            QVERIFY2(shape.match(number).hasMatch(), qPrintable(number));
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 2);
        // Two different checkout numbers on settled bills show that each bill carries its own. Had
        // one checkout closed both bills, the count would be 1.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(DISTINCT ckvouCode) FROM SY_OpenOrder WHERE isCheckOut = 'y'")), 2);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio")), 2);
        // Each card went from 500 to 490 and has 10 as money spent. A card charged twice would
        // show 480 and 20.
        for (const char *card : {"C1", "C2"})
            QCOMPARE(f->cardState(QLatin1String(card)), QStringLiteral("490|0|0|10|0|0"));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt runs init and cleanup around each data row as well as around each plain test. The rows
    // rely on that: they create bill KD1 again and again and expect counts of 1 in tables that
    // earlier rows also wrote to.
    void init() { f = std::make_unique<SettleFixture>(); }
    void cleanup() { f.reset(); }

    // The change comes off the first cash row; without cash a negative cash row is added.
    void paymentRowsAndChange_data()
    {
        // Payments are given as one text of code=amount pairs to keep a case on one line. The
        // order matters in both texts, because the change is taken from the first cash row and the
        // written rows are compared in sequence.
        QTest::addColumn<QString>("payments");   // code=amount,...
        QTest::addColumn<QString>("rows");       // as written
        QTest::addColumn<QString>("change");
        QTest::newRow("cash over") << "Cash=120" << "Cash=100" << "20";
        // The payments add up to 120 against 100 due. The 20 of change comes off the first cash
        // row, 50 - 20 = 30, while the second one keeps its 40.
        QTest::newRow("first cash only") << "GuaZhang=30,Cash=50,Cash=40" << "GuaZhang=30,Cash=30,Cash=40" << "20";
        // Nothing was paid in cash, so the 10 handed back gets a row of its own with a minus: 110
        // - 10 = 100.
        QTest::newRow("no cash") << "GuaZhang=110" << "GuaZhang=110,Cash=-10" << "10";
        QTest::newRow("card over") << "CzCard=120" << "CzCard=120,Cash=-20" << "20";
        // A payment of zero leaves no row at all, not even for cash, and with nothing overpaid no
        // change row is added.
        QTest::newRow("exact, zero rows left out") << "Cash=0,GuaZhang=100" << "GuaZhang=100" << "0";
    }
    void paymentRowsAndChange()
    {
        QFETCH(QString, payments);
        QFETCH(QString, rows);
        QFETCH(QString, change);
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        // One piece at 100 makes the bill match the amount due that the request states, so each
        // row differs from the others in its payments alone.
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "100");
        QList<co::Payment> list;
        for (const QString &p : payments.split(QLatin1Char(',')))
            list << co::Payment{p.section(QLatin1Char('='), 0, 0), *Money::parse(p.section(QLatin1Char('='), 1))};
        co::Request r = f->request({QStringLiteral("KD1")}, Money::fromWhole(100), list);
        // The card is named in each case, but its balance is checked just for the case that pays
        // with CzCard.
        r.storedValue = co::StoredValueCard{QStringLiteral("C1"), QStringLiteral("C1"), Money()};
        const QString number = co::save(f->db(), r);
        QStringList written;
        // Sorting by ID gives the rows in the order they were inserted. Without it the database
        // may return them in another order and the joined text would fail for no real reason.
        QSqlQuery q = f->db().run(QStringLiteral("SELECT CheckoutTypeCode, CheckoutMoney FROM SY_CheckDetail WHERE vouCode = ? ORDER BY ID"), {number});
        Money others;
        while (q.next()) {
            written << db::value::trimmed(q.value(0)) + QLatin1Char('=') + db::value::money(q.value(1)).toPlain();
            others += db::value::money(q.value(1));
        }
        QCOMPARE(written.join(QLatin1Char(',')), rows);
        // Paid at least the due: the rows add up to the due.
        QCOMPARE(others, Money::fromWhole(100));
        // The change is checked twice: as the stored ZLMoney, and below as what was taken less
        // what was due. For Cash=120 that is 120 - 100 = 20, so SSMoney has to hold the amount
        // before the change was taken off.
        QCOMPARE(f->money(QStringLiteral("SELECT ZLMoney FROM SY_CheckOrder WHERE vouCode = ?"), {number}).toPlain(), change);
        QCOMPARE(f->money(QStringLiteral("SELECT SSMoney - RealMoney FROM SY_CheckOrder WHERE vouCode = ?"), {number}).toPlain(), change);
        // The card is charged the full 120 although 100 was due, because the excess goes back as
        // cash and not to the card: 500 - 120 = 380 left and 120 spent.
        if (payments.contains(QStringLiteral("CzCard")))
            QCOMPARE(f->cardState(QStringLiteral("C1")), QStringLiteral("380|0|0|120|0|0"));
    }

    // The balance rule, then the card and its journal move by the stored values.
    void cardCharge_data()
    {
        QTest::addColumn<QString>("overdraft");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("charged");
        // The balance may be used up to the last cent: 100 covers 100 and leaves 0. The next row
        // is one cent short and has to be refused.
        QTest::newRow("enough") << "n" << "0" << "100" << "100" << true;
        QTest::newRow("short") << "n" << "0" << "99.99" << "100" << false;
        // A limit of 0 on a card with overdraft means no limit, not an overdraft of zero, so an
        // empty card may pay 1000.
        QTest::newRow("overdraft without limit") << "y" << "0" << "0" << "1000" << true;
        // Balance and limit together are what the card can pay: 30 + 50 = 80 passes and leaves
        // -50. One cent more, in the next row, is refused.
        QTest::newRow("overdraft up to limit") << "y" << "50" << "30" << "80" << true;
        QTest::newRow("overdraft past limit") << "y" << "50" << "30" << "80.01" << false;
        // A negative amount is a refund and passes the balance rule on an empty card without
        // overdraft. The card ends at 0 - (-100) = 100.
        QTest::newRow("refund credits") << "n" << "0" << "0" << "-100" << true;
    }
    void cardCharge()
    {
        QFETCH(QString, overdraft);
        QFETCH(QString, limit);
        QFETCH(QString, balance);
        QFETCH(QString, amount);
        QFETCH(bool, charged);
        // Overwrites the state the fixture gave C1, so that the rows do not depend on its starting
        // balance of 500.
        f->exec(QStringLiteral("UPDATE HY_Member SET isOverdraft = ?, Overdraft = ?, CardYuE = ? WHERE CardCode = 'C1'"),
                {overdraft, limit, balance});
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        const Money a = *Money::parse(amount);
        co::Request r = f->request({QStringLiteral("KD1")}, a, {{QStringLiteral("CzCard"), a}});
        // The second value differs from the card code on purpose. The refusal text has to show
        // CHIPC1, while the rows written for the payment have to carry C1.
        r.storedValue = co::StoredValueCard{QStringLiteral("C1"), QStringLiteral("CHIPC1"), Money()};
        if (!charged) {
            // QFAIL leaves the test when the save goes through by mistake. Just a Refusal is
            // caught, so a database error does not pass for the expected answer.
            try {
                co::save(f->db(), r);
                QFAIL("charged a short card");
            } catch (const co::Refusal &refusal) {
                // The message names the shown number, the balance and the amount wanted, here
                // 99.99 against 100 or 30 against 80.01. The amounts pass through Money first, so
                // they are formatted as the save formats them.
                QCOMPARE(refusal.userMessage(), QString(QStringLiteral("会员卡号[CHIPC1]卡中余额[") + Money::parse(balance)->toPlain()
                                                        + QStringLiteral("]不足[") + a.toPlain() + QStringLiteral("], 请及时充值!")));
            }
            // The refusal must leave no checkout, no journal row and an open bill, so that the
            // same bill can be paid in another way afterwards.
            QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 0);
            QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 0);
            QCOMPARE(f->text(QStringLiteral("SELECT isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("n"));
            return;
        }
        const QString number = co::save(f->db(), r);
        QCOMPARE(f->money(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C1'")), *Money::parse(balance) - a);
        // The total spent moves by the signed amount, so a refund of 100 brings it to -100.
        QCOMPARE(f->money(QStringLiteral("SELECT XFMoneyTotal FROM HY_Member WHERE CardCode = 'C1'")), a);
        // One journal row: before + added = after.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE lvouCode = ? AND bill_no = 'XF' AND Memo = '结账支付金额'"), {number}), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE lCardYuE + AddMoney = CardYuE")), 1);
        // The journal holds what was added to the card, so a payment of 100 is stored as -100 and
        // a refund as +100. The sum checked above depends on this sign.
        QCOMPARE(f->money(QStringLiteral("SELECT AddMoney FROM HY_Cardio")), Money() - a);
        // The payment row stores the card code C1 and not the CHIPC1 given beside it, and the
        // member type is stored along with it.
        QCOMPARE(f->text(QStringLiteral("SELECT CardCode FROM SY_CheckDetail WHERE CheckoutTypeCode = 'CzCard'")), QStringLiteral("C1"));
        QCOMPARE(f->text(QStringLiteral("SELECT MemberType FROM SY_CheckDetail WHERE CheckoutTypeCode = 'CzCard'")), QStringLiteral("1"));
    }

    // Points: the rate rule, and the tiers (the largest tier at or below the base).
    void points_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("points");
        // With rule 1 the base is multiplied by JiFenRate: 150 * 2 = 300. The tiers are in the
        // table in this case too and must be ignored.
        QTest::newRow("rate") << "1" << "150" << "300";
        // With rule 0 the rate is ignored and the points of one tier are given, not a sum of
        // tiers: 150 reaches the tier at 100 but not the one at 200, which gives 10.
        QTest::newRow("tier below") << "0" << "150" << "10";
        QTest::newRow("top tier") << "0" << "350" << "30";
        // A base below the lowest tier of 100 earns nothing, and the save still goes through.
        QTest::newRow("under every tier") << "0" << "50" << "0";
    }
    void points()
    {
        QFETCH(QString, rule);
        QFETCH(QString, base);
        QFETCH(QString, points);
        // The rate stays at 2 under both rules, so a save that applied it to the tiers would give
        // 20 in place of 10 and be caught.
        f->exec(QStringLiteral("UPDATE sys_Parameter SET JiFenRule = ?, JiFenRate = 2"), {rule});
        f->exec(QStringLiteral("INSERT INTO HY_PointRule (XFMoney, JiFen) VALUES (100, 10), (200, 20), (300, 30)"));
        f->dm.OpenParameter();
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        co::Request r = f->request({QStringLiteral("KD1")}, Money::fromWhole(10), {{QStringLiteral("CzCard"), Money::fromWhole(10)}});
        // Points are reckoned from this base and not from the payment: the card pays 10 in each
        // row while the base is 50, 150 or 350. Reckoned from the payment, the first row would
        // give 20.
        r.storedValue = co::StoredValueCard{QStringLiteral("C1"), QStringLiteral("C1"), *Money::parse(base)};
        co::save(f->db(), r);
        // The points to spend and the running total start from zero and rise together. The journal
        // row has to show the same number as added.
        QCOMPARE(f->money(QStringLiteral("SELECT CardJiFen FROM HY_Member WHERE CardCode = 'C1'")).toPlain(), points);
        QCOMPARE(f->money(QStringLiteral("SELECT JiFenTotal FROM HY_Member WHERE CardCode = 'C1'")).toPlain(), points);
        QCOMPARE(f->money(QStringLiteral("SELECT AddJiFen FROM HY_Cardio")).toPlain(), points);
    }

    // A count card gives up its counts with a journal row; a period card is not changed; a
    // card with too few counts stops the save.
    void deduction_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("after");     // the card's counts after ("" refused)
        // J1 holds 3 counts, so taking 2 leaves 1, and the last row asks for 4 and is refused.
        QTest::newRow("count card") << "J1" << 2 << "JiCiCard" << "1";
        // A period card gives up no counts, so 0 is passed and 0 is expected to be left.
        QTest::newRow("period card") << "D1" << 0 << "ShiDuanCard" << "0";
        QTest::newRow("count short") << "J1" << 4 << "JiCiCard" << "";
    }
    void deduction()
    {
        QFETCH(QString, card);
        QFETCH(int, count);
        QFETCH(QString, method);
        QFETCH(QString, after);
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("K1"), "20");
        // Puts the line in the state it has once a card has taken it over: one unit deducted and
        // nothing left to charge. The request below can therefore have an amount of zero and no
        // payments.
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET JiCiNumber = 1, MoneyTotal = 0"));
        co::Request r = f->request({QStringLiteral("KD1")}, Money(), {});
        // The request names the card, the counts and the value in money, but not the kind of card.
        // The save has to find out by itself whether the row becomes JiCiCard or ShiDuanCard.
        r.deduction = co::Deduction{card, count, Money::fromWhole(20)};
        // An empty "after" marks the case that has to be refused; the card must then keep its 3
        // counts and no checkout may remain.
        if (after.isEmpty()) {
            const QString before = written();
            try {
                co::save(f->db(), r);
                QFAIL("deducted more counts than the card has");
            } catch (const co::Refusal &refusal) {
                QCOMPARE(refusal.userMessage(), QStringLiteral("会员卡号[J1]卡中余次[3]不足[4], 请及时充值!"));
            }
            QCOMPARE(written(), before);
            return;
        }
        const QString number = co::save(f->db(), r);
        // The deduction is stored as a payment row of its own with method, counts and card. It is
        // the one row of this checkout, because no other payment was given.
        QCOMPARE(f->text(QStringLiteral("SELECT CheckoutTypeCode FROM SY_CheckDetail WHERE vouCode = ?"), {number}), method);
        QCOMPARE(f->count(QStringLiteral("SELECT CheckoutTime FROM SY_CheckDetail WHERE vouCode = ?"), {number}), count);
        QCOMPARE(f->text(QStringLiteral("SELECT CardCode FROM SY_CheckDetail WHERE vouCode = ?"), {number}), card);
        // The value of the deducted line counts towards the checkout's amount although no money
        // was due: 0 + 20 = 20.
        QCOMPARE(f->money(QStringLiteral("SELECT RealMoney FROM SY_CheckOrder WHERE vouCode = ?"), {number}), Money::fromWhole(20));
        QCOMPARE(f->money(QStringLiteral("SELECT CardTime FROM HY_Member WHERE CardCode = ?"), {card}).toPlain(),
                 card == u"J1" ? after : QStringLiteral("0"));
        // A journal row is written just where counts move, with before + added = after: 3 + (-2) =
        // 1 for J1. The period card D1 must leave none.
        const int journal = f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE Memo = '结账次卡抵扣金额' AND lCardTime + AddTime = CardTime"));
        QCOMPARE(journal, card == u"J1" ? 1 : 0);
        if (card == u"J1")
            QCOMPARE(f->money(QStringLiteral("SELECT XFTimeTotal FROM HY_Member WHERE CardCode = 'J1'")), Money::fromWhole(2));
    }

    // A line the card deducts costs nothing in money for its deducted units, at a member
    // price (count card JC: K1 at 16) or a special price (12) as at its list price (20): the
    // amount due is what the rest of the line charges, the deduction row the card's units at
    // the line's price, and the payments add up to the checkout's amount.
    void deductionAtTheLinesPrice_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("price");    // "member", "special" or "list"
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("deduction");
        QTest::newRow("member price, all deducted") << "J1" << "member" << "1" << "0" << "16";
        // Two units at 16 make 32; one unit is deducted for 16 and the other 16 remain due.
        QTest::newRow("member price, part deducted") << "J1" << "member" << "2" << "16" << "16";
        QTest::newRow("special price, period card") << "D1" << "special" << "1" << "0" << "12";
        // Three units at 12 make 36; the card takes one for 12 and 24 remain due. Valued at the
        // list price of 20, the deduction would be wrong by 8.
        QTest::newRow("special price, part, period card") << "D1" << "special" << "3" << "24" << "12";
        QTest::newRow("list price, count card") << "J1" << "list" << "1" << "0" << "20";
    }
    void deductionAtTheLinesPrice()
    {
        namespace amounts = db::checkoutamounts;
        QFETCH(QString, card);
        QFETCH(QString, price);
        QFETCH(QString, number);
        QFETCH(QString, due);
        QFETCH(QString, deduction);
        // The special mark is set for the special price rows and cleared for the others. The
        // discount mark is on in each case, which allows K1 to take a member price.
        f->exec(QStringLiteral("UPDATE Sp_ItemDetail SET isDiscount = 'y', isSpecialPrice = ? WHERE ItemCode = 'K1'"),
                {price == u"special" ? QStringLiteral("y") : QStringLiteral("n")});
        f->exec(QStringLiteral("UPDATE HY_CardType SET isItemPrice = 'y' WHERE CardTypeCode = 'JC'"));
        // The price of 16 for card type JC exists in each row, also in the list price one. There
        // the line must stay at 20, because apply is not called for it.
        f->exec(QStringLiteral("INSERT INTO HY_CardTypeItemSalePrice (CardTypeCode, ItemCode, Price) VALUES ('JC', 'K1', 16)"));
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), card);
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("K1"), "20", qPrintable(number));
        if (price == u"member")
            QVERIFY(db::memberdiscounts::apply(f->db(), {QStringLiteral("KD1")}, QStringLiteral("JC")));
        // The special price is put straight on the line, in place of the 20 it was created with.
        if (price == u"special")
            f->exec(QStringLiteral("UPDATE SY_OrderDetail SET price = 12 WHERE kvouCode = 'XD01'"));
        // One unit is handed to the card, after the price has been settled above. Keep this order:
        // the deduction is expected at the line's final price, 16 or 12, and not at the 20 it
        // started with.
        db::orderlines::writeDeducted(f->db(), QStringLiteral("XD01"),
                                      card == u"J1" ? db::orderlines::DeductedBy::CountCard : db::orderlines::DeductedBy::PeriodCard,
                                      Money::fromWhole(1));

        amounts::CheckoutAmounts a;
        // The lines are read back from the database, so the sums rest on what the price change and
        // writeDeducted stored there.
        a.setLines(amounts::readUnsettledLines(f->db(), QStringLiteral("KD1"), QString()));
        // The one cash payment starts at zero. The amount due has to land on it by way of the
        // recalculation, which the sum of the Cash rows further down confirms.
        a.setPayments({{QStringLiteral("Cash"), QString(), Money(), QString()}});
        a.setDefaultPayment(true);
        QVERIFY(a.recalc(amounts::Inputs()).ok);
        QCOMPARE(a.totals().amountDue, *Money::parse(due));
        QCOMPARE(a.figures().deduction, *Money::parse(deduction));
        co::Request r = f->request({QStringLiteral("KD1")}, Money(), {});
        // Takes over the calculated figures into the request, which was created with no amount and
        // no payments. It has to run after a successful recalc.
        amounts::fillRequest(r, a, amounts::Inputs());
        // The deduction is set by hand after fillRequest, with the value just calculated. A count
        // card gives 2 counts for it and a period card gives none.
        r.deduction = co::Deduction{card, card == u"J1" ? 2 : 0, a.figures().deduction};
        const QString checkout = co::save(f->db(), r);
        // The checkout's amount is the money due plus the deduction: 24 + 12 = 36 for the three
        // units at the special price.
        QCOMPARE(f->money(QStringLiteral("SELECT RealMoney FROM SY_CheckOrder WHERE vouCode = ?"), {checkout}),
                 *Money::parse(due) + *Money::parse(deduction));
        // With nothing due the zero cash payment leaves no row, so SUM runs over no rows and
        // yields NULL. That has to be read as 0 for the cases where the card takes the whole line.
        QCOMPARE(f->money(QStringLiteral("SELECT SUM(CheckoutMoney) FROM SY_CheckDetail WHERE vouCode = ? AND CheckoutTypeCode = 'Cash'"),
                          {checkout}),
                 *Money::parse(due));
        // Gives one text for each rule between the stored rows that does not hold, and these texts
        // become the failure message.
        const QStringList failures = testsupport::settlementFailures(f->db());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // The stock lines go out once as one "F3"; negative ones come back as "E3"; the marks keep
    // a second run from posting them again.
    void stockPostedOnce()
    {
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        // The first two lines send out 3 + 2 = 5 and the third takes 1 back. P1 on XD04 is not a
        // stock good and XD05 is cancelled below, so neither may move stock.
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("S1"), "5", "3");
        f->line(QStringLiteral("XD02"), QStringLiteral("KD1"), QStringLiteral("S1"), "5", "2");
        f->line(QStringLiteral("XD03"), QStringLiteral("KD1"), QStringLiteral("S1"), "5", "-1");
        f->line(QStringLiteral("XD04"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        f->line(QStringLiteral("XD05"), QStringLiteral("KD1"), QStringLiteral("S1"), "5", "4");
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET isCancel = 'y' WHERE kvouCode = 'XD05'"));
        {
            // Both calls run in one transaction, so the second one has to recognise the marks the
            // first one set even though nothing is committed yet.
            db::Transaction tx(f->db());
            const db::proc::ResultSet answer =
                db::proc::call(f->db(), QStringLiteral("pro_ItemXDAlterStock"), {QStringLiteral("KD1"), QString(), f->machine, QStringLiteral("admin")});
            QCOMPARE(answer.first().toString(), QStringLiteral("OK"));
            // The repeated call has nothing left to post. It answers OK like the first one and not
            // with an error.
            const db::proc::ResultSet again =
                db::proc::call(f->db(), QStringLiteral("pro_ItemXDAlterStock"), {QStringLiteral("KD1"), QString(), f->machine, QStringLiteral("admin")});
            QCOMPARE(again.first().toString(), QStringLiteral("OK"));
            tx.commit();
        }
        // One document for each direction after two calls. A document for each line, or a second
        // posting, would raise these counts.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'F3' AND srcVouCode = 'KD1'")), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio WHERE bill_no = 'E3' AND srcVouCode = 'KD1'")), 1);
        QCOMPARE(f->money(QStringLiteral("SELECT SUM(d.number) FROM Sp_mioDetail d JOIN Sp_mio h ON h.vouCode = d.vouCode WHERE h.bill_no = 'F3'")),
                 Money::fromWhole(5));
        // Five out and one back from an empty stock: 0 - 5 + 1 = -4. The posting lets the stock go
        // below zero; had the second call posted again, it would be -8.
        QCOMPARE(f->money(QStringLiteral("SELECT kcNumber FROM Sp_stock WHERE ItemCode = 'S1'")), Money::fromWhole(-4));
        // The three posted lines carry a document code. The line without stock and the cancelled
        // one stay unmarked.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE COALESCE(StockvouCode, '') <> ''")), 3);
    }

    // When the stock posting answers with a refusal, the save must pass its text on to the user as
    // a Refusal and undo what it has written. A checkout may not be kept while its goods are not
    // posted.
    void stockRefusalIsTheAnswer()
    {
        // The posting refuses this store code, and the code reappears in its answer, which is how
        // the test recognises the message further down.
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET storeCode = 'NO'"));
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("S1"), "5");
        const QString before = written();
        try {
            co::save(f->db(), f->request({QStringLiteral("KD1")}, Money::fromWhole(5), {{QStringLiteral("Cash"), Money::fromWhole(5)}}));
            QFAIL("saved without its stock");
        } catch (const co::Refusal &refusal) {
            QVERIFY2(refusal.userMessage().contains(QStringLiteral("NO")), qPrintable(refusal.userMessage()));
            // The refusal also says in which kind of box the user sees it; for a stock answer that
            // is the information box.
            QVERIFY(refusal.box() == co::Refusal::Box::Information);
        }
        QCOMPARE(written(), before);
    }

    // A failure after any step leaves nothing of the checkout.
    void failureRollsBackAll_data()
    {
        QTest::addColumn<QString>("step");
        // These names have to match what the save reports to afterStep. With a name it never
        // reports nothing is thrown, and the check for the exception fails.
        for (const char *s : {"close", "stock", "payments", "deduction", "stamps"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void failureRollsBackAll()
    {
        QFETCH(QString, step);
        // The bill gets work for each step: a locker and a wristband to free, a stock good, a card
        // payment and a deducted line. A step with nothing to do would prove nothing about its
        // rollback.
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QString(), false, QStringLiteral("G1"));
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("S1"), "5", "2");
        f->line(QStringLiteral("XD02"), QStringLiteral("KD1"), QStringLiteral("K1"), "20");
        f->exec(QStringLiteral("UPDATE SY_OrderDetail SET JiCiNumber = 1, MoneyTotal = 0 WHERE kvouCode = 'XD02'"));
        co::Request r = f->request({QStringLiteral("KD1")}, Money::fromWhole(10), {{QStringLiteral("CzCard"), Money::fromWhole(10)}});
        r.storedValue = co::StoredValueCard{QStringLiteral("C1"), QStringLiteral("C1"), Money::fromWhole(10)};
        r.deduction = co::Deduction{QStringLiteral("J1"), 2, Money::fromWhole(20)};
        // The save calls this after a step is done, with that step's name. Throwing here puts the
        // failure between two steps, when the rows of the finished ones are already written but
        // not committed.
        r.afterStep = [step](const QString &done) {
            if (done == step)
                throw db::QueryError(QStringLiteral("injected"));
        };
        const QString before = written();
        // The injected QueryError is caught as its base class DbError. It has to come out of the
        // save as a database error, not turned into a Refusal.
        QVERIFY_THROWS_EXCEPTION(db::DbError, co::save(f->db(), r));
        QCOMPARE(written(), before);
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("LZ"));
        // The same request is saved again without the hook. It succeeds just when the failed
        // attempt left no mark on the bill, its lines or the cards.
        r.afterStep = nullptr;
        const QString number = co::save(f->db(), r);
        // Two cards moved under one checkout number: C1 by its payment of 10 and J1 by its 2
        // counts.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE lvouCode = ?"), {number}), 2);
        // J1 has 3 - 2 = 1 count left and 2 counts used. Had the failed attempt taken counts as
        // well, the second save would have been refused.
        QCOMPARE(f->cardState(QStringLiteral("J1")), QStringLiteral("0|1|0|0|2|0"));
    }

    // What the close does to each bill and its resources, by the workstation's settings.
    void closing_data()
    {
        QTest::addColumn<QString>("checkOutLC");
        QTest::addColumn<QString>("lockerRule");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("leftBefore");
        QTest::addColumn<QString>("isLC");
        QTest::addColumn<bool>("lockerFreed");
        // With both settings at 2 a member stays inside after paying: the bill is closed, but isLC
        // stays 'n' and the locker stays taken.
        QTest::newRow("member, both 2") << "2" << "2" << "C1" << "n" << "n" << false;
        // The leave happened before the checkout, so isLC keeps its 'y'. This close did not end
        // the visit itself and therefore leaves the locker alone.
        QTest::newRow("member left before, both 2") << "2" << "2" << "C1" << "y" << "y" << false;
        // Setting 1 for checkOutLC ends the visit with the payment, and that frees the locker
        // although its own rule is 2.
        QTest::newRow("member, ends visit") << "1" << "2" << "C1" << "n" << "y" << true;
        // The locker rule alone frees the locker and leaves the member inside.
        QTest::newRow("member, lockers freed") << "2" << "1" << "C1" << "n" << "n" << true;
        // A bill without a card ends its visit on payment whatever the settings are, so its locker
        // is freed even with both at 2.
        QTest::newRow("card-less, both 2") << "2" << "2" << "" << "n" << "y" << true;
        QTest::newRow("card-less, both 1") << "1" << "1" << "" << "n" << "y" << true;
    }
    void closing()
    {
        QFETCH(QString, checkOutLC);
        QFETCH(QString, lockerRule);
        QFETCH(QString, card);
        QFETCH(QString, leftBefore);
        QFETCH(QString, isLC);
        QFETCH(bool, lockerFreed);
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = ?, isChuWuGuiSetKX = ?"), {checkOutLC, lockerRule});
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), card, QString(), false, QStringLiteral("G1"));
        // CheckTimes is emptied to show that the first settlement counts from NULL to 1. Adding 1
        // to NULL in SQL would give NULL again.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET isLC = ?, CheckTimes = NULL"), {leftBefore});
        // V1 here and P1 below are marked as taken by KD1, so the close has something to free.
        // Both must be free afterwards in each row, whatever the settings say.
        f->exec(QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = 'KD1' WHERE ChangDiCode = 'V1'"));
        f->exec(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'ZY', vouCode = 'KD1' WHERE pnl = 'P1'"));
        // A locker held by another bill is never freed by this one.
        f->exec(QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'LZ', vouCode = 'KD9' WHERE ChuWuGuiCode = 'G2'"));
        // A bill with no lines and no payments can be settled as well; it still gets a checkout
        // number and goes through the whole close.
        const QString number = co::save(f->db(), f->request({QStringLiteral("KD1")}, Money(), {}));
        QSqlQuery q = f->db().run(QStringLiteral("SELECT isCheckOut, isLC, CheckTimes, ckvouCode, Status FROM SY_OpenOrder WHERE vouCode = 'KD1'"));
        QVERIFY(q.next());
        QCOMPARE(db::value::trimmed(q.value(0)), QStringLiteral("y"));
        QCOMPARE(db::value::trimmed(q.value(1)), isLC);
        QCOMPARE(db::value::integer(q.value(2)), 1);
        QCOMPARE(db::value::trimmed(q.value(3)), number);
        QCOMPARE(db::value::trimmed(q.value(4)), QStringLiteral("0"));
        // The wristband is free after each of these closes, also when the member stays inside and
        // keeps the locker.
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("KX"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")),
                 lockerFreed ? QStringLiteral("KX") : QStringLiteral("LZ"));
        // The record of the locker follows the locker: once freed it has the user who closed it
        // and no bill any more, otherwise it has no such user and still points to KD1.
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(shUser, '') FROM SY_ChuWu WHERE vouCode = 'CWKD1'")),
                 lockerFreed ? QStringLiteral("admin") : QString());
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(opvouCode, '') FROM SY_ChuWu WHERE vouCode = 'CWKD1'")),
                 lockerFreed ? QString() : QStringLiteral("KD1"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G2'")), QStringLiteral("LZ"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChangDi WHERE ChangDiCode = 'V1'")), QStringLiteral("KX"));
        QCOMPARE(f->text(QStringLiteral("SELECT plStatus FROM HR_Personnel WHERE pnl = 'P1'")), QStringLiteral("KX"));
        QCOMPARE(f->text(QStringLiteral("SELECT COALESCE(vouCode, '') FROM HR_Personnel WHERE pnl = 'P1'")), QString());
        // A bill settled again after a reverse counts on.
        f->exec(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'n'"));
        // Only the mark isCheckOut was reset, so CheckTimes still holds 1 and this second save has
        // to raise it to 2.
        co::save(f->db(), f->request({QStringLiteral("KD1")}, Money(), {}));
        QCOMPARE(f->count(QStringLiteral("SELECT CheckTimes FROM SY_OpenOrder WHERE vouCode = 'KD1'")), 2);
    }

    // The end of a visit inside a caller's transaction (a settlement followed by the leave):
    // a bill ended and one that is not inside any more (left already) both leave the
    // caller's transaction able to commit.
    void endOfVisitJoinsTheCallersTransaction()
    {
        // With both settings at 2 and a member card, the save leaves the visit open and the locker
        // taken. Otherwise endVisit would find nothing to end and the first answer could not be
        // Ended.
        f->exec(QStringLiteral("UPDATE Sys_LocalConfig SET isCheckOutLC = '2', isChuWuGuiSetKX = '2'"));
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QString(), false, QStringLiteral("G1"));
        // Opened before the save, so the save and both endVisit calls work inside this
        // transaction, and their writes become final with the commit below.
        db::Transaction tx(f->db());
        co::save(f->db(), f->request({QStringLiteral("KD1")}, Money(), {}));
        QCOMPARE(co::endVisit(f->db(), QStringLiteral("KD1"), QStringLiteral("admin"), co::LockerOnLeave::Free), co::VisitEnd::Ended);
        // The first call has already ended the visit, so this one answers NotInside. That is an
        // ordinary answer and may not roll back or spoil the transaction it runs in.
        QCOMPARE(co::endVisit(f->db(), QStringLiteral("KD1"), QStringLiteral("admin"), co::LockerOnLeave::Free), co::VisitEnd::NotInside);
        tx.commit();
        QCOMPARE(f->text(QStringLiteral("SELECT isLC FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("y"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui WHERE ChuWuGuiCode = 'G1'")), QStringLiteral("KX"));
    }

    // A group: every bill closed, the chosen wristband continued on a new bill of the old card.
    void groupWithContinuation()
    {
        // The last value marks KD1 as the main bill of group BD1. The three bills differ in their
        // cards, money card, count card and none, so a continuation that took its card from
        // another bill would be noticed.
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QStringLiteral("BD1"), true);
        f->bill(QStringLiteral("KD2"), QStringLiteral("W2"), QStringLiteral("J1"), QStringLiteral("BD1"));
        f->bill(QStringLiteral("KD3"), QStringLiteral("W3"), QString(), QStringLiteral("BD1"));
        f->line(QStringLiteral("XD01"), QStringLiteral("KD2"), QStringLiteral("S1"), "5");
        // The deposit belongs to KD3, which has no lines. The checkout has to collect deposits
        // from each bill of the group and not just from the main one.
        f->exec(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES ('YJ1', 'KD3', 50)"));
        co::Request r = f->request({QStringLiteral("KD1"), QStringLiteral("KD2"), QStringLiteral("KD3")}, Money::fromWhole(5),
                                   {{QStringLiteral("Cash"), Money::fromWhole(5)}}, QStringLiteral("BD1"));
        // Holds bill codes, not wristbands: W2 is continued because it is on KD2.
        r.continuedBills = {QStringLiteral("KD2")};
        const QString number = co::save(f->db(), r);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE isCheckOut = 'y' AND ckvouCode = ?"), {number}), 3);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE isCheckOut = 'y' AND ckvouCode = ?"), {number}), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDeposita WHERE isCheckout = 'y' AND ckvouCode = ?"), {number}), 1);
        // The checkout itself is filed under the main bill, although the consumption was on KD2.
        QCOMPARE(f->text(QStringLiteral("SELECT opvouCode FROM SY_CheckOrder WHERE vouCode = ?"), {number}), QStringLiteral("KD1"));
        // Looks for a bill on W2 other than the one just closed. There must be exactly one, hence
        // the check further down that no second row follows.
        QSqlQuery q = f->db().run(QStringLiteral("SELECT vouType, CardCode, MemberType, Memo, COALESCE(MergevouCode, ''), isCheckOut FROM SY_OpenOrder "
                                                 "WHERE ShouPaiCode = 'W2' AND vouCode NOT IN ('KD2')"));
        QVERIFY(q.next());
        QCOMPARE(db::value::trimmed(q.value(0)), QStringLiteral("SP"));
        // The new bill takes the card and member type of KD2. It has no group any more and is
        // open; the old group survives just in the memo.
        QCOMPARE(db::value::trimmed(q.value(1)), QStringLiteral("J1"));
        QCOMPARE(db::value::trimmed(q.value(2)), QStringLiteral("2"));
        QCOMPARE(db::value::text(q.value(3)), QStringLiteral("续牌->原并单号[BD1]"));
        QCOMPARE(db::value::text(q.value(4)), QString());
        QCOMPARE(db::value::trimmed(q.value(5)), QStringLiteral("n"));
        QVERIFY(!q.next());
        // The continued wristband is in use again under the new bill, while W1 and W3 are free for
        // the next guests.
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W2'")), QStringLiteral("XP"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("KX"));
        QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W3'")), QStringLiteral("KX"));
    }

    // The save settles exactly what its figures counted: a deposit taken at another desk, a
    // line written after the sum or a counted line cancelled since refuses it, nothing
    // written; summed again, the checkout settles the bills with all of them.
    void settlesWhatItCounted_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("lines");     // lines the second sum settles
        QTest::addColumn<QString>("deposits");
        // The second sum has to take in both deposits, 10 + 30 = 40, for the same single line.
        QTest::newRow("deposit at another desk") << "deposit" << 1 << "40";
        QTest::newRow("line after the sum") << "line" << 2 << "10";
        // The cancelled line is left out of the second sum, so the bill is settled with no line at
        // all and the deposit of 10 alone.
        QTest::newRow("counted line cancelled") << "cancel" << 0 << "10";
    }
    void settlesWhatItCounted()
    {
        QFETCH(QString, change);
        QFETCH(int, lines);
        QFETCH(QString, deposits);
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"));
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        f->exec(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES ('YJ1', 'KD1', 10)"));
        // The line of 20 less the deposit of 10 leaves 10 to pay. The request is built before the
        // bill changes, so it stands for what a cashier still sees on the screen.
        co::Request r = f->request({QStringLiteral("KD1")}, Money::fromWhole(10), {{QStringLiteral("Cash"), Money::fromWhole(10)}});
        r.figures.deposits = Money::fromWhole(10);
        if (change == u"deposit") {
            // The second deposit is written over a connection of its own, as another desk would do
            // it. Its failures come back as texts and are checked before going on.
            const QStringList failures = f->database->runDesks(1, [](const db::Database &desk, int) {
                desk.run(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, CheckoutMoney) VALUES ('YJ2', 'KD1', 30)"));
            });
            QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        } else if (change == u"line") {
            f->line(QStringLiteral("XD02"), QStringLiteral("KD1"), QStringLiteral("P1"), "20");
        } else {
            f->exec(QStringLiteral("UPDATE SY_OrderDetail SET isCancel = 'y' WHERE kvouCode = 'XD01'"));
        }
        // Taken after the change, so that it describes the state the refused save has to leave
        // behind.
        const QString before = written();
        try {
            co::save(f->db(), r);
            QFAIL("settled what it did not count");
        } catch (const co::Refusal &refusal) {
            QCOMPARE(refusal.userMessage(), QStringLiteral("账单已有变动,请重新结账!"));
        }
        QCOMPARE(written(), before);
        // Deposits are not part of written(), so that none was marked as settled needs its own
        // check.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDeposita WHERE COALESCE(isCheckout, 'n') = 'y'")), 0);

        // Built anew after the change, so its figures fit the bill as it is now. The old request
        // would be refused again.
        co::Request again = f->request({QStringLiteral("KD1")}, Money::fromWhole(10), {{QStringLiteral("Cash"), Money::fromWhole(10)}});
        again.figures.deposits = *Money::parse(deposits);
        const QString number = co::save(f->db(), again);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE ckvouCode = ?"), {number}), lines);
        // No line that still counts may be left open. A cancelled line may stay unsettled, which
        // is why it is excluded here.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE COALESCE(isCheckOut, 'n') = 'n' "
                                         "AND COALESCE(isCancel, 'n') = 'n'")),
                 0);
        QCOMPARE(f->money(QStringLiteral("SELECT SUM(CheckoutMoney) FROM SY_OrderDeposita WHERE ckvouCode = ?"), {number}),
                 *Money::parse(deposits));
        const QStringList failures = testsupport::settlementFailures(f->db());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // A card-mode group whose consumption sits on a sub bill: no leave page lets the main
    // bill out marked settled on its own, and a main bill a leave marked settled before
    // still goes into its group's checkout.
    void groupIsSettledAsAGroup_data()
    {
        // Kept as int in the table and cast back to the enum where endVisit is called.
        QTest::addColumn<int>("locker");    // LockerOnLeave
        QTest::addColumn<bool>("markLeave");
        QTest::addColumn<bool>("leftBefore");
        QTest::newRow("leave by card") << int(co::LockerOnLeave::Keep) << false << false;
        QTest::newRow("not-left list, clear-all") << int(co::LockerOnLeave::Free) << false << false;
        QTest::newRow("leave by wristband") << int(co::LockerOnLeave::Keep) << true << false;
        QTest::newRow("marked settled by a leave before") << int(co::LockerOnLeave::Keep) << false << true;
    }
    void groupIsSettledAsAGroup()
    {
        QFETCH(int, locker);
        QFETCH(bool, markLeave);
        QFETCH(bool, leftBefore);
        // The main bill has no consumption of its own. Looked at alone it owes nothing, which is
        // just the case in which a leave could wrongly mark it settled.
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"), QStringLiteral("BD1"), true);
        f->bill(QStringLiteral("KD2"), QStringLiteral("W2"), QString(), QStringLiteral("BD1"));
        f->line(QStringLiteral("XD01"), QStringLiteral("KD2"), QStringLiteral("P1"), "20");
        if (leftBefore) {
            // Writes the state of a main bill that a leave has marked as settled: both flags are
            // set but no checkout number is entered. The group's checkout must still take this
            // bill in.
            f->exec(QStringLiteral("UPDATE SY_OpenOrder SET isLC = 'y', isCheckOut = 'y', CheckOutUser = 'admin' WHERE vouCode = 'KD1'"));
        } else {
            QCOMPARE(co::endVisit(f->db(), QStringLiteral("KD1"), QStringLiteral("admin"), co::LockerOnLeave(locker), markLeave),
                     co::VisitEnd::GroupOwes);
            // Both flags are joined into one text, so 'nn' shows that the bill is still inside and
            // still open. The wristband stays in use as well, also when the locker was to be
            // freed.
            QCOMPARE(f->text(QStringLiteral("SELECT isLC || isCheckOut FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("nn"));
            QCOMPARE(f->text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'W1'")), QStringLiteral("ZY"));
        }
        const QString number = co::save(f->db(), f->request({QStringLiteral("KD1"), QStringLiteral("KD2")}, Money::fromWhole(20),
                                                            {{QStringLiteral("Cash"), Money::fromWhole(20)}}, QStringLiteral("BD1")));
        // Both bills carry the number of this checkout, including the one that was marked as
        // settled beforehand.
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE isCheckOut = 'y' AND ckvouCode = ?"), {number}), 2);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail WHERE ckvouCode = ?"), {number}), 1);
        const QStringList failures = testsupport::settlementFailures(f->db());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
    }

    // A bill settled meanwhile (another desk, or a bill cancelled) refuses the whole save.
    void settledOnce()
    {
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        co::Request r = f->request({QStringLiteral("KD1")}, Money::fromWhole(10), {{QStringLiteral("CzCard"), Money::fromWhole(10)}});
        r.storedValue = co::StoredValueCard{QStringLiteral("C1"), QStringLiteral("C1"), Money()};
        co::save(f->db(), r);
        // Taken after the first save, so it includes that checkout and the charge of 10. The
        // second attempt with the same request must add nothing to it.
        const QString before = written();
        try {
            co::save(f->db(), r);
            QFAIL("settled twice");
        } catch (const co::Refusal &refusal) {
            QCOMPARE(refusal.userMessage(), QStringLiteral("此单已结账,不能重复结账!"));
        }
        QCOMPARE(written(), before);
    }

    // Two desks settle the same bill at once, each through the full save: one succeeds, the
    // card is charged once.
    void twoDesks()
    {
        f->bill(QStringLiteral("KD1"), QStringLiteral("W1"), QStringLiteral("C1"));
        f->line(QStringLiteral("XD01"), QStringLiteral("KD1"), QStringLiteral("S1"), "5", "2");
        co::Request r = f->request({QStringLiteral("KD1")}, Money::fromWhole(10), {{QStringLiteral("CzCard"), Money::fromWhole(10)}});
        r.storedValue = co::StoredValueCard{QStringLiteral("C1"), QStringLiteral("C1"), Money()};
        // The two desks raise these counters at the same time, hence atomic integers.
        QAtomicInt saved, refused;
        const QStringList failures = f->database->runDesks(2, [&](const db::Database &desk, int) {
            try {
                // Both desks use the same request, built while the bill was still open. The save
                // therefore has to find out from the database that the other desk was faster.
                co::save(desk, r);
                saved.fetchAndAddOrdered(1);
            } catch (const co::Refusal &) {
                refused.fetchAndAddOrdered(1);
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // One saved and one refused is what counts; which desk wins is left open.
        QCOMPARE(saved.loadRelaxed(), 1);
        QCOMPARE(refused.loadRelaxed(), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM SY_CheckOrder")), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 1);
        QCOMPARE(f->count(QStringLiteral("SELECT COUNT(*) FROM Sp_mio")), 1);
        QCOMPARE(f->cardState(QStringLiteral("C1")), QStringLiteral("490|0|0|10|0|0"));
    }

    // Two desks each settling a bill of their own (their own card and stock good): both
    // checkouts are saved, under different numbers of today's series.
    void twoDesksCheckOutAtOnce()
    {
        QList<co::Request> requests = twoOwnBills();
        QMutex lock;
        QStringList numbers;
        const QStringList failures = f->database->runDesks(2, [&](const db::Database &desk, int d) {
            // The save runs outside the lock, so that the two checkouts can really overlap. Only
            // adding to the shared list is guarded.
            const QString number = co::save(desk, requests.at(d));
            QMutexLocker g(&lock);
            numbers << number;
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // The numbers may arrive in either order here, so this test checks that they differ and
        // have the right form, but not which is smaller.
        checkBothSaved(numbers);
    }

    // A desk whose checkout has drawn its number, posted its stock and charged its card but
    // not yet committed keeps no other desk's checkout waiting. (SQLite writes one
    // transaction at a time: there the second desk waits for the first anyway.)
    void checkoutDoesNotWaitForAnOpenOne()
    {
        if (f->db().engine() == db::Engine::SQLite)
            QSKIP("this engine writes one transaction at a time");
        QList<co::Request> requests = twoOwnBills();
        db::Database second = f->database->connect(QStringLiteral("second_desk"));
        // A wait for a row the first desk holds fails the test instead of hanging it.
        second.run(QStringLiteral("SET lock_timeout = '3s'"));
        QStringList numbers;
        {
            // The outer transaction keeps the first checkout uncommitted after its save has
            // returned. That is the state in which it could block the other desk.
            db::Transaction first(f->db());
            numbers << co::save(f->db(), requests.at(0));
            // This has to finish before the commit below. If drawing the number, for example, held
            // a lock until the commit, the second desk would run into its timeout, since this same
            // thread is the one that would release it.
            numbers << co::save(second, requests.at(1));
            first.commit();
        }
        second.close();
        checkBothSaved(numbers);
        // The numbers rise in the order they were drawn, even though the second checkout was
        // committed first. They have equal length and share the date part, so comparing them as
        // text is the same as comparing the numbers.
        QVERIFY(numbers.at(0) < numbers.at(1));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// after it, as below. Without it the meta object is undefined and linking fails.
ZUR_TEST_MAIN(tst_checkoutsave)
#include "tst_checkoutsave.moc"
