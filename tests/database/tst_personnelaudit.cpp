/*
 * Drives the audit procedures of four kinds of personnel document through db::proc::call and
 * checks the answer text, the auditor's mark on the document and the fields of the staff record. A
 * test inserts a document, audits it with flag "1", un-audits it with flag "2" and reads both
 * tables after each step. Ordinary refusals come back as a message in a single row, while a
 * malformed call throws. The helpers agree on one fixed date, 2024-05-01, and on employee E1, so
 * documents and lookups have to keep to these.
 */
#include "database/Staff.h"
#include "database/Transaction.h"
#include "database/procedures/PersonnelAudit.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAtomicInt>
#include <QMutex>

using namespace testsupport;

// The audit and un-audit of the personnel documents, and what they change in the staff record.
class tst_personnelaudit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // The connection of the test's own thread, valid only between init() and cleanup(); the desks
    // of the concurrent test are handed their own.
    const db::Database &db() { return t->db(); }
    // Runs one procedure and returns its message. The procedure takes the user before the flag,
    // while this helper takes the flag first so that the user can default to u1; keep the two
    // orders apart when adding arguments.
    QString call(const QString &procedure, const QString &pnl, const QString &date, const QString &flag,
                 const QString &user = QStringLiteral("u1"))
    {
        const db::proc::ResultSet r = db::proc::call(db(), procedure, {pnl, date, user, flag});
        // QCOMPARE returns from the enclosing function without a value on failure, which would not
        // compile in a function returning QString. The lambda takes that return; a failure is
        // recorded, but the lines below still run.
        [&] { QCOMPARE(r.rows.size(), 1); }();
        return db::value::text(r.first());
    }
    // Department, type and position all start as '01', the value that the position changes below
    // start from and restore. isSale 'y' puts the employee on the salespersons' list, which the
    // dismissal test depends on.
    void addEmployee(const QString &pnl)
    {
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, pnlTypeCode, zwCode, isSale) "
                                "VALUES (?, ?, '01', '01', '01', 'y')"),
                 {pnl, QString(QStringLiteral("员工") + pnl)});
    }
    // A document of the table for the employee on 2024-05-01, with the given further columns.
    void addDocument(const QString &table, const QString &dateField, const QString &typeField, const QString &pnl,
                     const QStringList &names = {}, const db::Params &values = {})
    {
        // Columns and parameters grow side by side, so names and values must have the same length
        // and order. Table and column names go into the text as they are, since only values can be
        // bound; the number of question marks follows the number of columns.
        QStringList columns{dateField, QStringLiteral("pnl"), typeField};
        db::Params params{QDate(2024, 5, 1), pnl, QStringLiteral("01")};
        columns << names;
        params << values;
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        db().run(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')), params);
    }
    // The field name is put into the SQL text, so it must be a real column of HR_Personnel; only
    // the employee number is bound.
    QString staffField(const QString &pnl, const QString &field)
    {
        return db::value::text(db().scalar(QStringLiteral("SELECT %1 FROM HR_Personnel WHERE pnl = ?").arg(field), {pnl}));
    }
    // Reads the auditor of E1's document on the fixed date only. A document of another employee,
    // such as E9 below, has to be queried directly.
    QString auditor(const QString &table, const QString &dateField)
    {
        return db::value::text(db().scalar(QStringLiteral("SELECT shUser FROM %1 WHERE %2 = ? AND pnl = 'E1'").arg(table, dateField),
                                           {QDate(2024, 5, 1)}));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Runs before each test function and each data row, so a document audited in one row is
    // unaudited or absent in the next. Only E1 exists at the start; a test that needs another
    // employee adds it.
    void init()
    {
        t = TestDatabase::create();
        addEmployee(QStringLiteral("E1"));
    }
    void cleanup() { t.reset(); }

    // One row per kind of document: the same sequence of answers must hold for all four, although
    // the date and type columns are named differently in each table.
    void auditUnauditAndRefusals_data()
    {
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("dateField");
        QTest::addColumn<QString>("typeField");
        QTest::newRow("position change") << "pro_perch" << "HR_perch" << "chDate" << "chCode";
        QTest::newRow("reward or penalty") << "pro_perrepu" << "HR_perrepu" << "rpDate" << "rpCode";
        QTest::newRow("dismissal") << "pro_perdi" << "HR_perdi" << "diDate" << "diCode";
        QTest::newRow("leave") << "PRO_PERLV" << "HR_perleave" << "lvDate" << "lvTypeCode";
    }
    void auditUnauditAndRefusals()
    {
        QFETCH(QString, procedure);
        QFETCH(QString, table);
        QFETCH(QString, dateField);
        QFETCH(QString, typeField);
        addDocument(table, dateField, typeField, QStringLiteral("E1"));
        const QString e1 = QStringLiteral("E1"), day = QStringLiteral("2024-05-01");

        // The document is new, so there is no audit to take back yet.
        QCOMPARE(call(procedure, e1, day, "2"), QStringLiteral("未审核,不能反审核!"));
        QCOMPARE(call(procedure, e1, day, "1"), QStringLiteral("审核成功!"));
        QCOMPARE(auditor(table, dateField), QStringLiteral("u1"));
        QVERIFY(db().hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE shdate IS NOT NULL").arg(table)));
        // A second audit by another user is refused, and the next line makes sure that the refusal
        // did not replace u1 by u2.
        QCOMPARE(call(procedure, e1, day, "1", QStringLiteral("u2")), QStringLiteral("已审核,不能重复审核!"));
        QCOMPARE(auditor(table, dateField), QStringLiteral("u1"));

        // Un-audit by whoever is logged in, not only the auditor.
        QCOMPARE(call(procedure, e1, day, "2", QStringLiteral("u2")), QStringLiteral("反审核成功!"));
        QCOMPARE(auditor(table, dateField), QString());
        // The un-audit has to clear the audit date as well as the user. The query needs no
        // employee or date because this is the only document in the table.
        QVERIFY(!db().hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE shdate IS NOT NULL").arg(table)));
        QCOMPARE(call(procedure, e1, day, "2"), QStringLiteral("未审核,不能反审核!"));

        // No such document: another date, another employee, a date that is none.
        QCOMPARE(call(procedure, e1, "2024-05-02", "1"), QStringLiteral("单据不存在!"));
        // E2 has neither a document nor a staff record here, and the answer names the document:
        // that check comes before the one for the staff record.
        QCOMPARE(call(procedure, "E2", day, "1"), QStringLiteral("单据不存在!"));
        // Month 13 makes the text no date at all. It is answered like a missing document, not
        // thrown, and so is the null date below.
        QCOMPARE(call(procedure, e1, "2024-13-01", "1"), QStringLiteral("单据不存在!"));
        QCOMPARE(call(procedure, e1, QString(), "2"), QStringLiteral("单据不存在!"));

        // A flag other than "1" or "2" and a missing argument are errors of the caller, so they
        // throw instead of returning a message that a user would read.
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::call(db(), procedure, {e1, day, "u1", "3"}));
        QVERIFY_THROWS_EXCEPTION(db::ProcedureError, db::proc::call(db(), procedure, {e1, day, "u1"}));
    }

    // A refusal must be a plain answer that neither rolls back nor spoils a transaction the caller
    // has open. The name is changed before the refusal and the audit follows it, so after the
    // commit both have to be there.
    void aRefusalLeavesTheCallersTransactionUsable()
    {
        addDocument(QStringLiteral("HR_perrepu"), QStringLiteral("rpDate"), QStringLiteral("rpCode"), QStringLiteral("E1"));
        // call() uses the same connection, so both procedure calls run inside this transaction.
        db::Transaction tx(db());
        db().run(QStringLiteral("UPDATE HR_Personnel SET pname = 'changed' WHERE pnl = 'E1'"));
        QCOMPARE(call(QStringLiteral("pro_perrepu"), "E1", "2024-05-01", "2"), QStringLiteral("未审核,不能反审核!"));
        QCOMPARE(call(QStringLiteral("pro_perrepu"), "E1", "2024-05-01", "1"), QStringLiteral("审核成功!"));
        tx.commit();
        QCOMPARE(staffField(QStringLiteral("E1"), QStringLiteral("pname")), QStringLiteral("changed"));
        QCOMPARE(auditor(QStringLiteral("HR_perrepu"), QStringLiteral("rpDate")), QStringLiteral("u1"));
    }

    void dismissalRecordsAndClearsTheLeaving()
    {
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"));
        addEmployee(QStringLiteral("E2"));
        // Queries the list anew at each call, so the same check can be made before the dismissal,
        // after it and after the un-audit.
        const auto salespersons = [this] {
            QStringList out;
            for (const auto &e : db::staff::salespersons(db()))
                out << e.pnl;
            return out;
        };
        QCOMPARE(salespersons(), QStringList({"E1", "E2"}));

        QCOMPARE(call(QStringLiteral("pro_perdi"), "E1", "2024-05-01", "1"), QStringLiteral("审核成功!"));
        const auto gone = db::staff::byNumber(db(), QStringLiteral("E1"));
        // The record itself stays after a dismissal and is only marked as left; its date and code
        // come from the document, 2024-05-01 and '01'.
        QVERIFY(gone && gone->hasLeft());
        QCOMPARE(*gone->didate, QDate(2024, 5, 1));
        QCOMPARE(staffField(QStringLiteral("E1"), QStringLiteral("diCode")), QStringLiteral("01"));
        QCOMPARE(salespersons(), QStringList({"E2"}));

        QCOMPARE(call(QStringLiteral("pro_perdi"), "E1", "2024-05-01", "2"), QStringLiteral("反审核成功!"));
        QVERIFY(!db::staff::byNumber(db(), QStringLiteral("E1"))->hasLeft());
        // QString() compares equal to an empty string, so this asks for an empty code without
        // asking how the emptiness is stored.
        QCOMPARE(staffField(QStringLiteral("E1"), QStringLiteral("diCode")), QString());
        QCOMPARE(salespersons(), QStringList({"E1", "E2"}));
    }

    void positionChangeAppliesAndRestores()
    {
        // Department and type change; the position is not part of it.
        addDocument(QStringLiteral("HR_perch"), QStringLiteral("chDate"), QStringLiteral("chCode"), QStringLiteral("E1"),
                    {"secCode1", "secCode2", "pnlTypeCode1", "pnlTypeCode2", "zwCode1", "zwCode2"},
                    {"01", "02", "01", "02", "01", ""});
        // The empty zwCode2 means no change of position, not a change to nothing: zwCode stays
        // '01' although the other two fields move to '02'.
        QCOMPARE(call(QStringLiteral("pro_perch"), "E1", "2024-05-01", "1"), QStringLiteral("审核成功!"));
        QCOMPARE(staffField("E1", "secCode"), QStringLiteral("02"));
        QCOMPARE(staffField("E1", "pnlTypeCode"), QStringLiteral("02"));
        QCOMPARE(staffField("E1", "zwCode"), QStringLiteral("01"));

        // The un-audit writes the before-values back. The empty zwCode2 must not be held against
        // the record's '01' as a change made elsewhere, or this would be refused.
        QCOMPARE(call(QStringLiteral("pro_perch"), "E1", "2024-05-01", "2"), QStringLiteral("反审核成功!"));
        QCOMPARE(staffField("E1", "secCode"), QStringLiteral("01"));
        QCOMPARE(staffField("E1", "pnlTypeCode"), QStringLiteral("01"));
        QCOMPARE(staffField("E1", "zwCode"), QStringLiteral("01"));
    }

    // A change that filled a field the record had empty: the un-audit empties it again and
    // puts the others back; a field outside the change stays as it is.
    void unauditOfAChangeFromAnEmptyField_data()
    {
        QTest::addColumn<QString>("empty");   // the record's field that holds nothing before
        QTest::newRow("position") << "zwCode";
        QTest::newRow("department") << "secCode";
        QTest::newRow("employee type") << "pnlTypeCode";
    }
    void unauditOfAChangeFromAnEmptyField()
    {
        QFETCH(QString, empty);
        // Has to happen before the audit, so that the record matches the document's empty
        // before-value.
        db().run(QStringLiteral("UPDATE HR_Personnel SET %1 = NULL WHERE pnl = 'E1'").arg(empty));
        // Picked from the record: its empty field stays empty in the document's before-value.
        QStringList names{"secCode1", "secCode2", "pnlTypeCode1", "pnlTypeCode2", "zwCode1", "zwCode2"};
        db::Params values{"01", "02", "01", "02", "01", "03"};
        // Finds the before-value by its column name: for zwCode the name zwCode1 is at index 4, so
        // the values become 01, 02, 01, 02, NULL, 03.
        values[names.indexOf(empty + u'1')] = QVariant();
        addDocument(QStringLiteral("HR_perch"), QStringLiteral("chDate"), QStringLiteral("chCode"), QStringLiteral("E1"), names, values);
        QCOMPARE(call(QStringLiteral("pro_perch"), "E1", "2024-05-01", "1"), QStringLiteral("审核成功!"));
        QCOMPARE(staffField("E1", "secCode"), QStringLiteral("02"));
        QCOMPARE(staffField("E1", "pnlTypeCode"), QStringLiteral("02"));
        QCOMPARE(staffField("E1", "zwCode"), QStringLiteral("03"));

        QCOMPARE(call(QStringLiteral("pro_perch"), "E1", "2024-05-01", "2"), QStringLiteral("反审核成功!"));
        // Only the field that was empty goes back to empty; the other two return to '01'. Clearing
        // all three, or leaving the new value where the before-value is missing, would fail here.
        for (const char *field : {"secCode", "pnlTypeCode", "zwCode"})
            QCOMPARE(staffField("E1", QString::fromLatin1(field)), QString::fromLatin1(field) == empty ? QString() : QStringLiteral("01"));
        QVERIFY(auditor(QStringLiteral("HR_perch"), QStringLiteral("chDate")).isEmpty());

        // Audited again and the record changed elsewhere meanwhile: still refused, nothing moved.
        QCOMPARE(call(QStringLiteral("pro_perch"), "E1", "2024-05-01", "1"), QStringLiteral("审核成功!"));
        // The audit left '03' in zwCode, so '04' no longer matches what the document wrote. An
        // empty before-value must not switch this comparison off.
        db().run(QStringLiteral("UPDATE HR_Personnel SET zwCode = '04' WHERE pnl = 'E1'"));
        QCOMPARE(call(QStringLiteral("pro_perch"), "E1", "2024-05-01", "2"), QStringLiteral("员工资料已变更,不能反审核!"));
        QCOMPARE(staffField("E1", "secCode"), QStringLiteral("02"));
        QCOMPARE(auditor(QStringLiteral("HR_perch"), QStringLiteral("chDate")), QStringLiteral("u1"));
    }

    // The un-audit compares the record with the after-values before it writes anything. Here
    // secCode still holds the document's '02' but zwCode has moved from '03' to '04', and that one
    // difference refuses the whole un-audit: secCode is not put back to '01', and the document
    // keeps its auditor.
    void positionUnauditRefusedWhenTheRecordChanged()
    {
        addDocument(QStringLiteral("HR_perch"), QStringLiteral("chDate"), QStringLiteral("chCode"), QStringLiteral("E1"),
                    {"secCode1", "secCode2", "zwCode1", "zwCode2"}, {"01", "02", "01", "03"});
        QCOMPARE(call(QStringLiteral("pro_perch"), "E1", "2024-05-01", "1"), QStringLiteral("审核成功!"));
        db().run(QStringLiteral("UPDATE HR_Personnel SET zwCode = '04' WHERE pnl = 'E1'"));
        QCOMPARE(call(QStringLiteral("pro_perch"), "E1", "2024-05-01", "2"), QStringLiteral("员工资料已变更,不能反审核!"));
        QCOMPARE(auditor(QStringLiteral("HR_perch"), QStringLiteral("chDate")), QStringLiteral("u1"));
        QCOMPARE(staffField("E1", "secCode"), QStringLiteral("02"));
        QCOMPARE(staffField("E1", "zwCode"), QStringLiteral("04"));
    }

    void aStaffRecordThatIsGoneIsRefused()
    {
        // E9 was never added to the staff, so the document is found but there is no record to mark
        // as left. The audit is refused and the document must stay without an auditor, or it would
        // claim a dismissal that was not applied.
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E9"));
        QCOMPARE(call(QStringLiteral("pro_perdi"), "E9", "2024-05-01", "1"), QStringLiteral("员工资料不存在!"));
        QVERIFY(!db().hasRows(QStringLiteral("SELECT 1 FROM HR_perdi WHERE shUser IS NOT NULL")));
    }

    void twoDesksAuditingOneDocumentAuditItOnce()
    {
        addDocument(QStringLiteral("HR_perrepu"), QStringLiteral("rpDate"), QStringLiteral("rpCode"), QStringLiteral("E1"));
        // The callback may run for both desks at once, so the counter is atomic and the list of
        // answers is guarded by the mutex.
        QAtomicInt audited;
        QMutex lock;
        QStringList answers;
        const QStringList failures = t->runDesks(2, [&](const db::Database &desk, int d) {
            // Calls the procedure directly on the desk's own connection; the call() helper would
            // send both desks through the test's connection and there would be no contest.
            const db::proc::ResultSet r =
                db::proc::call(desk, QStringLiteral("pro_perrepu"), {"E1", "2024-05-01", QStringLiteral("d%1").arg(d), "1"});
            const QString message = db::value::text(r.first());
            if (message == u"审核成功!")
                audited.fetchAndAddRelaxed(1);
            QMutexLocker l(&lock);
            answers << message;
        });
        // Checked first, so that a desk that failed is reported with its own text and not merely
        // as a wrong count.
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        QCOMPARE(audited.loadRelaxed(), 1);
        // Either desk may win, so the answers arrive in no fixed order. Sorting goes by character
        // code, which puts the success message before the refusal.
        answers.sort();
        QCOMPARE(answers, QStringList({"审核成功!", "已审核,不能重复审核!"}));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_personnelaudit)
#include "tst_personnelaudit.moc"
