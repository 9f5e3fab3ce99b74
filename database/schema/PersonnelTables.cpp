// The personnel tables: the department tree, the six personnel dictionaries, the staff record
// with its view, pictures and hobbies, and the four personnel documents (their pages come
// later; the dictionaries' delete rules already test them). With the menu rows of the
// department and dictionary pages.
#include "../CodeUsage.h"
#include "../DemoData.h"
#include "../ModuleTables.h"
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// Cleared in the reverse order: the documents and the record before the codes they keep.
const modules::Declaration personnelTables{"HR", {
    {QStringLiteral("HR_Sec")},
    {QStringLiteral("HR_PersonnelType")},
    {QStringLiteral("HR_zw")},
    {QStringLiteral("HR_leaveType")},
    {QStringLiteral("HR_ChangType")},
    {QStringLiteral("HR_repuType")},
    {QStringLiteral("HR_dimissType")},
    {QStringLiteral("HR_Personnel")},
    {QStringLiteral("HR_Photo")},
    {QStringLiteral("HR_AiHao")},
    {QStringLiteral("HR_perch")},
    {QStringLiteral("HR_perrepu")},
    {QStringLiteral("HR_perdi")},
    {QStringLiteral("HR_perleave")},
}};

// Where the departments' and the dictionaries' codes are kept: such a code is neither
// deleted nor changed. An employee's dismissal kind (diCode) is the audit's copy of the
// dismissal document's and does not count.
const QString kStaff = QStringLiteral("人事档案");
// Each entry gives the table, the column and the words for the place of use. kStaff has to stay
// above these objects: namespace-scope objects of one file are initialised in the order of their
// definitions, so moved below it would be read before its text is built.
const codeusage::Declaration departmentUse{"Department", {{QStringLiteral("HR_Personnel"), QStringLiteral("secCode"), kStaff}}};
const codeusage::Declaration staffTypeUse{"PersonnelType", {{QStringLiteral("HR_Personnel"), QStringLiteral("pnlTypeCode"), kStaff}}};
const codeusage::Declaration positionUse{"Position", {{QStringLiteral("HR_Personnel"), QStringLiteral("zwCode"), kStaff}}};
// From here on the codes are looked for in the documents and not in the staff record. Table and
// column are plain text that must match createDocuments: HR_perch is made there with chCode as its
// type column.
const codeusage::Declaration changeTypeUse{"ChangeType", {{QStringLiteral("HR_perch"), QStringLiteral("chCode"), QStringLiteral("员工异动")}}};
const codeusage::Declaration rewardTypeUse{"RewardType", {{QStringLiteral("HR_perrepu"), QStringLiteral("rpCode"), QStringLiteral("员工奖惩")}}};
const codeusage::Declaration dismissalTypeUse{"DismissalType", {{QStringLiteral("HR_perdi"), QStringLiteral("diCode"), QStringLiteral("员工离职")}}};
const codeusage::Declaration leaveTypeUse{"LeaveType", {{QStringLiteral("HR_perleave"), QStringLiteral("lvTypeCode"), QStringLiteral("员工请假")}}};

