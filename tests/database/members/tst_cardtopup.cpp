#include "database/CardAccount.h"
#include "database/CardLedger.h"
#include "database/Errors.h"
#include "database/Transaction.h"
#include "database/members/CardOperations.h"
#include "database/members/CardTopUp.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace testsupport;
using db::Money;
namespace topup = db::members::topup;

namespace {

Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }
topup::PaymentLine cash(const char *amount) { return {QStringLiteral("Cash"), QStringLiteral("现金"), m(amount)}; }
QDate day(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

} // namespace

// The top-up save the four top-up dialogs share: journal rows and payment rows per part, the
// card's balances, counts, fees and dates from its stored values, the commission rule over
// the parts of one save, and one transaction for everything.
class tst_cardtopup : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;
    db::Database conn;

    const db::Database &db() { return conn; }
    void addCard(const char *card, const char *kind, const char *salePnl = "", const char *start = nullptr,
                 const char *end = nullptr, const char *issued = nullptr)
    {
        const auto date = [](const char *d) { return d ? QVariant(day(d)) : QVariant(); };
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                "SalePnl, CardYuE, CZMoneyTotal, CardTime, CZTimeTotal, CardShipFree, ShipFreeTotal, "
                                "CardStartDate, CardEndDate, FkDate) VALUES (?, ?, ?, 'T1', '1', '张三', ?, 100, 100, 5, 5, 30, 30, ?, ?, ?)"),
                 db::Params{QString::fromLatin1(card), QString(QStringLiteral("X") + QString::fromLatin1(card)), QString::fromLatin1(kind),
                  QString::fromLatin1(salePnl), date(start), date(end), date(issued)});
    }
    void typeRule(const char *mode, int validMonths)
    {
        db().run(QStringLiteral("UPDATE HY_CardType SET isTopUpTc = ?, ValidMonths = ? WHERE CardTypeCode = 'T1'"),
                 {QString::fromLatin1(mode), validMonths});
    }
    topup::Request request(const char *card, const char *today = "2024-01-31", const char *startSetting = "")
    {
        topup::Request r;
        r.cardCode = QString::fromLatin1(card);
        r.today = day(today);
        r.userId = QStringLiteral("admin");
        r.startSetting = QString::fromLatin1(startSetting);
        return r;
    }
    QVariantMap row(const QString &number)
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT * FROM HY_Cardio WHERE vouCode = ?"), {number});
        QVariantMap out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out.insert(q.record().fieldName(i).toLower(), q.value(i));
        return out;
    }
    Money money(const QVariantMap &r, const char *column) { return db::value::money(r.value(QString::fromLatin1(column).toLower())); }
    QString text(const QVariantMap &r, const char *column) { return db::value::dateText(r.value(QString::fromLatin1(column).toLower())); }
    QVariantMap card(const char *code)
    {
        QSqlQuery q = db().run(QStringLiteral("SELECT * FROM HY_Member WHERE CardCode = ?"), {QString::fromLatin1(code)});
        QVariantMap out;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                out.insert(q.record().fieldName(i).toLower(), q.value(i));
        return out;
    }
    Money paidRows(const QString &number)
    {
        return db::value::money(db().scalar(QStringLiteral("SELECT SUM(CheckoutMoney) FROM HY_CardioDetail WHERE vouCode = ?"), {number}));
    }
    // Every row a save writes: before + change = after in each group it moves, and the payment
    // rows sum to what was paid.
    void checkRow(const QString &number)
    {
        const QVariantMap r = row(number);
        QVERIFY2(!r.isEmpty(), qPrintable(number));
        QCOMPARE(money(r, "lCardYuE") + money(r, "AddMoney"), money(r, "CardYuE"));
        QCOMPARE(money(r, "lShipFree") + money(r, "AddShipFree"), money(r, "ShipFreeTotal"));
        QCOMPARE(money(r, "lCardTime") + money(r, "AddTime"), money(r, "CardTime"));
        QCOMPARE(paidRows(number), money(r, "AddMoney") - money(r, "ZsMoney") + money(r, "AddShipFree"));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        t = TestDatabase::create();
        conn = t->connect(QStringLiteral("topup"));
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, ValidMonths, OrderID) VALUES ('T1', '金卡', 12, 10)"));
        db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpGive (CardTypeCode, TopUpMoney, GiveRate, GiveMoney) VALUES "
                                "('T1', 0, 0, 0), ('T1', 500, 0.1, 20), ('T1', 1000, 0.2, 0)"));
        db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney, TcRate, TcMoney) VALUES "
                                "('T1', 100, 0.05, 0)"));
    }
    void cleanup()
    {
        conn = db::Database();
        t.reset();
    }

    // Wallet with the rule's bonus (500 → 70), then a count part with its own number: the
    // card moves by both from its stored values, CardShipFree takes the new fee.
    void walletAndCountParts()
    {
        addCard("J1", "2");
        topup::Request r = request("J1");
        r.wallet = topup::Request::Wallet{{cash("300"), {QStringLiteral("Bank"), QStringLiteral("银行卡"), m("200")}}, std::nullopt};
        r.count = topup::Request::Count{{cash("80")}, 10};
        const topup::Saved saved = topup::save(db(), r);
        QVERIFY(!saved.walletNumber.isEmpty() && !saved.countNumber.isEmpty());
        QVERIFY(saved.walletNumber != saved.countNumber);
        checkRow(saved.walletNumber);
        checkRow(saved.countNumber);
        const QVariantMap wallet = row(saved.walletNumber), count = row(saved.countNumber);
        QCOMPARE(money(wallet, "AddMoney"), m("570"));
        QCOMPARE(money(wallet, "ZsMoney"), m("70"));
        QCOMPARE(money(wallet, "lCardYuE"), m("100"));
        QCOMPARE(money(count, "AddMoney"), Money());  // the count row keeps the money defaults
        QCOMPARE(money(count, "lShipFree"), m("30"));  // the fees paid in all before
        QCOMPARE(money(count, "ShipFreeTotal"), m("110"));
        QCOMPARE(money(count, "AddTime"), m("10"));
        QCOMPARE(money(count, "CardTime"), m("15"));
        QCOMPARE(wallet.value(QStringLiteral("voudate")).toDate(), day("2024-01-31"));
        const QVariantMap c = card("J1");
        QCOMPARE(money(c, "CardYuE"), m("670"));
        QCOMPARE(money(c, "CZMoneyTotal"), m("670"));
        QCOMPARE(money(c, "CardTime"), m("15"));
        QCOMPARE(money(c, "CZTimeTotal"), m("15"));
        QCOMPARE(money(c, "CardShipFree"), m("80"));
        QCOMPARE(money(c, "ShipFreeTotal"), m("110"));
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_CardioDetail"))), 3);
    }

    // The bonus typed is saved as it is; a proposal below 0 saves 0.
    void bonusGivenOrClamped()
    {
        addCard("S1", "1");
        topup::Request r = request("S1");
        r.wallet = topup::Request::Wallet{{cash("0")}, m("50")};
        const QString pure = topup::save(db(), r).walletNumber;
        checkRow(pure);
        QCOMPARE(money(row(pure), "AddMoney"), m("50"));
        db().run(QStringLiteral("UPDATE HY_CardTypeTopUpGive SET GiveMoney = -5 WHERE TopUpMoney = 0"));
        r.wallet = topup::Request::Wallet{{cash("10")}, std::nullopt};
        const QString clamped = topup::save(db(), r).walletNumber;
        QCOMPARE(money(row(clamped), "ZsMoney"), Money());
        QCOMPARE(money(card("S1"), "CardYuE"), m("160"));
    }

    // The commission by isTopUpTc and salesperson: "y" pays on the first paying top-up only,
    // both parts of one save counting as one; "x" on every one; no salesperson, none.
    void commission_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("salePnl");
        QTest::addColumn<QString>("firstPayment");
        QTest::addColumn<QList<Money>>("expected");  // wallet, count of the 1st save; wallet of the 2nd
        QTest::newRow("y first only") << "y" << "HR01" << "200" << QList<Money>{m("10"), m("5"), Money()};
        QTest::newRow("y first bracket gives 0") << "y" << "HR01" << "50" << QList<Money>{Money(), m("5"), Money()};
        QTest::newRow("x every one") << "x" << "HR01" << "200" << QList<Money>{m("10"), m("5"), m("10")};
        QTest::newRow("no salesperson") << "x" << "" << "200" << QList<Money>{Money(), Money(), Money()};
        QTest::newRow("n") << "n" << "HR01" << "200" << QList<Money>{Money(), Money(), Money()};
    }
    void commission()
    {
        QFETCH(QString, mode);
        QFETCH(QString, salePnl);
        QFETCH(QString, firstPayment);
        QFETCH(QList<Money>, expected);
        typeRule(mode.toLatin1().constData(), 12);
        addCard("J1", "2", salePnl.toLatin1().constData());
        topup::Request r = request("J1");
        r.wallet = topup::Request::Wallet{{{QStringLiteral("Cash"), QString(), *Money::parse(firstPayment)}}, std::nullopt};
        r.count = topup::Request::Count{{cash("100")}, 1};
        const topup::Saved first = topup::save(db(), r);
        r.count.reset();
        r.wallet = topup::Request::Wallet{{cash("200")}, std::nullopt};
        const topup::Saved second = topup::save(db(), r);
        // Under "y" a first wallet whose bracket gave 0 still leaves the count row of the same
        // save due; that row paid, so the second save pays none.
        QCOMPARE(money(row(first.walletNumber), "TcMoney"), expected[0]);
        QCOMPARE(money(row(first.countNumber), "TcMoney"), expected[1]);
        QCOMPARE(money(row(second.walletNumber), "TcMoney"), expected[2]);
    }

    // A card frozen, reported lost or refunded at another desk after the dialog's lookup takes
    // no top-up: the save tests the state under the card's lock, refuses with the lookup's
    // message and writes nothing.
    void stateChangedElsewhere_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("stored value frozen") << "1" << "2" << "会员卡号[S1]已冻结,暂不能使用!";
        QTest::newRow("count card lost") << "2" << "3" << "会员卡号[S1]已挂失,暂不能使用!";
        QTest::newRow("period card refunded") << "3" << "5" << "会员卡号[S1]已退卡,暂不能使用!";
        QTest::newRow("in use") << "1" << "1" << "";
    }
    void stateChangedElsewhere()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, message);
        addCard("S1", kind.toLatin1().constData());
        t->db().run(QStringLiteral("UPDATE HY_Member SET CardStatus = ? WHERE CardCode = 'S1'"), {status}); // the other desk
        topup::Request r = request("S1");
        r.wallet = topup::Request::Wallet{{cash("100")}, std::nullopt};
        if (kind == u"3")
            r.period = topup::Request::Period{{cash("100")}, 1};
        try {
            topup::save(db(), r);
            QVERIFY(message.isEmpty());
        } catch (const db::members::cardops::Refused &refused) {
            QCOMPARE(refused.message(), message);
        }
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio"))), message.isEmpty() ? (kind == u"3" ? 2 : 1) : 0);
        QCOMPARE(money(card("S1"), "CardYuE"), message.isEmpty() ? m("200") : m("100"));
    }

    // A bonus-only top-up (one line of 0) pays no commission, also where the type has a
    // bracket at 0 with a fixed amount; a paying one takes the bracket's amount.
    void bonusOnlyTopUpPaysNoCommission()
    {
        typeRule("x", 12);
        db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney, TcRate, TcMoney) VALUES ('T1', 0, 0, 3)"));
        addCard("S1", "1", "HR01");
        topup::Request r = request("S1");
        r.wallet = topup::Request::Wallet{{cash("0")}, m("50")};
        const QString bonusOnly = topup::save(db(), r).walletNumber;
        QCOMPARE(money(row(bonusOnly), "TcMoney"), Money());
        QCOMPARE(money(row(bonusOnly), "AddMoney"), m("50"));
        r.wallet = topup::Request::Wallet{{cash("60")}, m("0")};
        QCOMPARE(money(row(topup::save(db(), r).walletNumber), "TcMoney"), m("3"));
    }

    // "200170" "2": the first top-up starts the card and ends it after ValidMonths; a second
    // leaves the dates; another setting sets none.
    void firstTopUpValidity_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("validMonths");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("12 months") << "2" << 12 << "2024-01-31" << "2025-01-31";
        QTest::newRow("1 month to the month's end") << "2" << 1 << "2024-01-31" << "2024-02-29";
        QTest::newRow("no months") << "2" << 0 << "2024-01-31" << "";
        QTest::newRow("setting 0") << "0" << 12 << "" << "";
        QTest::newRow("setting empty") << "" << 12 << "" << "";
    }
    void firstTopUpValidity()
    {
        QFETCH(QString, setting);
        QFETCH(int, validMonths);
        QFETCH(QString, start);
        QFETCH(QString, end);
        typeRule("n", validMonths);
        addCard("S1", "1");
        topup::Request r = request("S1", "2024-01-31", setting.toLatin1().constData());
        r.wallet = topup::Request::Wallet{{cash("10")}, std::nullopt};
        topup::save(db(), r);
        QCOMPARE(text(card("S1"), "CardStartDate"), start);
        QCOMPARE(text(card("S1"), "CardEndDate"), end);
        r.today = day("2024-05-01");
        topup::save(db(), r);
        QCOMPARE(text(card("S1"), "CardStartDate"), start);
        QCOMPARE(text(card("S1"), "CardEndDate"), end);
    }

    // Time-period cards: the months move the stored end date on (from today when it has
    // passed); without one, from the issue date ("200170" "0") or today; an empty start date
    // is filled on every save, a wallet-only one included.
    void periodDates_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("issued");
        QTest::addColumn<QString>("today");
        QTest::addColumn<int>("months");
        QTest::addColumn<QString>("newStart");
        QTest::addColumn<QString>("newEnd");
        QTest::newRow("to the month's end") << "2" << "2024-01-01" << "2024-03-31" << "" << "2024-03-15" << 1 << "2024-01-01" << "2024-04-30";
        QTest::newRow("ends today") << "2" << "2024-01-01" << "2024-06-01" << "" << "2024-06-01" << 12 << "2024-01-01" << "2025-06-01";
        QTest::newRow("expired: from today") << "2" << "2022-01-01" << "2023-01-31" << "" << "2024-06-01" << 12 << "2022-01-01" << "2025-06-01";
        QTest::newRow("undated, setting 0") << "0" << "" << "" << "2024-01-15" << "2024-02-20" << 1 << "2024-01-15" << "2024-02-15";
        QTest::newRow("undated, setting 2") << "2" << "" << "" << "2024-01-15" << "2024-02-20" << 1 << "2024-02-20" << "2024-03-20";
        QTest::newRow("undated, setting 0, no issue date") << "0" << "" << "" << "" << "2024-02-20" << 1 << "2024-02-20" << "2024-03-20";
        QTest::newRow("wallet only") << "2" << "" << "" << "" << "2024-02-20" << 0 << "2024-02-20" << "";
    }
    void periodDates()
    {
        QFETCH(QString, setting);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, issued);
        QFETCH(QString, today);
        QFETCH(int, months);
        QFETCH(QString, newStart);
        QFETCH(QString, newEnd);
        const QByteArray s1 = start.toLatin1(), e1 = end.toLatin1(), i1 = issued.toLatin1();
        addCard("P1", "3", "", start.isEmpty() ? nullptr : s1.constData(), end.isEmpty() ? nullptr : e1.constData(),
                issued.isEmpty() ? nullptr : i1.constData());
        const QByteArray t1 = today.toLatin1(), set1 = setting.toLatin1();
        topup::Request r = request("P1", t1.constData(), set1.constData());
        r.startRule = topup::StartRule::EverySave;
        if (months > 0)
            r.period = topup::Request::Period{{cash("300")}, months};
        else
            r.wallet = topup::Request::Wallet{{cash("10")}, std::nullopt};
        const topup::Saved saved = topup::save(db(), r);
        const QVariantMap c = card("P1");
        QCOMPARE(text(c, "CardStartDate"), newStart);
        QCOMPARE(text(c, "CardEndDate"), newEnd);
        if (months == 0)
            return;
        checkRow(saved.periodNumber);
        const QVariantMap p = row(saved.periodNumber);
        QCOMPARE(text(p, "lCardEndDate"), end);
        QCOMPARE(p.value(QStringLiteral("zsdays")).toInt(), months);
        QCOMPARE(text(p, "CardEndDate"), newEnd);
        QCOMPARE(money(c, "CardShipFree"), m("300"));
        QCOMPARE(money(c, "ShipFreeTotal"), m("330"));
    }

    // A failure after the first row leaves card, journal and payment rows as they were.
    void failureRollsBackEverything()
    {
        addCard("J1", "2");
        failInserts(db(), QStringLiteral("HY_CardioDetail"));
        topup::Request r = request("J1");
        r.wallet = topup::Request::Wallet{{cash("300")}, std::nullopt};
        r.count = topup::Request::Count{{cash("80")}, 10};
        QVERIFY_THROWS_EXCEPTION(db::DbError, topup::save(db(), r));
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio"))), 0);
        QCOMPARE(money(card("J1"), "CardYuE"), m("100"));
        QCOMPARE(money(card("J1"), "CardTime"), m("5"));
        // A card that does not exist refuses too.
        r.cardCode = QStringLiteral("NONE");
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, topup::save(db(), r));
    }

    // The amounts the dialogs refuse are refused by the save for every caller, before anything
    // is written: a line below 0, a bonus below 0, a wallet part of nothing, amounts and sums
    // beyond what the money columns keep.
    void amountsRefusedAtTheWriter_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("bonus");
        QTest::addColumn<QString>("refusal");
        const QString overflow = Money::overflowMessage();
        QTest::newRow("negative line") << QStringList{"100", "-20"} << "0" << "结账金额必须大于0!";
        QTest::newRow("negative bonus") << QStringList{"100"} << "-1" << "赠送金额不能小于0!";
        QTest::newRow("nothing at all") << QStringList{"0"} << "0" << "请增加充值金额或输入赠送金额!";
        QTest::newRow("line beyond the columns") << QStringList{"900000000000000"} << "0" << overflow;
        QTest::newRow("sum beyond the columns") << QStringList{"60000000000", "60000000000"} << "0" << overflow;
        QTest::newRow("bonus beyond the columns") << QStringList{"1"} << "99999999999.9999" << overflow;
        QTest::newRow("sum beyond the count") << QStringList{"900000000000000", "900000000000000"} << "0" << overflow;
    }
    void amountsRefusedAtTheWriter()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, bonus);
        QFETCH(QString, refusal);
        addCard("S1", "1");
        topup::Request r = request("S1");
        QList<topup::PaymentLine> payments;
        for (const QString &amount : lines)
            payments.append(cash(amount.toLatin1().constData()));
        r.wallet = topup::Request::Wallet{payments, m(bonus.toLatin1().constData())};
        QString refused;
        try {
            topup::save(db(), r);
        } catch (const db::members::cardops::Refused &e) {
            refused = e.message();
        }
        QCOMPARE(refused, refusal);
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio"))), 0);
        QCOMPARE(money(card("S1"), "CardYuE"), m("100"));
    }

    // A top-up that would carry the balance beyond the columns' range is refused whole on
    // both engines (SQLite would keep a double that no longer holds the decimals).
    void balanceBeyondTheColumnsIsRefused()
    {
        addCard("S1", "1");
        db().run(QStringLiteral("UPDATE HY_Member SET CardYuE = 99999999999 WHERE CardCode = 'S1'"));
        topup::Request r = request("S1");
        r.wallet = topup::Request::Wallet{{cash("1")}, m("0")};
        QVERIFY_THROWS_EXCEPTION(db::MoneyOverflow, topup::save(db(), r));
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio"))), 0);
        QCOMPARE(money(card("S1"), "CardYuE"), m("99999999999"));
        r.wallet = topup::Request::Wallet{{cash("0.9999")}, m("0")};
        const QString number = topup::save(db(), r).walletNumber;
        QCOMPARE(money(card("S1"), "CardYuE"), Money::largest());
        checkRow(number);
    }

    // Two desks on one card: one tops it up 50 times, the other charges it 50 times through
    // the journal writer and a card update (as transfers out, numbered with the top-ups). The
    // balance is the exact sum and the rows in number order chain.
    void twoDesks()
    {
        addCard("S1", "1");
        const QStringList errors = t->runDesks(2, [this](const db::Database &desk, int n) {
            for (int i = 0; i < 50; ++i) {
                if (n == 0) {
                    topup::Request r = request("S1");
                    r.wallet = topup::Request::Wallet{{cash("2.5")}, std::nullopt};
                    topup::save(desk, r);
                    continue;
                }
                db::Transaction tx(desk);
                db::writeCardLedger(desk, {QStringLiteral("X%1").arg(i), QStringLiteral("S1"), QStringLiteral("1"),
                                           QStringLiteral("T1"), QStringLiteral("ZZ"), m("-1.25"), {}, {}, QString(), QString()},
                                    QStringLiteral("admin"));
                db::cards::Movement charge;
                charge.cardCode = QStringLiteral("S1");
                charge.money = m("-1.25");
                db::cards::apply(desk, charge);
                tx.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(money(card("S1"), "CardYuE"), m("162.5"));
        QCOMPARE(money(card("S1"), "CZMoneyTotal"), m("225"));
        QSqlQuery q = db().run(QStringLiteral("SELECT vouCode, lCardYuE, AddMoney, CardYuE FROM HY_Cardio ORDER BY vouCode"));
        Money expected = m("100");
        int rows = 0;
        while (q.next()) {
            QVERIFY2(db::value::money(q.value(1)) == expected, qPrintable(q.value(0).toString()));
            QCOMPARE(db::value::money(q.value(1)) + db::value::money(q.value(2)), db::value::money(q.value(3)));
            expected = db::value::money(q.value(3));
            ++rows;
        }
        QCOMPARE(rows, 100);
        QCOMPARE(expected, m("162.5"));
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_CardioDetail"))), 50);
    }
};

ZUR_TEST_GUILESS_MAIN(tst_cardtopup)
#include "tst_cardtopup.moc"
