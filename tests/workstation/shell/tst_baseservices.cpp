/*
 * Checks what TBase_frm offers its windows against a signed-in database: business date and shift,
 * settings and rights, bill numbers and the card ledger. For each test init stores one user and
 * one card with CardYuE 100, CardTime 10 and CardJiFen 50, and the ledger figures start from
 * these. It then signs in and removes the settings file, so a shift code written by one test does
 * not reach the next. Some refusals leave things unwritten without an error, others raise
 * db::ProcedureError. The final test has two desks charge the same card in parallel.
 */
#include "common/IniFile.h"
#include "database/Transaction.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/Base.h"
#include "workstation/shell/BusinessDay.h"


using namespace testsupport;
using namespace workstation;
using db::Money;

class tst_baseservices : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Lives as long as the test object, because ZUR_SETTINGS_DIR points here for the whole run;
    // the folder is deleted with it.
    QTemporaryDir settings;

    void exec(const QString &sql, const db::Params &p = {}) { s->db().run(sql, p); }
    // As the system-parameter editor changes it: in the row the run keeps open.
    void setStartTime(const QString &time)
    {
        // A QVERIFY that fails in this helper leaves only the helper; the calling test is marked
        // as failed but runs on.
        s->dm.qryParameter->edit();
        s->dm.qryParameter->setValue(QStringLiteral("StartTime"), time);
        QVERIFY(s->dm.qryParameter->post());
    }
    // The parsed value is dereferenced without a check, so the text must be a valid amount.
    static QVariant money(const char *v) { return QVariant::fromValue(*Money::parse(QString::fromLatin1(v))); }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // Set before the first init, which already asks for the path of the settings file.
        qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8());
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SU_ST) VALUES ('0001', '张三', 'n')"));
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, MemberType, CardTypeCode, CardYuE, CardTime, CardJiFen) "
                            "VALUES ('C001', '1', 'T1', ?, ?, ?)"),
             {money("100"), money("10"), money("50")});
        s->dm.OpenLogin(QStringLiteral("0001"));
        QFile::remove(common::userSetPath());
    }
    void cleanup() { s.reset(); }

    // A time before the start belongs to the previous date and the start itself to the new one:
    // with 06:00, 05:59:59 on 9 March gives 8 March and 06:00:00 gives 9 March. Going back from 1
    // March 2024 gives 29 February, as that is a leap year. Blanks around the start are ignored,
    // but what remains must be a valid time in five characters, so "6:00" and "25:00" are refused.
    void businessDayBoundaries_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("day"); // "" when refused
        QTest::newRow("a minute before the day starts") << "2024-03-09 05:59:59" << "06:00" << "2024-03-08";
        QTest::newRow("as the day starts") << "2024-03-09 06:00:00" << "06:00" << "2024-03-09";
        QTest::newRow("midnight start") << "2024-03-01 00:00:00" << "00:00" << "2024-03-01";
        QTest::newRow("across a month") << "2024-03-01 01:00:00" << "02:00" << "2024-02-29";
        QTest::newRow("blanks around the start") << "2024-03-09 05:00:00" << " 06:00 " << "2024-03-08";
        QTest::newRow("empty start") << "2024-03-09 05:00:00" << "" << "";
        QTest::newRow("four characters") << "2024-03-09 05:00:00" << "6:00" << "";
        QTest::newRow("hour 25") << "2024-03-09 05:00:00" << "25:00" << "";
    }
    void businessDayBoundaries()
    {
        QFETCH(QString, now);
        QFETCH(QString, start);
        QFETCH(QString, day);
        const auto d = businessDateFor(QDateTime::fromString(now, QStringLiteral("yyyy-MM-dd HH:mm:ss")), start);
        // A refused start comes back as an empty optional. It is turned into a null QString, which
        // compares equal to the "" in the table.
        QCOMPARE(d ? d->toString(Qt::ISODate) : QString(), day);
    }

    void initBusinessDay()
    {
        BoxRecorder boxes;
        TBase_frm form;
        // With the day starting at midnight no time lies before the start, so the business date
        // equals the server's date at whatever hour the test runs.
        setStartTime(QStringLiteral("00:00"));
        QVERIFY(form.InitBusinessDay());
        QCOMPARE(form.BusinessDate, s->db().serverNow().date().toString(Qt::ISODate));
        // Without a settings file the shift is "n". That mark is for use in memory only:
        // ShiftCodeToWrite turns it into an empty text, while a real code such as "02" passes
        // unchanged.
        QCOMPARE(form.ShiftCode, QStringLiteral("n")); // no settings file
        QCOMPARE(form.ShiftCodeToWrite(), QString());  // what writers store then
        QCOMPARE(form.MachineName, common::GetMachineName());
        common::writeUserSet(QStringLiteral("Emp"), QStringLiteral("BanCiCode"), QStringLiteral("02"));
        // Calling it again on the same form reads the settings anew and replaces the shift.
        QVERIFY(form.InitBusinessDay());
        QCOMPARE(form.ShiftCode, QStringLiteral("02"));
        QCOMPARE(form.ShiftCodeToWrite(), QStringLiteral("02"));
        QCOMPARE(boxes.count(), 0);

        setStartTime(QStringLiteral("25:00"));
        // A new form is used so that values from the earlier calls cannot pass for results of this
        // one.
        TBase_frm fresh;
        QVERIFY(!fresh.InitBusinessDay());
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示"));
        QCOMPARE(boxes.boxes()[0].icon, common::BoxIcon::Warning);
        QCOMPARE(boxes.lastText(), QStringLiteral("系统管理的系统设置\"营业日开始时间\"不正确!"));
        // After a bad start time the date is still filled in with the server's, but the shift is
        // left empty, so a caller has to look at the return value.
        QCOMPARE(fresh.BusinessDate, s->db().serverNow().date().toString(Qt::ISODate)); // unadjusted
        QCOMPARE(fresh.ShiftCode, QString());
    }

    void settingsAndRights()
    {
        TBase_frm form;
        QCOMPARE(form.GetIniSet(QStringLiteral("200110")), QStringLiteral("1"));
        QCOMPARE(form.GetIniSet(QStringLiteral("999999")), QString());
        // A NULL value and an unknown code give the same empty text, so callers cannot tell them
        // apart.
        exec(QStringLiteral("UPDATE Sys_iniSet SET iniValue = NULL WHERE iniCode = '200100'"));
        QCOMPARE(form.GetIniSet(QStringLiteral("200100")), QString());
        QVERIFY(form.SQLHasRows(QStringLiteral("SELECT 1 FROM Sys_user WHERE SU_ID = ?"), {QStringLiteral("0001")}));
        // The text is bound as a parameter, so its quotes are data and it is compared as a whole
        // with SU_ID, which matches no row.
        QVERIFY(!form.SQLHasRows(QStringLiteral("SELECT 1 FROM Sys_user WHERE SU_ID = ?"), {QStringLiteral("x' OR '1'='1")}));
        QVERIFY(!form.HasRight(QStringLiteral("isCheckOut")));
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, isCheckOut, isEditPrice) VALUES ('01', 'y', '')"));
        exec(QStringLiteral("UPDATE Sys_user SET SR_ID = '01' WHERE SU_ID = '0001'"));
        // The role is assigned in the table first and the login repeated, after which the same
        // form object reports the new rights. Only isCheckOut holds "y"; the empty isEditPrice
        // does not count as granted.
        s->dm.OpenLogin(QStringLiteral("0001"));
        QVERIFY(form.HasRight(QStringLiteral("isCheckOut")));
        QVERIFY(!form.HasRight(QStringLiteral("isEditPrice")));
        s->dm.OpenLogin(QStringLiteral("admin"));
        QVERIFY(form.HasRight(QStringLiteral("isCheckOut"))); // a super user without any role
    }

    void numbersOfOneTransaction()
    {
        TBase_frm form;
        QString a, b;
        {
            // The block ends without a commit, so leaving it rolls back. The two draws inside must
            // differ even though neither has been committed.
            db::Transaction tx(s->db());
            a = form.GetBillNo(QStringLiteral("KD"));
            b = form.GetBillNo(QStringLiteral("KD"));
            QVERIFY(a != b);
        }
        // Rolled back: on SQLite both numbers are free again; on PostgreSQL the serial was
        // committed on its own at the draw, so the next number follows them.
        const QString next = form.GetBillNo(QStringLiteral("KD"));
        if (s->db().engine() == db::Engine::PostgreSQL)
            QVERIFY(next != a && next != b);
        else
            QCOMPARE(next, a);
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, form.GetBillNo(QStringLiteral("??")));
    }

    void journalRow()
    {
        TBase_frm form;
        // The three amounts are changes, not new values: 25 off CardYuE, 1 off CardTime and 2.5
        // added to CardJiFen.
        form.WriteCardLedger(QStringLiteral("JZ001"), QStringLiteral("C001"), QStringLiteral("1"), QStringLiteral("T1"),
                             QStringLiteral("XF"), -*Money::parse("25"), -Money::fromWhole(1), *Money::parse("2.5"),
                             QStringLiteral("n"), QStringLiteral("结账扣款"));
        QSqlQuery q = s->db().run(QStringLiteral(
            "SELECT lCardYuE, AddMoney, CardYuE, lCardTime, AddTime, CardTime, lCardJiFen, AddJiFen, CardJiFen, "
            "ZsMoney, BanCiCode, isSend, CreateUser, bill_no, lvouCode, vouCode, vouDate, CreateDateTime, Memo FROM HY_Cardio"));
        QVERIFY(q.next());
        QStringList values;
        for (int i = 0; i < 10; ++i)
            values << db::value::money(q.value(i)).toString(2);
        // Three groups of old value, change and new value, 100 - 25 = 75, 10 - 1 = 9 and 50 + 2.5
        // = 52.5, followed by ZsMoney.
        QCOMPARE(values, (QStringList{"100.00", "-25.00", "75.00", "10.00", "-1.00", "9.00", "50.00", "2.50", "52.50", "0.00"}));
        QCOMPARE(db::value::text(q.value(10)), QString()); // no shift known
        QCOMPARE(q.value(11).toString(), QStringLiteral("n"));
        QCOMPARE(q.value(12).toString(), QStringLiteral("0001"));
        // The kind "XF" goes to bill_no and the caller's own number to lvouCode, while vouCode is
        // a number that begins with the kind.
        QCOMPARE(q.value(13).toString(), QStringLiteral("XF"));
        QCOMPARE(q.value(14).toString(), QStringLiteral("JZ001"));
        QVERIFY(q.value(15).toString().startsWith(QStringLiteral("XF")));
        QCOMPARE(db::value::dateText(q.value(16)), s->db().serverNow().date().toString(Qt::ISODate));
        QVERIFY(db::value::dateTime(q.value(17)).has_value());
        QCOMPARE(q.value(18).toString(), QStringLiteral("结账扣款"));
        QVERIFY(!q.next());
        // The card's balance is the caller's to write; its last use is stamped.
        QSqlQuery card = s->db().run(QStringLiteral("SELECT CardYuE, LastXFDateTime FROM HY_Member WHERE CardCode = 'C001'"));
        QVERIFY(card.next());
        // Still 100 although the journal row ends at 75: a caller that forgets to update HY_Member
        // leaves the two apart.
        QCOMPARE(db::value::money(card.value(0)), Money::fromWhole(100));
        QVERIFY(db::value::dateTime(card.value(1)).has_value());
    }

    // Two different outcomes: with "0" as the third argument the call returns normally and writes
    // nothing, while an unknown card raises an error. The count is taken after each to show that
    // no row was left.
    void journalRefusals()
    {
        TBase_frm form;
        form.WriteCardLedger(QStringLiteral("X"), QStringLiteral("C001"), QStringLiteral("0"), QString(), QStringLiteral("XF"),
                             Money::fromWhole(-1), {}, {}, QString(), QString());
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM HY_Cardio"))), 0);
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError,
                                 form.WriteCardLedger(QStringLiteral("X"), QStringLiteral("NOPE"), QStringLiteral("1"), QString(),
                                                      QStringLiteral("XF"), Money::fromWhole(-1), {}, {}, QString(), QString()));
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM HY_Cardio"))), 0);
    }

    // Two desks charging one card 100 times each: every journal row starts where the one
    // before it ended, and the card's balance is the sum of all charges.
    void twoDesksChargeOneCard()
    {
        const QStringList errors = s->database->runDesks(2, [](const db::Database &conn, int desk) {
            for (int i = 0; i < 100; ++i) {
                // One transaction per charge holds the journal row and the new balance together,
                // and its end lets the other desk in.
                db::Transaction tx(conn);
                db::writeCardLedger(conn, {QStringLiteral("D%1").arg(desk), QStringLiteral("C001"), QStringLiteral("1"),
                                       QStringLiteral("T1"), QStringLiteral("XF"), -*Money::parse("0.3"), {}, {},
                                       QString(), QString()},
                                QStringLiteral("0001"));
                // The caller's card write: the new balance from the row the journal locked.
                const Money balance = db::value::money(
                    conn.scalar(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C001'")));
                conn.run(QStringLiteral("UPDATE HY_Member SET CardYuE = ? WHERE CardCode = 'C001'"),
                         {QVariant::fromValue(balance - *Money::parse("0.3"))});
                tx.commit();
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        // A charge lowers the balance by 0.3, so sorting by the old balance in descending order
        // restores the order in which the charges were made.
        QSqlQuery q = s->db().run(QStringLiteral("SELECT lCardYuE, CardYuE FROM HY_Cardio ORDER BY lCardYuE DESC"));
        Money expected = Money::fromWhole(100);
        int rows = 0;
        while (q.next()) {
            // Follows the chain 100, 99.7, 99.4 and so on. A lost or doubled charge would show as
            // a row that does not start at the end of the one before.
            QCOMPARE(db::value::money(q.value(0)), expected);
            expected = db::value::money(q.value(1));
            ++rows;
        }
        QCOMPARE(rows, 200);
        // Two desks with 100 charges of 0.3 take 60 from the 100, so both the last journal row and
        // the card must show 40.
        QCOMPARE(expected, Money::fromWhole(40));
        QCOMPARE(db::value::money(s->db().scalar(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C001'"))),
                 Money::fromWhole(40));
    }
};

ZUR_TEST_MAIN(tst_baseservices)
#include "tst_baseservices.moc"