// Makes the department table by itself, as it has a parent and no order, and the six two-character
// dictionaries through one shared statement. No table refers to another by a foreign key, so the
// database itself accepts a code that no dictionary holds.
void createDictionaries(const StepContext &ctx)
{
    // The tree hangs on parentSecCode alone: the root keeps '' there, a lower department the
    // secCode of the one above it. The database does not check that the parent exists or that the
    // chain is free of loops.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HR_Sec (
        secCode VARCHAR(6) NOT NULL PRIMARY KEY,
        secName VARCHAR(20) NOT NULL,
        parentSecCode VARCHAR(6) DEFAULT ''))"));
    // Finding the children of a department searches by parentSecCode, which the primary key on
    // secCode does not help.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HR_Sec_Parent ON HR_Sec (parentSecCode)"));

    // Code, name and order; the further columns of the leave and reward kinds.
    const auto dictionary = [&ctx](const char *table, const char *code, const char *name, const char *further) {
        // The fourth placeholder stands directly after the comma of the name column and before
        // OrderID. An empty text leaves the statement whole; further columns must begin with a
        // line break or space and end with a comma. For HR_leaveType the result is lvTypeCode,
        // lvTypeName, isXJ, OrderID. One arg call fills all four places in a single pass, so
        // inserted text is not searched for placeholders again.
        ctx.ddl(QStringLiteral(R"(CREATE TABLE %1 (
            %2 VARCHAR(2) NOT NULL PRIMARY KEY,
            %3 VARCHAR(60) NOT NULL,%4
            OrderID INTEGER DEFAULT 10))")
                    .arg(QLatin1StringView(table), QLatin1StringView(code), QLatin1StringView(name),
                         QLatin1StringView(further)));
    };
    dictionary("HR_PersonnelType", "pnlTypeCode", "pnlTypeName", "");
    dictionary("HR_zw", "zwCode", "zwName", "");
    dictionary("HR_leaveType", "lvTypeCode", "lvTypeName", "\n            isXJ VARCHAR(1) DEFAULT 'n',");
    dictionary("HR_ChangType", "chCode", "chName", "");
    // A reward ("1") or a penalty ("2"), nothing else.
    dictionary("HR_repuType", "rpCode", "rpName",
               "\n            rpType VARCHAR(1) NOT NULL DEFAULT '1' CHECK (rpType IN ('1', '2')),"
               "\n            rpMoney {MONEY},");
    // This key is met twice later: diCode of HR_perdi, which dismissalTypeUse tests, and diCode of
    // HR_Personnel, from which the view takes diName.
    dictionary("HR_dimissType", "diCode", "diName", "");
}

