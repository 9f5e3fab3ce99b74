/*
 * Tests the personnel tables and the staff service on a database that is created anew for each
 * test. Some tests look at the schema itself: the view, defaults, refused rows and what a clearing
 * leaves behind. Others add employees with chosen flags through addEmployee() and read them back
 * through db::staff, whose lists, lookup and occupy and free calls work on the same HR_Personnel
 * rows. The last test runs two desks at once to show that a sparring partner is not given to two
 * bills.
 */
#include "database/DemoData.h"
#include "database/ModuleTables.h"
#include "database/Staff.h"
#include "database/Transaction.h"
#include "database/procedures/Procedures.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestMain.h"

#include <QAtomicInt>
#include <QSemaphore>
#include <QSqlRecord>

using namespace testsupport;

// The personnel tables, their clearing, the demo club's staff and the staff service the
// other subsystems read and the desks take sparring partners through.
class tst_staff : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> t;

    // Valid only between init() and cleanup(), since it dereferences the database that those two
    // create and drop.
    const db::Database &db() { return t->db(); }
    // The table and the condition are pasted into the SQL text and not bound, so callers pass
    // fixed text. The default condition counts all rows.
    int count(const QString &table, const QString &where = QStringLiteral("1 = 1"))
    {
        return db::value::integer(db().scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where)));
    }
    // An employee with the given flags ("isPeiL=y,isBlacklist=y", "didate=2024-05-01").
    void addEmployee(const QString &pnl, const QString &columns = QString())
    {
        // names and values run in parallel: the value at an index belongs to the column at the
        // same index. The three entries here are the defaults for every employee.
        QStringList names{QStringLiteral("pnl"), QStringLiteral("pname"), QStringLiteral("secCode")};
        db::Params values{pnl, QString(QStringLiteral("员工") + pnl), QStringLiteral("01")};
        // The list is split at commas, so a value cannot contain one. Everything after the first
        // equals sign belongs to the value.
        for (const QString &pair : columns.split(u',', Qt::SkipEmptyParts)) {
            const QString v = pair.section(u'=', 1);
            // The word NULL is turned into a real SQL NULL, which several tests need to show how
            // unset flags are read.
            const QVariant value = v == u"NULL" ? QVariant() : QVariant(v);
            // A column that is already listed gets its value replaced, as with secCode=99. Adding
            // it again would name the column twice in the INSERT. The search is case-sensitive, so
            // the names must be spelled as above.
            const qsizetype at = names.indexOf(pair.section(u'=', 0, 0));
            if (at >= 0) {
                values[at] = value;
                continue;
            }
            names << pair.section(u'=', 0, 0);
            values << value;
        }
        QStringList marks;
        for (int i = 0; i < names.size(); ++i)
            marks << QStringLiteral("?");
        db().run(QStringLiteral("INSERT INTO HR_Personnel (%1) VALUES (%2)").arg(names.join(u','), marks.join(u',')), values);
    }
    // Reduces a list to the employee numbers and keeps its order, so that the tests check the
    // sorting too.
    static QStringList numbers(const QList<db::staff::Employee> &list)
    {
        QStringList out;
        for (const auto &e : list)
            out << e.pnl;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init() { t = TestDatabase::create(); }
    void cleanup() { t.reset(); }

    void everyTableAndTheViewExist()
    {
        const QStringList tables{"HR_Sec", "HR_PersonnelType", "HR_zw", "HR_leaveType", "HR_ChangType", "HR_repuType",
                                 "HR_dimissType", "HR_Personnel", "HR_Photo", "HR_AiHao", "HR_perch", "HR_perrepu",
                                 "HR_perdi", "HR_perleave", "HR_PersonnelView"};
        // The count query needs the table to exist, so one check covers both its presence and its
        // being empty in a new database.
        for (const QString &table : tables)
            QVERIFY2(count(table) == 0, qPrintable(table));
        // The view: every column of the record and the names of its codes.
        const QSqlRecord record = db().handle().record(QStringLiteral("hr_personnelview"));
        const QSqlRecord staff = db().handle().record(QStringLiteral("hr_personnel"));
        QCOMPARE(staff.count(), 70); // every column of the record
        // Compares by name and not by position, so the view may order its columns differently from
        // the table.
        for (int i = 0; i < staff.count(); ++i)
            QVERIFY2(record.indexOf(staff.fieldName(i)) >= 0, qPrintable(staff.fieldName(i)));
        for (const char *name : {"secName", "pnlTypeName", "zwName", "diName", "SexName", "Certificate_Nm", "Country_Nm",
                                 "MZ_Name", "SF_Name", "Cs_Name", "QY_Name", "XJSF_Name", "XJCs_Name", "XJQY_Name", "ZJXYName"})
            QVERIFY2(record.indexOf(QString::fromLatin1(name)) >= 0, name);
        // 70 columns of the record and the 15 names listed above make 85. With the two name checks
        // before it, the equal count shows that the view has no further columns.
        QCOMPARE(record.count(), staff.count() + 15);
    }

    void theCodeListsOfTheRecord_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::newRow("marital status") << 0 << 5 << "1 未婚" << "5 保密";
        QTest::newRow("politics") << 1 << 15 << "01 中共党员" << "15 其他";
        QTest::newRow("education") << 2 << 7 << "1 小学及以下" << "7 博士及以上";
        QTest::newRow("zodiac") << 3 << 12 << "01 鼠" << "12 猪";
        QTest::newRow("star sign") << 4 << 12 << "01 白羊座" << "12 双鱼座";
        QTest::newRow("blood group") << 5 << 5 << "01 A型" << "05 其他";
        QTest::newRow("sex") << 6 << 2 << "1 男" << "2 女";
    }
    void theCodeListsOfTheRecord()
    {
        QFETCH(int, list);
        QFETCH(int, size);
        QFETCH(QString, first);
        QFETCH(QString, last);
        using namespace db::staff;
        // The order must match the list numbers 0 to 6 in the data rows, since the row number is
        // used as the index here.
        const CodeList *lists[] = {&maritalStatuses(), &politicsStatuses(), &educations(), &zodiacSigns(),
                                   &starSigns(), &bloodGroups(), &sexes()};
        const CodeList &codes = *lists[list];
        QCOMPARE(codes.size(), size);
        // Joins code and name with a blank, so that one text in the table checks both parts of the
        // entry.
        QCOMPARE(codes.first().first + u' ' + codes.first().second, first);
        QCOMPARE(codes.last().first + u' ' + codes.last().second, last);
    }

    void theViewNamesEveryCode()
    {
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('01', '总店', '')"));
        db().run(QStringLiteral("INSERT INTO HR_PersonnelType (pnlTypeCode, pnlTypeName) VALUES ('01', '正式')"));
        db().run(QStringLiteral("INSERT INTO HR_zw (zwCode, zwName) VALUES ('02', '教练')"));
        db().run(QStringLiteral("INSERT INTO HR_dimissType (diCode, diName) VALUES ('03', '辞职')"));
        // The department, type, post and leaving codes refer to the rows just inserted. The other
        // names, such as the document kind and the province, come from code tables that a new
        // database already holds.
        addEmployee(QStringLiteral("P1"), QStringLiteral("pnlTypeCode=01,zwCode=02,diCode=03,Sex=2,Certificate_ID=1,"
                                                         "Country_ID=CN,MZ_Code=01,SF_Code=110000,XJSF_Code=310000,ZJXYCode=02"));
        // Department 99 has no row in HR_Sec, which shows whether the view keeps an employee whose
        // code cannot be looked up.
        addEmployee(QStringLiteral("P2"), QStringLiteral("secCode=99,Sex=1"));
        QSqlQuery q = db().run(QStringLiteral("SELECT pnl, secName, pnlTypeName, zwName, diName, SexName, Certificate_Nm, Country_Nm,"
                                              " MZ_Name, SF_Name, XJSF_Name, ZJXYName FROM HR_PersonnelView ORDER BY pnl"));
        QVERIFY(q.next());
        QStringList names;
        // Starts at 1 because column 0 is the employee number; the eleven names follow in the
        // order of the SELECT.
        for (int i = 1; i < 12; ++i)
            names << db::value::text(q.value(i));
        QCOMPARE(names, (QStringList{"总店", "正式", "教练", "辞职", "女", "身份证", "中国", "汉族", "北京市", "上海市", "佛教"}));
        QVERIFY(q.next()); // a code without its row still lists, with an empty name
        QCOMPARE(db::value::text(q.value(1)), QString());
        QCOMPARE(db::value::text(q.value(5)), QStringLiteral("男"));
    }

    void aRewardTypeIsOneOrTwo()
    {
        // Leaves out rpType, so the value read back is the column's default.
        db().run(QStringLiteral("INSERT INTO HR_repuType (rpCode, rpName) VALUES ('01', '全勤奖')"));
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT rpType FROM HR_repuType"))), QStringLiteral("1"));
        // The plain INSERT fails, so the table itself refuses the value and not some check in the
        // program.
        QVERIFY_THROWS_EXCEPTION(db::DbError,
                                 db().run(QStringLiteral("INSERT INTO HR_repuType (rpCode, rpName, rpType) VALUES ('02', '迟到', '3')")));
    }

    void oneDocumentPerEmployeeAndDate()
    {
        db().run(QStringLiteral("INSERT INTO HR_perleave (lvDate, pnl, lvTypeCode) VALUES ('2024-05-01', 'P1', '01')"));
        db().run(QStringLiteral("INSERT INTO HR_perleave (lvDate, pnl, lvTypeCode) VALUES ('2024-05-02', 'P1', '01')"));
        // The same employee and date are refused even with another leave type, while the second
        // row above, a day later, was accepted. The type is therefore not part of what must be
        // unique.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db().run(QStringLiteral(
            "INSERT INTO HR_perleave (lvDate, pnl, lvTypeCode) VALUES ('2024-05-01', 'P1', '02')")));
    }

    void clearingPersonnelClearsItsTablesAndNothingElse()
    {
        db::demo::fillAll(db());
        const QStringList hr{"HR_Sec", "HR_PersonnelType", "HR_zw", "HR_Personnel"};
        // The tables must hold rows before the clearing; otherwise the zero counts afterwards
        // would prove nothing.
        for (const QString &table : hr)
            QVERIFY(count(table) > 0);
        // Fills three more tables by hand for the employee HR000001, so that the clearing has rows
        // to remove there as well.
        db().run(QStringLiteral("INSERT INTO HR_perch (chDate, pnl, chCode) VALUES ('2024-05-01', 'HR000001', '01')"));
        db().run(QStringLiteral("INSERT INTO HR_Photo (pnl, JianLi) VALUES ('HR000001', '简历')"));
        db().run(QStringLiteral("INSERT INTO HR_AiHao (pnl, AiHaoTypeCode, AiHaoCode) VALUES ('HR000001', '01', '001')"));
        // A member belongs to another module and serves as the witness that the clearing of HR
        // leaves other data alone.
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode) VALUES ('M1')"));
        // Taken before the clearing, so the later comparison does not depend on how many menu rows
        // there are.
        const int menus = count(QStringLiteral("Sys_Menu"));
        db::proc::call(db(), QStringLiteral("Pro_ClearTableData"), {QStringLiteral("HR")});
        // Goes through the module's own table list, so a table added to it is checked here without
        // a change, apart from the size below.
        for (const db::modules::Table &table : db::modules::tablesToClear(QStringLiteral("HR")))
            QVERIFY2(count(table.name) == 0, qPrintable(table.name));
        // The personnel tables and the sparring levels with their commission rules.
        QCOMPARE(db::modules::tablesToClear(QStringLiteral("HR")).size(), 16);
        QCOMPARE(count(QStringLiteral("HY_Member")), 1);
        QCOMPARE(count(QStringLiteral("Sys_Menu")), menus);
        QCOMPARE(count(QStringLiteral("sys_Parameter")), 1);
    }

    void theMenusOfThePagesHaveTheirListReport()
    {
        QCOMPARE(count(QStringLiteral("Sys_Menu"), QStringLiteral("MN_ID = '300150' AND MN_Name = '部门资料' AND FormName = 'HR_Secfrm'")), 1);
        QCOMPARE(count(QStringLiteral("Sys_Menu"), QStringLiteral("MN_ID = '300160' AND MN_Name = '人事字典' AND FormName = 'HR_JCZLfrm'")), 1);
        // Counts the default reports of both menus together and expects two.
        QCOMPARE(count(QStringLiteral("Sys_Report"), QStringLiteral("MN_ID IN ('300150', '300160') AND isDefault = 'y'")), 2);
    }

    void theDemoClubHasItsDepartmentsAndStaff()
    {
        QCOMPARE(count(QStringLiteral("HR_Personnel")), 0); // a new club has none
        db::demo::fillAll(db());
        // The top department is the one with an empty parent code; its two sub-departments carry
        // its code 01 as their parent.
        QCOMPARE(count(QStringLiteral("HR_Sec"), QStringLiteral("parentSecCode = '' AND secCode = '01' AND secName = '健身会所'")), 1);
        QCOMPARE(count(QStringLiteral("HR_Sec"), QStringLiteral("parentSecCode = '01'")), 2);
        QCOMPARE(db::staff::salespersons(db()).size(), 1);
        QCOMPARE(db::staff::coaches(db()).size(), 1);
        QCOMPARE(db::staff::freeSparringPartners(db()).size(), 2);
        QCOMPARE(db::staff::buyers(db()).size(), 1);
        // New staff numbers run on after the demo's.
        QCOMPARE(db::proc::Pro_Sys_GetBillNo(db(), QStringLiteral("HR")), QStringLiteral("HR000006"));
    }

    void listsLeaveOutBlacklistedAndLeftStaff_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("expected");
        // Every role expects the same two employees, because the same seven are set up for each
        // with only the role column changed.
        QTest::newRow("salespersons") << "isSale" << QStringList{"A", "E"};
        QTest::newRow("coaches") << "isTrainer" << QStringList{"A", "E"};
        QTest::newRow("consultants") << "isConsultant" << QStringList{"A", "E"};
        QTest::newRow("buyers") << "isBuyer" << QStringList{"A", "E"};
        QTest::newRow("free partners") << "isPeiL" << QStringList{"A", "E"};
    }
    void listsLeaveOutBlacklistedAndLeftStaff()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, expected);
        addEmployee(QStringLiteral("A"), role + QStringLiteral("=y"));
        addEmployee(QStringLiteral("B"), role + QStringLiteral("=y,isBlacklist=y"));
        addEmployee(QStringLiteral("C"), role + QStringLiteral("=y,didate=2024-05-01"));
        addEmployee(QStringLiteral("D"), role + QStringLiteral("=n"));
        // NULL must count as not blacklisted and, for a partner, as free, so E belongs in every
        // list.
        addEmployee(QStringLiteral("E"), role + QStringLiteral("=y,isBlacklist=NULL,plStatus=NULL"));
        // F is a partner already held by bill KD1. In the partner case this keeps F out; in the
        // others F lacks the role anyway.
        addEmployee(QStringLiteral("F"), QStringLiteral("isPeiL=y,plStatus=ZY,vouCode=KD1"));
        // G has NULL as its role flag, which must not count as yes.
        addEmployee(QStringLiteral("G"), QStringLiteral("isSale=NULL,isPeiL=NULL"));
        // Maps the role column to the service function that lists it, so one test body can serve
        // all five lists.
        const QMap<QString, QList<db::staff::Employee> (*)(const db::Database &)> lists{
            {QStringLiteral("isSale"), db::staff::salespersons},  {QStringLiteral("isTrainer"), db::staff::coaches},
            {QStringLiteral("isConsultant"), db::staff::consultants}, {QStringLiteral("isBuyer"), db::staff::buyers},
            {QStringLiteral("isPeiL"), db::staff::freeSparringPartners}};
        QCOMPARE(numbers(lists.value(role)(db())), expected);
    }

    void byNumberReadsAnyRecord()
    {
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('01', '总店', '')"));
        addEmployee(QStringLiteral("P1"), QStringLiteral("isPeiL=y,isBlacklist=y,didate=2024-05-01,plStatus=NULL"));
        // The blanks around the number are there to show that the lookup trims its input.
        const auto e = db::staff::byNumber(db(), QStringLiteral(" P1 "));
        QVERIFY(e);
        QCOMPARE(e->pname, QStringLiteral("员工P1"));
        QCOMPARE(e->secName, QStringLiteral("总店"));
        // Unlike the lists, the lookup returns blacklisted and departed staff too. Callers that
        // want to use the employee have to ask isAvailable(), which is false here.
        QVERIFY(e->isPeiL && e->isBlacklist && e->hasLeft() && !e->isAvailable());
        QCOMPARE(e->didate, std::optional<QDate>(QDate(2024, 5, 1)));
        // A NULL status in the table is read as KX, the status that freePartner() also leaves
        // behind.
        QCOMPARE(e->plStatus, QStringLiteral("KX"));
        QVERIFY(!db::staff::byNumber(db(), QStringLiteral("P9")));
    }

    void occupyAndFreeAreConditional()
    {
        // P1 can be taken although its status is NULL. P2 is blacklisted, P3 has left and S1 is no
        // partner, so these three must be refused.
        addEmployee(QStringLiteral("P1"), QStringLiteral("isPeiL=y,plStatus=NULL"));
        addEmployee(QStringLiteral("P2"), QStringLiteral("isPeiL=y,isBlacklist=y"));
        addEmployee(QStringLiteral("P3"), QStringLiteral("isPeiL=y,didate=2024-05-01"));
        addEmployee(QStringLiteral("S1"), QStringLiteral("isSale=y"));
        QVERIFY(db::staff::occupyPartner(db(), QStringLiteral("P1"), QStringLiteral("KD1")));
        QVERIFY(!db::staff::occupyPartner(db(), QStringLiteral("P1"), QStringLiteral("KD2"))); // held
        // P9 has no record at all; the call then returns false as it does for the others and does
        // not throw.
        for (const char *pnl : {"P2", "P3", "S1", "P9"})                                    // not to be taken
            QVERIFY2(!db::staff::occupyPartner(db(), QString::fromLatin1(pnl), QStringLiteral("KD2")), pnl);
        // One occupied row in the whole table shows that the refused calls changed nothing, and P1
        // still carries the first bill KD1.
        QCOMPARE(count(QStringLiteral("HR_Personnel"), QStringLiteral("plStatus = 'ZY'")), 1);
        QCOMPARE(db::staff::byNumber(db(), QStringLiteral("P1"))->vouCode, QStringLiteral("KD1"));
        // P1 is held and P2 and P3 are barred, so nobody is left to offer.
        QVERIFY(db::staff::freeSparringPartners(db()).isEmpty());

        QVERIFY(!db::staff::freePartner(db(), QStringLiteral("P1"), QStringLiteral("KD2"))); // another bill's
        QVERIFY(db::staff::freePartner(db(), QStringLiteral("P1"), QStringLiteral("KD1")));
        // Freeing twice is harmless but reports false, so the return value tells whether this call
        // did the freeing.
        QVERIFY(!db::staff::freePartner(db(), QStringLiteral("P1"), QStringLiteral("KD1"))); // already free
        const auto p1 = db::staff::byNumber(db(), QStringLiteral("P1"));
        QCOMPARE(p1->plStatus, QStringLiteral("KX"));
        // Freeing also clears the bill number, so a later bill starts from a clean record.
        QCOMPARE(p1->vouCode, QString());

        addEmployee(QStringLiteral("P4"), QStringLiteral("isPeiL=y"));
        QVERIFY(db::staff::occupyPartner(db(), QStringLiteral("P1"), QStringLiteral("KD3")));
        QVERIFY(db::staff::occupyPartner(db(), QStringLiteral("P4"), QStringLiteral("KD3")));
        // Frees all partners held by the bill in one call and returns how many there were.
        QCOMPARE(db::staff::freePartnersOfBill(db(), QStringLiteral("KD3")), 2);
        QCOMPARE(numbers(db::staff::freeSparringPartners(db())), (QStringList{"P1", "P4"}));
    }

    // Two desks take the same partners at the same moment: each partner goes to exactly one bill.
    void twoDesksTakingOnePartnerOneSucceeds()
    {
        const int partners = 12;
        // The numbers are padded to two digits, P00 to P11, and the desks build the same names
        // below.
        for (int i = 0; i < partners; ++i)
            addEmployee(QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("isPeiL=y"));
        // Each desk has its own semaphore: it releases its own and then waits for the other's.
        // Neither goes on to partner i before the other has arrived there, so the two compete in
        // every round and not just in the first.
        QSemaphore arrived[2];
        QAtomicInt taken[2] = {0, 0};
        // The body runs once for each desk, with the desk's own database and its index d of 0 or
        // 1. The index also forms the bill number, KD0 or KD1.
        const QStringList failures = t->runDesks(2, [&](const db::Database &desk, int d) {
            for (int i = 0; i < partners; ++i) {
                arrived[d].release(); // both desks go for each partner together
                arrived[1 - d].acquire();
                // One transaction for each partner: the take is committed before this desk signals
                // its arrival at the next one. The commit is also made when the partner was
                // refused.
                db::Transaction tx(desk);
                if (db::staff::occupyPartner(desk, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')),
                                             QStringLiteral("KD%1").arg(d)))
                    taken[d].fetchAndAddRelaxed(1);
                tx.commit();
            }
        });
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        // Which desk wins is open, so only the sum is fixed. A partner given to both desks would
        // push it above 12, one given to neither would leave it below.
        QCOMPARE(taken[0].loadRelaxed() + taken[1].loadRelaxed(), partners);
        // The table must agree with the counters: all twelve are occupied, each under one of the
        // two bills.
        QCOMPARE(count(QStringLiteral("HR_Personnel"), QStringLiteral("plStatus = 'ZY' AND vouCode IN ('KD0', 'KD1')")), partners);
    }
};

ZUR_TEST_GUILESS_MAIN(tst_staff)
#include "tst_staff.moc"
