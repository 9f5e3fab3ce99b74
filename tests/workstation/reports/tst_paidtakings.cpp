// The takings as the money moved, on small books written through the club's own writers and
// checked against a hand computation: what each line was paid in money (none, part or all of
// it deducted by a count card, given, discounted, half a unit), a locker hired one day and
// renewed on a later one, a quick checkout at a special price, and a checkout whose stored
// figures disagree with its lines.
#include "database/desk/DeskChanges.h"
#include "database/desk/LineChanges.h"
#include "database/desk/QuickCheckout.h"
#include "database/members/CardTopUp.h"
#include "database/procedures/Takings.h"
#include "tests/support/BookFixture.h"
#include "tests/support/ResultSets.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/reports/UntRpt_XmXsMx.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QtTest>

using namespace testsupport;
using namespace workstation;
using namespace workstation::reports;
using db::Money;
using db::proc::ResultSet;
namespace topup = db::members::topup;

namespace {

Money m(const char *text) { return *Money::parse(QLatin1String(text)); }

Money credit(const ResultSet &trialBalance, const char *code)
{
    return figure(trialBalance, QStringLiteral("DF_ItemCode"), QLatin1String(code), QStringLiteral("DF_ItemMoney"));
}
Money debit(const ResultSet &trialBalance, const char *code)
{
    return figure(trialBalance, QStringLiteral("ItemCode"), QLatin1String(code), QStringLiteral("ItemMoney"));
}

// The two sides of a trial balance.
std::pair<Money, Money> sides(const ResultSet &rs)
{
    Money d, c;
    for (int r = 0; r < rs.rows.size(); ++r) {
        d += moneyAt(rs, r, QStringLiteral("ItemMoney"));
        c += moneyAt(rs, r, QStringLiteral("DF_ItemMoney"));
    }
    return {d, c};
}

} // namespace