// Makes the staff table first, then its indexes and the view on it, then the two side tables that
// share its key pnl. The view uses left joins, so an employee with an empty or unknown code still
// appears, with NULL as that name. applyNameLookupViews drops this view without testing that it
// exists and makes it again with the same column names, so it needs this step done before it, and
// a change of the view's columns belongs there as well.
void createStaffRecord(const StepContext &ctx)
{
    // Flags are "y"/"n"; a missing flag counts as "n". plStatus "KX" free, "ZY" held by the
    // bill in vouCode; missing counts as "KX". didate set: the employee has left.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HR_Personnel (
        pnl VARCHAR(10) NOT NULL PRIMARY KEY,
        pname VARCHAR(20),
        secCode VARCHAR(6),
        pnlTypeCode VARCHAR(2),
        zwCode VARCHAR(2),
        EntryDate {DATE},
        didate {DATE},
        diCode VARCHAR(2),
        htCode VARCHAR(20),
        htBegDate {DATE},
        htEndDate {DATE},
        isConsultant VARCHAR(1) DEFAULT 'n',
        isTrainer VARCHAR(1) DEFAULT 'n',
        TrainerPrice {MONEY},
        isSale VARCHAR(10) DEFAULT 'n',
        isPeiL VARCHAR(1) DEFAULT 'n',
        plTypeCode VARCHAR(2),
        plStatus VARCHAR(2) DEFAULT 'KX',
        vouCode VARCHAR(16) DEFAULT '',
        isBuyer VARCHAR(1) DEFAULT 'n',
        isBlacklist VARCHAR(1) DEFAULT 'n',
        Certificate_ID VARCHAR(1),
        IDNumber VARCHAR(60),
        Birthday {DATE},
        Sex VARCHAR(1),
        Country_ID VARCHAR(10),
        MZ_Code VARCHAR(2),
        SF_Code VARCHAR(10),
        CS_Code VARCHAR(10),
        QY_Code VARCHAR(10),
        HJAddress VARCHAR(200),
        XJCountry_ID VARCHAR(10),
        XJSF_Code VARCHAR(10),
        XJCS_Code VARCHAR(10),
        XJQY_Code VARCHAR(10),
        XJAddress VARCHAR(200),
        MaritalStatus VARCHAR(1),
        PoliticsStatus VARCHAR(2),
        Education_ID VARCHAR(1),
        ZJXYCode VARCHAR(2),
        SX VARCHAR(2),
        XZ VARCHAR(2),
        XX VARCHAR(2),
        SG NUMERIC(19,4),
        TZ NUMERIC(19,4),
        DianHua VARCHAR(30),
        DHFenJi VARCHAR(10),
        ChuanZhen VARCHAR(30),
        CZFenJi VARCHAR(10),
        Mobile VARCHAR(60),
        Email VARCHAR(30),
        QQ VARCHAR(30),
        WeiXin VARCHAR(30),
        WeiBo VARCHAR(30),
        ChePai VARCHAR(30),
        JJLLRXM VARCHAR(30),
        JJLLRGX VARCHAR(10),
        JJLLRDH VARCHAR(30),
        JJLLRDZ VARCHAR(60),
        HealthCardNumber VARCHAR(30),
        KQCardNumber VARCHAR(30),
        BankCardCode VARCHAR(30),
        DormCode VARCHAR(10),
        DormBedCode VARCHAR(10),
        Memo1 VARCHAR(200),
        Memo2 VARCHAR(200),
        QXDateTime {DATETIME},
        SXDateTime {DATETIME},
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME}))"));
    // The lookups of the other subsystems: staff of a department, by role, by state and bill.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HR_Personnel_Sec ON HR_Personnel (secCode)"));
    // The flag's name serves twice, as the end of the index name and as the column: "isSale" gives
    // IX_HR_Personnel_isSale ON HR_Personnel (isSale).
    for (const char *flag : {"isSale", "isPeiL", "isTrainer", "isConsultant", "isBuyer"})
        ctx.ddl(QStringLiteral("CREATE INDEX IX_HR_Personnel_%1 ON HR_Personnel (%1)").arg(QLatin1StringView(flag)));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HR_Personnel_plStatus ON HR_Personnel (plStatus)"));
    // Not unique, and it cannot be: records start with '' here, so staff not held by a bill share
    // that value.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HR_Personnel_vouCode ON HR_Personnel (vouCode)"));

    // The record with the names of its codes; the names are never stored.
    ctx.ddl(QStringLiteral(R"(CREATE VIEW HR_PersonnelView AS
        SELECT p.*,
               s.secName, t.pnlTypeName, z.zwName, d.diName,
               CASE p.Sex WHEN '1' THEN '男' WHEN '2' THEN '女' ELSE '' END AS SexName,
               c.Certificate_Nm, n.Country_Nm, m.MZ_Name,
               sf.SF_Name, cs.CS_Name AS Cs_Name, qy.QY_Name,
               xsf.SF_Name AS XJSF_Name, xcs.CS_Name AS XJCs_Name, xqy.QY_Name AS XJQY_Name,
               r.ZJXYName
        FROM HR_Personnel p
        LEFT JOIN HR_Sec s ON s.secCode = p.secCode
        LEFT JOIN HR_PersonnelType t ON t.pnlTypeCode = p.pnlTypeCode
        LEFT JOIN HR_zw z ON z.zwCode = p.zwCode
        LEFT JOIN HR_dimissType d ON d.diCode = p.diCode
        LEFT JOIN sys_certificate c ON c.Certificate_ID = p.Certificate_ID
        LEFT JOIN sys_country n ON n.Country_ID = p.Country_ID
        LEFT JOIN sys_MinZu m ON m.MZ_Code = p.MZ_Code
        LEFT JOIN sys_ShengFen sf ON sf.SF_Code = p.SF_Code
        LEFT JOIN sys_ChengShi cs ON cs.CS_Code = p.CS_Code
        LEFT JOIN sys_QuYu qy ON qy.QY_Code = p.QY_Code
        LEFT JOIN sys_ShengFen xsf ON xsf.SF_Code = p.XJSF_Code
        LEFT JOIN sys_ChengShi xcs ON xcs.CS_Code = p.XJCS_Code
        LEFT JOIN sys_QuYu xqy ON xqy.QY_Code = p.XJQY_Code
        LEFT JOIN Sys_ZJXY r ON r.ZJXYCode = p.ZJXYCode)"));

    // At most one row per employee. With the pictures and the long text kept apart, reading
    // HR_Personnel or its view does not fetch them. No foreign key ties the row to the record, so
    // deleting the employee leaves it behind unless the caller deletes it too.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HR_Photo (
        pnl VARCHAR(10) NOT NULL PRIMARY KEY,
        Photo1 {BLOB},
        Photo2 {BLOB},
        TwoCode {BLOB},
        JianLi TEXT))"));
    // The key spans all three columns: an employee may have many hobbies but the same one only
    // once. As pnl comes first, the key also serves the search for one employee's hobbies.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HR_AiHao (
        pnl VARCHAR(10) NOT NULL,
        AiHaoTypeCode VARCHAR(2) NOT NULL,
        AiHaoCode VARCHAR(3) NOT NULL,
        PRIMARY KEY (pnl, AiHaoTypeCode, AiHaoCode)))"));
}

