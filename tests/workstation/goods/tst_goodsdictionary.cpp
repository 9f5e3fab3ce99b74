/*
 * Drives the dictionary window's six lists through its toolbar and checks the message boxes and
 * the rows left behind. init() signs in, seeds the tables and shows the window; a test then picks
 * a page with use(), triggers an action and reads that page's data set. The pages share one
 * toolbar, which works on the active data set, so use() has to succeed before an action is
 * triggered. Table and field names come from the page's spec, which lets one set of cases cover
 * lists with different keys. A BoxRecorder is created before the action whose boxes it reads.
 */
#include "common/DataGrid.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSP_JCZL.h"

#include <QTabWidget>

using namespace testsupport;
using namespace workstation;

// "项目字典": six in-place lists with the master-data checks and the use tests of their codes.
class tst_goodsdictionary : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so it is destroyed first by default too, the same order
    // cleanup() takes.
    std::unique_ptr<TSP_JCZLfrm> w;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    common::DataSet *list(const QString &page) { return w->page(page)->qryList; }
    // A key as the list holds it: holidays by date.
    static QVariant keyValue(const common::DataSet *ds, const QString &field, const QString &text)
    {
        // The result serves both locate() and the bound parameter of the count query. For a date
        // key "2025-01-29" becomes QDate(2025, 1, 29); other keys stay text, so "01" keeps its
        // leading zero.
        if (ds->field(field).kind() == common::FieldKind::Date)
            return QDate::fromString(text, Qt::ISODate);
        return text;
    }
    // Makes the page the one the toolbar works on. The tab has to come to the front first, because
    // a grid on a hidden tab cannot take the focus. The switch of the active data set is then
    // awaited through the event loop; false means it did not happen before the timeout.
    bool use(const QString &page)
    {
        TSys_JiChuZLPage *p = w->page(page);
        w->pgcMain->setCurrentWidget(p);
        p->cxgrdList->setFocus();
        return QTest::qWaitFor([&] { return w->ActiveDataSet == p->qryList; });
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // Qt Test calls this before each test function and again for each data row, and the expected
    // row counts rely on exactly the rows seeded here.
    void init()
    {
        s = std::make_unique<SignedIn>();
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName, isStop, OrderID) VALUES ('01', '饮料', 'n', 10), ('02', '服务', 'n', 20)"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName, isStop, OrderID) VALUES ('01', '瓶', 'n', 10), ('02', '次', 'n', 20), ('03', '箱', 'n', 30)"));
        // The only item, and it is stopped. It still makes type 01 and unit 01 count as used,
        // while type 02 and units 02 and 03 stay free to change or delete.
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, isStop) VALUES ('01', 'YL01', '矿泉水', '01', 'y')"));
        // Gift and cancel reasons share this table and differ by ReasonType, "1" or "2". The two
        // rows carry different codes, so a test can try a code that is taken only on the other
        // tab.
        db().run(QStringLiteral("INSERT INTO Sp_Reason (ReasonCode, ReasonName, ReasonType, isStop, OrderID) VALUES ('01', '老客户', '1', 'n', 10), ('02', '点错', '2', 'n', 10)"));
        db().run(QStringLiteral("INSERT INTO Sp_supType (supTypeCode, supTypeName, isStop, OrderID) VALUES ('01', '饮料商', 'n', 10), ('02', '器材商', 'n', 20)"));
        db().run(QStringLiteral("INSERT INTO Sp_Holidays (HolidaysDate, HolidaysName, isStop) VALUES (?, '元旦', 'n'), (?, '春节', 'n')"),
                 {QDate(2025, 1, 1), QDate(2025, 1, 29)});
        w.reset(createForm<TSP_JCZLfrm>());
        w->show();
        // Keyboard focus, on which use() depends, reaches a grid only in an active window.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup()
    {
        // The window goes before the session it was opened under.
        w.reset();
        s.reset();
    }

    void theWindowAsShown()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("项目字典"));
        QStringList tabs;
        for (int i = 0; i < w->pgcMain->count(); ++i)
            tabs << w->pgcMain->tabText(i);
        // Compares the order of the tabs as well as their captions.
        QCOMPARE(tabs, (QStringList{"项目类型", "项目单位", "赠送原因", "退单原因", "供应商类别", "节假日"}));
        QStringList visible;
        // Hidden actions are skipped, so the comparison below covers just what the user sees, in
        // toolbar order.
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"新增", "编辑", "删除", "取消", "保存", "导出", "排序"}));
        // Each reason tab lists its own kind.
        QCOMPARE(list(QStringLiteral("ZsReason"))->rowCount(), 1);
        QCOMPARE(list(QStringLiteral("TdReason"))->row(0).text(QStringLiteral("ReasonCode")), QStringLiteral("02"));
        // The count line stands under the code column: three seeded units give "行数：3". The holiday
        // list has no such text under its date column.
        QCOMPARE(w->page(QStringLiteral("Unit"))->cxgrdList->footerText(QStringLiteral("UnitCode")), QStringLiteral("行数：3"));
        QCOMPARE(w->page(QStringLiteral("Holidays"))->cxgrdList->footerText(QStringLiteral("HolidaysDate")), QString());
        QCOMPARE(list(QStringLiteral("Holidays"))->row(0).text(QStringLiteral("HolidaysDate")), QStringLiteral("2025-01-01"));
        QCOMPARE(list(QStringLiteral("ItemType"))->field(QStringLiteral("ItemTypeName")).label(), QStringLiteral("项目类型名称"));
    }

    // Covers both reason tabs, since they must fill in different kinds, and Holidays, whose key is
    // a date and whose rows have no OrderID.
    void newRowsStartWithTheirValues_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("reasonType");
        QTest::newRow("item type") << "ItemType" << "";
        QTest::newRow("gift reason") << "ZsReason" << "1";
        QTest::newRow("cancel reason") << "TdReason" << "2";
        QTest::newRow("holiday") << "Holidays" << "";
    }
    void newRowsStartWithTheirValues()
    {
        QFETCH(QString, page);
        QFETCH(QString, reasonType);
        QVERIFY(use(page));
        w->actInset->trigger();
        common::DataSet *ds = list(page);
        QCOMPARE(ds->state(), common::DataSet::State::Insert);
        QCOMPARE(ds->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        // The order number is a fixed 10, not the next free one: the item types already hold 10
        // and 20, yet a new row still gets 10. Holidays has no such field, so its date is checked
        // instead and must start out null.
        if (ds->hasField(QStringLiteral("OrderID")))
            QCOMPARE(ds->current().integer(QStringLiteral("OrderID")), 10);
        else
            QVERIFY(ds->current().isNull(QStringLiteral("HolidaysDate")));
        // The tab supplies the reason kind itself. Without it a saved reason would not belong to
        // the tab it was entered on.
        if (!reasonType.isEmpty())
            QCOMPARE(ds->current().text(QStringLiteral("ReasonType")), reasonType);
    }

    // One table over the pages: what is typed, and the box a save shows.
    void saveChecks_data()
    {
        // The code and name columns are what is typed, and text is the last box expected. Each
        // refused row breaks one rule, so the text shows which check stopped the save.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("editCode"); // "" adds a row, otherwise edits that row
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("type: no code") << "ItemType" << "" << "" << "器材" << "请输入项目类型编码!";
        // The name is a single blank, which must count as missing just like an empty one.
        QTest::newRow("type: no name") << "ItemType" << "" << "03" << " " << "请输入项目类型名称!";
        QTest::newRow("type: duplicate") << "ItemType" << "" << "02" << "器材" << "[02]不能建立重复数据,请查证!";
        QTest::newRow("type: new") << "ItemType" << "" << "03" << "器材" << "保存成功!";
        // Saving a row under its own code must not be reported as a duplicate of itself.
        QTest::newRow("type: rename keeps code") << "ItemType" << "01" << "01" << "酒水" << "保存成功!";
        QTest::newRow("type: code of another") << "ItemType" << "02" << "01" << "服务" << "[01]不能建立重复数据,请查证!";
        // Item YL01 refers to type 01. The refusal names the stored code 01, not the 09 that was
        // typed.
        QTest::newRow("type: used code changed") << "ItemType" << "01" << "09" << "饮料" << "[01]在【项目资料】已使用,请查证!";
        QTest::newRow("type: unused code changed") << "ItemType" << "02" << "09" << "服务" << "保存成功!";
        QTest::newRow("unit: no code") << "Unit" << "" << "" << "个" << "请输入单位编码!";
        QTest::newRow("unit: no name") << "Unit" << "" << "04" << "" << "请输入单位名称!";
        QTest::newRow("unit: code of another") << "Unit" << "02" << "03" << "次" << "[03]不能建立重复数据,请查证!";
        QTest::newRow("unit: rename") << "Unit" << "02" << "02" << "人次" << "保存成功!";
        QTest::newRow("gift: no code") << "ZsReason" << "" << "" << "生日" << "请输入赠送原因编码!";
        QTest::newRow("gift: no name") << "ZsReason" << "" << "03" << "" << "请输入赠送原因名称!";
        // Code 02 belongs to a cancel reason and is not visible on the gift tab. It is refused all
        // the same, because codes are unique across both kinds.
        QTest::newRow("gift: code of a cancel reason") << "ZsReason" << "" << "02" << "生日" << "[02]不能建立重复数据,请查证!";
        QTest::newRow("cancel: no code") << "TdReason" << "" << "" << "客人不要" << "请输入退单原因编码!";
        QTest::newRow("cancel: no name") << "TdReason" << "" << "03" << "" << "请输入退单原因名称!";
        QTest::newRow("cancel: code of a gift reason") << "TdReason" << "" << "01" << "客人不要" << "[01]不能建立重复数据,请查证!";
        QTest::newRow("cancel: new") << "TdReason" << "" << "03" << "客人不要" << "保存成功!";
        QTest::newRow("supplier type: no code") << "SupType" << "" << "" << "食品商" << "请输入供应商类别编码!";
        QTest::newRow("supplier type: no name") << "SupType" << "" << "03" << "" << "请输入供应商类别名称!";
        QTest::newRow("supplier type: duplicate") << "SupType" << "" << "01" << "食品商" << "[01]不能建立重复数据,请查证!";
        QTest::newRow("holiday: no date") << "Holidays" << "" << "" << "国庆" << "请输入日期!";
        QTest::newRow("holiday: no name") << "Holidays" << "" << "2025-10-01" << "" << "请输入节假日名称!";
        QTest::newRow("holiday: date taken") << "Holidays" << "" << "2025-01-01" << "国庆" << "[2025-01-01]不能建立重复数据,请查证!";
        // The 29th is moved onto the 1st, which is taken, so the message carries the date in ISO
        // form.
        QTest::newRow("holiday: moved onto another") << "Holidays" << "2025-01-29" << "2025-01-01" << "春节" << "[2025-01-01]不能建立重复数据,请查证!";
        QTest::newRow("holiday: moved to a free date") << "Holidays" << "2025-01-29" << "2025-01-28" << "春节" << "保存成功!";
    }
    // One body for all the pages: add or find the row, type the key and the name, save, then
    // compare the box, the edit state and the stored or typed values.
    void saveChecks()
    {
        QFETCH(QString, page);
        QFETCH(QString, editCode);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, text);
        BoxRecorder boxes;
        common::DataSet *ds = list(page);
        // Supplies the table, key field and name field, so nothing below depends on which page is
        // under test.
        const DictionaryList &spec = w->page(page)->spec().list;
        QVERIFY(use(page));
        if (editCode.isEmpty()) {
            w->actInset->trigger();
        } else {
            // Editing applies to the current row, so the row has to be found first. A failed
            // search would otherwise test the wrong record.
            QVERIFY(ds->locate({spec.keyField}, {keyValue(ds, spec.keyField, editCode)}));
            w->actEdit->trigger();
        }
        QVERIFY(ds->isEditing());
        // An empty code is written as null, other codes go through setText(). The comma expression
        // yields true for the null branch, so the check judges only whether typed text was
        // accepted.
        QVERIFY(code.isEmpty() ? (ds->setValue(spec.keyField, QVariant()), true) : ds->setText(spec.keyField, code));
        ds->setValue(spec.nameField, name);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        const bool saved = text == u"保存成功!";
        // A successful save leaves edit mode; a refused one keeps the row open.
        QCOMPARE(ds->isEditing(), !saved);
        // Success is confirmed in the table itself: exactly one row must hold the typed key
        // together with the typed name. For the rename case that is code 01 with "酒水".
        if (saved)
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ? AND %3 = ?").arg(spec.table, spec.keyField, spec.nameField),
                           {keyValue(ds, spec.keyField, code), name}),
                     1);
        else
            QCOMPARE(ds->current().text(spec.nameField), name); // the typed values stay for a correction
    }

    // Types and units are tested in a used and an unused form. The item that uses them is stopped,
    // so a stop mark on an item does not release its codes.
    void usedCodesAreNotDeleted_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal"); // "" deleted
        QTest::newRow("type of a stopped item") << "ItemType" << "01" << "[01]在【项目资料】已使用,请查证!";
        QTest::newRow("unused type") << "ItemType" << "02" << "";
        QTest::newRow("unit of a stopped item") << "Unit" << "01" << "[01]在【项目资料】已使用,请查证!";
        QTest::newRow("unused unit") << "Unit" << "03" << "";
        QTest::newRow("gift reason") << "ZsReason" << "01" << "";
        QTest::newRow("supplier type") << "SupType" << "02" << "";
        QTest::newRow("holiday") << "Holidays" << "2025-01-01" << "";
    }
    void usedCodesAreNotDeleted()
    {
        QFETCH(QString, page);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        BoxRecorder boxes;
        common::DataSet *ds = list(page);
        const DictionaryList &spec = w->page(page)->spec().list;
        QVERIFY(use(page));
        // Taken before the delete, so the same figure serves both outcomes: one row fewer, or
        // unchanged.
        const int before = ds->rowCount();
        QVERIFY(ds->locate({spec.keyField}, {keyValue(ds, spec.keyField, code)}));
        // Prepared in advance, because the question comes up while trigger() is still running.
        boxes.answer(true);
        w->actDelete->trigger();
        if (refusal.isEmpty()) {
            QCOMPARE(ds->rowCount(), before - 1);
        } else {
            // Only the last box is compared, so a confirmation shown before it does not matter.
            QCOMPARE(boxes.lastText(), refusal);
            QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
            QCOMPARE(ds->rowCount(), before);
        }
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included at the end, after
// the class is complete.
ZUR_TEST_MAIN(tst_goodsdictionary)
#include "tst_goodsdictionary.moc"