class tst_paidtakings : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<BookFixture> book;
    QDate today;

    const db::Database &db() { return s->db(); }

    void topUp(const char *card, bool counts, const char *paid)
    {
        topup::Request r;
        r.cardCode = QLatin1String(card);
        r.today = today;
        r.userId = QStringLiteral("admin");
        const QList<topup::PaymentLine> payment{{QStringLiteral("Cash"), QString(), m(paid)}};
        if (counts)
            r.count = topup::Request::Count{payment, 20};
        else
            r.wallet = topup::Request::Wallet{payment, Money()};
        topup::save(db(), r);
    }
    // The 储物柜租金 of a day in the shift handover report, for a shift ("" every shift).
    Money shiftRent(const QDate &day, const QString &shift = QString())
    {
        return moneyAt(db::proc::pro_SYJB(db(), day, shift, QString()), 0, QStringLiteral("Field120"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerReportForms();
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        book = std::make_unique<BookFixture>(*s);
        today = db().serverNow().date();
        book->masterData(today.addDays(-30));
        topUp("V1", false, "1000");
        topUp("J1", true, "600");
    }
    void cleanup()
    {
        book.reset();
        s.reset();
    }

    // 实收金额 is what the line was paid in money: MoneyTotal already leaves the deducted units
    // out, a given line is paid nothing. K is 30 a unit, H 19.99.
    void linePaidInMoney_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("deducted"); // by the count card
        QTest::addColumn<QString>("change");   // "gift", a discount rate, or ""
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("deductedMoney"); // 虚收金额
        QTest::newRow("none deducted") << "K" << "2" << "0" << "" << "60" << "0";
        QTest::newRow("part deducted") << "K" << "2" << "1" << "" << "30" << "30";
        QTest::newRow("all deducted") << "K" << "2" << "2" << "" << "0" << "60";
        QTest::newRow("part deducted, the rest discounted") << "K" << "2" << "1" << "0.8" << "24" << "30";
        QTest::newRow("given") << "K" << "2" << "0" << "gift" << "0" << "0";
        QTest::newRow("half a unit") << "H" << "0.5" << "0" << "" << "9.995" << "0";
        QTest::newRow("one and a half, one deducted") << "K" << "1.5" << "1" << "" << "15" << "30";
    }
    void linePaidInMoney()
    {
        QFETCH(QString, item);
        QFETCH(QString, number);
        QFETCH(QString, deducted);
        QFETCH(QString, change);
        QFETCH(QString, paid);
        QFETCH(QString, deductedMoney);
        const QByteArray code = item.toLatin1(), count = number.toLatin1(), units = deducted.toLatin1();
        const QDateTime at(today, QTime(0, 10));
        const QString bill = book->order("W1", "J1", at, {{code.constData(), count.constData()}});
        const QString line = book->lineOf(bill, code.constData());
        if (change == u"gift") {
            db::itemxd::giveLine(db(), *db::itemxd::readLine(db(), line), QStringLiteral("admin"), QString(), at);
        } else if (!change.isEmpty()) {
            db().run(QStringLiteral("UPDATE Sp_ItemDetail SET isDiscount = 'y' WHERE ItemCode = ?"), {item});
            db::desk::setCheckoutDiscount(db(), {line, bill, item}, Money::fromWhole(1), *Money::parse(change), QStringLiteral("admin"));
        }
        if (deducted != u"0")
            book->deductByCountCard(bill, code.constData(), units.constData());
        book->settle(bill, at.addSecs(600), {}, QStringLiteral("Cash"), nullptr, nullptr, deducted != u"0" ? "J1" : nullptr);

        // 项目实收分析 and 项目销售明细 agree on the hand figures.
        const ResultSet net = db::proc::Pro_XmShiShouFenXi(db(), today, today);
        QCOMPARE(figure(net, QStringLiteral("ItemCode"), item, QStringLiteral("SsMoneyTotal")), *Money::parse(paid));
        QCOMPARE(figure(net, QStringLiteral("ItemCode"), item, QStringLiteral("XsMoneyTotal")), *Money::parse(deductedMoney));
        std::unique_ptr<TRpt_XmXsMxfrm> page(createForm<TRpt_XmXsMxfrm>());
        page->show(); // runs with the order day ticked: today
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        page->actOKExecute();
        QCOMPARE(page->MainData->rowCount(), 1);
        QCOMPARE(page->MainData->row(0).money(QStringLiteral("SsMoneyTotal")), *Money::parse(paid));
        QCOMPARE(page->MainData->row(0).money(QStringLiteral("MoneyTotal")), figure(net, QStringLiteral("ItemCode"), item, QStringLiteral("MoneyTotal")));
    }

    // A locker hired one day for 10 and renewed on a later one for 15, by another shift: each
    // rent counts on the day, shift and desk that charged it, in every report that sums rents,
    // and a day's figures stay as they were handed over. Days back: the hire, the renewal (the
    // writers date by the server's clock, so the rows are dated back as if saved then; 3 and
    // 4 days back lie in the closed days whose sums are stored).
    void rentOnTheDayItWasCharged_data()
    {
        QTest::addColumn<int>("hireBack");
        QTest::addColumn<int>("renewalBack");
        QTest::newRow("hired yesterday, renewed today") << 1 << 0;
        QTest::newRow("both on closed days") << 4 << 3;
    }
    void rentOnTheDayItWasCharged()
    {
        QFETCH(int, hireBack);
        QFETCH(int, renewalBack);
        const QDate hired = today.addDays(-hireBack), renewed = today.addDays(-renewalBack);
        db().run(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName, OrderID) VALUES ('01', '男柜', 1)"));
        db().run(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, Status, isStop) VALUES ('01', 'G1', '柜G1', 'KX', 'n')"));
        db::desk::Rental rental{false, QStringLiteral("CW1"), QString(), QStringLiteral("G1"), QStringLiteral("V1"), QStringLiteral("CZ"),
                                hired, hired.addDays(1), m("10"), QString()};
        db::desk::saveRental(db(), rental, {QStringLiteral("admin"), book->machine, QStringLiteral("1")});
        const auto dateBack = [&](const char *memo, const QDate &day) {
            db().run(QStringLiteral("UPDATE HY_Cardio SET vouDate = ? WHERE lvouCode = 'CW1' AND Memo = ?"), {day, QString::fromUtf8(memo)});
        };
        db().run(QStringLiteral("UPDATE SY_ChuWu SET vouDate = ? WHERE vouCode = 'CW1'"), {hired});
        dateBack("储物柜租用", hired);
        const Money handedOver = shiftRent(hired);
        QCOMPARE(handedOver, m("10"));
        rental.renewal = true;
        rental.endDate = renewed.addDays(7);
        rental.rent = m("15");
        db::desk::saveRental(db(), rental, {QStringLiteral("admin"), book->machine, QStringLiteral("2")});
        dateBack("储物柜续租", renewed);
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT HireTotal FROM SY_ChuWu"))), m("25"));

        // 收银交班: the hire's day keeps what was handed over; the renewal counts on its day, for its shift.
        QCOMPARE(shiftRent(hired), handedOver);
        QCOMPARE(shiftRent(renewed), m("15"));
        QCOMPARE(shiftRent(renewed, QStringLiteral("2")), m("15"));
        QCOMPARE(shiftRent(renewed, QStringLiteral("1")), Money());
        // 营业收入 over both days, 营业对比分析 day by day.
        const ResultSet income = db::proc::pro_YYRiShouRu(db(), hired, renewed, QString(), QString());
        QCOMPARE(figure(income, QStringLiteral("ItemCode"), QStringLiteral("120"), QStringLiteral("ItemMoney")), m("25"));
        const ResultSet compare = db::proc::pro_YYDuiBiFx(db(), hired, renewed);
        const int rents = rowWith(compare, QStringLiteral("ItemName"), QStringLiteral("储物柜租金"));
        QCOMPARE(moneyAt(compare, rents, QStringLiteral("ItemMoney1")), m("10"));
        QCOMPARE(moneyAt(compare, rents, QStringLiteral("ItemMoney%1").arg(hired.daysTo(renewed) + 1)), m("15"));
        // 财务试算平衡: the rent and the card's debit of each day, both sides agreeing; the same
        // after the closed days' sums are stored and read back.
        for (int run = 0; run < 2; ++run) {
            for (const auto &[day, rent] : {std::pair{hired, "10"}, std::pair{renewed, "15"}}) {
                const ResultSet tb = db::proc::Pro_CWSSPH(db(), day, day);
                QCOMPARE(credit(tb, "CWG"), m(rent));
                QCOMPARE(debit(tb, "CzCard"), m(rent));
                const auto [d, c] = sides(tb);
                QCOMPARE(c, d);
            }
            QCOMPARE(credit(db::proc::Pro_CWSSPH(db(), hired, renewed), "CWG"), m("25"));
        }
    }

    // A quick checkout at a special price (K: 30, 25 today) books its item discount as the
    // checkout does: 营业汇总 shows the list price, the discount and the 25 charged, and the
    // trial balance credits the list price less the discount with no cent rounding.
    void quickCheckoutAtASpecialPrice()
    {
        db().run(QStringLiteral("UPDATE HY_CardType SET isBinding = 'y', ItemCode = 'K', PrintNum = 1 WHERE CardTypeCode = 'K1'"));
        db().run(QStringLiteral("UPDATE Sp_ItemDetail SET isSpecialPrice = 'y' WHERE ItemCode = 'K'"));
        for (const char *window : {"'00:00', '12:00'", "'12:00', '00:00'"})
            db().run(QStringLiteral("INSERT INTO Sp_SpecialPrice (ItemCode, StartTime, EndTime, Price1, Price2, Price3, Price4, Price5, "
                                    "Price6, Price7, Price8, isStop) VALUES ('K', %1, 25, 25, 25, 25, 25, 25, 25, 25, 'n')")
                         .arg(QLatin1String(window)));
        db::checkin::EntryPlan plan;
        plan.cardCode = QStringLiteral("V1");
        plan.user = QStringLiteral("admin");
        plan.machine = book->machine;
        plan.today = today;
        plan.now = db().serverNow();
        plan.quickCheckoutNumber = QStringLiteral("JZQ1");
        const db::checkin::QuickCheckout done = db::checkin::runQuickCheckout(db(), plan);
        QCOMPARE(done.result, db::checkin::QuickCheckout::Result::CheckedOut);
        QCOMPARE(done.price, m("25"));

        const ResultSet summary = db::proc::pro_YYShouRuHz(db(), today, today);
        QCOMPARE(summary.rows.size(), 1);
        QCOMPARE(moneyAt(summary, 0, QStringLiteral("Field10")), m("30"));
        QCOMPARE(moneyAt(summary, 0, QStringLiteral("Field30")), m("5"));
        QCOMPARE(moneyAt(summary, 0, QStringLiteral("Field60")), m("25"));
        QCOMPARE(moneyAt(summary, 0, QStringLiteral("Field140")), m("25"));
        QCOMPARE(moneyAt(summary, 0, QStringLiteral("Field170")), m("25"));

        const ResultSet tb = db::proc::Pro_CWSSPH(db(), today, today);
        QCOMPARE(credit(tb, "T2"), m("30"));
        QCOMPARE(credit(tb, "ZK"), m("-5"));
        QCOMPARE(credit(tb, "FW"), Money());
        QCOMPARE(rowWith(tb, QStringLiteral("DF_ItemCode"), QStringLiteral("JZCY")), -1);
        QCOMPARE(debit(tb, "CzCard"), m("25"));
        const auto [d, c] = sides(tb);
        QCOMPARE(c, d);

        // Booked at the special price with no item discount (as before), the checkout's figures
        // disagree with its line by the 5: a difference the bookkeeper sees, not a rounding.
        db().run(QStringLiteral("UPDATE SY_CheckOrder SET ItemMoney = 25, ItemDiscountMoney = 0 WHERE vouCode = 'JZQ1'"));
        const ResultSet before = db::proc::Pro_CWSSPH(db(), today, today);
        QCOMPARE(credit(before, "FW"), Money());
        QCOMPARE(credit(before, "JZCY"), m("-5"));
        const auto [d2, c2] = sides(before);
        QCOMPARE(c2, d2);
    }

    // "分位舍入" holds only what rounding to cents leaves: a 15 % service fee on 37.50 and half a
    // unit of 19.99 leave 0.005 on the item money (47.495 shown as 47.50) and 0.005 on the amount
    // due (53.125 paid as 53.13). A checkout whose stored figures disagree with its lines by more
    // shows as "结账差额" with what its figures are apart; both sides still agree.
    void aCheckoutThatDisagreesWithItsLinesShows_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("rounding");
        QTest::addColumn<QString>("difference"); // "": no 结账差额 line
        QTest::newRow("as the checkout booked it") << "" << "0.01" << "";
        // The amount due of its own figures is 48.125: 5.005 from the 53.13 paid.
        QTest::newRow("an item discount its lines do not have") << "ItemDiscountMoney = 5" << "0.005" << "5.005";
        // The item money the lines do not have, 5 short of their 47.495.
        QTest::newRow("item money 5 short, and so the amount due") << "ItemMoney = 42.5, RealMoney = 48.13" << "0.005" << "-4.995";
    }
    void aCheckoutThatDisagreesWithItsLinesShows()
    {
        QFETCH(QString, change);
        QFETCH(QString, rounding);
        QFETCH(QString, difference);
        db::checkoutamounts::Inputs fee;
        fee.serverRate = QStringLiteral("0.15");
        const QString bill = book->order("W1", "V1", QDateTime(today, QTime(0, 5)), {{"A", "1"}, {"H", "0.5"}});
        book->settle(bill, QDateTime(today, QTime(0, 20)), fee, QStringLiteral("CzCard"), nullptr, "V1");
        if (!change.isEmpty())
            db().run(QStringLiteral("UPDATE SY_CheckOrder SET %1 WHERE opvouCode = ?").arg(change), {bill});
        const ResultSet tb = db::proc::Pro_CWSSPH(db(), today, today);
        QCOMPARE(credit(tb, "FW"), m(rounding.toLatin1().constData()));
        const int r = rowWith(tb, QStringLiteral("DF_ItemCode"), QStringLiteral("JZCY"));
        if (difference.isEmpty()) {
            QCOMPARE(r, -1);
        } else {
            QVERIFY(r >= 0);
            QCOMPARE(tb.rows.at(r).at(columnOf(tb, QStringLiteral("DF_ItemName"))).toString(), QStringLiteral("结账差额"));
            QCOMPARE(moneyAt(tb, r, QStringLiteral("DF_ItemMoney")), m(difference.toLatin1().constData()));
        }
        QCOMPARE(debit(tb, "CzCard"), m("53.13"));
        const auto [d, c] = sides(tb);
        QCOMPARE(c, d + (change.contains(QLatin1String("RealMoney")) ? m("-5") : Money()));
    }
};

ZUR_TEST_MAIN(tst_paidtakings)
#include "tst_paidtakings.moc"
