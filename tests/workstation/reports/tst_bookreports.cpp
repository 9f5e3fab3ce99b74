// The books over two days written through the club's own writers, figures computed by hand:
// top-ups of the four card kinds, three checkouts (a service-fee rate on a half unit, a bill
// discount rate with a deposit and change, opened before midnight; a count-card deduction),
// a coaching purchase and a refund. The trial balance agrees to the cent on each day and the
// range, the card-type takings count every kind's fee, and every report counts the checkout
// on the day of its one moment.
#include "database/desk/DeskChanges.h"
#include "database/members/CardOperations.h"
#include "database/members/CardTopUp.h"
#include "database/procedures/Takings.h"
#include "database/services/PrivateCoaching.h"
#include "tests/support/BookFixture.h"
#include "tests/support/ResultSets.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"

#include <QtTest>

using namespace testsupport;
using db::Money;
using db::proc::ResultSet;
namespace amounts = db::checkoutamounts;
namespace topup = db::members::topup;

namespace {

Money m(const char *text) { return *Money::parse(QLatin1String(text)); }

} // namespace

class tst_bookreports : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<BookFixture> book;
    QDate d1, d2; // yesterday and today: the deposit and coaching writers date by the server

    const db::Database &db() { return s->db(); }

    void topUps()
    {
        const auto request = [&](const char *card) {
            topup::Request r;
            r.cardCode = QLatin1String(card);
            r.today = d1;
            r.userId = QStringLiteral("admin");
            return r;
        };
        const auto paid = [](const char *method, const char *amount) {
            return QList<topup::PaymentLine>{{QLatin1String(method), QString(), m(amount)}};
        };
        topup::Request wallet = request("V1");
        wallet.wallet = topup::Request::Wallet{paid("Cash", "1000"), m("100")};
        topup::save(db(), wallet);
        topup::Request count = request("J1");
        count.count = topup::Request::Count{paid("BankCard", "600"), 20};
        topup::save(db(), count);
        topup::Request year = request("Y1");
        year.startRule = topup::StartRule::EverySave;
        year.period = topup::Request::Period{paid("Cash", "2400"), 12};
        topup::save(db(), year);
        topup::Request lessons = request("L1");
        lessons.count = topup::Request::Count{paid("Cash", "3000"), 600};
        topup::save(db(), lessons);
    }

    void fixture()
    {
        book->masterData(d1);
        topUps();
        // C1: a 15 % service fee on 37.50 (5.625) and half a unit of 19.99 (9.995), paid by
        // the stored-value card: 47.50 + 5.625 = 53.125 due, 53.13 paid.
        amounts::Inputs fee;
        fee.serverRate = QStringLiteral("0.15");
        book->settle(book->order("W1", "V1", QDateTime(d1, QTime(9, 30)), {{"A", "1"}, {"H", "0.5"}}), QDateTime(d1, QTime(10, 0)), fee,
               QStringLiteral("CzCard"), nullptr, "V1");
        // C2: opened before midnight, saved today; a deposit of 10 taken today; a 0.9 bill
        // discount on 19.98 (1.998): 7.982 due after the deposit, 7.98 paid, 20 handed over.
        const QString late = book->order("W2", nullptr, QDateTime(d1, QTime(23, 0)), {{"B", "1"}});
        db::desk::saveDeposit(db(), late, {{QStringLiteral("Cash"), QString(), m("10")}}, QString(),
                                       {QStringLiteral("admin"), book->machine, QString()});
        amounts::Inputs discount;
        discount.agioRate = QStringLiteral("0.9");
        book->settle(late, QDateTime(d1, QTime(23, 58)), discount, QStringLiteral("Cash"), "20");
        // C3: the count card deducts one unit of K (30); A (37.50) paid by bank card.
        const QString counted = book->order("W3", "J1", QDateTime(d2, QTime(0, 30)), {{"K", "1"}, {"A", "1"}});
        book->deductOneByCountCard(counted, "K");
        book->settle(counted, QDateTime(d2, QTime(0, 40)), {}, QStringLiteral("BankCard"), nullptr, nullptr, "J1");
        // Today: two hours of coaching on the stored-value card (200), the lesson card refunded.
        db::services::coaching::PurchaseEntry coaching;
        coaching.cardCode = QStringLiteral("V1");
        coaching.vouDate = d2;
        coaching.pnl = QStringLiteral("P1");
        coaching.price = m("100");
        coaching.number = m("2");
        coaching.userId = QStringLiteral("admin");
        db::services::coaching::savePurchase(db(), coaching);
        db::members::cardops::refund(db(), {QStringLiteral("L1"), m("2500"), QStringLiteral("2500"), QStringLiteral("0"), d2,
                                                    QString(), QStringLiteral("admin")});
    }

    ResultSet trialBalance(const QDate &from, const QDate &to) { return db::proc::Pro_CWSSPH(db(), from, to); }
    static std::pair<Money, Money> sides(const ResultSet &rs)
    {
        Money debit, credit;
        for (int r = 0; r < rs.rows.size(); ++r) {
            debit += moneyAt(rs, r, QStringLiteral("ItemMoney"));
            credit += moneyAt(rs, r, QStringLiteral("DF_ItemMoney"));
        }
        return {debit, credit};
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        book = std::make_unique<BookFixture>(*s);
        d2 = db().serverNow().date();
        d1 = d2.addDays(-1);
        fixture();
    }
    void cleanup()
    {
        book.reset();
        s.reset();
    }

    // What the writers wrote, as the hand computation has it.
    void theWritersWroteTheFixture()
    {
        const auto due = [&](const QString &item) {
            return db::value::money(db().scalar(QStringLiteral("SELECT c.RealMoney FROM SY_CheckOrder c JOIN SY_OrderDetail d"
                                                               " ON d.ckvouCode = c.vouCode WHERE d.ItemCode = ?"),
                                                {item}));
        };
        QCOMPARE(due(QStringLiteral("H")), m("53.13"));
        QCOMPARE(due(QStringLiteral("B")), m("7.98"));
        QCOMPARE(due(QStringLiteral("K")), m("67.5"));
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT SUM(CheckoutMoney) FROM SY_CheckDetail"))), m("128.61"));
    }

    // Each day and the range: both sides agree to the cent, on the hand-computed amounts.
    void trialBalanceToTheCent_data()
    {
        QTest::addColumn<int>("from"); // days after yesterday
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("total");
        QTest::newRow("yesterday") << 0 << 0 << "7061.11";
        // Today the lesson card's refund pays 2500 back: it leaves both sides.
        QTest::newRow("today") << 1 << 1 << "-2222.5";
        QTest::newRow("both days") << 0 << 1 << "4838.61";
    }
    void trialBalanceToTheCent()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, total);
        const ResultSet rs = trialBalance(d1.addDays(from), d1.addDays(to));
        const auto [debit, credit] = sides(rs);
        QCOMPARE(debit, *Money::parse(total));
        QCOMPARE(credit, debit);
    }

    // Yesterday's lines: the exact figures, and the cent rounding that the customer paid.
    void trialBalanceLines()
    {
        const ResultSet rs = trialBalance(d1, d1);
        const auto credit = [&](const char *code) { return figure(rs, QStringLiteral("DF_ItemCode"), QLatin1String(code), QStringLiteral("DF_ItemMoney")); };
        const auto debit = [&](const char *code) { return figure(rs, QStringLiteral("ItemCode"), QLatin1String(code), QStringLiteral("ItemMoney")); };
        QCOMPARE(credit("T1"), m("29.975"));
        QCOMPARE(credit("T2"), m("37.5"));
        QCOMPARE(credit("HWF"), m("5.625"));
        QCOMPARE(credit("ZEZK"), m("-1.998"));
        QCOMPARE(credit("YJCD"), m("-10"));
        QCOMPARE(credit("FW"), m("0.008"));
        QCOMPARE(credit("CZ"), m("1000"));
        QCOMPARE(credit("HF"), m("6000"));
        QCOMPARE(debit("Cash"), m("6407.98"));
        QCOMPARE(debit("CzCard"), m("53.13"));
        QCOMPARE(debit("BankCard"), m("600"));
        // Today: the deposit taken, the deduction and the coaching on the card.
        const ResultSet today = trialBalance(d2, d2);
        QCOMPARE(figure(today, QStringLiteral("DF_ItemCode"), QStringLiteral("YJ"), QStringLiteral("DF_ItemMoney")), m("10"));
        QCOMPARE(figure(today, QStringLiteral("DF_ItemCode"), QStringLiteral("SJ"), QStringLiteral("DF_ItemMoney")), m("200"));
        QCOMPARE(figure(today, QStringLiteral("ItemCode"), QStringLiteral("JiCiCard"), QStringLiteral("ItemMoney")), m("30"));
        QCOMPARE(figure(today, QStringLiteral("ItemCode"), QStringLiteral("CzCard"), QStringLiteral("ItemMoney")), m("200"));
        // The refund: the money paid back, on both sides.
        QCOMPARE(figure(today, QStringLiteral("ItemCode"), QStringLiteral("TK"), QStringLiteral("ItemMoney")), m("-2500"));
        QCOMPARE(figure(today, QStringLiteral("DF_ItemCode"), QStringLiteral("TK"), QStringLiteral("DF_ItemMoney")), m("-2500"));
        QCOMPARE(rowWith(rs, QStringLiteral("ItemCode"), QStringLiteral("TK")), -1);
    }

    // 卡类型充值消费 counts the fees of the count, year and lesson cards as paid, as
    // 充值收入汇总 does.
    void cardTypeTakings()
    {
        const ResultSet rs = db::proc::pro_CardTypeCzXf(db(), d1, d2, db::reports::ProcedureCondition(db::proc::takings::cardConditionColumns()));
        const auto at = [&](const char *type, const char *column) {
            return figure(rs, QStringLiteral("CardTypeCode"), QLatin1String(type), QLatin1String(column));
        };
        QCOMPARE(at("K1", "NewCardSsMoney"), m("1000"));
        QCOMPARE(at("K1", "NewCardScMoney"), m("1100"));
        QCOMPARE(at("K1", "CardXfMoneyTotal"), m("253.13"));
        QCOMPARE(at("K1", "CardYueETotal"), m("846.87"));
        for (const auto &[type, paid] : {std::pair{"K2", "600"}, std::pair{"K3", "2400"}, std::pair{"K4", "3000"}}) {
            QVERIFY2(at(type, "NewCardSsMoney") == m(paid), type);
            QVERIFY2(at(type, "NewCardScMoney") == m(paid), type);
            QVERIFY2(at(type, "CardSsMoneyTotal") == m(paid), type);
            QVERIFY2(at(type, "CardScMoneyTotal") == m(paid), type);
        }
        Money paid;
        for (int r = 0; r < rs.rows.size(); ++r)
            paid += moneyAt(rs, r, QStringLiteral("CardSsMoneyTotal"));
        db::reports::ProcedureCondition all(db::proc::takings::topUpConditionColumns());
        const ResultSet summary = db::proc::pro_CzShouRuTotal(db(), d1, d2, all);
        Money summed;
        for (int r = 0; r < summary.rows.size(); ++r)
            summed += moneyAt(summary, r, QStringLiteral("ScTotalMoney"));
        QCOMPARE(summed, m("7000"));
        QCOMPARE(paid, summed);
    }

    // The checkout opened at 23:58 and saved today counts yesterday in every report.
    void oneDayPerCheckout()
    {
        const ResultSet summary = db::proc::pro_YYShouRuHz(db(), d1, d2);
        QCOMPARE(summary.rows.size(), 2);
        QCOMPARE(moneyAt(summary, 0, QStringLiteral("Field10")), m("67.48"));
        QCOMPARE(moneyAt(summary, 1, QStringLiteral("Field10")), m("67.5"));
        QCOMPARE(moneyAt(summary, 0, QStringLiteral("Field170")), m("61.11"));

        const ResultSet shift = db::proc::pro_SYJB(db(), d1, QString(), QString());
        QCOMPARE(moneyAt(shift, 0, QStringLiteral("Field10")), m("67.48"));
        QCOMPARE(moneyAt(shift, 0, QStringLiteral("Field100")), m("10")); // the deposit settled with it

        const ResultSet net = db::proc::Pro_XmShiShouFenXi(db(), d1, d1);
        QCOMPARE(figure(net, QStringLiteral("ItemCode"), QStringLiteral("B"), QStringLiteral("ItemMoney")), m("19.98"));
        QCOMPARE(rowWith(db::proc::Pro_XmShiShouFenXi(db(), d2, d2), QStringLiteral("ItemCode"), QStringLiteral("B")), -1);

        const ResultSet items = db::proc::pro_XMXSDuiBiFx(db(), d1, d2, QStringLiteral("1"));
        QCOMPARE(figure(items, QStringLiteral("ItemCode"), QStringLiteral("B"), QStringLiteral("ItemMoney1")), m("19.98"));
        QCOMPARE(figure(items, QStringLiteral("ItemCode"), QStringLiteral("B"), QStringLiteral("ItemMoney2")), Money());
        QCOMPARE(figure(items, QStringLiteral("ItemCode"), QStringLiteral("A"), QStringLiteral("ItemMoney1")), m("37.5"));
        QCOMPARE(figure(items, QStringLiteral("ItemCode"), QStringLiteral("A"), QStringLiteral("ItemMoney2")), m("37.5"));

        const ResultSet compare = db::proc::pro_YYDuiBiFx(db(), d1, d2);
        QCOMPARE(moneyAt(compare, 0, QStringLiteral("ItemMoney1")), m("67.48"));
        QCOMPARE(moneyAt(compare, 0, QStringLiteral("ItemMoney2")), m("67.5"));

        // The lines, bills and deposits of every checkout carry its header's moment.
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM SY_OrderDetail d JOIN SY_CheckOrder c ON c.vouCode = d.ckvouCode"
                     " WHERE d.CheckOutDateTime <> c.CheckOutDateTime"))),
                 0);
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral(
                     "SELECT COUNT(*) FROM SY_OpenOrder o JOIN SY_CheckOrder c ON c.vouCode = o.ckvouCode"
                     " WHERE o.CheckOutDateTime <> c.CheckOutDateTime"))),
                 0);
        QCOMPARE(db::value::dateTime(db().scalar(QStringLiteral("SELECT CheckOutDateTime FROM SY_OrderDeposita"))).value_or(QDateTime()),
                 QDateTime(d1, QTime(23, 58)));
    }
};

ZUR_TEST_MAIN(tst_bookreports)
#include "tst_bookreports.moc"