// Makes the four document tables from one pattern: date, employee, type, the table's own columns,
// then the memo, creation and audit fields. applyPersonnelAuditFields later adds a column to
// HR_perch, so that step needs this one done first.
void createDocuments(const StepContext &ctx)
{
    // One document per employee and date in each table.
    const auto document = [&ctx](const char *table, const char *dateField, const char *typeField, const char *further) {
        // The type is not part of the key: a second leave for HR000001 with the same lvDate is
        // refused even if its lvTypeCode differs. The text for the fourth placeholder follows the
        // same rule as in the dictionaries, ending with a comma because Memo comes next. The audit
        // fields may be NULL, so a document can be stored before its audit.
        ctx.ddl(QStringLiteral(R"(CREATE TABLE %1 (
            %2 {DATE} NOT NULL,
            pnl VARCHAR(10) NOT NULL,
            %3 VARCHAR(2) NOT NULL,%4
            Memo VARCHAR(200),
            CreateUser VARCHAR(10),
            CreateDateTime {DATETIME},
            shUser VARCHAR(8),
            shdate {DATETIME},
            PRIMARY KEY (%2, pnl)))")
                    .arg(QLatin1StringView(table), QLatin1StringView(dateField), QLatin1StringView(typeField),
                         QLatin1StringView(further)));
        // The primary key begins with the date, so it does not help a search by employee alone.
        ctx.ddl(QStringLiteral("CREATE INDEX IX_%1_pnl ON %1 (pnl)").arg(QLatin1StringView(table)));
        // Serves the search for documents of one type, such as the test whether a code is in use.
        // Both placeholders occur twice: HR_perch and chCode give IX_HR_perch_chCode ON HR_perch
        // (chCode).
        ctx.ddl(QStringLiteral("CREATE INDEX IX_%1_%2 ON %1 (%2)").arg(QLatin1StringView(table), QLatin1StringView(typeField)));
    };
    // Department, category and position each have a numbered pair, as wide as the same column in
    // HR_Personnel. All six may be NULL.
    document("HR_perch", "chDate", "chCode",
             "\n            secCode1 VARCHAR(6), secCode2 VARCHAR(6),"
             "\n            pnlTypeCode1 VARCHAR(2), pnlTypeCode2 VARCHAR(2),"
             "\n            zwCode1 VARCHAR(2), zwCode2 VARCHAR(2),");
    // The amount is the document's own column, apart from rpMoney of HR_repuType, so a later
    // change of the kind's amount leaves stored documents as they are.
    document("HR_perrepu", "rpDate", "rpCode", "\n            rpMoney {MONEY},");
    document("HR_perdi", "diDate", "diCode", "");
    // The key uses lvDate, not lvBegDate, so two leaves of one employee may begin on the same day
    // if their lvDate differs. Nothing in the table makes the end follow the beginning.
    document("HR_perleave", "lvDate", "lvTypeCode",
             "\n            lvStatus VARCHAR(1),"
             "\n            lvBegDate {DATE}, lvEndDate {DATE},"
             "\n            lvBegTime VARCHAR(5), lvEndTime VARCHAR(5),");
}

void insertMenus(const StepContext &ctx)
{
    // In the order of the personnel hub; the staff and document pages take the ids between.
    struct Row { const char *id, *name, *form; };
    const Row rows[] = {
        {"300150", "部门资料", "HR_Secfrm"},
        {"300160", "人事字典", "HR_JCZLfrm"},
    };
    for (const Row &r : rows) {
        // Columns and values are matched by position, so a column added to the first list needs
        // its value at the same place in the second.
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {QString::fromLatin1(r.id), QString::fromUtf8(r.name), QString::fromLatin1(r.form), QStringLiteral("0"),
                    QStringLiteral("n")});
        // The report is stored under the menu row's id and name, so both come from the same Row.
        insertDefaultListReport(ctx, QString::fromLatin1(r.id), QString::fromUtf8(r.name));
    }
}

