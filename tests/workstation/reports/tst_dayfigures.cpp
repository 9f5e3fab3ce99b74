// The takings of closed days and months that the long-range reports store and read: on a club
// written through its own writers (top-ups, checkouts with a service-fee rate, a bill discount
// and a count-card deduction, a refund), the trial balance, the item net income and the
// business summary read from the stored sums equal the same reports summed from the rows, on a
// whole month, single days and a range that starts in a month's middle; and every later change
// of a closed day (a reverse checkout, a back-dated top-up, a checkout saved days after its
// dialog opened, an item moved to another type) shows in the next run.
#include "database/Transaction.h"
#include "database/demo/Invariants.h"
#include "database/members/CardOperations.h"
#include "database/members/CardTopUp.h"
#include "database/procedures/Procedures.h"
#include "database/procedures/Takings.h"
#include "tests/support/BookFixture.h"
#include "tests/support/ResultSets.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace testsupport;
using db::Money;
using db::proc::ResultSet;
namespace topup = db::members::topup;

namespace {

// A result as text, one line per row, money to four decimals: equal texts, equal reports.
QStringList text(const ResultSet &rs)
{
    QStringList lines{rs.columns.join(u'|')};
    for (const QVariantList &row : rs.rows) {
        QStringList cells;
        for (const QVariant &v : row)
            cells << (v.metaType() == QMetaType::fromType<Money>() ? v.value<Money>().toString(4) : v.toString());
        lines << cells.join(u'|');
    }
    return lines;
}

} // namespace

