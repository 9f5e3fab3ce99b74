/*
 * Runs the staff and administration writers against a new database for each case and compares the
 * tables with the exact rows expected afterwards. A test inserts its own rows, calls the writer,
 * then reads back through text() for one value or column() for a list. Where a writer must keep to
 * one employee, role or resource, a second one is stored beside it, so a statement that reaches
 * too far fails the comparison. No rows are seeded in init(), so a new test has to bring what it
 * needs.
 */
#include "database/Errors.h"
#include "database/admin/ReportTemplates.h"
#include "database/admin/Resources.h"
#include "database/admin/Rights.h"
#include "database/admin/Users.h"
#include "database/staff/StaffRecords.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QtTest>

using namespace testsupport;

// The writers of the staff and administration records: an employee's hobbies under a changed
// number, the blacklist only for staff who have left, a role's rights replaced one module at
// a time, the delete of a resource no desk holds, the codes of imported report templates and
// a user's password.
class tst_clubrecords : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    const db::Database &db() { return t->db(); }
    void exec(const QString &sql, const db::Params &params = {}) { db().run(sql, params); }
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(db().scalar(sql, params)); }
    // Returns the first column of each row, trimmed, so padding does not count in comparisons. The
    // list keeps the order of the query, so a caller that expects several rows needs ORDER BY; no
    // rows give an empty list.
    QStringList column(const QString &sql, const db::Params &params = {})
    {
        QStringList out;
        QSqlQuery q = db().run(sql, params);
        while (q.next())
            out << db::value::trimmed(q.value(0));
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init() { t = TestDatabase::create(); }
    void cleanup() { t.reset(); }

    void hobbiesFollowTheTicksAndTheNumber_data()
    {
        QTest::addColumn<QString>("oldPnl");
        // What remains under O1 after the write, each entry as number and hobby code.
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("same number") << "P1" << QStringList{"O1:OLD"};
        // The employee was O1 and is now P1, so the rows under the old number have to go.
        QTest::newRow("changed number") << "O1" << QStringList{};
        // An empty old number means there is nothing to clear but P1's own rows, so O1 is left
        // alone.
        QTest::newRow("new employee") << "" << QStringList{"O1:OLD"};
    }
    void hobbiesFollowTheTicksAndTheNumber()
    {
        QFETCH(QString, oldPnl);
        QFETCH(QStringList, kept);
        exec(QStringLiteral("INSERT INTO HR_AiHao (pnl, AiHaoTypeCode, AiHaoCode) VALUES ('P1', '01', 'A'), ('P1', '02', 'B'), "
                            "('O1', '01', 'OLD'), ('P2', '01', 'A')"));
        // The list is the complete new set, not an addition: P1 starts with 01A and 02B and must
        // end with 01C and 02B. A writer that only inserted would leave 01A behind.
        db::staff::writeHobbies(db(), QStringLiteral("P1"), oldPnl,
                                {{QStringLiteral("01"), QStringLiteral("C")}, {QStringLiteral("02"), QStringLiteral("B")}});
        // The list has parentheses around it because QCOMPARE is a macro and would take the comma
        // inside the braces as the start of another argument.
        QCOMPARE(column(QStringLiteral("SELECT AiHaoTypeCode || AiHaoCode FROM HR_AiHao WHERE pnl = 'P1' ORDER BY 1")),
                 (QStringList{QStringLiteral("01C"), QStringLiteral("02B")}));
        QCOMPARE(column(QStringLiteral("SELECT pnl || ':' || AiHaoCode FROM HR_AiHao WHERE pnl = 'O1'")), kept);
        // Another employee's hobbies are his own.
        QCOMPARE(column(QStringLiteral("SELECT AiHaoCode FROM HR_AiHao WHERE pnl = 'P2'")), QStringList{QStringLiteral("A")});
    }

    void aDeletedEmployeeTakesHisHobbiesAndPhoto()
    {
        exec(QStringLiteral("INSERT INTO HR_AiHao (pnl, AiHaoTypeCode, AiHaoCode) VALUES ('P1', '01', 'A'), ('P2', '01', 'A')"));
        exec(QStringLiteral("INSERT INTO HR_Photo (pnl, JianLi) VALUES ('P1', 'a'), ('P2', 'b')"));
        db::staff::deleteHobbiesAndPhoto(db(), QStringLiteral("P1"));
        // Reading without a WHERE checks two things at once: P1's rows are gone and P2's are still
        // there.
        QCOMPARE(column(QStringLiteral("SELECT pnl FROM HR_AiHao")), QStringList{QStringLiteral("P2")});
        QCOMPARE(column(QStringLiteral("SELECT pnl FROM HR_Photo")), QStringList{QStringLiteral("P2")});
    }

    void onlyStaffWhoLeftGoOnTheBlacklist_data()
    {
        QTest::addColumn<QString>("pnl");
        QTest::addColumn<bool>("listed");
        // The value of isBlacklist after the attempt to list; it is empty for NONE, because there
        // is no row to read.
        QTest::addColumn<QString>("flag");
        QTest::newRow("left") << "GONE" << true << "y";
        QTest::newRow("still employed") << "HERE" << false << "n";
        QTest::newRow("no such employee") << "NONE" << false << "";
    }
    void onlyStaffWhoLeftGoOnTheBlacklist()
    {
        QFETCH(QString, pnl);
        QFETCH(bool, listed);
        QFETCH(QString, flag);
        // didate decides the case: GONE has a leaving date, HERE has NULL.
        exec(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isBlacklist, didate) VALUES ('GONE', '甲', 'n', ?), ('HERE', '乙', 'n', NULL)"),
             {QDate(2024, 5, 1)});
        // The result is false both for someone still employed and for an unknown number, so it
        // does not tell the two apart.
        QCOMPARE(db::staff::blacklist(db(), pnl), listed);
        QCOMPARE(text(QStringLiteral("SELECT isBlacklist FROM HR_Personnel WHERE pnl = ?"), {pnl}).trimmed(), flag);
        // Off the list again whoever is on it; a missing employee stays missing.
        QCOMPARE(db::staff::unblacklist(db(), pnl), pnl != u"NONE");
        // HERE was never listed, yet unblacklist() returned true for him above, so its result
        // tells whether the employee exists and not whether a flag changed.
        QCOMPARE(text(QStringLiteral("SELECT isBlacklist FROM HR_Personnel WHERE pnl = ?"), {pnl}).trimmed(),
                 pnl == u"NONE" ? QString() : QStringLiteral("n"));
    }

    void theRootDepartmentTakesTheClubsName()
    {
        // Empties the table first, so the unfiltered read below sees just the two departments
        // inserted here.
        exec(QStringLiteral("DELETE FROM HR_Sec"));
        // The root is the row with an empty parent code; 0101 lies below it and must keep its
        // name.
        exec(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('01', '旧名', ''), ('0101', '前台部', '01')"));
        db::staff::nameRootDepartment(db(), QStringLiteral("新会所"));
        QCOMPARE(column(QStringLiteral("SELECT secName FROM HR_Sec ORDER BY secCode")),
                 (QStringList{QStringLiteral("新会所"), QStringLiteral("前台部")}));
    }

    void aModulesRightsReplaceOnlyThatModule()
    {
        // R1 has rights in two modules and R2 has one of the same rights, so both the role and the
        // module must limit the replacement.
        exec(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES "
                            "('R1', '001', '001001', '1'), ('R1', '001', '001002', '1'), ('R1', '002', '002001', '1'), "
                            "('R2', '001', '001001', '1')"));
        // One flag for each entry of rightColumns(), in the same order, all starting as "0".
        QStringList flags(db::admin::rightColumns().size(), QStringLiteral("0"));
        flags[0] = QStringLiteral("1");
        flags.last() = QStringLiteral("1");
        // The one entry passed is the whole new content of module 001 for R1: 001001 and 001002
        // disappear, 001003 comes in, and 002001 stays.
        db::admin::saveModuleRights(db(), QStringLiteral("R1"), QStringLiteral("001"), {{QStringLiteral("001003"), flags}});
        QCOMPARE(column(QStringLiteral("SELECT SR_ID || MN_ID FROM SYS_PRIVILEGES ORDER BY 1")),
                 (QStringList{QStringLiteral("R1001003"), QStringLiteral("R1002001"), QStringLiteral("R2001001")}));
        // With only the first and last flags set, Pri_Open, Pri_Add and Pri_Print read "101";
        // flags written in a shifted order would give another text.
        QCOMPARE(text(QStringLiteral("SELECT Pri_Open || Pri_Add || Pri_Print FROM SYS_PRIVILEGES WHERE MN_ID = '001003'")),
                 QStringLiteral("101"));

        // This takes no module, so R1 loses 001003 and 002001 together, while R2 keeps its right.
        db::admin::deleteRoleRights(db(), QStringLiteral("R1"));
        QCOMPARE(column(QStringLiteral("SELECT SR_ID FROM SYS_PRIVILEGES")), QStringList{QStringLiteral("R2")});
    }

    void onlyAFreeResourceIsDeleted_data()
    {
        QTest::addColumn<QString>("status");
        // The number of rows deleted, which is also what deleteFreeResource() returns.
        QTest::addColumn<int>("deleted");
        QTest::newRow("free") << "KX" << 1;
        QTest::newRow("out of service") << "TY" << 1;
        QTest::newRow("held by a desk") << "ZY" << 0;
    }
    void onlyAFreeResourceIsDeleted()
    {
        QFETCH(QString, status);
        QFETCH(int, deleted);
        exec(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName) VALUES ('01', '男宾')"));
        // B is free in each case, so only the test on the code keeps it from being deleted along
        // with A.
        exec(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiName, Status, isStop) VALUES "
                            "('01', 'A', 'A', ?, 'n'), ('01', 'B', 'B', 'KX', 'n')"),
             {status});
        // The caller supplies the meaning of "free" as SQL text. The outer parentheses keep its OR
        // in one piece when another condition is joined to it. ZY matches neither branch, so A
        // stays and the result is 0.
        QCOMPARE(db::admin::deleteFreeResource(db(), QStringLiteral("Bas_ShouPai"), QStringLiteral("ShouPaiCode"),
                                               QStringLiteral("(Status IS NULL OR Status IN ('', 'KX', 'TY'))"), QStringLiteral("A")),
                 deleted);
        QCOMPARE(column(QStringLiteral("SELECT ShouPaiCode FROM Bas_ShouPai ORDER BY 1")),
                 deleted ? QStringList{QStringLiteral("B")} : (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    }

    void importedTemplatesTakeFreeCodes()
    {
        // Without this, templates already stored for T01 could take the first place or some of the
        // codes that the test expects to be free.
        exec(QStringLiteral("DELETE FROM Sys_Report WHERE MN_ID = 'T01'"));
        // The date and the second are the same in each call, so only the milliseconds can lead to
        // different codes.
        const auto add = [this](const char *name, int msec) {
            db::admin::addReportTemplate(db(), QStringLiteral("T01"), QString::fromUtf8(name), QByteArray("{}"),
                                         QDateTime(QDate(2026, 3, 4), QTime(10, 0, 0, msec)));
        };
        // The 500 is not used: the first template of a menu gets "10" whatever the time.
        add("第一", 500);  // the menu's first: "10", its default
        add("第二", 123);  // the milliseconds
        add("第三", 123);  // taken: the next code
        add("第四", 999);
        add("第五", 999);  // past 999 the codes start again at 000
        // Codes sort as text, so "000" comes before "10" and "10" before "123". Only the first
        // template is the default; later ones get 'n'.
        QCOMPARE(column(QStringLiteral("SELECT RptName || ':' || RptCode || ':' || isDefault FROM Sys_Report WHERE MN_ID = 'T01' "
                                       "ORDER BY RptCode")),
                 (QStringList{QStringLiteral("第五:000:n"), QStringLiteral("第一:10:y"), QStringLiteral("第二:123:n"),
                              QStringLiteral("第三:124:n"), QStringLiteral("第四:999:n")}));
    }

    void aPasswordIsStoredForAKnownUserOnly()
    {
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SU_PS) VALUES ('U1', '甲', 'old')"));
        db::admin::setUserPassword(db(), QStringLiteral("U1"), QStringLiteral("new"));
        QCOMPARE(text(QStringLiteral("SELECT SU_PS FROM Sys_user WHERE SU_ID = 'U1'")), QStringLiteral("new"));
        // An unknown user must raise an error, because an UPDATE that matches no row would
        // otherwise pass unnoticed.
        QVERIFY_THROWS_EXCEPTION(db::QueryError, db::admin::setUserPassword(db(), QStringLiteral("NONE"), QStringLiteral("x")));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_clubrecords)
#include "tst_clubrecords.moc"