// The demo club's personnel: the root department from the club's settings, two departments,
// the staff categories and positions they need, and the staff the front desk picks from.
void insertDemoPersonnel(const Database &db)
{
    // Makes one department per row of sys_Parameter, so the club's settings must be there first;
    // without them no root is made.
    db.run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) "
                          "SELECT cm_id, cm_name, '' FROM sys_Parameter"));
    // The same cm_id that became the root's secCode is the parent of the two departments below.
    const QString root = value::text(db.scalar(QStringLiteral("SELECT cm_id FROM sys_Parameter")));
    const auto rows = [&db](const QString &insert, std::initializer_list<Params> values) {
        for (const Params &v : values)
            db.run(insert, v);
    };
    rows(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES (?, ?, ?)"),
         {{QStringLiteral("0101"), QStringLiteral("前台部"), root}, {QStringLiteral("0102"), QStringLiteral("健身部"), root}});
    rows(QStringLiteral("INSERT INTO HR_PersonnelType (pnlTypeCode, pnlTypeName, OrderID) VALUES (?, ?, ?)"),
         {{QStringLiteral("01"), QStringLiteral("正式员工"), 10}, {QStringLiteral("02"), QStringLiteral("兼职员工"), 20}});
    rows(QStringLiteral("INSERT INTO HR_zw (zwCode, zwName, OrderID) VALUES (?, ?, ?)"),
         {{QStringLiteral("01"), QStringLiteral("收银员"), 10}, {QStringLiteral("02"), QStringLiteral("教练"), 20},
          {QStringLiteral("03"), QStringLiteral("陪练"), 30}, {QStringLiteral("04"), QStringLiteral("采购"), 40}});
    // Staff numbers run on in the "HR" serial after these.
    struct Person { const char *pnl, *name, *sec, *type, *zw, *sex, *flag; };
    // sec, type and zw must be codes inserted above, since the tables do not check them and a
    // wrong one only shows as a missing name in the view. HR000003 with "0102", "02", "03" reads
    // as 健身部, 兼职员工, 陪练. flag is a column name of HR_Personnel, not a value.
    const Person people[] = {
        {"HR000001", "王丽", "0101", "01", "01", "2", "isSale"},
        {"HR000002", "李强", "0102", "01", "02", "1", "isTrainer"},
        {"HR000003", "张敏", "0102", "02", "03", "2", "isPeiL"},
        {"HR000004", "赵磊", "0102", "02", "03", "1", "isPeiL"},
        {"HR000005", "陈静", "0101", "01", "04", "2", "isBuyer"},
    };
    // A column name cannot be a bound value, so the role's flag is put into the statement text and
    // set to 'y'; the other flags keep their default 'n'. The eight bound values follow the
    // question marks: seven up to EntryDate, then CreateDateTime after the fixed ones.
    for (const Person &p : people)
        db.run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, pnlTypeCode, zwCode, Sex, EntryDate, %1,"
                              " Certificate_ID, Country_ID, MZ_Code, CreateUser, CreateDateTime)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?, 'y', '1', 'CN', '01', 'admin', ?)")
                   .arg(QLatin1StringView(p.flag)),
               {QString::fromLatin1(p.pnl), QString::fromUtf8(p.name), QString::fromLatin1(p.sec),
                QString::fromLatin1(p.type), QString::fromLatin1(p.zw), QString::fromLatin1(p.sex),
                QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(9, 0))});
    // The sparring partners are of level "01" of the sparring levels.
    db.run(QStringLiteral("UPDATE HR_Personnel SET plTypeCode = '01' WHERE isPeiL = 'y'"));
    // 5 is the number in the last pnl above, HR000005. When people are added to the list this must
    // rise with them, or a new number could meet a pnl already taken, which the primary key
    // refuses.
    db.run(QStringLiteral("INSERT INTO Sys_billSerial (bill_no, Period, Serial) VALUES ('HR', '', 5)"));
}
// Only the function is handed over here; applyPersonnelTables does not call it, so the schema step
// itself creates no staff or departments.
const demo::Declaration demoPersonnel{20, "personnel", insertDemoPersonnel};

} // namespace

// Runs once per database: the tables are made without a test for existing ones, so a second run
// fails at HR_Sec.
void applyPersonnelTables(const StepContext &ctx)
{
    // The dictionaries come first because the staff view names them; a database that checks a view
    // when it is made would refuse it otherwise.
    createDictionaries(ctx);
    createStaffRecord(ctx);
    createDocuments(ctx);
    insertMenus(ctx);
}

} // namespace db::schema
