/*
 * Tests the form for stores and their spaces against a real database, as a master grid with a
 * detail grid that follows the current store. Both grids share one set of toolbar actions, which
 * work on whichever data set is active, so a test first gives a grid the focus with use() and then
 * triggers an action. Outcomes are read from the recorded message boxes, from the edit state and,
 * for deletions, from the tables themselves. Every test starts from the same three stores and two
 * spaces.
 */
#include "common/DataGrid.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/UntSp_Store.h"

using namespace testsupport;
using namespace workstation;

// "仓库资料": stores and the storage spaces of the current store.
class tst_stores : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session so that it is destroyed first; cleanup keeps the same order.
    std::unique_ptr<TSp_Storefrm> w;

    const db::Database &db() { return s->db(); }
    int count(const QString &sql) { return db::value::integer(db().scalar(sql)); }
    // The active data set follows the focus, possibly a few events later, hence the wait. A false
    // result means the switch never came, and an action triggered then would hit the other grid's
    // data.
    bool use(common::DataGrid *grid, common::DataSet *ds)
    {
        grid->setFocus();
        return QTest::qWaitFor([&] { return w->ActiveDataSet == ds; });
    }
    // Moving the master row also reloads qryDetail with that store's spaces, so a detail position
    // from before is lost.
    bool onStore(const QString &code) { return w->MainData->locate({QStringLiteral("storeCode")}, {code}); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // Store 03 has no spaces on purpose: it is the one whose code may be changed.
        db().run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('01', '前台仓', 'n', 10), ('02', '后仓', 'n', 20), ('03', '空仓', 'n', 30)"));
        db().run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop, OrderID) VALUES "
                                "('01', 'A01', '吧台', 'n', 10), ('02', 'B01', '后架', 'n', 10)"));
        w.reset(createForm<TSp_Storefrm>());
        w->show();
        w->activateWindow();
        // Widgets get the keyboard focus only in an active window, and use() depends on that
        // focus.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void storesAndTheirSpaces()
    {
        QCOMPARE(w->windowTitle(), QStringLiteral("仓库资料"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("storeCode")), QStringLiteral("行数：3"));
        QCOMPARE(w->qryDetail->rowCount(), 1);
        QVERIFY(onStore(QStringLiteral("02")));
        QCOMPARE(w->qryDetail->row(0).text(QStringLiteral("StoreSpaceCode")), QStringLiteral("B01"));
        QVERIFY(onStore(QStringLiteral("03")));
        QCOMPARE(w->qryDetail->rowCount(), 0);
        QVERIFY(use(w->cxgrdDetail, w->qryDetail));
        w->actInset->trigger();
        // The new space takes its store from the master row, although the detail was empty and had
        // no row to copy from. Its OrderID starts at 10 for the same reason.
        QCOMPARE(w->qryDetail->current().text(QStringLiteral("storeCode")), QStringLiteral("03"));
        QCOMPARE(w->qryDetail->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        QCOMPARE(w->qryDetail->current().integer(QStringLiteral("OrderID")), 10);
    }

    void saveChecks_data()
    {
        QTest::addColumn<bool>("space");
        QTest::addColumn<QString>("editCode"); // "" adds
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("store: no code") << false << "" << "" << "新仓" << "请输入仓库编码!";
        QTest::newRow("store: no name") << false << "" << "04" << "" << "请输入仓库名称!";
        QTest::newRow("store: duplicate") << false << "" << "02" << "新仓" << "[02]不能建立重复数据,请查证!";
        QTest::newRow("store: rename") << false << "01" << "01" << "吧台仓" << "保存成功!";
        QTest::newRow("store: code of another") << false << "03" << "02" << "空仓" << "[02]不能建立重复数据,请查证!";
        // Store 01 is referred to by space A01, so its code is fixed, while the unused 03 may
        // become 09 in the next row. The message names the old code, not the one typed.
        QTest::newRow("store: code with spaces changed") << false << "01" << "09" << "前台仓" << "[01]在【仓位资料】已使用,请查证!";
        QTest::newRow("store: free code changed") << false << "03" << "09" << "空仓" << "保存成功!";
        QTest::newRow("space: no code") << true << "" << "" << "冰柜" << "请输入仓位编码!";
        QTest::newRow("space: no name") << true << "" << "A02" << "" << "请输入仓位名称!";
        // The current store is 01 and B01 belongs to 02, so a space code has to be unique across
        // all stores, not just within its own.
        QTest::newRow("space: code of another store") << true << "" << "B01" << "冰柜" << "[B01]不能建立重复数据,请查证!";
        QTest::newRow("space: new") << true << "" << "A02" << "冰柜" << "保存成功!";
        QTest::newRow("space: rename") << true << "A01" << "A01" << "新吧台" << "保存成功!";
    }
    void saveChecks()
    {
        QFETCH(bool, space);
        QFETCH(QString, editCode);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, text);
        BoxRecorder boxes;
        common::DataSet *ds = space ? w->qryDetail : w->MainData;
        const QString key = space ? QStringLiteral("StoreSpaceCode") : QStringLiteral("storeCode");
        // Has to come before the insert or edit, as those actions and the later save go to the
        // active data set.
        QVERIFY(use(space ? w->cxgrdDetail : w->cxgrdMain, ds));
        if (editCode.isEmpty()) {
            w->actInset->trigger();
        } else {
            QVERIFY(ds->locate({key}, {editCode}));
            w->actEdit->trigger();
        }
        ds->setValue(key, code);
        ds->setValue(space ? QStringLiteral("StoreSpaceName") : QStringLiteral("storeName"), name);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), text);
        // A refused save leaves the row in edit so the user can correct it; a successful one ends
        // the edit.
        QCOMPARE(ds->isEditing(), text != u"保存成功!");
    }

    void usedCodesAreNotDeleted_data()
    {
        QTest::addColumn<bool>("space");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("store with a space") << false << "02" << "[02]在【仓位资料】已使用,请查证!";
        QTest::newRow("store of the workstation") << false << "03" << "[03]在【本机参数】已使用,请查证!";
        QTest::newRow("space of the workstation") << true << "A01" << "[A01]在【本机参数】已使用,请查证!";
        QTest::newRow("free space") << true << "B01" << "";
    }
    void usedCodesAreNotDeleted()
    {
        QFETCH(bool, space);
        QFETCH(QString, code);
        QFETCH(QString, refusal);
        // Runs after the form has opened, so the refusal can't rest on something the form had read
        // at that time. It ties store 03 and space A01 to the workstation and leaves B01 free.
        db().run(QStringLiteral("UPDATE Sys_LocalConfig SET storeCode = '03', StoreSpaceCode = 'A01'"));
        BoxRecorder boxes;
        // The detail holds just the current store's spaces, so the owner must be current before
        // locate can find the code: 01 for A01, 02 for B01.
        if (space)
            QVERIFY(onStore(code == u"A01" ? QStringLiteral("01") : QStringLiteral("02")));
        common::DataSet *ds = space ? w->qryDetail : w->MainData;
        QVERIFY(use(space ? w->cxgrdDetail : w->cxgrdMain, ds));
        QVERIFY(ds->locate({space ? QStringLiteral("StoreSpaceCode") : QStringLiteral("storeCode")}, {code}));
        // Agrees in advance to the question, so a row that survives was kept by the check and not
        // by a No.
        boxes.answer(true);
        w->actDelete->trigger();
        // Carries the table and the key column together, so that the query below reads, for
        // instance, Sp_store WHERE storeCode = '02'.
        const QString table = space ? QStringLiteral("Sp_storeSpace WHERE StoreSpaceCode") : QStringLiteral("Sp_store WHERE storeCode");
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM %1 = '%2'").arg(table, code)), refusal.isEmpty() ? 0 : 1);
        if (!refusal.isEmpty())
            QCOMPARE(boxes.lastText(), refusal);
    }

    // The counterpart of the "store with a space" case: store 02 is refused while B01 exists and
    // can go once that space has been deleted through the same form.
    void storeGoesOnceItsSpaceHasGone()
    {
        BoxRecorder boxes;
        QVERIFY(onStore(QStringLiteral("02")));
        QVERIFY(use(w->cxgrdDetail, w->qryDetail));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(w->qryDetail->rowCount(), 0);
        // The delete action still points at the spaces, so the focus has to move back to the
        // stores first.
        QVERIFY(use(w->cxgrdMain, w->MainData));
        QVERIFY(onStore(QStringLiteral("02")));
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sp_store WHERE storeCode = '02'")), 0);
    }
};

ZUR_TEST_MAIN(tst_stores)
#include "tst_stores.moc"
