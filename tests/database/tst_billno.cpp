#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QSet>
#include <QMutex>

using namespace testsupport;

class tst_billno : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    void setRule(const QString &code, int digits, const QString &rule)
    {
        t->db().run(QStringLiteral("UPDATE Sys_bill SET bill_l = ?, bill_r = ? WHERE bill_no = ?"), {digits, rule, code});
    }
    QString today(const char *format) { return t->db().serverNow().date().toString(QString::fromLatin1(format)); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init() { t = TestDatabase::create(); }
    void cleanup() { t.reset(); }

    void followsEachRule_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("periodFormat");
        QTest::newRow("code + serial") << "1" << 6 << "";
        QTest::newRow("code + month + serial") << "13" << 4 << "yyyyMM";
        QTest::newRow("code + date + serial") << "12" << 3 << "yyyyMMdd";
        QTest::newRow("one digit") << "1" << 1 << "";
    }
    void followsEachRule()
    {
        QFETCH(QString, rule);
        QFETCH(int, digits);
        QFETCH(QString, periodFormat);
        setRule(QStringLiteral("KD"), digits, rule);
        const QString period = periodFormat.isEmpty() ? QString() : today(periodFormat.toLatin1().constData());
        const QString first = db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("KD"));
        const QString second = db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("KD"));
        QCOMPARE(first, QStringLiteral("KD") + period + QStringLiteral("1").rightJustified(digits, u'0'));
        QCOMPARE(second, QStringLiteral("KD") + period + QStringLiteral("2").rightJustified(digits, u'0'));
    }

    void callableByNameAsAStoredProcedure()
    {
        const auto rs = db::proc::call(t->db(), QStringLiteral("pro_sys_getbillno"), {QStringLiteral("JZ")});
        QVERIFY(rs.first().toString().startsWith(QStringLiteral("JZ")));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::call(t->db(), QStringLiteral("Pro_Sys_GetBillNo"), {}));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::call(t->db(), QStringLiteral("no_such_proc"), {}));
    }

    // A new month or day starts its serial again at 1; the old period's counter stays.
    void serialRestartsWithThePeriod_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("oldPeriod");
        QTest::addColumn<QString>("periodFormat");
        QTest::newRow("month") << "13" << "202001" << "yyyyMM";
        QTest::newRow("day") << "12" << "20200101" << "yyyyMMdd";
    }
    void serialRestartsWithThePeriod()
    {
        QFETCH(QString, rule);
        QFETCH(QString, oldPeriod);
        QFETCH(QString, periodFormat);
        setRule(QStringLiteral("XF"), 4, rule);
        t->db().run(QStringLiteral("INSERT INTO Sys_billSerial (bill_no, Period, Serial) VALUES ('XF', ?, 57)"), {oldPeriod});
        QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("XF")),
                 QStringLiteral("XF") + today(periodFormat.toLatin1().constData()) + QStringLiteral("0001"));
        QCOMPARE(db::value::integer(t->db().scalar(
                     QStringLiteral("SELECT Serial FROM Sys_billSerial WHERE bill_no='XF' AND Period=?"), {oldPeriod})), 57);
    }

    void everyShippedRuleFitsItsColumn()
    {
        QSqlQuery q = t->db().run(QStringLiteral("SELECT bill_no FROM Sys_bill"));
        QStringList codes;
        while (q.next())
            codes << q.value(0).toString();
        QVERIFY(codes.size() >= 27);
        for (const QString &code : codes) {
            const QString n = db::proc::Pro_Sys_GetBillNo(t->db(), code);
            QVERIFY2(n.startsWith(code) && n.size() <= (code == u"HR" ? 10 : 16), qPrintable(n));
        }
    }

    void refusesWhatItCannotNumber()
    {
        // No rule row.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("ZZ")));
        // A staff number longer than 10 characters.
        setRule(QStringLiteral("HR"), 6, QStringLiteral("12"));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("HR")));
        // The serial running out of digits: 1..9, then a refusal, every time.
        setRule(QStringLiteral("PO"), 1, QStringLiteral("1"));
        for (int i = 1; i <= 9; ++i)
            QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("PO")), QStringLiteral("PO%1").arg(i));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("PO")));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("PO")));
    }

    // A rule the procedure cannot follow is refused before anything is drawn: once it is
    // mended, the code's numbers start at 1.
    void aRuleItCannotFollowDrawsNothing_data()
    {
        QTest::addColumn<int>("digits");
        QTest::addColumn<QString>("rule");
        QTest::newRow("no serial digits") << 0 << "1";
        QTest::newRow("seven serial digits") << 7 << "1";
        QTest::newRow("an unknown period") << 4 << "5";
        QTest::newRow("no period rule") << 4 << "";
    }
    void aRuleItCannotFollowDrawsNothing()
    {
        QFETCH(int, digits);
        QFETCH(QString, rule);
        setRule(QStringLiteral("PO"), digits, rule);
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("PO")));
        QCOMPARE(db::value::integer(t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Sys_billSerial WHERE bill_no = 'PO'"))), 0);
        setRule(QStringLiteral("PO"), 2, QStringLiteral("1"));
        QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("PO")), QStringLiteral("PO01"));
    }

    // Several numbers drawn in one transaction all differ. Where the draw commits apart from
    // the caller (PostgreSQL), the numbers of a transaction that rolls back stay used; where
    // it joins the caller (SQLite), they are given out again: nothing was stored under them.
    void insideTheCallersTransaction()
    {
        setRule(QStringLiteral("KD"), 4, QStringLiteral("1"));
        const bool apart = t->db().engine() == db::Engine::PostgreSQL;
        {
            db::Transaction tx(t->db());
            QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("KD")), QStringLiteral("KD0001"));
            QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("KD")), QStringLiteral("KD0002"));
            // rolled back here
        }
        {
            db::Transaction tx(t->db());
            QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("KD")), apart ? QStringLiteral("KD0003") : QStringLiteral("KD0001"));
            QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("ZZ")));
            // A failed procedure leaves the outer transaction unable to commit.
            QVERIFY_THROWS_EXCEPTION(db::DbError, tx.commit());
        }
        QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("KD")), apart ? QStringLiteral("KD0004") : QStringLiteral("KD0001"));
    }

    // A desk whose transaction drew a number and stays open does not hold the counter: a
    // second desk draws the next number of the same code and commits meanwhile. (SQLite
    // writes one transaction at a time: there the second desk waits for the first anyway.)
    void anOpenTransactionDoesNotHoldTheCounter()
    {
        if (t->db().engine() == db::Engine::SQLite)
            QSKIP("this engine writes one transaction at a time");
        const QString period = today("yyyyMMdd");
        db::Database second = t->connect(QStringLiteral("second_desk"));
        // A wait for the first desk's counter row fails the test instead of hanging it.
        second.run(QStringLiteral("SET lock_timeout = '3s'"));
        db::Transaction open(t->db());
        QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("JZ")), u"JZ" + period + u"00001");
        {
            db::Transaction tx(second);
            QCOMPARE(db::proc::Pro_Sys_GetBillNo(second, QStringLiteral("JZ")), u"JZ" + period + u"00002");
            tx.commit();
        }
        QCOMPARE(db::proc::Pro_Sys_GetBillNo(t->db(), QStringLiteral("JZ")), u"JZ" + period + u"00003");
        open.commit();
        second.close();
    }

    // Four workstations drawing 50 numbers each at the same time: 200 different numbers,
    // every one following the rule.
    void uniqueAcrossWorkstations()
    {
        const QString period = today("yyyyMMdd");
        QMutex lock;
        QStringList all;
        const QStringList errors = t->runDesks(4, [&](const db::Database &conn, int) {
            QStringList mine;
            for (int i = 0; i < 50; ++i) {
                db::Transaction tx(conn);
                mine << db::proc::Pro_Sys_GetBillNo(conn, QStringLiteral("KD"));
                tx.commit();
            }
            QMutexLocker g(&lock);
            all << mine;
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        QCOMPARE(all.size(), 200);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 200);
        const QRegularExpression shape(u"^KD" + period + u"\\d{5}$");
        for (const QString &n : all)
            QVERIFY2(shape.match(n).hasMatch(), qPrintable(n));
        all.sort();
        QCOMPARE(all.first(), u"KD" + period + u"00001");
        QCOMPARE(all.last(), u"KD" + period + u"00200");
    }
};

ZUR_TEST_GUILESS_MAIN(tst_billno)
#include "tst_billno.moc"
