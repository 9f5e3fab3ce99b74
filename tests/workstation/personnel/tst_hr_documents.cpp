/*
 * Drives the four personnel document pages (position change, reward or penalty, dismissal, leave)
 * through their own actions and checks the result in the message boxes, in the page's data set and
 * in the database. Before a test runs, a signed-in session is created and the fixture rows are
 * inserted; the test then adds documents with SQL, opens a page that is held in a shared pointer,
 * and works its toolbar, tree or pickers. Documents meant for the first list have to be inserted
 * before the page opens, or the list has to be read again. Box recorders and dialog scripts have
 * to exist before the action that brings up a box or dialog. Several tests change rows with SQL
 * behind an open page, which stands for another desk at work.
 */
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/personnel/UntHR_Documents.h"
#include "workstation/shell/ListExportDlg.h"
#include "workstation/shell/UntDoHelp.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// A dismissal page whose save rules pass, after which another desk saves the same document.
class TwinDesk : public THR_dimissfrm {
public:
    // The other pages are made by createForm, while this one is made with plain new, so it calls
    // ensureCreated itself. The call is in the body, where m_other is already set.
    explicit TwinDesk(const db::Database &other) : m_other(other) { ensureCreated(); }
    bool MainDataBeforePost(common::DataSet &ds) override
    {
        // The base rules have to run first. If the twin row were inserted before them, their
        // duplicate check would find it and the write would never reach the key of the table.
        if (!THR_dimissfrm::MainDataBeforePost(ds))
            return false;
        // Date and staff number are taken from the record being saved, so the twin collides with
        // exactly this document whatever the test filled in. The insert runs on the second
        // connection and so is not part of this desk's own save.
        m_other.run(QStringLiteral("INSERT INTO HR_perdi (diDate, pnl, diCode) VALUES (?, ?, '01')"),
                    {ds.current().date(QStringLiteral("diDate")), ds.current().text(QStringLiteral("pnl"))});
        // Passing the rules lets the save go on to its write, which now meets the twin row.
        return true;
    }

private:
    db::Database m_other;
};

} // namespace

