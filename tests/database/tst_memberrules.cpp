/*
 * Checks the member card rules against a freshly made database: the bonus and commission of a
 * top-up, points earned by spending, month arithmetic, expiry and the search for a code already in
 * use. Before each test function and each data row, init builds a database with one card type, T1,
 * and its brackets; cleanup drops it, so rows that a test adds never reach the next. The bonus and
 * points tests ask each question twice, once through the tables and once through the plain rule on
 * values, which holds the loading and the arithmetic to the same result.
 */
#include "database/MemberRules.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

using namespace testsupport;
using db::Money;
namespace members = db::members;

namespace {

// The text has to be a valid amount: the optional that parse returns is dereferenced without a
// check, which suits the literals used here.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

} // namespace

// The top-up bonus and commission, points, calendar months, expiry and the one code space.
class tst_memberrules : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // Usable only between init and cleanup, while t holds a database.
    const db::Database &db() { return t->db(); }
    // The default type T1 is the one that init creates.
    void addCard(const QString &card, const QString &chip, const QString &type = QStringLiteral("T1"))
    {
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName) "
                                "VALUES (?, ?, '1', ?, '会员')"),
                 {card, chip, type});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isTopUpTc) VALUES ('T1', '金卡', 'y')"));
        // The brackets 0/0/0, 500/0.1/20 and 1000/0.2/0, stored out of order.
        for (const char *row : {"1000,0.2,0", "0,0,0", "500,0.1,20"}) {
            // The three parts are the lower bound, the rate and the fixed sum. Both tables get the
            // same brackets, so bonus and commission come out equal for equal amounts.
            const QStringList v = QString::fromLatin1(row).split(u',');
            db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney, GiveRate, GiveMoney) "
                                    "VALUES ('T1', ?, ?, ?)"),
                     {v[0], v[1], v[2]});
            db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney, TcRate, TcMoney) "
                                    "VALUES ('T1', ?, ?, ?)"),
                     {v[0], v[1], v[2]});
        }
    }
    void cleanup() { t.reset(); }

    void bonusBrackets_data()
    {
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("bonus");
        QTest::newRow("first bracket") << "300" << "0";
        // A bound belongs to the bracket it opens: 500 x 0.1 + 20 = 70, while 499.99 still falls
        // in the bracket from 0 and gives 0.
        QTest::newRow("on a bound") << "500" << "70";
        QTest::newRow("just under a bound") << "499.99" << "0";
        // The bracket is picked by the size of the amount and the result takes its sign. Picked by
        // the signed value, -500 would lie below every bound and the bonus would stay on the card.
        QTest::newRow("a refund gives back the bonus") << "-500" << "-70";
        // The rate of the highest bracket reached applies to the whole amount, not to slices of
        // it: 1200 x 0.2 + 0 = 240.
        QTest::newRow("top bracket") << "1200" << "240";
        // 500.0001 x 0.1 + 20 = 70.00001, which rounds to 70.0000.
        QTest::newRow("four decimals kept") << "500.0001" << "70.0000";
        QTest::newRow("zero") << "0" << "0";
    }
    void bonusBrackets()
    {
        QFETCH(QString, total);
        QFETCH(QString, bonus);
        QCOMPARE(members::topUpBonus(db(), QStringLiteral("T1"), *Money::parse(total)), *Money::parse(bonus));
        // The rule itself, without the table.
        QCOMPARE(members::bracketValue(members::bonusBrackets(db(), QStringLiteral("T1")), *Money::parse(total)),
                 *Money::parse(bonus));
    }

    void noBracketNoBonus()
    {
        // An empty list and an amount below the lowest bound both give zero rather than an error;
        // 99 does not reach the bracket that starts at 100.
        QCOMPARE(members::bracketValue({}, m("800")), Money());
        QCOMPARE(members::bracketValue({{m("100"), m("0.5"), m("1")}}, m("99")), Money());
        // A bracket's rate works on the whole amount, exactly.
        QCOMPARE(members::bracketValue({{m("100"), m("0.0333"), m("0")}}, m("100.01")), m("3.3303"));
        // A card type without bracket rows ends in the same zero.
        QCOMPARE(members::topUpBonus(db(), QStringLiteral("NONE"), m("800")), Money());
    }

    void commissionDue_data()
    {
        // Mode n and an empty mode pay nothing, y pays while nothing was paid before, and x pays
        // regardless of that. Under y and x a blank salesperson code still means no commission,
        // and a single space counts as blank.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("salePnl");
        QTest::addColumn<bool>("paidBefore");
        QTest::addColumn<bool>("due");
        QTest::newRow("n") << "n" << "HR01" << false << false;
        QTest::newRow("empty mode") << "" << "HR01" << false << false;
        QTest::newRow("y, first") << "y" << "HR01" << false << true;
        QTest::newRow("y, paid before") << "y" << "HR01" << true << false;
        QTest::newRow("x, paid before") << "x" << "HR01" << true << true;
        QTest::newRow("x without salesperson") << "x" << " " << false << false;
        QTest::newRow("y without salesperson") << "y" << "" << false << false;
    }
    void commissionDue()
    {
        QFETCH(QString, mode);
        QFETCH(QString, salePnl);
        QFETCH(bool, paidBefore);
        QFETCH(bool, due);
        QCOMPARE(members::commissionDue(mode, salePnl, paidBefore), due);
    }

    // "y": only while no earlier top-up paid a commission; a top-up whose bracket gave 0 paid
    // none, and other journal kinds do not count.
    void firstTopUpCommission()
    {
        addCard(QStringLiteral("C1"), QStringLiteral("X1"));
        // CZ9 is the number of the top-up being worked out. It is passed along so that its own
        // journal row, once written, is not taken for an earlier top-up.
        const auto commission = [&](const char *amount) {
            return members::topUpCommission(db(), QStringLiteral("C1"), QStringLiteral("T1"), QStringLiteral("HR01"),
                                            m(amount), QStringLiteral("CZ9"));
        };
        QCOMPARE(commission("500"), m("70"));
        QCOMPARE(members::topUpCommission(db(), QStringLiteral("C1"), QStringLiteral("T1"), QString(), m("500")), Money());
        const auto journal = [&](const char *number, const char *kind, const char *tc) {
            db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, bill_no, CardCode, TcMoney) VALUES (?, ?, 'C1', ?)"),
                     {QString::fromLatin1(number), QString::fromLatin1(kind), QString::fromLatin1(tc)});
        };
        journal("CZ1", "CZ", "0");   // a first top-up of 300: its bracket gave 0
        journal("XF1", "XF", "5");   // not a top-up
        journal("CZ9", "CZ", "70");  // the row being written
        QCOMPARE(commission("500"), m("70"));
        // A top-up under another number with a commission above 0: from here on the first-time
        // commission is used up and 70 drops to zero.
        journal("CZ2", "CZ", "12.5");
        QCOMPARE(commission("500"), Money());
        // Under x the paid commission of CZ2 no longer matters: 1000 x 0.2 = 200, and a refund
        // takes back the same sum.
        db().run(QStringLiteral("UPDATE HY_CardType SET isTopUpTc = 'x'"));
        QCOMPARE(commission("1000"), m("200"));
        QCOMPARE(commission("-1000"), m("-200"));
    }

    void points_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("points");
        // Tiers (100, 1) and (500, 5): the tier reached by the spend.
        QTest::newRow("below every tier") << "0" << "50" << "0";
        // A tier gives its fixed points, not a multiple of them: 300 earns the 1 point of the tier
        // at 100, and 600 earns 5.
        QTest::newRow("on the first tier") << "0" << "100" << "1";
        QTest::newRow("between tiers") << "0" << "300" << "1";
        QTest::newRow("on the second tier") << "0" << "500" << "5";
        QTest::newRow("above every tier") << "0" << "600" << "5";
        // Unlike the top-up bonus, the tier rule does not mirror the sign: a return earns 0 and
        // takes nothing back.
        QTest::newRow("a return") << "0" << "-600" << "0";
        // Rule 1 multiplies the spend by the rate of 0.5 set in the test body, and fractions of a
        // point are kept.
        QTest::newRow("rate") << "1" << "300" << "150";
        QTest::newRow("rate, decimals") << "1" << "0.3" << "0.15";
        QTest::newRow("no rule chosen: rate") << "" << "10" << "5";
    }
    void points()
    {
        QFETCH(QString, rule);
        QFETCH(QString, base);
        QFETCH(QString, points);
        // The higher tier goes in first, so a result that rested on the order of insertion would
        // show.
        db().run(QStringLiteral("INSERT INTO HY_PointRule (XFMoney, JiFen) VALUES (500, 5), (100, 1)"));
        // An update without an insert, so it relies on a new database already having its row in
        // sys_Parameter.
        db().run(QStringLiteral("UPDATE sys_Parameter SET JiFenRule = ?, JiFenRate = 0.5"), {rule});
        QCOMPARE(members::pointsEarned(db(), *Money::parse(base)), *Money::parse(points));
        QCOMPARE(members::pointsEarned(rule, m("0.5"), members::pointTiers(db()), *Money::parse(base)),
                 *Money::parse(points));
    }

    void calendarMonths_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("months");
        QTest::addColumn<QDate>("to");
        // A day that the target month lacks becomes that month's last day, so 31 January plus 1
        // month is 29 February in 2024.
        QTest::newRow("into a leap February") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
        QTest::newRow("a year") << QDate(2024, 1, 31) << 12 << QDate(2025, 1, 31);
        QTest::newRow("into a short February") << QDate(2023, 1, 30) << 1 << QDate(2023, 2, 28);
        QTest::newRow("leap day plus a year") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
        QTest::newRow("across the year") << QDate(2024, 11, 30) << 3 << QDate(2025, 2, 28);
        QTest::newRow("same day") << QDate(2024, 5, 15) << 1 << QDate(2024, 6, 15);
    }
    void calendarMonths()
    {
        QFETCH(QDate, from);
        QFETCH(int, months);
        QFETCH(QDate, to);
        QCOMPARE(members::addMonths(from, months), to);
    }

    void expiry()
    {
        const QDate today(2024, 6, 15);
        QVERIFY(!members::isExpired(today, today)); // usable through its end date
        QVERIFY(members::isExpired(today.addDays(-1), today));
        QVERIFY(!members::isExpired(std::nullopt, today)); // no end date: no end
        QVERIFY(!members::isExpired(QDate(), today));
        // The message quotes the card's end date, not today. An empty string means that there is
        // nothing to refuse.
        QCOMPARE(members::expiryRefusal(QStringLiteral("X1"), today.addDays(-1), today),
                 QStringLiteral("会员卡号[X1]已过有效期[2024-06-14],暂不能使用!"));
        QCOMPARE(members::expiryRefusal(QStringLiteral("X1"), today, today), QString());
        QCOMPARE(members::expiryRefusal(QStringLiteral("X1"), std::nullopt, today), QString());
    }

    // No code is one card's number and another card's chip code.
    void oneCodeSpace_data()
    {
        // The column except holds the number of the card being edited, whose own number and chip
        // code do not count as taken. The last two columns are the answers of the default search
        // and of the one that also covers pre-issued cards.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("except");
        QTest::addColumn<bool>("cards");
        QTest::addColumn<bool>("withPreIssued");
        QTest::newRow("another card's number") << "C1" << "C2" << true << true;
        QTest::newRow("another card's chip") << "X1" << "C2" << true << true;
        QTest::newRow("the card's own number") << "C1" << "C1" << false << false;
        QTest::newRow("the card's own chip") << "X1" << "C1" << false << false;
        QTest::newRow("a new card") << "X1" << "" << true << true;
        QTest::newRow("free") << "Z9" << "" << false << false;
        QTest::newRow("empty") << "" << "" << false << false;
        QTest::newRow("trimmed") << " C1 " << "" << true << true;
        QTest::newRow("a pre-issued chip") << "P1" << "" << false << true;
        QTest::newRow("a pre-issued number") << "PC1" << "" << false << true;
        QTest::newRow("a used pre-issued card") << "P2" << "" << false << false;
    }
    void oneCodeSpace()
    {
        QFETCH(QString, code);
        QFETCH(QString, except);
        QFETCH(bool, cards);
        QFETCH(bool, withPreIssued);
        addCard(QStringLiteral("C1"), QStringLiteral("X1"));
        // A pre-issued card with status 1 blocks both its codes, but only in the wider search; one
        // with status 2 blocks nothing in either.
        db().run(QStringLiteral("INSERT INTO HY_PreFaCard (ChipCode, CardCode, MemberType, CardTypeCode, CardStatus) "
                                "VALUES ('P1', 'PC1', '', '', '1'), ('P2', 'PC2', '', '', '2')"));
        QCOMPARE(members::codeTaken(db(), code, except), cards);
        QCOMPARE(members::codeTaken(db(), code, except, members::CodeSpace::CardsAndPreIssued), withPreIssued);
    }
};

ZUR_TEST_GUILESS_MAIN(tst_memberrules)
#include "tst_memberrules.moc"
