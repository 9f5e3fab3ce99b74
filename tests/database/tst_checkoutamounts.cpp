/*
 * Checks the arithmetic of a checkout, almost all of it in memory: lines are summed by sumLines(),
 * computeTotals() turns the sums, deposits and typed inputs into the amount due, and
 * CheckoutAmounts keeps these figures together with the payment rows. A single test goes through
 * the database, to check which order lines are read. Expected values are written as decimal text
 * and parsed into Money, so comparisons are exact and need no tolerance. The inputs stay text as
 * well, because blank, invalid and zero have different meanings.
 */
#include "database/CheckoutAmounts.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QTest>

using db::Money;
namespace co = db::checkoutamounts;

namespace {

// The text must be a valid number, as the parse result is dereferenced unchecked.
Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

// A line at its list price with MoneyTotal by the one rule (price × (N − K) × Discount).
co::Line line(const char *number, const char *price, const char *flags = "", const char *deducted = "0",
              const char *discount = "1", const char *itemPrice = nullptr)
{
    co::Line l;
    // The flags are a set of letters in any order: "gcd" sets given, itemCanGive and itemDiscount.
    // Letters without a match are ignored.
    const QString f = QString::fromLatin1(flags);
    l.given = f.contains(QLatin1Char('g'));
    l.itemCanGive = f.contains(QLatin1Char('c'));
    l.timed = f.contains(QLatin1Char('t'));
    l.itemDiscount = f.contains(QLatin1Char('d'));
    l.itemEditPrice = f.contains(QLatin1Char('e'));
    l.specialPrice = f.contains(QLatin1Char('s'));
    l.serviceFee = f.contains(QLatin1Char('h'));
    l.points = f.contains(QLatin1Char('j'));
    l.number = m(number);
    l.price = m(price);
    // Without a sixth argument the list price equals the charged price. line("1", "16", "d", "1",
    // "1", "20") is a unit listed at 20 and charged at 16.
    l.itemPrice = itemPrice ? m(itemPrice) : l.price;
    l.deducted = m(deducted);
    l.discount = m(discount);
    // A given line charges nothing. Otherwise, for 3 units at 20 with 2 deducted and discount 1:
    // 20 × (3 - 2) × 1 = 20.
    l.moneyTotal = l.given ? Money() : l.price.times(l.number - l.deducted).times(l.discount);
    return l;
}

// The defaults are empty texts, as in fields left blank, and rounding rule 0, which leaves the
// amount alone. Empty is not the same as "0": a bill rate of "0" discounts everything.
co::Inputs inputs(const char *serverRate = "", const char *serverMoney = "", const char *agioRate = "",
                  const char *agioMoney = "", int rounding = 0)
{
    return {QString::fromLatin1(serverRate), QString::fromLatin1(serverMoney), QString::fromLatin1(agioRate),
            QString::fromLatin1(agioMoney), rounding};
}

} // namespace

// Lets these types be used as columns of test data, which are handled through Qt's meta-type
// system. The macros have to stand outside any namespace, hence the full names.
Q_DECLARE_METATYPE(QList<db::checkoutamounts::Line>)
Q_DECLARE_METATYPE(db::checkoutamounts::Inputs)
Q_DECLARE_METATYPE(db::checkoutamounts::Input)

