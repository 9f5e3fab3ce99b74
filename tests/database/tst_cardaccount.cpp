/*
 * Exercises the movements of a member card: a journal row in HY_Cardio and the matching values in
 * HY_Member, which must agree at any time. Each test starts from one card C1 with known values,
 * moves it, and compares both tables with figures worked out from that start. Three routes are
 * covered: post(), which writes row and card together; post() onto values the caller already holds
 * from lockCard(); and writeCardLedger() followed by apply(), which splits the two steps. What
 * joins them is the caller's transaction, without whose commit neither table changes.
 */
#include "database/CardAccount.h"
#include "database/CardLedger.h"
#include "database/Transaction.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlRecord>

using namespace testsupport;
using db::Money;
namespace cards = db::cards;

namespace {

// Dereferences the parse result unchecked, so it is meant for literals that are known to be
// numbers.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// A type of the test's own, so that the catch further down takes the deliberate throw and lets a
// database error through as a failure.
struct Oops {};

} // namespace

// The card account: journal row and card values under one lock, in the caller's transaction.
class tst_cardaccount : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    const db::Database &db() { return t->db(); }
    int count(const QString &sql) { return db::value::integer(db().scalar(sql)); }
    // Returns the row with lower-case column names as keys, so that lookups don't depend on the
    // case the driver reports. The map is empty when no row has that number.
    QVariantMap journal(const QString &number)
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT * FROM HY_Cardio WHERE vouCode = ?"), {number});
        QVariantMap row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                row.insert(q.record().fieldName(i).toLower(), q.value(i));
        return row;
    }
    // Lower-cases the field to match the keys of journal(), which lets callers write the names as
    // in the table. QVariantMap::value() gives an invalid QVariant for a misspelt name, not an
    // error.
    static Money money(const QVariantMap &row, const char *field)
    {
        return db::value::money(row.value(QString::fromLatin1(field).toLower()));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        // The start of all expected figures below: balance 100, CardShipFree 50, time 10, points
        // 7, topped up so far 1000, valid to 2024-06-30. Changing one of them shifts the results
        // in several tests. Later queries without WHERE rely on this being the only card.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName, CardYuE, "
                                "CardShipFree, CardTime, CardJiFen, CZMoneyTotal, CardEndDate) "
                                "VALUES ('C1', 'X1', '2', 'T1', '张三', 100, 50, 10, 7, 1000, '2024-06-30')"));
    }
    void cleanup() { t.reset(); }

    // Money with its bonus, fees, counts, validity and commission: before + change = after in
    // each group, and the card holds the after-values; the points group keeps its defaults.
    void aMovementWritesRowAndCard()
    {
        cards::Movement top;
        top.kind = QStringLiteral("CZ");
        top.cardCode = QStringLiteral("C1");
        top.memberType = QStringLiteral("2");
        top.cardTypeCode = QStringLiteral("T1");
        // The 570 already contains the bonus of 70: the balance goes from 100 to 670, not to 740.
        // The bonus is merely recorded beside it, in ZsMoney.
        top.money = m("570");
        top.bonus = m("70");
        top.fees = m("30.5");
        top.time = m("-2");
        // Both values are stored as given, the 12 in zsdays and the date as the new end date on
        // row and card.
        top.validity = cards::Movement::Validity{12, QDate(2025, 6, 30)};
        top.salePnl = QStringLiteral("HR000001");
        top.commission = m("12.3456");
        top.shiftCode = QStringLiteral("01");
        top.businessDate = QDate(2024, 6, 1);
        // Longer than what is kept: 2100 characters go in and 2000 are expected back, so the text
        // is cut instead of making the insert fail.
        top.memo = QString(2100, u'备');
        // Running totals are named separately from the changes and carry their own sign: the time
        // falls by 2 while TimeUsed grows by 2.
        top.totals = {{cards::Total::MoneyToppedUp, m("570")}, {cards::Total::TimeUsed, m("2")}};
        cards::Posted posted;
        {
            db::Transaction tx(db());
            posted = cards::post(db(), top, QStringLiteral("0001"));
            tx.commit();
        }
        QVERIFY(posted.number.startsWith(QStringLiteral("CZ")));
        QCOMPARE(posted.before.balance, Money::fromWhole(100));
        QCOMPARE(posted.after.balance, Money::fromWhole(670));

        const QVariantMap row = journal(posted.number);
        QCOMPARE(row.value(QStringLiteral("bill_no")).toString(), QStringLiteral("CZ"));
        QCOMPARE(db::value::dateText(row.value(QStringLiteral("voudate"))), QStringLiteral("2024-06-01"));
        // Column names as before, change, after. The three sums are 100 + 570 = 670, 50 + 30.5 =
        // 80.5 and 10 - 2 = 8.
        const QList<std::array<const char *, 3>> groups{{"lCardYuE", "AddMoney", "CardYuE"},
                                                        {"lShipFree", "AddShipFree", "ShipFreeTotal"},
                                                        {"lCardTime", "AddTime", "CardTime"}};
        for (const auto &g : groups)
            QCOMPARE(money(row, g[0]) + money(row, g[1]), money(row, g[2]));
        QCOMPARE(money(row, "CardYuE"), Money::fromWhole(670));
        QCOMPARE(money(row, "ZsMoney"), Money::fromWhole(70));
        QCOMPARE(money(row, "ShipFreeTotal"), m("80.5"));
        QCOMPARE(money(row, "CardTime"), Money::fromWhole(8));
        // The card has 7 points, but this movement has no points change, so the row shows 0 and
        // not 7. Read a zero here as "not part of this movement", not as the card's points.
        QCOMPARE(money(row, "lCardJiFen"), Money()); // untouched: the table's defaults
        QCOMPARE(money(row, "CardJiFen"), Money());
        QCOMPARE(db::value::dateText(row.value(QStringLiteral("lcardenddate"))), QStringLiteral("2024-06-30"));
        QCOMPARE(row.value(QStringLiteral("zsdays")).toInt(), 12);
        QCOMPARE(db::value::dateText(row.value(QStringLiteral("cardenddate"))), QStringLiteral("2025-06-30"));
        QCOMPARE(row.value(QStringLiteral("salepnl")).toString(), QStringLiteral("HR000001"));
        QCOMPARE(money(row, "TcMoney"), m("12.3456"));
        QCOMPARE(row.value(QStringLiteral("bancicode")).toString(), QStringLiteral("01"));
        QCOMPARE(row.value(QStringLiteral("issend")).toString(), QStringLiteral("n"));
        QCOMPARE(row.value(QStringLiteral("createuser")).toString(), QStringLiteral("0001"));
        QCOMPARE(row.value(QStringLiteral("memo")).toString().size(), 2000);

        QSqlQuery card = db().run(QStringLiteral("SELECT CardYuE, CardShipFree, CardTime, CardJiFen, CZMoneyTotal, XFTimeTotal, "
                                                 "CardEndDate, LastXFDateTime FROM HY_Member WHERE CardCode = 'C1'"));
        QVERIFY(card.next());
        QCOMPARE(db::value::money(card.value(0)), Money::fromWhole(670));
        QCOMPARE(db::value::money(card.value(1)), m("80.5"));
        QCOMPARE(db::value::money(card.value(2)), Money::fromWhole(8));
        // The points on the card itself stay at 7, although the journal row shows 0 for them.
        QCOMPARE(db::value::money(card.value(3)), Money::fromWhole(7));
        // 1000 from the start plus the 570 named in totals.
        QCOMPARE(db::value::money(card.value(4)), Money::fromWhole(1570));
        QCOMPARE(db::value::money(card.value(5)), Money::fromWhole(2));
        QCOMPARE(db::value::dateText(card.value(6)), QStringLiteral("2025-06-30"));
        QVERIFY(card.value(7).isNull()); // a top-up is no visit
    }

    void numbersByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("prefix");
        // Transfers and refunds draw their numbers from the CZ series; points and consumption use
        // their own kind as prefix.
        QTest::newRow("transfer") << "ZZ" << "CZ";
        QTest::newRow("refund") << "TK" << "CZ";
        QTest::newRow("points") << "JF" << "JF";
        QTest::newRow("consumption") << "XF" << "XF";
    }
    void numbersByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, prefix);
        cards::Movement move;
        move.kind = kind;
        move.cardCode = QStringLiteral("C1");
        // Takes away exactly the 7 points of the start, so the card must end at 0.
        move.points = m("-7");
        // Posted without a surrounding transaction, which this overload accepts; the one that
        // takes held values refuses it.
        const cards::Posted posted = cards::post(db(), move, QStringLiteral("admin"));
        QVERIFY2(posted.number.startsWith(prefix), qPrintable(posted.number));
        // The kind can't be read off the number: a transfer is numbered CZ but keeps ZZ in
        // bill_no.
        QCOMPARE(journal(posted.number).value(QStringLiteral("bill_no")).toString(), kind);
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT CardJiFen FROM HY_Member WHERE CardCode = 'C1'"))), Money());
    }

    // A failure after the row was written, in the caller's transaction, leaves both as they were.
    void aFailureLeavesCardAndJournal()
    {
        cards::Movement charge;
        charge.kind = QStringLiteral("XF");
        charge.cardCode = QStringLiteral("C1");
        charge.money = m("-30");
        charge.totals = {{cards::Total::MoneySpent, m("30")}};
        try {
            db::Transaction tx(db());
            cards::post(db(), charge, QStringLiteral("admin"));
            // Seen from inside the transaction the row does exist. Without this check the zero
            // after the throw could also mean that nothing had been written.
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Cardio")), 1);
            // Leaves the block before any commit. Unwinding destroys tx ahead of the catch, and
            // that must undo the row, the balance and the total together.
            throw Oops{};
        } catch (const Oops &) {
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Cardio")), 0);
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT CardYuE FROM HY_Member"))), Money::fromWhole(100));
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT XFMoneyTotal FROM HY_Member"))), Money());

        // An unknown card is reported in two ways: post() and apply() throw, while lockCard()
        // returns an empty result that the caller has to test.
        charge.cardCode = QStringLiteral("NOPE");
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, cards::post(db(), charge, QStringLiteral("admin")));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, cards::apply(db(), charge));
        QVERIFY(!cards::lockCard(db(), QStringLiteral("NOPE")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Cardio")), 0);
    }

    // A caller that locked the card moves it without reading it again: the rows chain from the
    // values it holds, in sequence, and the card ends with the last row's after-values. Without
    // its own transaction, or with another card's values, nothing is written.
    void movementsOntoTheHeldCard()
    {
        cards::Movement top;
        top.kind = QStringLiteral("CZ");
        top.cardCode = QStringLiteral("C1");
        top.money = m("50");
        top.totals = {{cards::Total::MoneyToppedUp, m("50")}};
        cards::Movement visit;
        visit.kind = QStringLiteral("XF");
        visit.cardCode = QStringLiteral("C1");
        visit.time = m("-1");
        visit.totals = {{cards::Total::TimeUsed, m("1")}};
        cards::Posted first, second;
        cards::CardValues held;
        {
            db::Transaction tx(db());
            // The values are valid for as long as the lock is, so the lock and both posts share
            // one transaction.
            held = *cards::lockCard(db(), QStringLiteral("C1"));
            first = cards::post(db(), held, top, QStringLiteral("0001"));
            // post() updates the held values in place: 100 + 50 = 150. That is why the second call
            // can pass the same variable and start where the first ended.
            QCOMPARE(held.balance, Money::fromWhole(150));
            second = cards::post(db(), held, visit, QStringLiteral("0001"));
            tx.commit();
        }
        QCOMPARE(second.before.balance, Money::fromWhole(150));
        // The visit changes only time, yet its row starts from the 150 left by the top-up, which
        // shows the chain between the two rows.
        QCOMPARE(money(journal(second.number), "lCardYuE"), Money::fromWhole(150));
        QCOMPARE(money(journal(second.number), "CardTime"), Money::fromWhole(9));
        // The sequence counts within the card's journal and starts at 1 for its first row.
        QCOMPARE(journal(first.number).value(QStringLiteral("cardseq")).toInt(), 1);
        QCOMPARE(journal(second.number).value(QStringLiteral("cardseq")).toInt(), 2);
        // Reads the card afresh to compare it with the values carried in memory: balance 150, time
        // 9, topped up 1050.
        const cards::CardValues stored = *cards::lockCard(db(), QStringLiteral("C1"));
        QCOMPARE(stored.balance, held.balance);
        QCOMPARE(stored.time, held.time);
        QCOMPARE(stored.moneyToppedUp, held.moneyToppedUp);
        QCOMPARE(stored.timeUsed, Money::fromWhole(1));

        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, MemberType, CardYuE) VALUES ('C2', '1', 5)"));
        // The earlier transaction has ended and with it the lock, so held may be out of date. The
        // call must refuse instead of writing from it.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, cards::post(db(), held, top, QStringLiteral("0001")));
        {
            db::Transaction tx(db());
            // Values of C2 with a movement for C1: accepting them would put C2's balance of 5 into
            // the history of C1.
            cards::CardValues other = *cards::lockCard(db(), QStringLiteral("C2"));
            QVERIFY_THROWS_EXCEPTION(db::ProcedureError, cards::post(db(), other, top, QStringLiteral("0001")));
        }
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM HY_Cardio")), 2);
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C1'"))),
                 Money::fromWhole(150));
    }

    // The journal writer of the shell's base writes its row through the card account and
    // leaves the balances to its caller, who moves them with apply().
    void theLedgerRowAndItsCardUpdate()
    {
        {
            db::Transaction tx(db());
            // Has to come before apply(). The row takes its before-values from the card as it
            // stands, so after the update it would start at 75 and end at 50 instead of going from
            // 100 to 75.
            QVERIFY(db::writeCardLedger(db(), {QStringLiteral("JZ1"), QStringLiteral("C1"), QStringLiteral("2"),
                                                        QStringLiteral("T1"), QStringLiteral("XF"), m("-25"), m("-1"), m("2.5"),
                                                        QStringLiteral("n"), QString(3000, u'x')},
                                                QStringLiteral("0001")));
            // The row is written, but the card is still untouched; a caller that left out apply()
            // would leave the two tables apart.
            QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT CardYuE FROM HY_Member"))), Money::fromWhole(100));
            cards::Movement changes;
            // No kind is set, since apply() writes no journal row. The changes must repeat those
            // given to the ledger: -25, -1 and 2.5.
            changes.cardCode = QStringLiteral("C1");
            changes.money = m("-25");
            changes.time = m("-1");
            changes.points = m("2.5");
            changes.totals = {{cards::Total::MoneySpent, m("25")}, {cards::Total::PointsEarned, m("2.5")}};
            const cards::CardValues after = cards::apply(db(), changes);
            QCOMPARE(after.balance, Money::fromWhole(75));
            tx.commit();
        }
        QSqlQuery q = db().run(QStringLiteral("SELECT lCardYuE, CardYuE, CardTime, CardJiFen, ZsMoney, Memo, BanCiCode FROM HY_Cardio"));
        QVERIFY(q.next());
        QCOMPARE(db::value::money(q.value(0)), Money::fromWhole(100));
        QCOMPARE(db::value::money(q.value(1)), Money::fromWhole(75));
        QCOMPARE(db::value::money(q.value(2)), Money::fromWhole(9));
        // 7 + 2.5. Unlike in the top-up, the points group is filled here because the movement
        // changes points.
        QCOMPARE(db::value::money(q.value(3)), m("9.5"));
        QCOMPARE(db::value::money(q.value(4)), Money());
        QCOMPARE(q.value(5).toString().size(), 2000);
        QCOMPARE(db::value::text(q.value(6)), QString());
        QSqlQuery card = db().run(QStringLiteral("SELECT CardYuE, CardTime, CardJiFen, XFMoneyTotal, JiFenTotal, LastXFDateTime "
                                                 "FROM HY_Member"));
        QVERIFY(card.next());
        QCOMPARE(db::value::money(card.value(0)), Money::fromWhole(75));
        QCOMPARE(db::value::money(card.value(1)), Money::fromWhole(9));
        QCOMPARE(db::value::money(card.value(2)), m("9.5"));
        QCOMPARE(db::value::money(card.value(3)), Money::fromWhole(25));
        QCOMPARE(db::value::money(card.value(4)), m("2.5"));
        QVERIFY(!card.value(5).isNull()); // the ledger stamps the last use
    }

    // Two desks at once on one card: one tops it up 100 times through the card account, the
    // other charges it 100 times through the shell's journal writer and a card update (as
    // transfers out, numbered with the top-ups). The balance is the exact sum, and the rows in
    // number order chain: each row starts where the one before it ended.
    void twoDesks()
    {
        const QStringList errors = t->runDesks(2, [](const db::Database &conn, int desk) {
            for (int i = 0; i < 100; ++i) {
                // One transaction per movement: it covers the row and the card update, and its end
                // lets the other desk in. Splitting it would allow a foreign row between the two
                // steps.
                db::Transaction tx(conn);
                if (desk == 0) {
                    cards::Movement top;
                    top.kind = QStringLiteral("CZ");
                    top.cardCode = QStringLiteral("C1");
                    top.money = m("1.25");
                    top.totals = {{cards::Total::MoneyToppedUp, m("1.25")}};
                    cards::post(conn, top, QStringLiteral("0001"));
                } else {
                    // The kind ZZ matters: it is numbered in the CZ series. Rows numbered XF would
                    // sort behind all top-ups, and the chain check by vouCode would break although
                    // the balances were right.
                    db::writeCardLedger(conn, {QStringLiteral("D%1").arg(i), QStringLiteral("C1"), QStringLiteral("2"),
                                                        QStringLiteral("T1"), QStringLiteral("ZZ"), m("-0.75"), {}, {},
                                                        QString(), QString()},
                                                 QStringLiteral("0002"));
                    cards::Movement charge;
                    charge.cardCode = QStringLiteral("C1");
                    charge.money = m("-0.75");
                    charge.totals = {{cards::Total::MoneySpent, m("0.75")}};
                    cards::apply(conn, charge);
                }
                tx.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QSqlQuery q = db().run(QStringLiteral("SELECT vouCode, lCardYuE, AddMoney, CardYuE FROM HY_Cardio ORDER BY vouCode"));
        // Carries the after-balance of the previous row. A lost update would show up as a row
        // whose before-balance differs from it, and the message names that row's number.
        Money expected = Money::fromWhole(100);
        int rows = 0;
        while (q.next()) {
            QVERIFY2(db::value::money(q.value(1)) == expected, qPrintable(q.value(0).toString()));
            QCOMPARE(db::value::money(q.value(1)) + db::value::money(q.value(2)), db::value::money(q.value(3)));
            expected = db::value::money(q.value(3));
            ++rows;
        }
        QCOMPARE(rows, 200);
        // 100 + 100 × 1.25 - 100 × 0.75 = 150.
        QCOMPARE(expected, Money::fromWhole(150));
        QSqlQuery card = db().run(QStringLiteral("SELECT CardYuE, CZMoneyTotal, XFMoneyTotal FROM HY_Member"));
        QVERIFY(card.next());
        QCOMPARE(db::value::money(card.value(0)), Money::fromWhole(150));
        // 1000 + 125; the transfers out are counted apart, as 75 in XFMoneyTotal.
        QCOMPARE(db::value::money(card.value(1)), Money::fromWhole(1125));
        QCOMPARE(db::value::money(card.value(2)), Money::fromWhole(75));
    }
};

// Closes the file together with the moc include, which a Q_OBJECT class inside a .cpp needs in
// order to link.
ZUR_TEST_GUILESS_MAIN(tst_cardaccount)
#include "tst_cardaccount.moc"