class tst_dayfigures : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<BookFixture> book;
    QDate today, monthStart, day1, day2; // day1 and day2 lie in a closed month
    QString lateBill;                     // C2's bill, reversed by one case

    const db::Database &db() { return s->db(); }
    static Money m(const char *text) { return BookFixture::m(text); }

    void topUp(const char *card, const QDate &day, const char *method, const char *amount, bool count = false)
    {
        topup::Request r;
        r.cardCode = QLatin1String(card);
        r.today = day;
        r.userId = QStringLiteral("admin");
        const QList<topup::PaymentLine> paid{{QLatin1String(method), QString(), m(amount)}};
        if (count)
            r.count = topup::Request::Count{paid, 20};
        else
            r.wallet = topup::Request::Wallet{paid, m("100")};
        topup::save(db(), r);
    }

    void fixture()
    {
        book->masterData(day1);
        topUp("V1", day1, "Cash", "1000");
        topUp("J1", day1, "BankCard", "600", true);
        topUp("L1", day1, "Cash", "3000", true);
        // C1: a 15 % service fee on 37.50 and half a unit of 19.99, paid by the stored-value card.
        db::checkoutamounts::Inputs fee;
        fee.serverRate = QStringLiteral("0.15");
        book->settle(book->order("W1", "V1", QDateTime(day1, QTime(9, 30)), {{"A", "1"}, {"H", "0.5"}}), QDateTime(day1, QTime(10, 0)), fee,
                     QStringLiteral("CzCard"), nullptr, "V1");
        // C2: a 0.9 bill discount on 19.98, 20 handed over in cash.
        db::checkoutamounts::Inputs discount;
        discount.agioRate = QStringLiteral("0.9");
        lateBill = book->order("W2", nullptr, QDateTime(day1, QTime(20, 0)), {{"B", "1"}});
        book->settle(lateBill, QDateTime(day1, QTime(22, 0)), discount, QStringLiteral("Cash"), "20");
        // C3 the next day: one unit of K deducted by the count card, A paid by bank card.
        const QString counted = book->order("W3", "J1", QDateTime(day2, QTime(11, 0)), {{"K", "1"}, {"A", "1"}});
        book->deductOneByCountCard(counted, "K");
        book->settle(counted, QDateTime(day2, QTime(11, 30)), {}, QStringLiteral("BankCard"), nullptr, nullptr, "J1");
        // The lesson card refunded the same day.
        db::members::cardops::refund(db(), {QStringLiteral("L1"), m("2500"), QStringLiteral("2500"), QStringLiteral("0"), day2,
                                                    QString(), QStringLiteral("admin")});
    }

    // The three reports over a range, as text.
    QStringList reports(const QDate &from, const QDate &to)
    {
        return text(db::proc::Pro_CWSSPH(db(), from, to)) + text(db::proc::Pro_XmShiShouFenXi(db(), from, to))
               + text(db::proc::pro_YYShouRuHz(db(), from, to));
    }
    // The same reports summed from the rows alone: the stored sums set aside in a transaction
    // that is rolled back (inside a caller's transaction nothing is stored).
    QStringList fromRows(const QDate &from, const QDate &to)
    {
        db::Transaction tx(db());
        db().run(QStringLiteral("DELETE FROM SY_TakingsFigure"));
        db().run(QStringLiteral("DELETE FROM SY_TakingsPeriod"));
        const QStringList out = reports(from, to);
        tx.rollback();
        return out;
    }
    qlonglong stored(const char *kind)
    {
        return db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SY_TakingsPeriod WHERE PeriodKind = ?"), {QLatin1String(kind)}));
    }
    void checkInvariants()
    {
        const db::demo::InvariantReport report = db::demo::checkInvariants(db());
        QVERIFY2(report.ok(), qPrintable(report.failures.join(u'\n')));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        book = std::make_unique<BookFixture>(*s);
        today = db().serverNow().date();
        monthStart = QDate(today.year(), today.month(), 1).addMonths(-2);
        day1 = monthStart.addDays(9);
        day2 = day1.addDays(1);
        fixture();
    }
    void cleanup()
    {
        book.reset();
        s.reset();
    }

    // Stored on the first run, read on the next: the same figures as the rows give.
    void storedSumsEqualTheRows_data()
    {
        QTest::addColumn<int>("from"); // days after the closed month's first
        QTest::addColumn<int>("to");   // -1: today
        QTest::newRow("from the closed month to today") << 0 << -1;
        QTest::newRow("the first day") << 9 << 9;
        QTest::newRow("the second day") << 10 << 10;
        QTest::newRow("from the month's middle") << 10 << -1;
    }
    void storedSumsEqualTheRows()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        const QDate a = monthStart.addDays(from), b = to < 0 ? today : monthStart.addDays(to);
        const QStringList first = reports(a, b);
        QVERIFY(stored("D") + stored("M") > 0);
        QCOMPARE(reports(a, b), first);
        QCOMPARE(fromRows(a, b), first);
        if (from == 0)
            QVERIFY(stored("M") > 0); // the closed month is stored whole
        checkInvariants();
    }

    // The figures of the fixture, read back from the stored sums: the trial balance agrees to
    // the cent, the summary has the two days.
    void theStoredFiguresAreTheBooks()
    {
        reports(monthStart, today);
        const ResultSet rs = db::proc::Pro_CWSSPH(db(), monthStart, today);
        Money debit, credit;
        for (int r = 0; r < rs.rows.size(); ++r) {
            debit += moneyAt(rs, r, QStringLiteral("ItemMoney"));
            credit += moneyAt(rs, r, QStringLiteral("DF_ItemMoney"));
        }
        // 1000 + 600 + 3000 top-ups; 53.13 + 17.98 + 37.50 + 30 (the deduction) paid; 2500
        // paid back at the refund.
        QCOMPARE(debit, m("2238.61"));
        QCOMPARE(credit, debit);
        const ResultSet days = db::proc::pro_YYShouRuHz(db(), monthStart, today);
        QCOMPARE(days.rows.size(), 2);
        QCOMPARE(moneyAt(days, 0, QStringLiteral("Field10")), m("67.48"));
        QCOMPARE(moneyAt(days, 1, QStringLiteral("Field10")), m("67.5"));
    }

    // A change to a closed day after its sums were stored shows in the next run.
    void laterChangesShow_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *c : {"reverse checkout", "back-dated top-up", "checkout saved days later", "item moved to another type"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void laterChangesShow()
    {
        QFETCH(QString, change);
        const QStringList before = reports(monthStart, today);
        QVERIFY(stored("M") > 0);
        if (change == u"reverse checkout") {
            const QString checkout = db::value::text(db().scalar(QStringLiteral("SELECT vouCode FROM SY_CheckOrder WHERE opvouCode = ?"), {lateBill}));
            const QString group = db::value::text(db().scalar(QStringLiteral("SELECT MergevouCode FROM SY_OpenOrder WHERE vouCode = ?"), {lateBill}));
            const ResultSet answer = db::proc::call(db(), QStringLiteral("pro_TheCheckOut"),
                                                    {checkout, lateBill, group, book->machine, QString(), QStringLiteral("admin")});
            QCOMPARE(db::value::text(answer.first()), QStringLiteral("反结账成功!"));
        } else if (change == u"back-dated top-up") {
            topUp("V1", day1, "BankCard", "500");
        } else if (change == u"checkout saved days later") {
            book->settle(book->order("W2", nullptr, QDateTime(day2, QTime(15, 0)), {{"H", "2"}}), QDateTime(day2, QTime(16, 0)), {},
                         QStringLiteral("Cash"));
        } else {
            db().run(QStringLiteral("UPDATE Sp_ItemDetail SET ItemTypeCode = 'T2' WHERE ItemCode = 'B'"));
        }
        const QStringList after = reports(monthStart, today);
        QVERIFY(after != before);
        QCOMPARE(after, fromRows(monthStart, today));
        QCOMPARE(reports(day1, day1), fromRows(day1, day1));
        checkInvariants();
    }

    // A report whose read snapshot the connection refuses to begin (it is inside a transaction
    // of its own, on PostgreSQL an aborted one) leaves no snapshot counted behind it: once the
    // connection is back, the next report stores its closed days again.
    void aRefusedBeginLeavesNoSnapshotOpen()
    {
        db().run(QStringLiteral("BEGIN"));
        if (db().engine() == db::Engine::PostgreSQL)
            QVERIFY_THROWS_EXCEPTION(db::DbError, db().run(QStringLiteral("SELECT 1 / 0")));
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::proc::Pro_CWSSPH(db(), monthStart, today));
        db().run(QStringLiteral("ROLLBACK"));
        QCOMPARE(stored("D") + stored("M"), 0);
        const QStringList first = reports(monthStart, today);
        QVERIFY(stored("M") > 0);
        QCOMPARE(fromRows(monthStart, today), first);
    }

    // Only a change to a past day is counted: today's rows leave the counts alone, so no desk's
    // checkout waits for another's on them.
    void onlyPastDaysAreCounted()
    {
        const qlonglong counted = db::value::integer(db().scalar(QStringLiteral("SELECT COALESCE(SUM(Touched), 0) FROM SY_TakingsStamp")));
        QVERIFY(counted > 0); // the fixture wrote past days
        topUp("V1", today, "Cash", "50");
        book->settle(book->order("W1", nullptr, QDateTime(today, QTime(0, 0)), {{"H", "1"}}), QDateTime(today, QTime(0, 1)), {},
                     QStringLiteral("Cash"));
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COALESCE(SUM(Touched), 0) FROM SY_TakingsStamp"))), counted);
        QCOMPARE(db::value::integer(db().scalar(QStringLiteral("SELECT COUNT(*) FROM SY_TakingsStamp WHERE FigureDay >= ?"), {today})), 0);
    }
};

ZUR_TEST_MAIN(tst_dayfigures)
#include "tst_dayfigures.moc"