// The figures of a checkout from its lines, deposits and inputs, the rounding rules, the
// refusals of the inputs and the default payment.
class tst_checkoutamounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    // The lines the figures start from: of the bill, or of the group's bills that are not
    // cancelled; neither cancelled nor settled lines; a missing discount counts 1.
    void unsettledLinesOfABillOrItsGroup_data()
    {
        QTest::addColumn<QString>("bill");
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("itemMoney");
        QTest::addColumn<QString>("deduction");
        QTest::addColumn<QString>("pointsBase");
        // L1 and L2 remain: 2 × 10 + 1 × 10 = 30, with the one deducted unit of L2 as deduction
        // 10. L3 is cancelled, L4 settled, and L5 belongs to the cancelled bill KD3. The points
        // base stays 30, so deducted units count towards it.
        QTest::newRow("group") << "KD1" << "HB1" << 2 << "30" << "10" << "30";
        // KD2 carries HB1 in its own row, but the group passed in is empty, and the argument
        // decides: the lines of KD1 stay out.
        QTest::newRow("bill of a group alone") << "KD2" << "" << 1 << "10" << "10" << "10";
        QTest::newRow("single bill") << "KD4" << "" << 1 << "40" << "0" << "40";
    }
    void unsettledLinesOfABillOrItsGroup()
    {
        QFETCH(QString, bill);
        QFETCH(QString, group);
        QFETCH(int, lines);
        QFETCH(QString, itemMoney);
        QFETCH(QString, deduction);
        QFETCH(QString, pointsBase);
        const auto t = testsupport::TestDatabase::create();
        const db::Database &db = t->db();
        db.run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isDiscount, isJiFen) VALUES ('01', 'A', 'A', 10, 'y', 'y')"));
        for (const char *row : {"'KD1', 'SP', 'HB1', 'n'", "'KD2', 'SP', 'HB1', 'n'", "'KD3', 'SP', 'HB1', 'y'", "'KD4', 'SP', '', 'n'"})
            db.run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, MergevouCode, isCancel) VALUES (%1)").arg(QLatin1String(row)));
        // line, bill, number, deducted, MoneyTotal, Discount, cancelled, settled
        for (const char *row : {"'L1', 'KD1', 2, 0, 20, 1, 'n', 'n'", "'L2', 'KD2', 1, 1, 0, 1, 'n', 'n'", "'L3', 'KD2', 5, 0, 50, 1, 'y', 'n'",
                                "'L4', 'KD1', 7, 0, 70, 1, 'n', 'y'", "'L5', 'KD3', 3, 0, 30, 1, 'n', 'n'", "'L6', 'KD4', 4, 0, 40, NULL, 'n', 'n'"})
            db.run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, number, JiCiNumber, MoneyTotal, Discount, isCancel, isCheckOut, "
                                  "ItemCode, price, ItemPrice, isGive) VALUES (%1, 'A', 10, 10, 'n')")
                       .arg(QLatin1String(row)));
        const QList<co::Line> read = co::readUnsettledLines(db, bill, group);
        QCOMPARE(read.size(), lines);
        const co::LineFigures f = co::sumLines(read);
        QCOMPARE(f.itemMoney, m(qPrintable(itemMoney)));
        QCOMPARE(f.deduction, m(qPrintable(deduction)));
        QCOMPARE(f.pointsBase, m(qPrintable(pointsBase)));
    }

    // The checkout document's figures: what the screen shows to cents, the inputs as entered
    // (blank or not a number: neutral), paid as the payment list's sum.
    void figuresOfTheCheckoutDocument()
    {
        co::CheckoutAmounts a;
        // 3 × 3.333 = 9.999, chosen so that cents and exact value differ: with the other line's 20
        // the sum is 29.999, shown as 30.00. Only the first line carries the service fee flag,
        // hence the base of 10.00.
        a.setLines({line("3", "3.333", "dh"), line("1", "20", "j")});
        a.setDeposits(m("5"));
        a.setPayments({{QStringLiteral("Cash"), QString(), Money(), QString()}, {QStringLiteral("Bank"), QString(), Money(), QString()}});
        a.setDefaultPayment(true);
        const co::Inputs in = inputs("0.1", "", "", "2", 0);
        // Must run before a payment is typed. It puts the amount due on the first row, and the 3
        // typed into the second row comes on top, which gives the expected paid sum of due + 3.
        QVERIFY(a.recalc(in).ok);
        QVERIFY(a.setPaymentAmount(1, m("3"), in).ok);
        const db::checkout::Figures h = co::checkoutFigures(a, in);
        QCOMPARE(h.itemMoney, m("30.00"));        // 29.999 to cents
        QCOMPARE(h.serviceBase, m("10.00"));
        QCOMPARE(h.serviceRate, m("0.1"));
        QCOMPARE(h.serviceMoney, Money());
        // The second argument is returned when the text is no number; a number is accepted with
        // blanks around it.
        QCOMPARE(co::enteredValue(QStringLiteral("x"), m("7")), m("7"));
        QCOMPARE(co::enteredValue(QStringLiteral(" 0.5 "), m("7")), m("0.5"));
        QCOMPARE(h.serviceTotal, m("1"));
        // A blank rate is reported as 1, the factor that changes nothing, whereas a blank fee is
        // reported as 0.
        QCOMPARE(h.discountRate, m("1"));          // blank
        QCOMPARE(h.discountMoney, m("2"));
        QCOMPARE(h.totalMoney, a.totals().subtotal.rounded(2));
        QCOMPARE(h.billDiscount, a.totals().billDiscount);
        QCOMPARE(h.deposits, m("5"));
        QCOMPARE(h.amountDue, a.totals().amountDue.rounded(2));
        QCOMPARE(h.paid, a.paid().rounded(2));
        QCOMPARE(h.paid, h.amountDue + m("3"));
        const QList<db::checkout::Payment> rows = co::checkoutPayments(a);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].code, QStringLiteral("Bank"));
        QCOMPARE(rows[1].amount, m("3"));
    }
    void figures_data()
    {
        QTest::addColumn<QList<co::Line>>("lines");
        QTest::addColumn<co::Inputs>("in");
        QTest::addColumn<QString>("deposits");
        // IM G ZK HWF DK S BD D D' due
        QTest::addColumn<QStringList>("expected");
        using L = QList<co::Line>;
        // In each row of this table S = IM - G - ZK + HWF and D = S - DK - BD; D' is D after
        // rounding, and due = D' less the deposits. A new row can be worked out by hand that way.
        QTest::newRow("no lines") << L{} << inputs() << "0" << QStringList{"0", "0", "0", "0", "0", "0", "0", "0", "0", "0"};
        QTest::newRow("member rate 0.8 on 100") << L{line("1", "100", "d", "0", "0.8")} << inputs() << "0"
                                                << QStringList{"100", "0", "20", "0", "0", "80", "0", "80", "80", "80"};
        // The given line is flagged discountable too, but its 20 appears under gifts alone;
        // counting it again as discount would subtract it twice.
        QTest::newRow("given line") << L{line("2", "10", "gcd"), line("1", "30")} << inputs() << "0"
                                    << QStringList{"50", "20", "0", "0", "0", "30", "0", "30", "30", "30"};
        QTest::newRow("non-discountable timed 25") << L{line("1", "25", "t")} << inputs() << "0"
                                                   << QStringList{"25", "0", "0", "0", "0", "25", "0", "25", "25", "25"};
        // 3 × 20 = 60 listed, 2 × 20 = 40 covered by the card, 20 left to pay.
        QTest::newRow("deducted units, discountable") << L{line("3", "20", "d", "2")} << inputs() << "0"
                                                      << QStringList{"60", "0", "0", "0", "40", "60", "0", "20", "20", "20"};
        QTest::newRow("deducted units, not discountable") << L{line("3", "20", "", "1")} << inputs() << "0"
                                                          << QStringList{"60", "0", "0", "0", "20", "60", "0", "40", "40", "40"};
        // A card covers deducted units whatever their price: what lies between the list and
        // the charged price of those units is discount, nothing of them is left to pay.
        QTest::newRow("member price, all units deducted") << L{line("1", "16", "d", "1", "1", "20")} << inputs() << "0"
                                                          << QStringList{"20", "0", "4", "0", "16", "16", "0", "0", "0", "0"};
        // The price difference counts for both units, 2 × (20 - 16) = 8, but the deduction only
        // for the covered one, at the charged price of 16. Deducting at 20 would leave 12 to pay
        // instead of 16.
        QTest::newRow("member price, part deducted") << L{line("2", "16", "d", "1", "1", "20")} << inputs() << "0"
                                                     << QStringList{"40", "0", "8", "0", "16", "32", "0", "16", "16", "16"};
        QTest::newRow("special price, period card") << L{line("1", "12", "s", "1", "1", "20")} << inputs() << "0"
                                                    << QStringList{"20", "0", "8", "0", "12", "12", "0", "0", "0", "0"};
        QTest::newRow("special price counts as a discount") << L{line("2", "15", "s", "0", "1", "20")} << inputs() << "0"
                                                            << QStringList{"40", "0", "10", "0", "0", "30", "0", "30", "30", "30"};
        // The flag alone makes no discount; what counts is the gap between list and charged price.
        QTest::newRow("special flag at list price") << L{line("2", "20", "s")} << inputs() << "0"
                                                    << QStringList{"40", "0", "0", "0", "0", "40", "0", "40", "40", "40"};
        // The rate applies to the flagged line only: 100 × 0.1 + 5 = 15, not 20.
        QTest::newRow("service rate and fee") << L{line("1", "100", "h"), line("1", "50")} << inputs("0.1", "5") << "0"
                                              << QStringList{"150", "0", "0", "15", "0", "165", "0", "165", "165", "165"};
        // Rate and money add up: 100 × (1 - 0.9) + 3 = 13.
        QTest::newRow("bill rate and money") << L{line("1", "100")} << inputs("", "", "0.9", "3") << "0"
                                             << QStringList{"100", "0", "0", "0", "0", "100", "13", "87", "87", "87"};
        // The amount due may go negative: 30 - 50 = -20 is what the customer gets back.
        QTest::newRow("deposits larger than the total") << L{line("1", "30")} << inputs() << "50"
                                                        << QStringList{"30", "0", "0", "0", "0", "30", "0", "30", "30", "-20"};
        QTest::newRow("rate 0 discounts everything") << L{line("1", "30")} << inputs("", "", "0") << "10"
                                                     << QStringList{"30", "0", "0", "0", "0", "30", "30", "0", "0", "-10"};
        // Rule 1 brings 12.35 down to 10 in D' and due; S and D keep the exact value.
        QTest::newRow("rounding after a rate") << L{line("1", "12.35")} << inputs("", "", "", "", 1) << "0"
                                               << QStringList{"12.35", "0", "0", "0", "0", "12.35", "0", "12.35", "10", "10"};
    }
    void figures()
    {
        QFETCH(QList<co::Line>, lines);
        QFETCH(co::Inputs, in);
        QFETCH(QString, deposits);
        QFETCH(QStringList, expected);
        const co::LineFigures f = co::sumLines(lines);
        const co::Outcome out = co::computeTotals(f, *Money::parse(deposits), in);
        QVERIFY2(out.ok, qPrintable(out.message));
        const co::Totals &t = out.totals;
        // The order must match both names below and the expected lists above, as the three are
        // compared by index.
        const QList<Money> got{f.itemMoney, f.gifts, f.itemDiscount, t.serviceFee, f.deduction, t.subtotal,
                               t.billDiscount, t.beforeRounding, t.totalDue, t.amountDue};
        static const char *names[] = {"IM", "G", "ZK", "HWF", "DK", "S", "BD", "D", "D'", "due"};
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(got[i] == *Money::parse(expected[i]),
                     qPrintable(QStringLiteral("%1: %2, expected %3").arg(QLatin1String(names[i]), got[i].toDisplay(), expected[i])));
        // Signed as before less after, so rounding down counts as a reduction and rounding up as a
        // negative one.
        QCOMPARE(t.rounding, t.beforeRounding - t.totalDue);
        QCOMPARE(t.reductions, f.itemDiscount.rounded(2) + f.gifts.rounded(2) + t.billDiscount + t.rounding);
    }

    // For not-given, non-timed lines, at list, member or special price, the amount before the
    // bill discount is what the lines charge: Σ (N − K) × P × Discount.
    void amountEqualsWhatTheLinesCharge()
    {
        // The lines charge 32 + 7.5 + 4.95 + 8.1 + 16 + 0 + 25 = 93.55. The last one is priced
        // above its list price, 25 against 20, so the difference must also work as a surcharge.
        // The service flag on the fourth has no effect without a rate.
        const QList<co::Line> lines{line("3", "20", "d", "1", "0.8"), line("2", "7.5", "", "1"), line("1", "9.9", "e", "0", "0.5"),
                                    line("4", "2.25", "dh", "0", "0.9"), line("3", "16", "d", "2", "1", "20"),
                                    line("1", "12", "s", "1", "1", "20"), line("2", "25", "e", "1", "1", "20")};
        Money charged;
        for (const co::Line &l : lines)
            charged += (l.number - l.deducted).times(l.price).times(l.discount);
        const co::Outcome out = co::computeTotals(co::sumLines(lines), Money(), inputs());
        QVERIFY(out.ok);
        QCOMPARE(out.totals.beforeRounding, charged);
    }

    void givenLinesTakeOnlyTheirShare()
    {
        // All flags but the special and edited price are set, to show that being given overrides
        // them: timed, discountable, service and points sums stay 0. The deducted unit is still
        // counted, 1 × 10.
        co::Line given = line("2", "10", "gcdthj", "1");
        const co::LineFigures f = co::sumLines({given});
        QCOMPARE(f.itemMoney, m("20"));
        QCOMPARE(f.gifts, m("20"));
        QCOMPARE(f.givable, m("20"));
        QCOMPARE(f.deduction, m("10"));
        QCOMPARE(f.timedMoney, Money());
        QCOMPARE(f.discountable, Money());
        QCOMPARE(f.serviceBase, Money());
        QCOMPARE(f.pointsBase, Money());
    }

    void rounding_data()
    {
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("d");
        QTest::addColumn<QString>("expected");
        // Indexed by rule number 0 to 7, so the order of the entries is the rule order.
        const char *of1235[] = {"12.35", "10.00", "10.00", "12.00", "12.00", "13.00", "12.40", "12.40"};
        for (int r = 0; r < 8; ++r)
            QTest::addRow("12.35 under %d", r) << r << "12.35" << of1235[r];
        // Rule 2 takes 12.35 and 14.99 down to 10 but keeps 17.00, so it is not the plain cut to
        // tens of rule 1.
        QTest::newRow("rule 2: 17.00 kept") << 2 << "17.00" << "17.00";
        QTest::newRow("rule 2: 14.99") << 2 << "14.99" << "10.00";
        QTest::newRow("rule 4: 12.50 up") << 4 << "12.50" << "13.00";
        // The decision is made on the exact amount. Rounding to cents first would give 12.50 and
        // then 13; the 12.349 under rule 6 guards the same point for tenths.
        QTest::newRow("rule 4: 12.4999 down") << 4 << "12.4999" << "12.00";
        QTest::newRow("rule 4: 12.00 kept") << 4 << "12.00" << "12.00";
        QTest::newRow("rule 5: whole kept") << 5 << "12" << "12";
        QTest::newRow("rule 6: 12.349 down") << 6 << "12.349" << "12.30";
        QTest::newRow("rule 6: 12.96 up") << 6 << "12.96" << "13.00";
        QTest::newRow("rule 7: 12.30 kept") << 7 << "12.30" << "12.30";
        QTest::newRow("rule 7: 12.31 up") << 7 << "12.31" << "12.40";
        // Rule 7 goes up from the first full cent above a tenth: 12.31 becomes 12.40, while the
        // half cent in 12.305 triggers nothing and is not cut off either.
        QTest::newRow("rule 7: below a cent kept") << 7 << "12.305" << "12.305";
        QTest::newRow("rule 1: below 10") << 1 << "9.99" << "0";
    }
    void rounding()
    {
        QFETCH(int, rule);
        QFETCH(QString, d);
        QFETCH(QString, expected);
        QCOMPARE(co::roundDue(rule, *Money::parse(d)), *Money::parse(expected));
    }

    void roundingAmountIsNegativeWhenRoundedUp()
    {
        // Rule 4 lifts 12.5 to 13, so the rounding is 12.5 - 13 = -0.5.
        const co::Outcome out = co::computeTotals(co::sumLines({line("1", "12.5")}), Money(), inputs("", "", "", "", 4));
        QVERIFY(out.ok);
        QCOMPARE(out.totals.totalDue, m("13"));
        QCOMPARE(out.totals.rounding, m("-0.5"));
    }

    void roundingSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("index");
        QTest::newRow("7") << "7" << 7;
        // Whatever is not a whole number within range falls back to 0, the rule without rounding,
        // so a bad setting never alters an amount.
        QTest::newRow("blank") << "" << 0;
        QTest::newRow("not whole") << "2.5" << 0;
        QTest::newRow("text") << "abc" << 0;
        QTest::newRow("out of range") << "9" << 0;
    }
    void roundingSetting()
    {
        QFETCH(QString, setting);
        QFETCH(int, index);
        QCOMPARE(co::roundingIndex(setting), index);
        // One caption for each index from 0 to 7; the range accepted above depends on this number.
        QCOMPARE(co::roundingCaptions().size(), 8);
    }

    void refusals_data()
    {
        QTest::addColumn<QList<co::Line>>("lines");
        QTest::addColumn<co::Inputs>("in");
        QTest::addColumn<QString>("message");
        QTest::addColumn<co::Input>("focus");
        const QList<co::Line> plain{line("1", "100")};
        QTest::newRow("rate below 0") << plain << inputs("-0.1") << "服务费率不允许输入小于0的数值,请重新输入!" << co::Input::ServerRate;
        // Text that is no number is refused like a negative value, with the same message and the
        // same field to return to.
        QTest::newRow("rate not a number") << plain << inputs("x") << "服务费率不允许输入小于0的数值,请重新输入!" << co::Input::ServerRate;
        QTest::newRow("fee below 0") << plain << inputs("", "-1") << "服务费不允许输入小于0的数值,请重新输入!" << co::Input::ServerMoney;
        QTest::newRow("bill rate above 1") << plain << inputs("", "", "1.1")
                                           << "总额折扣率只允许输入大于0且小于1的数值,请重新输入!" << co::Input::AgioRate;
        QTest::newRow("bill rate below 0") << plain << inputs("", "", "-0.1")
                                           << "总额折扣率只允许输入大于0且小于1的数值,请重新输入!" << co::Input::AgioRate;
        QTest::newRow("bill money below 0") << plain << inputs("", "", "", "-2") << "金额折扣不允许输入小于0的数!" << co::Input::AgioMoney;
        // The discount is compared with the total: 100 - 101 is below 0. No single field is at
        // fault, so no focus is given.
        QTest::newRow("bill money above the total") << plain << inputs("", "", "", "101") << "总金额小于总金额的折扣金额,请查证!"
                                                    << co::Input::None;
        // The rate of 0 takes off the full 20 while the card already covers 10 of it, which would
        // leave 20 - 10 - 20 = -10.
        QTest::newRow("rate 0 with a card deduction") << QList<co::Line>{line("2", "10", "", "1")} << inputs("", "", "0")
                                                      << "总金额小于总金额的折扣金额,请查证!" << co::Input::None;
        co::Line overDiscounted = line("1", "10", "d");
        // Set by hand, as line() can't produce it from these values. The line alone makes the
        // subtotal negative, so even blank inputs are refused.
        overDiscounted.moneyTotal = m("-5");  // a line charging less than nothing
        QTest::newRow("subtotal below 0") << QList<co::Line>{overDiscounted} << inputs() << "总金额小于0,请查证!" << co::Input::None;
    }
    void refusals()
    {
        QFETCH(QList<co::Line>, lines);
        QFETCH(co::Inputs, in);
        QFETCH(QString, message);
        QFETCH(co::Input, focus);
        co::CheckoutAmounts a;
        a.setLines(lines);
        a.setPayments({{"XJ", "现金", {}, {}}});
        a.setDefaultPayment(true);
        // The outcome is deliberately not checked, because for the last data row this call is
        // refused as well.
        a.recalc(inputs());  // the figures before the refused change (none when the lines refuse already)
        const co::Totals before = a.totals();
        const QList<co::Payment> paymentsBefore = a.payments();
        const co::Outcome out = a.recalc(in);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, message);
        QCOMPARE(out.focus, focus);
        // A refused recalculation must keep the former totals and payments, so that the screen
        // goes on showing one consistent set of figures.
        QVERIFY(a.totals() == before);
        QCOMPARE(a.payments().first().amount, paymentsBefore.first().amount);
    }

    void checkOfOneInput_data()
    {
        QTest::addColumn<co::Input>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("rate ok") << co::Input::ServerRate << "0.1" << "";
        // Stricter than recalc(), which takes a blank rate as no rate: checked on its own, a blank
        // field is refused.
        QTest::newRow("rate blank") << co::Input::ServerRate << " " << "服务费率不能小于0!";
        QTest::newRow("fee negative") << co::Input::ServerMoney << "-1" << "服务费不能小于0!";
        // The bounds themselves are allowed, 1 meaning no discount. An empty message stands for
        // accepted.
        QTest::newRow("bill rate 1") << co::Input::AgioRate << "1" << "";
        QTest::newRow("bill rate 2") << co::Input::AgioRate << "2" << "折扣率不能小于0或大于1!";
        QTest::newRow("bill money negative") << co::Input::AgioMoney << "-3" << "金额折扣不能小于0!";
    }
    void checkOfOneInput()
    {
        QFETCH(co::Input, input);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QCOMPARE(co::checkInput(input, text), message);
    }

    void defaultPayment_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("deposits");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("amount");
        QTest::newRow("no card: first row") << "" << "0" << "0" << 0 << "80";
        // The whole 80 goes to the stored-value row although the balance is just 10; the balance
        // only decides which row is chosen.
        QTest::newRow("card with balance: stored value") << "C1" << "10" << "0" << 1 << "80";
        QTest::newRow("card without balance: first row") << "C1" << "0" << "0" << 0 << "80";
        // 80 - 100 = -20: the refund is proposed as a negative payment on the first row.
        QTest::newRow("deposit refund") << "" << "0" << "100" << 0 << "-20";
    }
    void defaultPayment()
    {
        QFETCH(QString, card);
        QFETCH(QString, balance);
        QFETCH(QString, deposits);
        QFETCH(int, row);
        QFETCH(QString, amount);
        co::CheckoutAmounts a;
        a.setLines({line("1", "80")});
        a.setDeposits(*Money::parse(deposits));
        // The 5 and 7 are leftovers that the default has to clear; otherwise they would be added
        // to the proposed amount.
        a.setPayments({{"XJ", "现金", m("5"), {}}, {"CzCard", "储值卡", {}, {}}, {"YHK", "银行卡", m("7"), {}}});
        a.setMemberCard(card, *Money::parse(balance));
        a.setDefaultPayment(true);
        QVERIFY(a.recalc(inputs()).ok);
        QCOMPARE(a.currentPayment(), row);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(a.payments()[i].amount, i == row ? *Money::parse(amount) : Money());
        // The card code is written to the stored-value row alone and stays empty when another row
        // is chosen.
        QCOMPARE(a.payments()[1].cardCode, row == 1 ? card : QString());
        QCOMPARE(a.change(), Money());
    }

    void typedAmountsSkipTheDefault()
    {
        co::CheckoutAmounts a;
        a.setLines({line("1", "80")});
        a.setPayments({{"XJ", "现金", {}, {}}, {"YHK", "银行卡", {}, {}}});
        a.setDefaultPayment(true);
        QVERIFY(a.recalc(inputs()).ok);
        // Typing an amount does not move the default: the first row keeps its 80, paid becomes
        // 180, and the change is 180 - 80 = 100.
        QVERIFY(a.setPaymentAmount(1, m("100"), inputs()).ok);
        QCOMPARE(a.payments()[0].amount, m("80"));
        QCOMPARE(a.paid(), m("180"));
        QCOMPARE(a.change(), m("100"));
        // Without the default, nothing is proposed.
        co::CheckoutAmounts b;
        b.setLines({line("1", "80")});
        b.setPayments({{"XJ", "现金", {}, {}}});
        QVERIFY(b.recalc(inputs()).ok);
        QCOMPARE(b.paid(), Money());
        // With nothing paid the change is negative, 0 - 80, and shows what is still open.
        QCOMPARE(b.change(), m("-80"));
    }
};

// The moc include after it supplies the meta-object code of the test class, which is declared in
// this .cpp and not in a header.
ZUR_TEST_GUILESS_MAIN(tst_checkoutamounts)
#include "tst_checkoutamounts.moc"