// The personnel document pages on their work-form base: the list and its filters, the save
// rules, the locks on audited documents, the audit through the procedures, the pickers.
class tst_hr_documents : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so that it is destroyed before it; cleanup() keeps the same
    // order.
    std::unique_ptr<THR_Documentfrm> w;

    // Valid between init() and cleanup() only, since it reads through the session pointer.
    const db::Database &db() { return s->db(); }
    // Reads one value straight from the database, so a test can compare what was stored with what
    // the page shows. The tests treat an empty result as a column without a value.
    QString text(const QString &sql, const db::Params &params = {}) { return db::value::text(db().scalar(sql, params)); }

    // The club (root 01) with two departments, four staff (one blacklisted, one who left on
    // 2024-03-01) and one entry in each dictionary (two reward kinds).
    void addFixture()
    {
        // Departments and dictionaries come before the staff rows that use their codes. Later
        // expectations rest on these rows: E1 stands at 0101, 01, 01 and E2 at 0102, 01, 02.
        const char *rows[] = {
            "INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('01', '健身会所', '')",
            "INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('0101', '前台部', '01')",
            "INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('0102', '健身部', '01')",
            "INSERT INTO HR_PersonnelType (pnlTypeCode, pnlTypeName) VALUES ('01', '正式员工')",
            "INSERT INTO HR_PersonnelType (pnlTypeCode, pnlTypeName) VALUES ('02', '兼职员工')",
            "INSERT INTO HR_zw (zwCode, zwName) VALUES ('01', '收银员')",
            "INSERT INTO HR_zw (zwCode, zwName) VALUES ('02', '教练')",
            "INSERT INTO HR_ChangType (chCode, chName) VALUES ('01', '调岗')",
            "INSERT INTO HR_repuType (rpCode, rpName, rpType, rpMoney, OrderID) VALUES ('01', '全勤奖', '1', 100, 1)",
            "INSERT INTO HR_repuType (rpCode, rpName, rpType, rpMoney, OrderID) VALUES ('02', '迟到', '2', NULL, 2)",
            "INSERT INTO HR_dimissType (diCode, diName) VALUES ('01', '辞职')",
            "INSERT INTO HR_leaveType (lvTypeCode, lvTypeName) VALUES ('01', '事假')",
            "INSERT INTO HR_Personnel (pnl, pname, secCode, pnlTypeCode, zwCode) VALUES ('E1', '王丽', '0101', '01', '01')",
            "INSERT INTO HR_Personnel (pnl, pname, secCode, pnlTypeCode, zwCode) VALUES ('E2', '李强', '0102', '01', '02')",
            "INSERT INTO HR_Personnel (pnl, pname, secCode, isBlacklist) VALUES ('E3', '黑名', '0102', 'y')",
        };
        // The statements hold Chinese text in plain char literals, so they are converted from
        // UTF-8 explicitly.
        for (const char *sql : rows)
            db().run(QString::fromUtf8(sql));
        // E4 has his own statement because his leaving date is bound as a value, which avoids
        // writing a date literal into the SQL text.
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, didate) VALUES ('E4', '离职', '0101', ?)"),
                 {QDate(2024, 3, 1)});
    }
    // Inserts a document without going through a page, so no save rule is applied. Its type is
    // '01', a code the fixture has in each of the four type dictionaries. A test that needs
    // another type has to update the row afterwards.
    void addDocument(const QString &table, const QString &dateField, const QString &typeField, const QString &pnl,
                     const QDate &date, const QString &shUser = {})
    {
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while the values are bound. An empty shUser is written as NULL, which makes the document
        // an unaudited one.
        db().run(QStringLiteral("INSERT INTO %1 (%2, pnl, %3, CreateUser, shUser) VALUES (?, ?, '01', 'admin', ?)")
                     .arg(table, dateField, typeField),
                 {date, pnl, shUser.isEmpty() ? QVariant() : QVariant(shUser)});
    }
    void open(THR_Documentfrm *page)
    {
        // Takes ownership of the page and deletes the one that was open before. The page is then
        // shown, because the isVisible() checks of the tests would fail on a hidden window.
        w.reset(page);
        w->show();
    }
    // The caller owns the result and hands it to open(). A kind that matches none of the three
    // tests gives the leave page, so a misspelt kind is not reported here.
    THR_Documentfrm *make(const QString &kind)
    {
        if (kind == u"perch")
            return createForm<THR_perchfrm>();
        if (kind == u"repu")
            return createForm<THR_repufrm>();
        if (kind == u"dimiss")
            return createForm<THR_dimissfrm>();
        return createForm<THR_leavefrm>();
    }
    // Gives the staff numbers in the order of the data set, so comparing the result checks the
    // filter and the sorting together. It reads the data set and not the grid.
    QStringList listed()
    {
        QStringList out;
        for (int i = 0; i < w->MainData->rowCount(); ++i)
            out << w->MainData->row(i).text(QStringLiteral("pnl"));
        return out;
    }
    void chooseNode(const QString &code)
    {
        // Setting the current item makes the page react as it does to a choice in the tree. The
        // department code is kept under Qt::UserRole of the first column; a code that no node has
        // leaves the choice as it was.
        for (QTreeWidgetItemIterator it(w->tv); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == code)
                w->tv->setCurrentItem(*it);
    }
    // A new document that passes every rule, of staff member E1 on a date.
    void fillValid(const QDate &date = QDate(2024, 5, 1))
    {
        // Starts the insert through the page, so the defaults the page gives a new document are in
        // place before the fields below are set.
        w->actInsetExecute();
        // A failed QVERIFY marks the test as failed but returns from this helper alone; the
        // calling test goes on.
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        // The names of the date and type fields come from the page's Kind, which lets one helper
        // serve all four pages. The staff number is set directly and not picked, so whatever the
        // picker would fill in stays empty.
        w->MainData->setValue(QString::fromLatin1(w->Kind.dateField), date);
        w->MainData->setValue(QStringLiteral("pnl"), QStringLiteral("E1"));
        w->MainData->setValue(QString::fromLatin1(w->Kind.typeField), QStringLiteral("01"));
        // The position change also needs its three after-values. Of the names, secCode2 alone
        // begins with 's' and gets department 0102; the other two get 02. Each differs from E1's
        // 0101, 01, 01, so a later audit changes all three columns.
        if (qobject_cast<THR_perchfrm *>(w.get()))
            for (const char *f : {"secCode2", "pnlTypeCode2", "zwCode2"})
                w->MainData->setValue(QString::fromLatin1(f), f[0] == 's' ? QStringLiteral("0102") : QStringLiteral("02"));
    }
    // Answers the next pick-list with the row whose first field holds the value, recording
    // the first field of every row offered.
    static ModalScript::Step choose(const QString &value, QStringList *offered = nullptr)
    {
        // The value is captured by copy, but offered is a plain pointer: the list it points to has
        // to live until the dialog has been answered.
        return [value, offered](QDialog &d) {
            // The cast to a reference throws std::bad_cast if the dialog that comes up is not the
            // pick-list.
            auto &help = dynamic_cast<TDoHelp_frm &>(d);
            common::DataSet &rows = *help.MainSource;
            // The codes are appended to what the list already holds, so a test that picks more
            // than once clears it in between.
            if (offered)
                for (int i = 0; i < rows.rowCount(); ++i)
                    *offered << rows.row(i).text(0);
            // A successful locate makes the wanted row current before the dialog is accepted. A
            // value that is not offered rejects the dialog, and the page's fields then keep their
            // values, which the following checks reveal.
            return rows.locate({rows.field(0).name()}, {value}) ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }

    QDate leavingOfE1()
    {
        // A leaving date that is NULL comes back as an invalid QDate. The tests that expect no
        // leaving ask the database for NULL directly instead.
        return db::value::date(db().scalar(QStringLiteral("SELECT didate FROM HR_Personnel WHERE pnl = 'E1'"))).value_or(QDate());
    }
    QStringList position(const QString &pnl)
    {
        // The codes come in the order department, staff type, position, which the expected lists
        // of the tests follow. An unknown staff number gives an empty list, which differs from a
        // list of three empty strings.
        QSqlQuery q = db().run(QStringLiteral("SELECT secCode, pnlTypeCode, zwCode FROM HR_Personnel WHERE pnl = ?"), {pnl});
        return q.next() ? QStringList{db::value::text(q.value(0)), db::value::text(q.value(1)), db::value::text(q.value(2))}
                        : QStringList{};
    }
    // Audits ("1") or un-audits ("2") the document of a date through the page, answering its
    // question with yes; the procedure's answer.
    QString auditThroughThePage(const QDate &date, bool audit)
    {
        // QVERIFY expands to a plain return, which a function returning a QString cannot contain,
        // hence the lambda. A failure is recorded, but the code after it still runs. The document
        // is found by its date alone, so the documents of such a test need different dates.
        [&] { QVERIFY(w->MainData->locate({QString::fromLatin1(w->Kind.dateField)}, {date})); }();
        // The recorder is local, so the last text is the outcome of this one action and not of an
        // earlier one. It has to exist before the action, which asks its question at once.
        BoxRecorder boxes;
        boxes.answer(true);
        audit ? w->actShenHeExecute() : w->actFanShenExecute();
        return boxes.lastText();
    }
    void addPositionChange(const QDate &date, const QStringList &before, const QStringList &after)
    {
        // QStringList::value() gives a default-constructed string for an index past the end. An
        // empty list for before therefore makes a change without recorded before-values and needs
        // no special case here.
        db().run(QStringLiteral("INSERT INTO HR_perch (chDate, pnl, chCode, secCode1, pnlTypeCode1, zwCode1, secCode2, "
                                "pnlTypeCode2, zwCode2, CreateUser) VALUES (?, 'E1', '01', ?, ?, ?, ?, ?, ?, 'admin')"),
                 {date, before.value(0), before.value(1), before.value(2), after.value(0), after.value(1), after.value(2)});
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        // Qt Test calls this before each test function and again for each data row, so the fixture
        // is inserted anew each time and no test builds on the documents of another.
        s = std::make_unique<SignedIn>();
        addFixture();
    }
    void cleanup()
    {
        // The page works on the session's database, so it has to go before the session does.
        w.reset();
        s.reset();
    }

    void opening_data()
    {
        // One row for each page. The number of columns and the header at index 1 stand in for the
        // whole layout of the grid, so a column added to a page changes the number here.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("reportName");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("secondHeader");
        QTest::newRow("position change") << "perch" << "人事异动" << "员工异动资料" << 13 << "工号";
        QTest::newRow("reward or penalty") << "repu" << "员工奖惩" << "员工奖惩资料" << 12 << "工号";
        QTest::newRow("dismissal") << "dimiss" << "员工离职" << "员工离职资料" << 10 << "工号";
        QTest::newRow("leave") << "leave" << "员工请假" << "员工请假资料" << 15 << "工号";
    }
    void opening()
    {
        QFETCH(QString, kind);
        QFETCH(QString, caption);
        QFETCH(QString, reportName);
        QFETCH(int, columns);
        QFETCH(QString, secondHeader);
        // Created before the page, so that a box shown while it opens would be counted as well;
        // the last check expects none.
        BoxRecorder boxes;
        open(make(kind));
        const QString table = QString::fromLatin1(w->Kind.table);
        const QString date = QString::fromLatin1(w->Kind.dateField);
        // The table and field names are known only once the page exists, so the document is added
        // after opening and the list is read again by the query below.
        addDocument(table, date, QString::fromLatin1(w->Kind.typeField), QStringLiteral("E1"), QDate::currentDate());
        if (kind == u"leave") // in force today
            db().run(QStringLiteral("UPDATE HR_perleave SET lvBegDate = lvDate, lvEndDate = lvDate"));
        // Reads the list with the preset filters. For the leave page this includes the one for
        // leaves in force today, which is why the begin and end dates were set just before.
        w->actOKExecute();
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->MainData->reportName(), reportName);
        // While browsing, the query action is offered and the edit panel G3 is hidden; G3 appears
        // with an insert or edit.
        QVERIFY(w->actQuery->isVisible());
        QVERIFY(!w->G3->isVisible());
        // The root of the department tree is current from the start, so the first list is not
        // narrowed to one department.
        QCOMPARE(w->tv->currentItem()->text(0), QStringLiteral("健身会所"));
        QCOMPARE(w->DataGrid->model()->columnCount(), columns);
        QCOMPARE(w->DataGrid->model()->headerData(1, Qt::Horizontal).toString(), secondHeader);
        // The footer under the date column counts the rows, here the single document added above.
        QCOMPARE(w->DataGrid->footerText(date), QStringLiteral("行数：1"));
        // The document row holds the staff number alone, so the name has to come from the staff
        // record of E1.
        QCOMPARE(w->MainData->current().text(QStringLiteral("pname")), QStringLiteral("王丽"));
        // The grid's menu, in its order.
        QStringList items;
        for (QAction *a : w->RibbonRadialMenu->actions())
            items << a->text();
        QCOMPARE(items, (QStringList{"预览表格", "导出Excel", "导出TXT", "导出HTML", "导出XML", "打印表格"}));
        // The date boxes are preset to today but do not filter until they are ticked: other tests
        // here list documents of 2024 without touching them.
        for (common::DatePicker *box : w->pnlGongYChaX->findChildren<common::DatePicker *>())
            QCOMPARE(box->date(), QDate::currentDate());
        QCOMPARE(boxes.count(), 0);
    }

    void leaveListsTheLeavesInForceToday()
    {
        // Read once, so that the dates of both leaves are reckoned from the same day.
        const QDate today = QDate::currentDate();
        // E1's leave runs from yesterday to tomorrow and so covers today; E2's below ended four
        // days ago.
        db().run(QStringLiteral("INSERT INTO HR_perleave (lvDate, pnl, lvTypeCode, lvStatus, lvBegDate, lvEndDate) VALUES (?, 'E1', '01', '1', ?, ?)"),
                 {today.addDays(-1), today.addDays(-1), today.addDays(1)});
        db().run(QStringLiteral("INSERT INTO HR_perleave (lvDate, pnl, lvTypeCode, lvStatus, lvBegDate, lvEndDate) VALUES (?, 'E2', '01', '1', ?, ?)"),
                 {today.addDays(-5), today.addDays(-5), today.addDays(-4)});
        open(make(QStringLiteral("leave")));
        QCOMPARE(listed(), QStringList{"E1"});
        auto *leave = static_cast<THR_leavefrm *>(w.get());
        QVERIFY(leave->edtQJQJ->isChecked());
        // Unticking the box lifts the restriction to leaves in force. The query button then reads
        // the list again.
        leave->edtQJQJ->setChecked(false);
        w->btnGongYOK->click();
        // The list is in the order of the document date: E2's leave is dated five days ago, E1's
        // one day ago.
        QCOMPARE(listed(), (QStringList{"E2", "E1"}));
    }

    void departmentFilterFollowsTheCurrentDepartment()
    {
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"), QDate(2024, 5, 1));
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E2"), QDate(2024, 5, 2));
        open(make(QStringLiteral("dimiss")));
        // The current node is the root 01, and its filter takes in the departments below it: E1 is
        // in 0101 and E2 in 0102.
        QCOMPARE(listed(), (QStringList{"E1", "E2"}));
        chooseNode(QStringLiteral("0101"));
        QCOMPARE(listed(), QStringList{"E1"});
        // The staff member's department now, not when the document was made.
        db().run(QStringLiteral("UPDATE HR_Personnel SET secCode = '0102' WHERE pnl = 'E1'"));
        // E1 has meanwhile been moved to 0102 with SQL while his document stayed as it was. That
        // he is now listed here shows that the filter looks at the staff record.
        chooseNode(QStringLiteral("0102"));
        QCOMPARE(listed(), (QStringList{"E1", "E2"}));
        chooseNode(QStringLiteral("01"));
        QCOMPARE(listed(), (QStringList{"E1", "E2"}));
        QVERIFY(w->lblStatus->isHidden());
        // A search that fails after a department change is told in the status line, not in a box.
        db().run(QStringLiteral("DROP TABLE HR_perdi"));
        // Created only now, so that the count covers the failing search and nothing before it.
        BoxRecorder boxes;
        chooseNode(QStringLiteral("0101"));
        QCOMPARE(boxes.count(), 0);
        QVERIFY(!w->lblStatus->isHidden());
        QCOMPARE(w->lblStatus->text(), QStringLiteral("查询失败!"));
        // The query panel's "确定" tells it in a box.
        w->btnGongYOK->click();
        // The same failure has two ways of being told: a change in the tree uses the status line,
        // a search the user asked for uses a box.
        QCOMPARE(boxes.lastText(), QStringLiteral("查询失败!"));
    }

    void queryBoxesFilterByBoundValues()
    {
        addDocument(QStringLiteral("HR_perrepu"), QStringLiteral("rpDate"), QStringLiteral("rpCode"), QStringLiteral("E1"), QDate(2024, 5, 1));
        addDocument(QStringLiteral("HR_perrepu"), QStringLiteral("rpDate"), QStringLiteral("rpCode"), QStringLiteral("E2"), QDate(2024, 6, 1));
        open(make(QStringLiteral("repu")));
        // Put into the SQL text as it stands, this would make the condition true for every row. As
        // a bound value it is compared as one staff number, which nobody has, so the list is
        // empty.
        w->edtYGGH->setText(QStringLiteral("E2' OR '1'='1"));
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{});
        // The spaces around the number are dropped before the comparison, so E2 is found.
        w->edtYGGH->setText(QStringLiteral(" E2 "));
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{"E2"});
        w->edtYGGH->clear();
        // A date box filters only when it is ticked, and the staff number was cleared first so
        // that the date works alone. From 2 May on, the document of 1 June remains and that of 1
        // May drops out.
        w->edtBegDate->setChecked(true);
        w->edtBegDate->setDate(QDate(2024, 5, 2));
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{"E2"});
        // Both limits now apply together. Between 2 May and 31 May lies neither 1 May nor 1 June,
        // so the list is empty.
        w->edtEndDocDate->setChecked(true);
        w->edtEndDocDate->setDate(QDate(2024, 5, 31));
        w->actOKExecute();
        QCOMPARE(listed(), QStringList{});
    }

    void saveRules_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // An invalid QVariant, which empties the field it is set on.
        const QVariant none;
        QTest::newRow("no date") << "repu" << "rpDate" << none << "请输入奖惩日期!" << "edtrpDate";
        // A staff number of blanks counts as missing and not as unknown: the message asks for a
        // number and does not say that [ ] does not exist.
        QTest::newRow("no staff number") << "repu" << "pnl" << QVariant(" ") << "请输入工号!" << "edtPnl";
        // A code that is filled in but not found gets a message of its own, with the code in
        // brackets.
        QTest::newRow("an unknown staff number") << "dimiss" << "pnl" << QVariant("X9") << "工号[X9]不存在,请查证!" << "edtPnl";
        QTest::newRow("no type") << "dimiss" << "diCode" << none << "请输入离职类别!" << "edtdiCode";
        QTest::newRow("an unknown type") << "perch" << "chCode" << QVariant("99") << "异动类别编码[99]不存在,请查证!" << "edtchCode";
        QTest::newRow("no department after") << "perch" << "secCode2" << none << "请输入异动后部门名称!" << "edtSecCode2";
        QTest::newRow("an unknown department after") << "perch" << "secCode2" << QVariant("0199") << "异动后部门编码[0199]不存在,请查证!" << "edtSecCode2";
        QTest::newRow("no type after") << "perch" << "pnlTypeCode2" << none << "请输入异动后员工类别!" << "edtPnlTypeCode2";
        QTest::newRow("an unknown type after") << "perch" << "pnlTypeCode2" << QVariant("09") << "异动后员工类别编码[09]不存在,请查证!" << "edtPnlTypeCode2";
        QTest::newRow("no position after") << "perch" << "zwCode2" << none << "请输入异动后职务名称!" << "edtdbZwCode2";
        QTest::newRow("an unknown position after") << "perch" << "zwCode2" << QVariant("09") << "异动后职务编码[09]不存在,请查证!" << "edtdbZwCode2";
        QTest::newRow("leave without begin") << "leave" << "lvBegDate" << none << "请输入开始日期!" << "cxDBDateEdit1";
        QTest::newRow("leave without end") << "leave" << "lvEndDate" << none << "请输入结束日期!" << "cxDBDateEdit2";
    }
    void saveRules()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        open(make(kind));
        // Focus can be checked only while the window is active. Where the platform does not
        // activate it, the test warns and goes on, and the focus check further down is skipped if
        // no widget has the focus.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        // The document is made valid first and then one field is spoilt, so the message can come
        // from that field's rule alone.
        fillValid();
        w->MainData->setValue(field, value);
        BoxRecorder boxes;
        w->actSaveExecute();
        // One box means that the save stops at the first broken rule and reports nothing further.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastText(), message);
        // A refused save leaves the document in insert with save and cancel enabled, so the user
        // can correct the field and try again.
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
        QVERIFY(w->actSave->isEnabled());
        QVERIFY(w->actCancel->isEnabled());
        if (QApplication::focusWidget())
            QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // Nothing may have been written. The table holds no other documents in this test, so the
        // count has to be 0.
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(w->Kind.table))), QStringLiteral("0"));
    }

    void leaveInHours_data()
    {
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("message");
        const QDate day(2024, 5, 1);
        // A leave in hours has to begin and end on the same day, so this row fails on the dates
        // although both times are valid.
        QTest::newRow("two days") << day.addDays(1) << "09:00" << "11:00" << "开始日期跟结束日期必须相同!";
        // The hour needs two digits: 9:00 is refused, while 09:00 passes in the other rows. The
        // message repeats the text as it was typed.
        QTest::newRow("a begin of four characters") << day << "9:00" << "11:00" << "起始时间格式9:00错误";
        QTest::newRow("an hour above 23") << day << "24:00" << "11:00" << "起始时间格式24:00错误";
        // The message is built around the typed text. With an empty time nothing stands between 格式
        // and 错误.
        QTest::newRow("no end time") << day << "09:00" << "" << "结束时间格式错误";
        QTest::newRow("a minute above 59") << day << "09:00" << "10:60" << "结束时间格式10:60错误";
        // The counterpart of the rows above: the same day and two well-formed times are saved.
        QTest::newRow("valid") << day << "09:00" << "11:30" << "保存成功!";
    }
    void leaveInHours()
    {
        QFETCH(QDate, end);
        QFETCH(QString, begin);
        QFETCH(QString, finish);
        QFETCH(QString, message);
        open(make(QStringLiteral("leave")));
        fillValid();
        // Status 2 is leave in hours, the case in which the times are checked. A new document
        // starts with status 1, so it has to be set here.
        w->MainData->setValue(QStringLiteral("lvStatus"), QStringLiteral("2"));
        // A new leave begins and ends today, so both dates are replaced by those of the data row.
        w->MainData->setValue(QStringLiteral("lvBegDate"), QDate(2024, 5, 1));
        w->MainData->setValue(QStringLiteral("lvEndDate"), end);
        w->MainData->setValue(QStringLiteral("lvBegTime"), begin);
        w->MainData->setValue(QStringLiteral("lvEndTime"), finish);
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), message);
        // Success and failure both bring up exactly one box.
        QCOMPARE(boxes.count(), 1);
    }

    void leaveInDaysNeedsNoTimes()
    {
        open(make(QStringLiteral("leave")));
        fillValid();
        // Taken before the save, to look at the defaults. Begin and end are today although the
        // document itself is dated 2024-05-01, so they do not follow the document date.
        const common::Record r = w->MainData->current();
        QCOMPARE(r.text(QStringLiteral("lvStatus")), QStringLiteral("1"));
        QCOMPARE(r.date(QStringLiteral("lvBegDate")), QDate::currentDate());
        QCOMPARE(r.date(QStringLiteral("lvEndDate")), QDate::currentDate());
        QCOMPARE(r.text(QStringLiteral("CreateUser")), QStringLiteral("admin"));
        QVERIFY(r.text(QStringLiteral("shUser")).isEmpty());
        QVERIFY(w->G3->isVisible());
        BoxRecorder boxes;
        // No begin or end time was filled in. With status 1 the save passes all the same.
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(text(QStringLiteral("SELECT lvStatus FROM HR_perleave WHERE pnl = 'E1'")), QStringLiteral("1"));
    }

    void duplicateDateAndStaff()
    {
        // Two documents of the same day are allowed as long as the staff numbers differ; it is the
        // pair of date and staff number that may occur once.
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"), QDate(2024, 5, 1));
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E2"), QDate(2024, 5, 1));
        open(make(QStringLiteral("dimiss")));
        BoxRecorder boxes;
        // Fills in 2024-05-01 and E1, the very pair of the first document above.
        fillValid();
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("[2024-05-01->E1]不能建立重复数据,请查证!"));
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        // The refused document is still in insert, so it is dropped before another row is made
        // current.
        w->actCancelExecute();
        // Editing without changing date or staff number passes the rule ...
        QVERIFY(w->MainData->locate({QStringLiteral("pnl")}, {QStringLiteral("E2")}));
        // The row's own date and staff number are in the table already. The save has to pass over
        // the document being edited, or no edit could be stored without changing the pair.
        w->actEditExecute();
        w->MainData->setValue(QStringLiteral("Memo"), QStringLiteral("改"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(text(QStringLiteral("SELECT Memo FROM HR_perdi WHERE pnl = 'E2'")), QStringLiteral("改"));
        // ... moving it onto another document's staff number does not.
        w->actEditExecute();
        // Now the pair 2024-05-01 and E1 belongs to the other document, so the same rule refuses
        // the edit, and the page stays in edit.
        w->MainData->setValue(QStringLiteral("pnl"), QStringLiteral("E1"));
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("[2024-05-01->E1]不能建立重复数据,请查证!"));
        QVERIFY(w->MainData->state() == common::DataSet::State::Edit);
    }

    void aDuplicateTheKeyRefusesShowsTheRulesMessage()
    {
        // Another desk saves the same staff member and date between this desk's check and its
        // write. SQLite serialises the two writes, so the race exists only on PostgreSQL.
        if (engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("SQLite's write transactions do not overlap");
        // A second connection to the same database, so that its insert is independent of what the
        // page's own connection is doing.
        const db::Database desk2 = s->database->connect(QStringLiteral("desk2"));
        // By the time this page writes, its own duplicate check has passed and the twin row is in
        // the table, so the refusal comes from the key.
        open(new TwinDesk(desk2));
        fillValid();
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.count(), 1);
        // The user sees the wording of the duplicate rule and not the text of a database error, in
        // a single box, and the document stays in insert.
        QCOMPARE(boxes.lastText(), QStringLiteral("[2024-05-01->E1]不能建立重复数据,请查证!"));
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
    }

    void auditedDocumentsAreLocked()
    {
        // E1's document is unaudited and E2's is audited by admin. By their dates they are rows 0
        // and 1 of the list.
        addDocument(QStringLiteral("HR_perrepu"), QStringLiteral("rpDate"), QStringLiteral("rpCode"), QStringLiteral("E1"), QDate(2024, 5, 1));
        addDocument(QStringLiteral("HR_perrepu"), QStringLiteral("rpDate"), QStringLiteral("rpCode"), QStringLiteral("E2"), QDate(2024, 5, 2), QStringLiteral("admin"));
        open(make(QStringLiteral("repu")));
        // The audited row: red on the tooltip colour, with the seal while current.
        QCOMPARE(w->DataGrid->rowTextColour(1), QColor(Qt::red));
        QCOMPARE(w->DataGrid->rowBackground(1), QToolTip::palette().color(QPalette::ToolTipBase));
        // An unaudited row has no colour of its own: the invalid QColor leaves it to the grid's
        // default.
        QVERIFY(!w->DataGrid->rowTextColour(0).isValid());
        QVERIFY(w->GImg->isHidden());
        // The seal follows the current row: hidden on E1's document, shown on E2's.
        QVERIFY(w->MainData->setCurrentRow(1));
        QVERIFY(!w->GImg->isHidden());

        // Another desk audits E1's document after this desk read it: the database decides.
        db().run(QStringLiteral("UPDATE HR_perrepu SET shUser = 'boss' WHERE pnl = 'E1'"));
        // The page's copy of this row still has an empty auditor, since the list was not read
        // again after the other desk's change.
        QVERIFY(w->MainData->setCurrentRow(0));
        BoxRecorder boxes;
        boxes.answer(true);
        w->actEditExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能编辑"));
        QCOMPARE(boxes.boxes().constLast().icon, common::BoxIcon::Warning);
        QVERIFY(!w->MainData->isEditing());
        w->actDeleteExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能删除"));
        // Two boxes for two actions: the delete was refused at once, without first asking whether
        // to delete.
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM HR_perrepu")), QStringLiteral("2"));

        // An edit begun before the other desk's audit is refused when it is written.
        db().run(QStringLiteral("UPDATE HR_perrepu SET shUser = NULL WHERE pnl = 'E1'"));
        // The audit has been taken back in the database, so the edit may begin. The other desk
        // then audits the document again while this page is in edit.
        w->actEditExecute();
        QVERIFY(w->MainData->isEditing());
        db().run(QStringLiteral("UPDATE HR_perrepu SET shUser = 'boss' WHERE pnl = 'E1'"));
        w->MainData->setValue(QStringLiteral("Memo"), QStringLiteral("改"));
        // The lock is checked again at the save. Relying on the check made when the edit began
        // would overwrite an audited document.
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核不能编辑"));
        // The page stays in edit after the refusal, and the database does not have the new memo.
        // Going back then drops the edit and hides the panel.
        QVERIFY(w->MainData->isEditing());
        QVERIFY(db::value::text(db().scalar(QStringLiteral("SELECT Memo FROM HR_perrepu WHERE pnl = 'E1'"))).isEmpty());
        w->btnBackClick();
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(w->G3->isHidden());

        // A new document can be started while an audited one is current.
        w->actInsetExecute();
        QVERIFY(w->MainData->state() == common::DataSet::State::Insert);
    }

    void auditAndUnaudit()
    {
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"), QDate(2024, 5, 1));
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E2"), QDate(2024, 5, 2));
        open(make(QStringLiteral("dimiss")));
        // Row 1 is chosen on purpose: when the list is read again after the audit, a page that
        // fell back to the first row would show E1 instead.
        QVERIFY(w->MainData->setCurrentRow(1));
        BoxRecorder boxes;
        // The recorder has not been told to say yes, so the question counts as declined.
        w->actShenHeExecute(); // No: nothing happens
        QCOMPARE(boxes.lastText(), QStringLiteral("是否审核此信息？"));
        QVERIFY(text(QStringLiteral("SELECT shUser FROM HR_perdi WHERE pnl = 'E2'")).isEmpty());

        boxes.answer(true);
        w->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("审核成功!"));
        // The list shows the audit, with the same document current.
        QCOMPARE(w->MainData->current().text(QStringLiteral("pnl")), QStringLiteral("E2"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("shUser")), QStringLiteral("admin"));
        QVERIFY(!w->GImg->isHidden());
        // The audit of a dismissal also writes its type into the staff record, not only the
        // auditor into the document.
        QCOMPARE(text(QStringLiteral("SELECT diCode FROM HR_Personnel WHERE pnl = 'E2'")), QStringLiteral("01"));

        // The question is asked even for an audited document; the refusal comes after the yes.
        boxes.answer(true);
        w->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("已审核,不能重复审核!"));

        boxes.answer(true);
        w->actFanShenExecute();
        // One action gives two boxes, the question and then the outcome, so the question is the
        // last but one.
        QCOMPARE(boxes.boxes().at(boxes.count() - 2).text, QStringLiteral("是否反审核此信息？"));
        QCOMPARE(boxes.lastText(), QStringLiteral("反审核成功!"));
        QVERIFY(w->MainData->current().text(QStringLiteral("shUser")).isEmpty());
        QVERIFY(w->GImg->isHidden());
        boxes.answer(true);
        w->actFanShenExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("未审核,不能反审核!"));

        // While a document is in edit, "审核" does nothing, without a question.
        w->actEditExecute();
        // Empties the recorder, so that the count below covers just the two calls made while
        // editing.
        boxes.clear();
        w->actShenHeExecute();
        w->actFanShenExecute();
        QCOMPARE(boxes.count(), 0);
    }

    // A staff number typed, not picked: the audit records what it replaces, and the un-audit
    // puts exactly that back.
    void aTypedPositionChangeAuditedAndUnaudited()
    {
        // Nobody has a position change yet. The document is entered through the page, so that it
        // is stored the way a typed one is.
        open(make(QStringLiteral("perch")));
        fillValid(); // E1, typed: no before-values
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // Read after the save and before the audit: saving a change does not move the staff member
        // yet.
        const QStringList original = position(QStringLiteral("E1"));
        QCOMPARE(original, (QStringList{"0101", "01", "01"}));

        QCOMPARE(auditThroughThePage(QDate(2024, 5, 1), true), QStringLiteral("审核成功!"));
        // These are the after-values set by fillValid().
        QCOMPARE(position(QStringLiteral("E1")), (QStringList{"0102", "02", "02"}));
        // The page has read its list again after the audit, so this record shows the before-values
        // that the audit filled in: 0101, 01, 01.
        const common::Record audited = w->MainData->current();
        QCOMPARE((QStringList{audited.text(QStringLiteral("secCode1")), audited.text(QStringLiteral("pnlTypeCode1")),
                              audited.text(QStringLiteral("zwCode1"))}),
                 original);
        QCOMPARE(audited.text(QStringLiteral("qSecName")), QStringLiteral("前台部"));

        QCOMPARE(auditThroughThePage(QDate(2024, 5, 1), false), QStringLiteral("反审核成功!"));
        QCOMPARE(position(QStringLiteral("E1")), original);
    }

    // A change whose before-values another audited change has replaced is refused, so that
    // its un-audit could never put back what that change replaced.
    void aStalePositionChangeIsRefused()
    {
        // Both changes were made while E1 stood at 0101, 01, 01. The first moves him to 0102,
        // which leaves the before-values of the second out of date.
        addPositionChange(QDate(2024, 5, 1), {"0101", "01", "01"}, {"0102", "01", "01"});
        addPositionChange(QDate(2024, 5, 2), {"0101", "01", "01"}, {"0101", "02", "02"});
        open(make(QStringLiteral("perch")));
        QCOMPARE(auditThroughThePage(QDate(2024, 5, 1), true), QStringLiteral("审核成功!"));
        // The audit compares the recorded 0101, 01, 01 with the staff record, now 0102, 01, 01,
        // and refuses. Record and document both stay as they were.
        QCOMPARE(auditThroughThePage(QDate(2024, 5, 2), true), QStringLiteral("员工资料已变更,请重新选择员工后再审核!"));
        QCOMPARE(position(QStringLiteral("E1")), (QStringList{"0102", "01", "01"}));
        QVERIFY(text(QStringLiteral("SELECT shUser FROM HR_perch WHERE chDate = ?"), {QDate(2024, 5, 2)}).isEmpty());
        // The first change un-audited: the record as before it.
        QCOMPARE(auditThroughThePage(QDate(2024, 5, 1), false), QStringLiteral("反审核成功!"));
        // With the second change kept out, the first can be taken back in full.
        QCOMPARE(position(QStringLiteral("E1")), (QStringList{"0101", "01", "01"}));
    }

    // An audited change whose before-values were never recorded (audited by an older
    // version): its un-audit never empties a column of the record.
    void anUnauditNeverEmptiesTheRecord()
    {
        addPositionChange(QDate(2024, 5, 1), {}, {"0102", "02", "02"});
        // Marked as audited with SQL, because an audit through the page would fill in the missing
        // before-values.
        db().run(QStringLiteral("UPDATE HR_perch SET shUser = 'admin'"));
        // Puts the staff record where the audited change would have left it.
        db().run(QStringLiteral("UPDATE HR_Personnel SET secCode = '0102', pnlTypeCode = '02', zwCode = '02' WHERE pnl = 'E1'"));
        open(make(QStringLiteral("perch")));
        QCOMPARE(auditThroughThePage(QDate(2024, 5, 1), false), QStringLiteral("反审核成功!"));
        // The un-audit succeeds and clears the audit, but with no before-values to restore it
        // leaves the three codes in place.
        QCOMPARE(position(QStringLiteral("E1")), (QStringList{"0102", "02", "02"}));
    }

    // Two dismissals of one employee (left, came back, left again): the record's leaving is
    // that of the latest audited one, whichever is un-audited.
    void twoDismissalsOneUnaudited_data()
    {
        QTest::addColumn<QDate>("unaudited");
        QTest::addColumn<QDate>("leaving");
        // Taking back the audit of 1 March leaves that of 1 June in force. Taking back 1 June
        // makes the record fall back to 1 March.
        QTest::newRow("the earlier") << QDate(2024, 3, 1) << QDate(2024, 6, 1);
        QTest::newRow("the later") << QDate(2024, 6, 1) << QDate(2024, 3, 1);
    }
    void twoDismissalsOneUnaudited()
    {
        QFETCH(QDate, unaudited);
        QFETCH(QDate, leaving);
        // A second dismissal type, so that the staff record shows by its type as well as by its
        // date which dismissal it holds.
        db().run(QStringLiteral("INSERT INTO HR_dimissType (diCode, diName) VALUES ('02', '辞退')"));
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"), QDate(2024, 3, 1));
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"), QDate(2024, 6, 1));
        // addDocument() gives every document type '01', so the later one is changed here.
        db().run(QStringLiteral("UPDATE HR_perdi SET diCode = '02' WHERE diDate = ?"), {QDate(2024, 6, 1)});
        open(make(QStringLiteral("dimiss")));
        // Audited later first: the earlier audit leaves the later leaving standing.
        QCOMPARE(auditThroughThePage(QDate(2024, 6, 1), true), QStringLiteral("审核成功!"));
        QCOMPARE(auditThroughThePage(QDate(2024, 3, 1), true), QStringLiteral("审核成功!"));
        // The audit of 1 March came last but does not replace the later date in the record.
        QCOMPARE(leavingOfE1(), QDate(2024, 6, 1));

        QCOMPARE(auditThroughThePage(unaudited, false), QStringLiteral("反审核成功!"));
        QCOMPARE(leavingOfE1(), leaving);
        // Date and type have to come from the same dismissal: 02 goes with 1 June and 01 with 1
        // March.
        QCOMPARE(text(QStringLiteral("SELECT diCode FROM HR_Personnel WHERE pnl = 'E1'")),
                 leaving == QDate(2024, 6, 1) ? QStringLiteral("02") : QStringLiteral("01"));
        // Takes back the remaining audit as well. With no audited dismissal left, the record loses
        // both its leaving date and its type.
        QCOMPARE(auditThroughThePage(leaving, false), QStringLiteral("反审核成功!"));
        QVERIFY(db().scalar(QStringLiteral("SELECT didate FROM HR_Personnel WHERE pnl = 'E1'")).isNull());
        QVERIFY(text(QStringLiteral("SELECT diCode FROM HR_Personnel WHERE pnl = 'E1'")).isEmpty());
    }

    // A blacklisted employee keeps his leaving: the un-audit of his only dismissal is refused
    // until he is taken off the blacklist.
    void aBlacklistedEmployeesDismissalUnaudited()
    {
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"), QDate(2024, 5, 1));
        open(make(QStringLiteral("dimiss")));
        QCOMPARE(auditThroughThePage(QDate(2024, 5, 1), true), QStringLiteral("审核成功!"));
        // The blacklisting comes after the audit and is written directly to the staff record, so
        // the page has no part in it.
        db().run(QStringLiteral("UPDATE HR_Personnel SET isBlacklist = 'y' WHERE pnl = 'E1'"));
        QCOMPARE(auditThroughThePage(QDate(2024, 5, 1), false), QStringLiteral("黑名单员工不能反审核离职,请先消黑名单!"));
        // A refused un-audit changes neither side: the leaving date stands and the document is
        // still audited by admin.
        QCOMPARE(leavingOfE1(), QDate(2024, 5, 1));
        QCOMPARE(w->MainData->current().text(QStringLiteral("shUser")), QStringLiteral("admin"));
        db().run(QStringLiteral("UPDATE HR_Personnel SET isBlacklist = 'n' WHERE pnl = 'E1'"));
        QCOMPARE(auditThroughThePage(QDate(2024, 5, 1), false), QStringLiteral("反审核成功!"));
        QVERIFY(db().scalar(QStringLiteral("SELECT didate FROM HR_Personnel WHERE pnl = 'E1'")).isNull());
    }

    void staffPickerLeavesOutBlacklistedAndLeft()
    {
        open(make(QStringLiteral("leave")));
        ModalScript script;
        QStringList offered;
        // Not while browsing.
        w->btnPnl->click();
        // While browsing, the button opens no pick-list at all.
        QCOMPARE(script.shown(), 0);

        // The document date decides who is offered. E4 left on 2024-03-01, before this date, and
        // is left out; E3 is left out as blacklisted.
        fillValid(QDate(2024, 5, 1));
        script.then(choose(QStringLiteral("E2"), &offered));
        w->btnPnl->click();
        QCOMPARE(offered, (QStringList{"E1", "E2"}));
        // The pick replaces the E1 that was typed and brings along the name and department of the
        // chosen staff member, in the record and in the name box.
        QCOMPARE(w->MainData->current().text(QStringLiteral("pnl")), QStringLiteral("E2"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("pname")), QStringLiteral("李强"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("secName")), QStringLiteral("健身部"));
        QCOMPARE(w->edtPname->text(), QStringLiteral("李强"));

        // A date before the leaving lets him through; an empty date lets every leaving through.
        offered.clear();
        // This is the very day E4 left, so the day of leaving still counts as employed. E3 stays
        // out whatever the date.
        w->MainData->setValue(QStringLiteral("lvDate"), QDate(2024, 3, 1));
        script.then(choose(QStringLiteral("E1"), &offered));
        w->btnPnl->click();
        QCOMPARE(offered, (QStringList{"E1", "E2", "E4"}));
        offered.clear();
        w->MainData->setValue(QStringLiteral("lvDate"), QVariant());
        // With no document date there is nothing to compare a leaving with, so E4 is offered
        // again, but the blacklist still applies.
        script.then(choose(QStringLiteral("E1"), &offered));
        w->btnPnl->click();
        QCOMPARE(offered, (QStringList{"E1", "E2", "E4"}));
    }

    void positionChangeBeforeValuesComeFromThePicker()
    {
        open(make(QStringLiteral("perch")));
        // The cast holds because make() returns this class for "perch".
        auto *page = static_cast<THR_perchfrm *>(w.get());
        // The before-values cannot be entered by hand: the box is read-only and its picker button
        // is hidden.
        QVERIFY(page->edtSecCode1->isReadOnly());
        QVERIFY(!page->pickerButton(QStringLiteral("edtSecCode1"))->isVisible());
        fillValid();
        ModalScript script;
        // E1 is already the staff number of the document. Picking him again is what fills the
        // before-values, which typing had left empty.
        script.then(choose(QStringLiteral("E1")));
        w->btnPnl->click();
        const common::Record r = w->MainData->current();
        QCOMPARE(r.text(QStringLiteral("secCode1")), QStringLiteral("0101"));
        QCOMPARE(r.text(QStringLiteral("qSecName")), QStringLiteral("前台部"));
        QCOMPARE(r.text(QStringLiteral("pnlTypeCode1")), QStringLiteral("01"));
        QCOMPARE(r.text(QStringLiteral("qpnlTypeName")), QStringLiteral("正式员工"));
        QCOMPARE(r.text(QStringLiteral("zwCode1")), QStringLiteral("01"));
        QCOMPARE(r.text(QStringLiteral("qzwName")), QStringLiteral("收银员"));
        // The button of an after-value opens a pick-list of its own. Choosing department 0102 also
        // fills in its name.
        script.then(choose(QStringLiteral("0102")));
        page->pickerButton(QStringLiteral("edtSecCode2"))->click();
        QCOMPARE(w->MainData->current().text(QStringLiteral("hSecName")), QStringLiteral("健身部"));
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The before-values are stored with the document at the save, ahead of any audit.
        QCOMPARE(text(QStringLiteral("SELECT secCode1 FROM HR_perch WHERE pnl = 'E1'")), QStringLiteral("0101"));
        // The audit moves the staff member.
        boxes.answer(true);
        w->actShenHeExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("审核成功!"));
        // E1 now works in 0102, while the document still names 前台部, code 0101, as the department
        // before.
        QCOMPARE(text(QStringLiteral("SELECT secCode FROM HR_Personnel WHERE pnl = 'E1'")), QStringLiteral("0102"));
        // The list read again shows the names of every code.
        QCOMPARE(w->MainData->current().text(QStringLiteral("hpnlTypeName")), QStringLiteral("兼职员工"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("hzwName")), QStringLiteral("教练"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("qSecName")), QStringLiteral("前台部"));
    }

    void rewardTypeFillsKindAndAmount()
    {
        open(make(QStringLiteral("repu")));
        auto *page = static_cast<THR_repufrm *>(w.get());
        fillValid();
        ModalScript script;
        // Reward type 01 carries kind 1 and the amount 100 in the dictionary, and the pick copies
        // both. The box shows kind 1 as 奖.
        script.then(choose(QStringLiteral("01")));
        w->btnType->click();
        QCOMPARE(w->MainData->current().text(QStringLiteral("rpName")), QStringLiteral("全勤奖"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("rpType")), QStringLiteral("1"));
        QCOMPARE(w->MainData->current().money(QStringLiteral("rpMoney")), *db::Money::parse(QStringLiteral("100")));
        QCOMPARE(page->cbxrpType->currentText(), QStringLiteral("奖"));
        script.then(choose(QStringLiteral("02")));
        w->btnType->click();
        QCOMPARE(w->MainData->current().text(QStringLiteral("rpType")), QStringLiteral("2"));
        // Type 02 has no amount in the dictionary. The pick puts the amount back to zero, so the
        // 100 of the first choice does not remain.
        QCOMPARE(w->MainData->current().money(QStringLiteral("rpMoney")), db::Money());
        // The amount can be changed after.
        w->MainData->setValue(QStringLiteral("rpMoney"), QVariant::fromValue(*db::Money::parse(QStringLiteral("-20"))));
        BoxRecorder boxes;
        w->actSaveExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // The footer adds up the amounts, here the single -20, and shows two decimals. The save
        // accepts a negative amount.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("rpMoney")), QStringLiteral("-20.00"));
        QCOMPARE(w->DataGrid->model()->index(0, 5).data().toString(), QStringLiteral("2"));
    }

    // ---- the work-form base ----

    void theTreeIsNeverChangedByTheToolbar()
    {
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"), QDate(2024, 5, 1));
        open(make(QStringLiteral("dimiss")));
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("window not active");
        // With the focus in the tree, a delete could be taken as meant for the departments. The
        // checks below show that it is not.
        w->tv->setFocus();
        BoxRecorder boxes;
        // A question would be answered with yes, so the departments are not spared merely because
        // a confirmation was declined.
        boxes.answer(true);
        w->actDeleteExecute();
        QVERIFY(w->qrySec->state() == common::DataSet::State::Browse);
        QCOMPARE(text(QStringLiteral("SELECT COUNT(*) FROM HR_Sec")), QStringLiteral("3"));
        // The toolbar's data set is still that of the documents, whichever control has the focus.
        QCOMPARE(w->ActiveDataSet, w->MainData);
    }

    void queryCancelDropsTheEdit()
    {
        addDocument(QStringLiteral("HR_perdi"), QStringLiteral("diDate"), QStringLiteral("diCode"), QStringLiteral("E1"), QDate(2024, 5, 1));
        open(make(QStringLiteral("dimiss")));
        w->actEditExecute();
        w->MainData->setValue(QStringLiteral("Memo"), QStringLiteral("改"));
        // During an edit, insert and query are disabled, while audit stays enabled.
        QVERIFY(!w->actInset->isEnabled());
        QVERIFY(!w->actQuery->isEnabled());
        QVERIFY(w->actShenHe->isEnabled()); // left to the page, which refuses while editing
        // The action is called directly although it is disabled for the user, which brings the
        // query panel and the unsaved edit together.
        w->actQueryExecute();
        w->btnGongYCancel->click();
        // Cancelling the query ends the edit too. The memo is back to its stored, empty value, the
        // data set is read-only again and the toolbar is as in browsing.
        QVERIFY(!w->MainData->isEditing());
        QVERIFY(w->MainData->isReadOnly());
        QVERIFY(w->pnlGongYChaX->isHidden());
        QVERIFY(w->MainData->current().text(QStringLiteral("Memo")).isEmpty());
        QVERIFY(w->actInset->isEnabled());
        QVERIFY(!w->actSave->isEnabled());
    }

    void exportOpensOnAnEmptyList()
    {
        open(make(QStringLiteral("dimiss")));
        QVERIFY(w->MainData->isEmpty());
        ModalScript script;
        QString proposed;
        // Takes the proposed file name from the dialog and then rejects it, so the test ends
        // without an export. The cast throws if another dialog appears.
        script.then([&proposed](QDialog &d) {
            proposed = dynamic_cast<TListExportDlg &>(d).FileName();
            return int(QDialog::Rejected);
        });
        w->actExportExecute();
        QCOMPARE(script.shown(), 1);
        // The file is named after the page's caption. Only the end is compared, so the folder in
        // front does not matter.
        QVERIFY(proposed.endsWith(QStringLiteral("员工离职.xlsx")));
    }

    void rightsGovernTheToolbar_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QStringList>("visible");
        // The digits stand for the rights in the column order of the INSERT below. A string
        // shorter than twelve is filled up with 0, so this role has everything up to the query
        // right and nothing from audit on.
        QTest::newRow("1111111") << "1111111" << QStringList{"新增", "编辑", "删除", "取消", "保存", "查询", "排序"};
        // The fifth digit is the cancel right. It is the one 0, and 取消 is the one button missing.
        QTest::newRow("no cancel") << "111101111111" << QStringList{"新增", "编辑", "删除", "保存", "查询", "审核", "反审", "设计", "导出", "打印", "排序"};
        // This role may open the page and nothing else. Query and sort are shown all the same, so
        // the query digit does not hide its button.
        QTest::newRow("no query") << "100000000000" << QStringList{"查询", "排序"};
    }
    void rightsGovernTheToolbar()
    {
        QFETCH(QString, rights);
        QFETCH(QStringList, visible);
        db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        QStringList bits;
        // Makes exactly twelve values, one for each placeholder: 1111111 becomes seven times 1 and
        // then five times 0.
        for (int i = 0; i < 12; ++i)
            bits << (i < rights.size() ? QString(rights[i]) : QStringLiteral("0"));
        // The menu number is looked up by the page's name, so the test does not have to know it.
        // If no menu had that name, the statement would insert no row.
        db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Add, Pri_Edit, Pri_Del, Pri_Cancel, "
                                "Pri_Save, Pri_Query, Pri_SH, Pri_FSH, Pri_Design, Pri_Export, Pri_Print) "
                                "SELECT '01', '300', MN_ID, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? FROM Sys_Menu WHERE MN_Name = '员工离职'"),
                 db::Params(bits.begin(), bits.end()));
        // The rights rows have to be in place before this sign-in, and the sign-in before the page
        // opens, so that the toolbar is built for user 0001 and not for the admin of the fixture.
        s->dm.OpenLogin(QStringLiteral("0001"));
        open(make(QStringLiteral("dimiss")));
        QStringList shown;
        // The texts are gathered in the order of the action list, so the comparison checks the
        // order of the buttons as well as their visibility.
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                shown << a->text();
        QCOMPARE(shown, visible);
    }
};

// The moc file has to be included below because the Q_OBJECT class is declared in this source file
// and not in a header.
ZUR_TEST_MAIN(tst_hr_documents)
#include "tst_hr_documents.moc"
