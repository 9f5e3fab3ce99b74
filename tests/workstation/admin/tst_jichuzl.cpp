/*
 * Drives the system dictionary window, a set of tabbed lists such as certificates, provinces,
 * cities and hobbies that share one toolbar. The toolbar works on the list that has the focus, so
 * tests first call use() to show a page and focus a grid, then trigger an action and check the
 * boxes, the data sets and the database. Some lists depend on others: the province tree filters
 * the cities, the current city filters districts and mobile prefixes, and an upper row filters the
 * lower list on the two-level pages. Before each test a session, a few linked rows and an active
 * window are set up, in that order.
 */
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_JiChuZL.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTreeWidget>

using namespace testsupport;
using namespace workstation;

namespace {

// The member and staff columns that keep dictionary codes, for the lists whose own schema
// steps may not have added them yet.
void addMemberAndStaffLists(const db::Database &db)
{
    // Code columns that both the member and the staff table get; the member table adds ZYCode and
    // ZWCode below.
    const QStringList placeColumns{"Certificate_ID", "Country_ID", "XJCountry_ID", "SF_Code", "CS_Code", "QY_Code",
                                   "XJSF_Code", "XJCS_Code", "XJQY_Code", "MZ_Code", "ZJXYCode"};
    // Creates the table when it is absent and then adds the columns it lacks, so it can run on a
    // database that has all, some or none of them.
    const auto ensure = [&db](const QString &table, const QString &key, const QStringList &columns) {
        // A lambda and not a stored value, because the table's shape changes between the calls
        // below.
        const auto record = [&] { return db.handle().record(table.toLower()); }; // folded on PostgreSQL
        // An empty record means there is no such table. It is made with the key alone; the loop
        // then adds the rest, the same way as for a table that was already there.
        if (record().isEmpty())
            db.run(QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(16))").arg(table, key));
        // QSqlRecord::indexOf ignores case, so "Country_ID" matches a column the server has folded
        // to lower case and is not added twice.
        for (const QString &c : columns)
            if (record().indexOf(c) < 0)
                db.run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 VARCHAR(10)").arg(table, c));
    };
    ensure(QStringLiteral("HY_Member"), QStringLiteral("CardCode"), placeColumns + QStringList{"ZYCode", "ZWCode"});
    ensure(QStringLiteral("HR_Personnel"), QStringLiteral("pnl"), placeColumns);
    // Hobbies are kept in link tables, one row for a person and a hobby, and not as a column of
    // the person.
    ensure(QStringLiteral("HY_AiHao"), QStringLiteral("CardCode"), {"AiHaoTypeCode", "AiHaoCode"});
    ensure(QStringLiteral("HR_AiHao"), QStringLiteral("pnl"), {"AiHaoTypeCode", "AiHaoCode"});
}

} // namespace

// init() and cleanup() also run around each row of the data-driven tests, so a case can insert and
// delete freely without touching the next one.
class tst_jichuzl : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session so that it is destroyed first.
    std::unique_ptr<TSys_JiChuZLfrm> w;

    const db::Database &db() { return s->db(); }
    // Takes a whole statement, as the tests count in many tables; values can be bound through
    // params.
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }

    TSys_JiChuZLPage *page(const QString &name) { return w->page(name); }
    // The list of a page ("lower" for the list under a two-level page's upper one).
    common::DataSet *list(const QString &pageName, bool lower = false)
    {
        return lower ? page(pageName)->qryLower : page(pageName)->qryList;
    }
    // Makes a page current and gives the focus to one of its grids, so that the toolbar
    // works on that list.
    bool use(const QString &pageName, bool lower = false)
    {
        // The page is made current before its grid is given the focus, since a widget on a hidden
        // tab cannot take it yet.
        TSys_JiChuZLPage *p = page(pageName);
        w->pgcMain->setCurrentWidget(p);
        QAbstractItemView *grid = lower ? p->cxgrdLower : p->cxgrdList;
        grid->setFocus();
        // ActiveDataSet changes in answer to the focus, which may arrive through the event loop,
        // so this waits for it. The result is false if it never comes; callers wrap the call in
        // QVERIFY so that no action runs on another list.
        return QTest::qWaitFor([&] { return w->ActiveDataSet == (lower ? p->qryLower : p->qryList); });
    }
    // An empty code chooses the root, which stands for all provinces. A code that is not in the
    // tree leaves the current item as it was, without a failure, so a test that depends on the
    // move should check its effect.
    void selectProvince(const QString &code)
    {
        QTreeWidget *tree = page(QStringLiteral("ChengShi"))->tvShengFen;
        QTreeWidgetItem *root = tree->topLevelItem(0);
        if (code.isEmpty()) {
            tree->setCurrentItem(root);
            return;
        }
        // The code is kept in the item's user data; the text shown is the name.
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->data(0, Qt::UserRole).toString() == code)
                tree->setCurrentItem(root->child(i));
    }
    // A QVariantMap is walked in key order, so fields are set by sorted name and not in the order
    // a test lists them.
    void setValues(common::DataSet *ds, const QVariantMap &values)
    {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            ds->setValue(it.key(), it.value());
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // Must come before any delete is tried: the use checks look into these member and staff
        // tables.
        addMemberAndStaffLists(db());
        // A city with a district and a mobile prefix, two hobby types, an occupation.
        db().run(QStringLiteral("INSERT INTO sys_ChengShi (CS_Code, CS_Name, SF_Code) VALUES ('110100', '北京', '110000')"));
        db().run(QStringLiteral("INSERT INTO sys_QuYu (QY_Code, QY_Name, CS_Code) VALUES ('110101', '东城区', '110100')"));
        db().run(QStringLiteral("INSERT INTO sys_MobilePhone (SJ_Code, CS_Code) VALUES ('1380100', '110100')"));
        // Type 01 has hobby 001 and type 02 has hobby 002, so each type shows one row and each
        // code is foreign to the other type.
        db().run(QStringLiteral("INSERT INTO Sys_AiHaoType (AiHaoTypeCode, AiHaoTypeName, isStop, OrderID) VALUES ('01', '运动', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHaoType (AiHaoTypeCode, AiHaoTypeName, isStop, OrderID) VALUES ('02', '音乐', 'n', 20)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, OrderID) VALUES ('001', '01', '游泳', 10)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, OrderID) VALUES ('002', '02', '钢琴', 10)"));
        db().run(QStringLiteral("INSERT INTO Sys_ZY (ZYCode, ZYName, isStop, OrderID) VALUES ('01', '教师', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sys_ZW (ZWCode, ZYCode, ZWName, OrderID) VALUES ('001', '01', '校长', 10)"));
        // Created after the rows above, so that the lists it loads at once already hold them.
        w.reset(createForm<TSys_JiChuZLfrm>());
        w->show();
        w->activateWindow();
        // Keyboard focus needs an active window, and use() depends on focus; without this wait its
        // calls could time out.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void theWindowAsShown()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("系统字典"));
        // Tab order matters beyond this test: the certificate page is expected at index 0, and
        // another test goes back to it by that number.
        QStringList tabs;
        for (int i = 0; i < w->pgcMain->count(); ++i)
            tabs << w->pgcMain->tabText(i);
        QCOMPARE(tabs, (QStringList{"证件类型", "国籍资料", "省份资料", "城市资料", "地区资料", "手机号归属", "民族资料",
                                    "兴趣爱好", "职位", "宗教信仰"}));
        QCOMPARE(w->pgcMain->currentIndex(), 0);
        // Collects the texts of visible actions in toolbar order, so a hidden action that appears,
        // or a changed order, fails the comparison.
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"新增", "编辑", "删除", "取消", "保存", "设计", "导出", "打印", "排序"}));

        // The certificate list with its initial rows, flags as check boxes, a row count.
        common::DataSet *certificates = list(QStringLiteral("Certificate"));
        QVERIFY(certificates->locate({"Certificate_ID"}, {"1"}));
        QCOMPARE(certificates->current().text(QStringLiteral("Certificate_Nm")), QStringLiteral("身份证"));
        QVERIFY(certificates->field(QStringLiteral("isStop")).showsAsCheck());
        QCOMPARE(certificates->field(QStringLiteral("PLID")).label(), QStringLiteral("公安接口编号"));
        // The expected text is built from the row count, so the test does not depend on how many
        // certificates the database starts with.
        QCOMPARE(page(QStringLiteral("Certificate"))->cxgrdList->footerText(QStringLiteral("Certificate_ID")),
                 QStringLiteral("行数：%1").arg(certificates->rowCount()));

        // The province tree: "全部" over the provinces by code, the root chosen, all cities.
        QTreeWidget *tree = page(QStringLiteral("ChengShi"))->tvShengFen;
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("全部"));
        // Compared with the table and not with a number, so a changed set of provinces does not
        // break it.
        QCOMPARE(tree->topLevelItem(0)->childCount(), count(QStringLiteral("SELECT count(*) FROM sys_ShengFen")));
        QCOMPARE(tree->topLevelItem(0)->child(0)->text(0), QStringLiteral("北京市"));
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QCOMPARE(list(QStringLiteral("ChengShi"))->rowCount(), 1);
        // The districts and prefixes of the current city, under its header.
        QCOMPARE(list(QStringLiteral("QuYu"))->rowCount(), 1);
        // Neither of these two pages has been shown yet; their lists are filled from the current
        // city all the same.
        QCOMPARE(list(QStringLiteral("MobilePhone"))->rowCount(), 1);
        QCOMPARE(page(QStringLiteral("QuYu"))->edtCityCode->text(), QStringLiteral("110100"));
        QCOMPARE(page(QStringLiteral("MobilePhone"))->edtCityName->text(), QStringLiteral("北京"));

        // The two-level pages count their rows as "行数: ###".
        QVERIFY(use(QStringLiteral("AiHao")));
        // Two hobbies exist, but the footer shows 1 because the lower list holds those of the
        // current type.
        QCOMPARE(page(QStringLiteral("AiHao"))->cxgrdLower->footerText(QStringLiteral("AiHaoCode")), QStringLiteral("行数: 1"));
        // The type column repeats the upper row's key on every line, so it is hidden.
        QVERIFY(!list(QStringLiteral("AiHao"), true)->field(QStringLiteral("AiHaoTypeCode")).isVisible());
    }

    // Every list's save checks, in order: key, name, then a code the table already has.
    void saveChecks_data()
    {
        // values holds what is typed into a new row. The field left out, or the code already
        // taken, is what the save must refuse with message.
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QString>("message");
        // The strings hold Chinese text, so the message is decoded as UTF-8; page names are plain
        // ASCII.
        const auto row = [](const char *tag, const char *pageName, bool lower, QVariantMap values, const char *message) {
            QTest::newRow(tag) << QString::fromLatin1(pageName) << lower << values << QString::fromUtf8(message);
        };
        row("certificate key", "Certificate", false, {{"Certificate_Nm", "签证"}}, "请输入证件类型编号!");
        row("certificate name", "Certificate", false, {{"Certificate_ID", "8"}}, "请输入证件类型名称!");
        row("certificate taken", "Certificate", false, {{"Certificate_ID", "1"}, {"Certificate_Nm", "x"}},
            "[1]不能建立重复数据,请查证!");
        row("country key", "Country", false, {{"Country_Nm", "某国"}}, "请输入国籍编码!");
        row("country name", "Country", false, {{"Country_ID", "XX"}}, "请输入国籍名称!");
        row("country taken", "Country", false, {{"Country_ID", "CN"}, {"Country_Nm", "x"}}, "[CN]不能建立重复数据,请查证!");
        row("province key", "ShengFen", false, {{"SF_Name", "某省"}}, "请输入省份编码!");
        // SF_Nm is filled and SF_Name is not, and the save still asks for the name: one does not
        // stand in for the other.
        row("province name", "ShengFen", false, {{"SF_Code", "990000"}, {"SF_Nm", "某"}}, "请输入省份名称!");
        row("province taken", "ShengFen", false, {{"SF_Code", "110000"}, {"SF_Name", "x"}}, "[110000]不能建立重复数据,请查证!");
        row("city key", "ChengShi", false, {{"CS_Name", "某市"}}, "请输入城市编码!");
        row("city name", "ChengShi", false, {{"CS_Code", "120100"}}, "请输入城市名称!");
        row("district key", "QuYu", false, {{"QY_Name", "某区"}}, "请输入地区编码!");
        row("district name", "QuYu", false, {{"QY_Code", "110102"}}, "请输入地区名称!");
        row("district taken", "QuYu", false, {{"QY_Code", "110101"}, {"QY_Name", "x"}}, "[110101]不能建立重复数据,请查证!");
        // A prefix has no name to check: its cases are a missing key and one already taken.
        row("mobile key", "MobilePhone", false, {{"Remark", "移动"}}, "请输入手机号码前7位!");
        row("mobile taken", "MobilePhone", false, {{"SJ_Code", "1380100"}}, "[1380100]不能建立重复数据,请查证!");
        row("nation key", "MinZu", false, {{"MZ_Name", "某族"}}, "请输入民族编码!");
        row("nation name", "MinZu", false, {{"MZ_Code", "60"}}, "请输入民族名称!");
        row("nation taken", "MinZu", false, {{"MZ_Code", "01"}, {"MZ_Name", "x"}}, "[01]不能建立重复数据,请查证!");
        row("hobby type key", "AiHao", false, {{"AiHaoTypeName", "x"}}, "请输入爱好类型编码!");
        row("hobby type name", "AiHao", false, {{"AiHaoTypeCode", "03"}}, "请输入爱好类型名称!");
        row("hobby type taken", "AiHao", false, {{"AiHaoTypeCode", "02"}, {"AiHaoTypeName", "x"}}, "[02]不能建立重复数据,请查证!");
        row("hobby key", "AiHao", true, {{"AiHaoName", "x"}}, "请输入爱好编码!");
        row("hobby name", "AiHao", true, {{"AiHaoCode", "009"}}, "请输入爱好名称!");
        // Hobby 002 belongs to type 02 while type 01 is current, so it is not among the rows
        // shown. The refusal proves that the check covers the whole table and not just the visible
        // list.
        row("hobby taken under another type", "AiHao", true, {{"AiHaoCode", "002"}, {"AiHaoName", "x"}},
            "[002]不能建立重复数据,请查证!");
        row("occupation key", "ZhiWei", false, {{"ZYName", "x"}}, "请输入职业编码!");
        row("occupation name", "ZhiWei", false, {{"ZYCode", "02"}}, "请输入职业名称!");
        row("position key", "ZhiWei", true, {{"ZWName", "x"}}, "请输入职位编码!");
        row("position name", "ZhiWei", true, {{"ZWCode", "002"}}, "请输入职位名称!");
        row("position taken", "ZhiWei", true, {{"ZWCode", "001"}, {"ZWName", "x"}}, "[001]不能建立重复数据,请查证!");
        row("religion key", "ZJXY", false, {{"ZJXYName", "x"}}, "请输入宗教信仰编码!");
        row("religion name", "ZJXY", false, {{"ZJXYCode", "50"}}, "请输入宗教信仰名称!");
        row("religion taken", "ZJXY", false, {{"ZJXYCode", "02"}, {"ZJXYName", "x"}}, "[02]不能建立重复数据,请查证!");
    }
    void saveChecks()
    {
        QFETCH(QString, pageName);
        QFETCH(bool, lower);
        QFETCH(QVariantMap, values);
        QFETCH(QString, message);
        // A city cannot be added while the root is chosen, so a province is picked first. 110000
        // also keeps city 110100 current, which new districts and prefixes need.
        selectProvince(QStringLiteral("110000"));
        QVERIFY(use(pageName, lower));
        common::DataSet *ds = list(pageName, lower);
        // Taken before the insert, to be compared once the row has been cancelled.
        const int rows = ds->rowCount();
        BoxRecorder boxes;
        w->actInset->trigger();
        QVERIFY(ds->isEditing());
        // Sets the listed fields and leaves the others as the new row has them, which is how the
        // missing key or name comes about.
        setValues(ds, values);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), message);
        // The title follows from the text: duplicate messages begin with the code in brackets,
        // such as "[CN]", and missing input does not.
        QCOMPARE(boxes.lastTitle(), message.startsWith(u'[') ? QStringLiteral("操作错误") : QStringLiteral("提示信息"));
        QVERIFY(ds->isEditing()); // refused: the row stays with what was typed
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            QCOMPARE(ds->current().text(it.key()), it.value().toString());
        // Cancelling drops the new row, so the list is back to its earlier length.
        w->actCancel->trigger();
        QCOMPARE(ds->rowCount(), rows);
    }

    // A code another list keeps is not deleted; the message names that list.
    void usedCodes_data()
    {
        // usingRow is the statement that makes the code used; when it is empty the rows from
        // init() already do so. title is the list the message must name.
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("usingRow");
        QTest::addColumn<QString>("title");
        const auto row = [](const char *tag, const char *pageName, bool lower, const char *code, const char *usingRow,
                            const char *title) {
            QTest::newRow(tag) << QString::fromLatin1(pageName) << lower << QString::fromLatin1(code)
                               << QString::fromLatin1(usingRow) << QString::fromUtf8(title);
        };
        row("certificate by a member", "Certificate", false, "2", "INSERT INTO HY_Member (CardCode, Certificate_ID) VALUES ('A1', '2')", "会员资料");
        row("certificate by staff", "Certificate", false, "3", "INSERT INTO HR_Personnel (pnl, Certificate_ID) VALUES ('P1', '3')", "人事档案");
        row("country by a member", "Country", false, "JP", "INSERT INTO HY_Member (CardCode, Country_ID) VALUES ('A1', 'JP')", "会员资料");
        row("country of residence", "Country", false, "US", "INSERT INTO HY_Member (CardCode, XJCountry_ID) VALUES ('A1', 'US')", "会员资料");
        row("province by a city", "ShengFen", false, "110000", "", "城市资料");
        // Uses the staff table's second province column, so each column that can hold the code
        // needs its own declaration.
        row("province by staff", "ShengFen", false, "120000", "INSERT INTO HR_Personnel (pnl, XJSF_Code) VALUES ('P1', '120000')", "人事档案");
        row("city by a district", "ChengShi", false, "110100", "", "地区资料");
        // 110200 has no district, so the refusal can come from the mobile prefix alone. 110100 has
        // both, and there the message names the districts.
        row("city by a mobile prefix only", "ChengShi", false, "110200",
            "INSERT INTO sys_MobilePhone (SJ_Code, CS_Code) VALUES ('1390100', '110200')", "手机号归属");
        row("city by a member", "ChengShi", false, "110300", "INSERT INTO HY_Member (CardCode, CS_Code) VALUES ('A1', '110300')", "会员资料");
        row("district by a member", "QuYu", false, "110101", "INSERT INTO HY_Member (CardCode, QY_Code) VALUES ('A1', '110101')", "会员资料");
        row("nation by a member", "MinZu", false, "02", "INSERT INTO HY_Member (CardCode, MZ_Code) VALUES ('A1', '02')", "会员资料");
        row("hobby type by a hobby", "AiHao", false, "01", "", "兴趣爱好资料");
        row("hobby by a member", "AiHao", true, "001", "INSERT INTO HY_AiHao (CardCode, AiHaoTypeCode, AiHaoCode) VALUES ('A1', '01', '001')", "会员资料");
        // Same hobby as the case above, but used by staff: the message changes with the table
        // where the use is found.
        row("hobby by staff", "AiHao", true, "001", "INSERT INTO HR_AiHao (pnl, AiHaoTypeCode, AiHaoCode) VALUES ('P1', '01', '001')", "人事档案");
        row("occupation by a position", "ZhiWei", false, "01", "", "职位资料");
        row("position by a member", "ZhiWei", true, "001", "INSERT INTO HY_Member (CardCode, ZWCode) VALUES ('A1', '001')", "会员资料");
        row("religion by staff", "ZJXY", false, "03", "INSERT INTO HR_Personnel (pnl, ZJXYCode) VALUES ('P1', '03')", "人事档案");
    }
    void usedCodes()
    {
        QFETCH(QString, pageName);
        QFETCH(bool, lower);
        QFETCH(QString, code);
        QFETCH(QString, usingRow);
        QFETCH(QString, title);
        // Both cities are inserted before the province is selected, because that selection loads
        // the city list again and brings them in.
        db().run(QStringLiteral("INSERT INTO sys_ChengShi (CS_Code, CS_Name, SF_Code) VALUES ('110200', '二', '110000')"));
        db().run(QStringLiteral("INSERT INTO sys_ChengShi (CS_Code, CS_Name, SF_Code) VALUES ('110300', '三', '110000')"));
        if (!usingRow.isEmpty())
            db().run(usingRow);
        selectProvince(QStringLiteral("110000"));
        QVERIFY(use(pageName, lower));
        common::DataSet *ds = list(pageName, lower);
        // The lower list shows the rows of one upper row, so the upper list is first put on "01".
        // Field 1 of the lower list is the parent key and has the same name above: AiHaoTypeCode
        // for hobbies, ZYCode for positions.
        if (lower)
            QVERIFY(list(pageName)->locate({ds->field(1).name()}, {QStringLiteral("01")}));
        // Field 0 is the key column on every page used here.
        const QString key = ds->field(0).name();
        QVERIFY2(ds->locate({key}, {code}), qPrintable(code));
        const int rows = ds->rowCount();
        BoxRecorder boxes;
        // Agrees to the question. Use is checked after it, so without a yes the refusal would not
        // be reached.
        boxes.answer(true);
        w->actDelete->trigger();
        // The first box is the question and the last is the refusal, so both are looked at.
        QCOMPARE(boxes.boxes().first().text, QStringLiteral("是否删除此数据？"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), QString(u'[' + code + QStringLiteral("]在【") + title + QStringLiteral("】已使用,请查证!")));
        QCOMPARE(ds->rowCount(), rows);
        // After the refusal the row is still there and still current.
        QCOMPARE(ds->current().text(key), code);
        // A delete is logged with DO_TH '5'; a refused one must leave no such entry.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE DO_TH = '5'")), 0);
    }

    // Codes no list keeps are deleted, the delete logged.
    void unusedCodesAreDeleted_data()
    {
        QTest::addColumn<QString>("pageName");
        QTest::addColumn<bool>("lower");
        QTest::addColumn<QString>("code");
        QTest::newRow("mobile prefix") << QStringLiteral("MobilePhone") << false << QStringLiteral("1380100");
        QTest::newRow("religion") << QStringLiteral("ZJXY") << false << QStringLiteral("99");
        // Position 001 is free here because no member row keeps it; the same code is refused in
        // usedCodes() once one does.
        QTest::newRow("position") << QStringLiteral("ZhiWei") << true << QStringLiteral("001");
        QTest::newRow("hobby type") << QStringLiteral("AiHao") << false << QStringLiteral("02");
    }
    void unusedCodesAreDeleted()
    {
        QFETCH(QString, pageName);
        QFETCH(bool, lower);
        QFETCH(QString, code);
        // Hobby 002 belongs to type 02 and would block the delete, as in the "hobby type by a
        // hobby" case, so it is removed first.
        if (pageName == u"AiHao")
            db().run(QStringLiteral("DELETE FROM Sys_AiHao WHERE AiHaoTypeCode = '02'"));
        QVERIFY(use(pageName, lower));
        common::DataSet *ds = list(pageName, lower);
        const QString key = ds->field(0).name();
        QVERIFY(ds->locate({key}, {code}));
        BoxRecorder boxes;
        boxes.answer(true);
        w->actDelete->trigger();
        QVERIFY(!ds->locate({key}, {code}));
        // The list may have dropped the row without the table doing so, so the table is asked as
        // well. Table and key names go into the text, since names cannot be bound; the code is
        // bound.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(ds->updateTable(), key), {code}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '系统字典' AND DO_TH = '5'")), 1);
    }

    void deletingFromAnEmptyList()
    {
        // Removed before the page is first shown, so the lower list comes up empty while its upper
        // row, occupation 01, remains.
        db().run(QStringLiteral("DELETE FROM Sys_ZW"));
        QVERIFY(use(QStringLiteral("ZhiWei"), true));
        BoxRecorder boxes;
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可删除数据!"));
        // One box in all: with no row to delete the question is not asked.
        QCOMPARE(boxes.count(), 1);
    }

    void newRowsStartValues()
    {
        QVERIFY(use(QStringLiteral("Certificate")));
        w->actInset->trigger();
        common::DataSet *ds = list(QStringLiteral("Certificate"));
        // Flags start as 'n' and not as null, so the check boxes show a definite state.
        QCOMPARE(ds->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        QCOMPARE(ds->current().text(QStringLiteral("isJW")), QStringLiteral("n"));
        // The cursor is put on the first column, the key, ready for typing.
        QCOMPARE(page(QStringLiteral("Certificate"))->cxgrdList->currentIndex().column(), 0);
        w->actCancel->trigger();

        // A new hobby belongs to the current hobby type.
        QVERIFY(use(QStringLiteral("AiHao")));
        // The type is chosen in the upper list first; the new lower row takes its key from there,
        // not from anything typed.
        QVERIFY(list(QStringLiteral("AiHao"))->locate({"AiHaoTypeCode"}, {"02"}));
        QVERIFY(use(QStringLiteral("AiHao"), true));
        w->actInset->trigger();
        common::DataSet *hobbies = list(QStringLiteral("AiHao"), true);
        QCOMPARE(hobbies->current().text(QStringLiteral("AiHaoTypeCode")), QStringLiteral("02"));
        QCOMPARE(hobbies->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        // Code and name are all that is typed; the type code checked in the table below was filled
        // in by the form.
        hobbies->setValue(QStringLiteral("AiHaoCode"), QStringLiteral("003"));
        hobbies->setValue(QStringLiteral("AiHaoName"), QStringLiteral("吉他"));
        BoxRecorder boxes;
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT AiHaoTypeCode FROM Sys_AiHao WHERE AiHaoCode = '003'"))),
                 QStringLiteral("02"));
        // One row was saved and the first insert was cancelled, yet two entries are expected, so
        // this count is not the number of rows saved.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '系统字典' AND DO_TH = '3'")), 2);
    }

    void theLowerListFollowsItsUpperRow()
    {
        QVERIFY(use(QStringLiteral("AiHao")));
        common::DataSet *types = list(QStringLiteral("AiHao"));
        common::DataSet *hobbies = list(QStringLiteral("AiHao"), true);
        // Moving in the upper list is enough: the lower list loads again without any further call.
        QVERIFY(types->locate({"AiHaoTypeCode"}, {"01"}));
        QCOMPARE(hobbies->rowCount(), 1);
        QCOMPARE(hobbies->current().text(QStringLiteral("AiHaoName")), QStringLiteral("游泳"));
        QVERIFY(types->locate({"AiHaoTypeCode"}, {"02"}));
        QCOMPARE(hobbies->current().text(QStringLiteral("AiHaoName")), QStringLiteral("钢琴"));

        // While a type is being added, the hobbies stay; after the cancel they follow again.
        w->actInset->trigger();
        QVERIFY(types->isEditing());
        // The new type has no code yet; following it would empty the lower list, so the row for
        // type 02 stays.
        QCOMPARE(hobbies->rowCount(), 1);
        // Inserted directly, without the form knowing. The count of 2 after the cancel can
        // therefore come only from a new load.
        db().run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName) VALUES ('004', '02', '小提琴')"));
        w->actCancel->trigger();
        QCOMPARE(hobbies->rowCount(), 2); // reloaded
        // A type saved with no hobbies shows none.
        w->actInset->trigger();
        types->setValue(QStringLiteral("AiHaoTypeCode"), QStringLiteral("05"));
        types->setValue(QStringLiteral("AiHaoTypeName"), QStringLiteral("阅读"));
        BoxRecorder boxes;
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // Type 05 is now the current upper row and no hobby has that code.
        QCOMPARE(hobbies->rowCount(), 0);
    }

    void theCityChain()
    {
        // A second province gets a city and a district of its own, so that a change of province
        // can be seen in every list down the chain.
        db().run(QStringLiteral("INSERT INTO sys_ChengShi (CS_Code, CS_Name, SF_Code) VALUES ('120100', '天津', '120000')"));
        db().run(QStringLiteral("INSERT INTO sys_QuYu (QY_Code, QY_Name, CS_Code) VALUES ('120101', '和平区', '120100')"));
        common::DataSet *cities = list(QStringLiteral("ChengShi"));
        common::DataSet *districts = list(QStringLiteral("QuYu"));
        // One selection sets off the whole chain: the cities of 120000 load, 120100 becomes
        // current, its district loads and the header of the district page shows its name.
        selectProvince(QStringLiteral("120000"));
        QCOMPARE(cities->rowCount(), 1);
        QCOMPARE(cities->current().text(QStringLiteral("CS_Code")), QStringLiteral("120100"));
        QCOMPARE(districts->current().text(QStringLiteral("QY_Code")), QStringLiteral("120101"));
        QCOMPARE(page(QStringLiteral("QuYu"))->edtCityName->text(), QStringLiteral("天津"));
        // The empty code chooses the root: 110100 and 120100 make two.
        selectProvince(QString());
        QCOMPARE(cities->rowCount(), 2);

        // With the root chosen a city is not added; under a province it takes its code.
        QVERIFY(use(QStringLiteral("ChengShi")));
        BoxRecorder boxes;
        w->actInset->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请选择省份!"));
        // The refusal comes before a row is opened, so there is nothing to cancel.
        QVERIFY(!cities->isEditing());
        selectProvince(QStringLiteral("110000"));
        w->actInset->trigger();
        // Taken from the tree when the row is added.
        QCOMPARE(cities->current().text(QStringLiteral("SF_Code")), QStringLiteral("110000"));
        // A code that exists under another province is refused.
        cities->setValue(QStringLiteral("CS_Code"), QStringLiteral("120100"));
        cities->setValue(QStringLiteral("CS_Name"), QStringLiteral("重复"));
        w->actSave->trigger();
        // 120100 is not in the list shown for 110000, so the check must read the whole table.
        QCOMPARE(boxes.lastText(), QStringLiteral("[120100]不能建立重复数据,请查证!"));
        // The refused row is still in edit, so the code is corrected and saved without starting
        // again.
        cities->setValue(QStringLiteral("CS_Code"), QStringLiteral("110200"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The districts follow the city now current: the new one has none.
        QCOMPARE(page(QStringLiteral("QuYu"))->edtCityCode->text(), QStringLiteral("110200"));
        // The saved city stays current, and the districts moved to it as part of the save.
        QCOMPARE(districts->rowCount(), 0);
        QVERIFY(use(QStringLiteral("QuYu")));
        w->actInset->trigger();
        // A new district takes the current city's code, which was itself saved a moment ago.
        QCOMPARE(districts->current().text(QStringLiteral("CS_Code")), QStringLiteral("110200"));
        w->actCancel->trigger();

        // A province without cities: no current city, no district or prefix.
        selectProvince(QStringLiteral("130000"));
        // No city has been inserted for 130000, so the lists below have no parent row to hang on.
        QCOMPARE(cities->rowCount(), 0);
        for (const QString &pageName : {QStringLiteral("QuYu"), QStringLiteral("MobilePhone")}) {
            QVERIFY(use(pageName));
            // Without a current city the new row would have no CS_Code; both pages refuse it
            // before opening one.
            w->actInset->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("请选择城市资料!"));
            QVERIFY(!list(pageName)->isEditing());
        }
    }

    void aProvinceAddedTakesCitiesAtOnce()
    {
        QVERIFY(use(QStringLiteral("ShengFen")));
        BoxRecorder boxes;
        w->actInset->trigger();
        common::DataSet *provinces = list(QStringLiteral("ShengFen"));
        provinces->setValue(QStringLiteral("SF_Code"), QStringLiteral("990000"));
        provinces->setValue(QStringLiteral("SF_Name"), QStringLiteral("新省"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The helper looks the code up in the tree, so this works only if the save has already
        // added the new province there. If it had not, the current item would stay and the next
        // check would fail.
        selectProvince(QStringLiteral("990000"));
        // The page returns an optional, so a chosen province can be told apart from none.
        QCOMPARE(page(QStringLiteral("ChengShi"))->selectedProvince(), std::optional<QString>(QStringLiteral("990000")));
        QCOMPARE(page(QStringLiteral("ChengShi"))->tvShengFen->currentItem()->text(0), QStringLiteral("新省"));
        QVERIFY(use(QStringLiteral("ChengShi")));
        w->actInset->trigger();
        common::DataSet *cities = list(QStringLiteral("ChengShi"));
        cities->setValue(QStringLiteral("CS_Code"), QStringLiteral("990100"));
        cities->setValue(QStringLiteral("CS_Name"), QStringLiteral("新市"));
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // Read back from the table to show that the province code was stored and not merely
        // displayed.
        QCOMPARE(db::value::text(db().scalar(QStringLiteral("SELECT SF_Code FROM sys_ChengShi WHERE CS_Code = '990100'"))),
                 QStringLiteral("990000"));
        // The province now has a city: it is not deleted.
        QVERIFY(use(QStringLiteral("ShengFen")));
        // The page was left on this list, but the row is looked up again so that the delete does
        // not depend on which one is current.
        QVERIFY(provinces->locate({"SF_Code"}, {"990000"}));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("[990000]在【城市资料】已使用,请查证!"));
    }

    void theRemarkPanel()
    {
        // Changed before the Country page is first shown, so that the list loads with the remark.
        db().run(QStringLiteral("UPDATE sys_country SET Remark = '东亚' WHERE Country_ID = 'JP'"));
        QVERIFY(use(QStringLiteral("Country")));
        common::DataSet *countries = list(QStringLiteral("Country"));
        QGroupBox *panel = page(QStringLiteral("Country"))->pnlRemark;
        QVERIFY(countries->locate({"Country_ID"}, {"CN"}));
        // isHidden() tells whether the panel itself was hidden. isVisible() would also be false
        // for a page that is not on screen.
        QVERIFY(panel->isHidden());
        w->actEdit->trigger(); // a row without a remark: none can be typed
        QVERIFY(panel->isHidden());
        w->actCancel->trigger();
        QVERIFY(countries->locate({"Country_ID"}, {"JP"}));
        QVERIFY(!panel->isHidden());
        QCOMPARE(page(QStringLiteral("Country"))->mmoRemark->toPlainText(), QStringLiteral("东亚"));
        w->actInset->trigger();
        // A new row shows the panel although its remark is empty, unlike the edit of an existing
        // row without one; otherwise no remark could be entered.
        QVERIFY(!panel->isHidden());
        w->actCancel->trigger();
        // A page whose list has no remark panel holds a null pointer here, so code that loops over
        // pages must test it.
        QVERIFY(!page(QStringLiteral("MinZu"))->pnlRemark);
    }

    // Fixed texts are chosen from a drop-down; typing stops at the column's width.
    void cellEditors()
    {
        QVERIFY(use(QStringLiteral("Country")));
        common::DataSet *countries = list(QStringLiteral("Country"));
        common::DataGrid *grid = page(QStringLiteral("Country"))->cxgrdList;
        QVERIFY(countries->locate({"Country_ID"}, {"CN"}));
        w->actEdit->trigger();
        const auto *model = qobject_cast<const common::DataSetModel *>(grid->model());
        // Built from row and field name, since the column's place in the model may differ from its
        // place in the data set.
        const QModelIndex zhou = model->index(countries->currentRow(), model->columnOf(countries->fieldIndex(QStringLiteral("Country_Zhou"))));
        grid->setCurrentIndex(zhou);
        grid->edit(zhou);
        // Item views create cell editors as children of the viewport, so that is where to search.
        auto *box = grid->viewport()->findChild<QComboBox *>();
        QVERIFY(box);
        QCOMPARE(box->count(), 7);
        // Opens on the value the row already has, so opening the editor alone does not change it.
        QCOMPARE(box->currentText(), QStringLiteral("亚洲"));
        box->setCurrentIndex(1);
        // Qt emits activated() for a user's choice and not for setCurrentIndex(), so the test
        // sends it itself; entry 1 is "欧洲".
        Q_EMIT box->activated(1);
        QCOMPARE(countries->current().text(QStringLiteral("Country_Zhou")), QStringLiteral("欧洲"));
        const QModelIndex key = model->index(countries->currentRow(), 0);
        grid->setCurrentIndex(key);
        grid->edit(key);
        QLineEdit *edit = nullptr;
        // Tries again until the editor is there. The extra parentheses keep the assignment, whose
        // pointer is used next, as one expression inside the macro.
        QTRY_VERIFY((edit = grid->viewport()->findChild<QLineEdit *>()));
        QCOMPARE(edit->maxLength(), 6);
        // Drops the changed continent, so nothing from this test is written.
        w->actCancel->trigger();
    }

    void pagesLoadAgainWhenShown()
    {
        // The window has been open since init() with the certificates as its first page, so 7 is
        // missing from what was loaded then.
        db().run(QStringLiteral("INSERT INTO sys_certificate (Certificate_ID, Certificate_Nm) VALUES ('7', '签证')"));
        db().run(QStringLiteral("INSERT INTO Sys_ZJXY (ZJXYCode, ZJXYName) VALUES ('07', '某教')"));
        QVERIFY(use(QStringLiteral("ZJXY")));
        // Taken after the first showing, to compare with the second.
        const int religions = list(QStringLiteral("ZJXY"))->rowCount();
        QVERIFY(use(QStringLiteral("Certificate")));
        // Finding 7 shows that this list was loaded again when its page came back.
        QVERIFY(list(QStringLiteral("Certificate"))->locate({"Certificate_ID"}, {"7"}));
        // The religions are loaded the first time only.
        db().run(QStringLiteral("INSERT INTO Sys_ZJXY (ZJXYCode, ZJXYName) VALUES ('08', '另教')"));
        QVERIFY(use(QStringLiteral("ZJXY")));
        // 08 is in the table but not in the list: the count has not moved.
        QCOMPARE(list(QStringLiteral("ZJXY"))->rowCount(), religions);
        // A list with a row in edit keeps it when its page is shown again.
        QVERIFY(use(QStringLiteral("Certificate")));
        w->actEdit->trigger();
        list(QStringLiteral("Certificate"))->setValue(QStringLiteral("Certificate_Nm"), QStringLiteral("改名"));
        QVERIFY(use(QStringLiteral("MinZu")));
        // Goes back by tab index, without use(), because showing the page is what could start a
        // reload; the focus plays no part here.
        w->pgcMain->setCurrentIndex(0);
        QVERIFY(list(QStringLiteral("Certificate"))->isEditing());
        // A reload would have thrown away the typed name along with the edit state, so both are
        // checked.
        QCOMPARE(list(QStringLiteral("Certificate"))->current().text(QStringLiteral("Certificate_Nm")), QStringLiteral("改名"));
    }
};

ZUR_TEST_MAIN(tst_jichuzl)
#include "tst_jichuzl.moc"
