/*
 * Drives two settings windows through their widgets and compares the data sets shared through
 * common::PubDM with what the database holds. An edit shows in a shared data set's current() at
 * once, while stored() and local() read the tables by SQL and change only after a save. Each test
 * gets its own SignedIn session, and open() puts a window on it. BoxRecorder notes the message
 * boxes and ModalScript answers the dialogs, so both must exist before the click that raises them.
 * A test that prepares a shared row by SQL calls refresh() before it opens the window, or the
 * window would show the old values.
 */
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "tests/support/DatabaseLocks.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_GSZL.h"
#include "workstation/admin/UntSys_LocalConfig.h"
#include "workstation/shell/UntDoHelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

// The system parameters window and the workstation settings editor, both editing the data
// module's shared rows in place.
class tst_sys_settings : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    // Both arguments become part of the SQL text, so the table may carry a WHERE clause, as the
    // Sys_iniSet check does. Without one, the table is taken to have a single row.
    QString stored(const QString &table, const QString &column)
    {
        return db::value::text(s->db().scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, table)));
    }
    // Reads the row of this machine only. The column name cannot be a bound value and goes into
    // the text; the machine name is bound.
    QString local(const QString &column)
    {
        return db::value::text(s->db().scalar(QStringLiteral("SELECT %1 FROM Sys_LocalConfig WHERE MC_NM = ?").arg(column),
                                              {common::GetMachineName()}));
    }
    // Counts the entries with DO_TH 4, the code for a modification, under the given window name.
    int editLogs(const QString &window)
    {
        return db::value::integer(
            s->db().scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = ? AND DO_TH = '4'"), {window}));
    }
    // The caller owns the window, and as a local variable it is gone before cleanup() ends the
    // session. QVERIFY cannot be used here because it returns without a value, so a window that is
    // not exposed gives only a warning.
    template <class Form>
    std::unique_ptr<Form> open()
    {
        std::unique_ptr<Form> w(createForm<Form>());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("window not exposed");
        return w;
    }
    // The club row's tab: its first field takes the focus, so the toolbar acts on the row.
    static bool onClubRow(TSys_GSZL &w)
    {
        w.pgcMain->setCurrentIndex(1);
        // The active data set follows the focus, which may arrive only once events are processed,
        // so this waits for it. It gives false on a timeout; callers wrap it in QVERIFY, since the
        // toolbar would otherwise act on another data set.
        return QTest::qWaitFor([&w] { return w.ActiveDataSet == common::PubDM->qryParameter; });
    }
    // The goods rows the workstation settings refer to.
    void goodsFixture()
    {
        const db::Database &db = s->db();
        // The three items of type 01 differ in isStop: n, NULL and y. SP01 is the stock item that
        // the item pick list must leave out.
        db.run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, price, isJRKC, isPriceRule, isStop) VALUES "
                              "('01', 'RC01', '入场费', 20, 'n', 'n', 'n'), ('01', 'RC02', '旧入场费', 15, 'n', 'n', NULL), "
                              "('01', 'RC03', '停用项目', 15, 'n', 'n', 'y'), ('02', 'SP01', '矿泉水', 3, 'y', 'n', 'n')"));
        db.run(QStringLiteral("INSERT INTO Sp_store (storeCode, storeName, isStop, OrderID) VALUES ('01', '前台仓', 'n', 10), ('02', '后仓', 'n', 20)"));
        // A NULL isStop counts differently here than for items: space A03 is offered and saved,
        // while item RC02 is refused as stopped. B01 belongs to store 02 only, which shows whether
        // a space is looked up within its store.
        db.run(QStringLiteral("INSERT INTO Sp_storeSpace (storeCode, StoreSpaceCode, StoreSpaceName, isStop, OrderID) VALUES "
                              "('01', 'A01', '吧台', 'n', 10), ('01', 'A02', '旧架', 'y', 20), ('01', 'A03', '货架', NULL, 30), "
                              "('02', 'B01', '后架', 'n', 10)"));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init() { s = std::make_unique<SignedIn>(); }
    void cleanup() { s.reset(); }

    // ---- system parameters ----

    void parametersWindowShowsSettingsReadOnly()
    {
        // Set up before the window opens, so the final count of 0 covers the opening as well.
        BoxRecorder boxes;
        auto w = open<TSys_GSZL>();
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"编辑", "取消", "保存", "排序"}));
        // Counted in the database, so the test still holds when settings are added to the table.
        const int settings = int(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM Sys_iniSet"))));
        QCOMPARE(w->MainData->rowCount(), settings);
        QCOMPARE(w->cxgrdIniSet->footerText(QStringLiteral("MK_Name")), QStringLiteral("行数：%1").arg(settings));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("MK_Name")), QStringLiteral("收银中心"));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("iniCode")), QStringLiteral("100100"));

        // Neither typing into the grid nor the toolbar changes a setting.
        w->cxgrdIniSet->setFocus();
        // The toolbar acts on the active data set. Without this wait, actEdit might reach another
        // one and the test would prove nothing about the grid.
        QTRY_COMPARE(w->ActiveDataSet, w->MainData);
        w->actEdit->trigger();
        QTest::keyClicks(w->cxgrdIniSet, "99");
        QVERIFY(!w->MainData->isEditing());
        QCOMPARE(boxes.count(), 0);
        // The two keys typed would have shown up as a value other than 0.
        QCOMPARE(stored(QStringLiteral("Sys_iniSet WHERE iniCode = '100100'"), QStringLiteral("iniValue")), QStringLiteral("0"));
    }

    void editedClubRowIsSeenAtOnce()
    {
        BoxRecorder boxes;
        auto w = open<TSys_GSZL>();
        QVERIFY(onClubRow(*w));
        w->actEdit->trigger();
        // The toolbar logs the edit as it starts, before anything is saved. An edit begun by
        // typing has logged nothing at that stage, as typingStartsEditing() checks.
        QCOMPARE(editLogs(QStringLiteral("系统参数")), 1);
        w->edtcm_tel->setFocus();
        QTest::keyClicks(w->edtcm_tel, "0571-888");
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(QStringLiteral("sys_Parameter"), QStringLiteral("cm_tel")), QStringLiteral("0571-888"));
        // The data module's row is the one edited: every reader of the run sees it.
        QCOMPARE(common::PubDM->qryParameter->current().text(QStringLiteral("cm_tel")), QStringLiteral("0571-888"));
    }

    // Typing into a field of the club row starts editing it, without an edit log entry.
    void typingStartsEditing()
    {
        auto w = open<TSys_GSZL>();
        QVERIFY(onClubRow(*w));
        w->edtcm_addr->setFocus();
        QTest::keyClicks(w->edtcm_addr, "No.1");
        QVERIFY(common::PubDM->qryParameter->isEditing());
        // The typed text is in the shared row before any save, so other readers of the row see it
        // too.
        QCOMPARE(common::PubDM->qryParameter->current().text(QStringLiteral("cm_addr")), QStringLiteral("No.1"));
        QVERIFY(w->actSave->isEnabled());
        QCOMPARE(editLogs(QStringLiteral("系统参数")), 0);
        // A shortcut key is no typing.
        w->actCancel->trigger();
        QTest::keyClick(w->edtcm_addr, Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!common::PubDM->qryParameter->isEditing());
    }

    void cancelAndClosingKeepTheStoredName()
    {
        auto w = open<TSys_GSZL>();
        QVERIFY(onClubRow(*w));
        w->actEdit->trigger();
        // Set directly in the shared data set, which actEdit has put into edit mode just before.
        common::PubDM->qryParameter->setValue(QStringLiteral("cm_name"), QStringLiteral("新名字"));
        w->actCancel->trigger();
        QCOMPARE(common::PubDM->qryParameter->current().text(QStringLiteral("cm_name")), QStringLiteral("健身会所"));
        QCOMPARE(stored(QStringLiteral("sys_Parameter"), QStringLiteral("cm_name")), QStringLiteral("健身会所"));

        // A window closed in the middle of an edit leaves the shared row as stored, and
        // editable by others again.
        w->actEdit->trigger();
        common::PubDM->qryParameter->setValue(QStringLiteral("cm_name"), QStringLiteral("新名字"));
        // Destroys the window without cancel or save, so ending the edit is left to the window's
        // own teardown.
        w.reset();
        QVERIFY(!common::PubDM->qryParameter->isEditing());
        QVERIFY(!common::PubDM->qryParameter->isReadOnly());
        QCOMPARE(common::PubDM->qryParameter->current().text(QStringLiteral("cm_name")), QStringLiteral("健身会所"));
    }

    // The club's code and name are also the root department's: what the department columns
    // cannot hold is refused here, with their widths, and nothing is stored.
    void clubCodeAndNameMustFitTheDepartments_data()
    {
        // Each limit is tested from both sides: 6 and 7 characters for the code, 20 and 21 for the
        // name.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("a code of 7") << "cm_id" << "ABCDEFG" << "公司代码不能超过6个字符(部门编码的长度)!";
        // The width counts characters, not bytes: 20 of these take 60 bytes in UTF-8 and are still
        // saved.
        QTest::newRow("a name of 21") << "cm_name" << QString(21, u'会') << "公司名称不能超过20个字符(部门名称的长度)!";
        QTest::newRow("a code of 6") << "cm_id" << "ABCDEF" << "保存成功!";
        QTest::newRow("a name of 20") << "cm_name" << QString(20, u'会') << "保存成功!";
    }
    void clubCodeAndNameMustFitTheDepartments()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Read before the edit, so a refused save can be compared with the value it had to leave
        // alone.
        const QString before = stored(QStringLiteral("sys_Parameter"), field);
        BoxRecorder boxes;
        auto w = open<TSys_GSZL>();
        QVERIFY(onClubRow(*w));
        w->actEdit->trigger();
        // Set in the data set rather than typed, so no length limit of an input box can shorten
        // the value before the check on saving sees it.
        common::PubDM->qryParameter->setValue(field, value);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), message);
        // The expected message decides the rest. After a refusal the table keeps its old value and
        // the row stays in edit, ready to be corrected; after a save the edit is over.
        const bool saved = message == u"保存成功!";
        QCOMPARE(stored(QStringLiteral("sys_Parameter"), field), saved ? value : before);
        QCOMPARE(common::PubDM->qryParameter->isEditing(), !saved);
    }

    void visualCardTickGovernsItsFields()
    {
        BoxRecorder boxes;
        s->db().run(QStringLiteral("UPDATE sys_Parameter SET isVisualCard = 'y', VisualCardHead1 = '欢迎光临', VisualCardFoot5 = '谢谢'"));
        common::PubDM->qryParameter->refresh();
        auto w = open<TSys_GSZL>();
        QVERIFY(w->edtVisualCardHead[0]->isEnabled());
        QVERIFY(w->cbxVisualCardCom->isEnabled());
        // The array counts from 0 and the columns from 1, so element 0 shows VisualCardHead1.
        QCOMPARE(w->edtVisualCardHead[0]->text(), QStringLiteral("欢迎光临"));
        QVERIFY(onClubRow(*w));
        w->actEdit->trigger();
        // The row was loaded with y, so this click takes the tick away.
        w->chbxisVisualCard->click();
        QVERIFY(!w->edtVisualCardHead[0]->isEnabled());
        QVERIFY(!w->edtVisualCardFoot[4]->isEnabled());
        QVERIFY(!w->cbxVisualCardCom->isEnabled());
        // The tick must stay usable, or the fields could not be switched on again.
        QVERIFY(w->chbxisVisualCard->isEnabled());
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(QStringLiteral("sys_Parameter"), QStringLiteral("isVisualCard")), QStringLiteral("n"));
        // Switching the card off disables its texts but does not clear them, so both are still
        // stored beside the n.
        QCOMPARE(stored(QStringLiteral("sys_Parameter"), QStringLiteral("VisualCardHead1")), QStringLiteral("欢迎光临"));
        QCOMPARE(stored(QStringLiteral("sys_Parameter"), QStringLiteral("VisualCardFoot5")), QStringLiteral("谢谢"));
        QVERIFY(!w->edtVisualCardHead[0]->isEnabled());
    }

    // The tick and the port box start the club row's edit as typing does; the save is logged.
    void visualCardControlsStartTheEdit()
    {
        BoxRecorder boxes;
        auto w = open<TSys_GSZL>();
        QVERIFY(onClubRow(*w));
        QVERIFY(!common::PubDM->qryParameter->isEditing());
        // Taken after opening, so the later check is for exactly one new entry, whatever was
        // logged before.
        const int logged = editLogs(QStringLiteral("系统参数"));
        // A control not yet editable lets the pointer through to its group, as on the screen.
        QTest::mouseClick(w->grpVisualCard, Qt::LeftButton, {}, w->chbxisVisualCard->geometry().center());
        QVERIFY(common::PubDM->qryParameter->isEditing());
        // One click does both: it starts the edit and sets the tick. It is not spent on starting
        // the edit alone.
        QCOMPARE(common::PubDM->qryParameter->current().text(QStringLiteral("isVisualCard")), QStringLiteral("y"));
        QVERIFY(w->cbxVisualCardCom->isEnabled());
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(stored(QStringLiteral("sys_Parameter"), QStringLiteral("isVisualCard")), QStringLiteral("y"));
        QCOMPARE(editLogs(QStringLiteral("系统参数")), logged + 1);

        // The save must have ended the first edit, or the check after the next click would pass
        // without the port box doing anything.
        QVERIFY(!common::PubDM->qryParameter->isEditing());
        // geometry() is given in the parent's coordinates, which are the ones a click sent to the
        // group needs.
        QTest::mouseClick(w->grpVisualCard, Qt::LeftButton, {}, w->cbxVisualCardCom->geometry().center());
        QVERIFY(common::PubDM->qryParameter->isEditing());
        // The click may have opened the list of ports; it is closed before the edit is cancelled.
        w->cbxVisualCardCom->hidePopup();
        w->actCancel->trigger();
    }

    // ---- workstation settings ----

    void editorShowsTheRowInEdit()
    {
        s->db().run(QStringLiteral("UPDATE Sys_LocalConfig SET isCashBox = 'y', CashBoxPath = 'drawer.exe', MainForm = '3'"));
        common::PubDM->qrySys_LocalConfig->refresh();
        auto w = open<TSys_LocalConfigfrm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("本机参数"));
        QCOMPARE(w->btnOK->text(), QStringLiteral("保存(F5)"));
        QCOMPARE(w->btnCancel->text(), QStringLiteral("关闭(ESC)"));
        QCOMPARE(w->pgcMain->currentIndex(), 0);
        // The editor puts the shared row into edit as it opens, with no edit button to press. Each
        // way of closing it therefore has to end that edit.
        QVERIFY(common::PubDM->qrySys_LocalConfig->isEditing());
        QVERIFY(w->grpCashBox->isChecked());
        QVERIFY(w->edtCashBoxPath->isEnabled());
        QVERIFY(!w->grpCustomerDisplay->isChecked());
        QVERIFY(!w->cbxCustomerDisplayCom->isEnabled());
        // A start screen the editor does not offer shows no choice (and is kept).
        QCOMPARE(w->cbxMainForm->currentIndex(), -1);
        QCOMPARE(w->edtSPKDRefreshRate->text(), QStringLiteral("3"));
        QCOMPARE(w->cbxCustomerDisplayCom->count(), 9);
        // With nine entries, index 8 is the last. The port name is kept as the entry's data, apart
        // from the text shown.
        QCOMPARE(w->cbxCustomerDisplayCom->itemData(8).toString(), QStringLiteral("COM9"));
    }

    void savedSettingIsSeenAtOnce()
    {
        BoxRecorder boxes;
        auto w = open<TSys_LocalConfigfrm>();
        w->cbxMainForm->setCurrentIndex(2);
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand.
        Q_EMIT w->cbxMainForm->activated(2);   // "场地开单"
        w->chbxisOpenEarlyWarning->click();
        w->edtCWGRefreshRate->setFocus();
        // With the old number selected, the typed 5 replaces it instead of being added to its
        // digits.
        w->edtCWGRefreshRate->selectAll();
        QTest::keyClicks(w->edtCWGRefreshRate, "5");
        w->grpCustomerDisplay->setChecked(true);
        // The key goes to the field just typed in, with no change of focus before it. The save
        // must still pick up the 5, which the checks on CWGRefreshRate confirm.
        QTest::keyClick(w->edtCWGRefreshRate, Qt::Key_F5);
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const common::Record shared = common::PubDM->qrySys_LocalConfig->current();
        // Accepting the dialog also ends the edit, which leaves the shared row free for other
        // windows.
        QVERIFY(!common::PubDM->qrySys_LocalConfig->isEditing());
        QCOMPARE(shared.text(QStringLiteral("MainForm")), QStringLiteral("2"));
        QCOMPARE(shared.text(QStringLiteral("isOpenEarlyWarning")), QStringLiteral("y"));
        QCOMPARE(shared.integer(QStringLiteral("CWGRefreshRate")), 5);
        QCOMPARE(shared.text(QStringLiteral("isCustomerDisplay")), QStringLiteral("y"));
        QCOMPARE(local(QStringLiteral("MainForm")), QStringLiteral("2"));
        QCOMPARE(local(QStringLiteral("CWGRefreshRate")), QStringLiteral("5"));
    }

    void uncheckedCashBoxKeepsItsProgram()
    {
        BoxRecorder boxes;
        s->db().run(QStringLiteral("UPDATE Sys_LocalConfig SET isCashBox = 'y', CashBoxPath = '/opt/drawer/open.exe'"));
        common::PubDM->qrySys_LocalConfig->refresh();
        auto w = open<TSys_LocalConfigfrm>();
        // Unchecking a QGroupBox disables the widgets inside it. The path is then out of reach in
        // the editor but stays in the row, and the save writes it back unchanged.
        w->grpCashBox->setChecked(false);
        QVERIFY(!w->edtCashBoxPath->isEnabled());
        w->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        QCOMPARE(local(QStringLiteral("isCashBox")), QStringLiteral("n"));
        QCOMPARE(local(QStringLiteral("CashBoxPath")), QStringLiteral("/opt/drawer/open.exe"));
    }

    void closingWithoutSavingChangesNothing()
    {
        auto w = open<TSys_LocalConfigfrm>();
        w->chbxisRCSRSP->click();
        w->grpCardInterFace->setChecked(true);
        // The stored y is already n in the shared row although nothing was saved. Closing has to
        // put the y back for every other reader.
        QCOMPARE(common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isRCSRSP")), QStringLiteral("n"));
        w->edtItemCode->setFocus();
        // Focus may arrive late, and the test presses Escape from inside a field, as a user would.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->edtItemCode));
        QTest::keyClick(w->edtItemCode, Qt::Key_Escape);
        QVERIFY(w->isHidden());
        QCOMPARE(w->result(), int(QDialog::Rejected));
        QVERIFY(!common::PubDM->qrySys_LocalConfig->isEditing());
        // Both copies are checked: the shared row has returned to y, and the table never left it.
        QCOMPARE(common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isRCSRSP")), QStringLiteral("y"));
        QCOMPARE(local(QStringLiteral("isRCSRSP")), QStringLiteral("y"));
        QCOMPARE(local(QStringLiteral("isCardInterFace")), QStringLiteral("n"));
    }

    void saveChecks_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("space");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // The object name of the field that should have the focus after a refusal. An empty name
        // means the save is expected to succeed.
        QTest::addColumn<QString>("focus");
        const QString error = QStringLiteral("操作错误"), info = QStringLiteral("提示信息");
        QTest::newRow("unknown item") << "X9" << "" << "" << error << "项目编码[X9]不存在,请查证!" << "edtItemCode";
        // The isStop of RC02 is NULL, and for an item anything but a clear n counts as stopped.
        QTest::newRow("item without a stop mark") << "RC02" << "" << "" << info << "此项目编码已停用,请重新输入!" << "edtItemCode";
        QTest::newRow("stopped item") << "RC03" << "" << "" << info << "此项目编码已停用,请重新输入!" << "edtItemCode";
        QTest::newRow("unknown store") << "RC01" << "09" << "" << error << "仓库编码[09]不存在,请查证!" << "edtstoreCode";
        // A space needs its store, although both may be left empty together, as the last row
        // shows.
        QTest::newRow("space without a store") << "" << "" << "A01" << error << "请输入仓库编码!" << "edtstoreCode";
        // B01 exists, but in store 02, so the lookup has to use store and space together.
        QTest::newRow("space of another store") << "" << "01" << "B01" << error << "仓位编码[B01]不存在,请查证!" << "edtStoreSpaceCode";
        // Both codes are unknown, but only the item is reported: checking stops at the first
        // failure.
        QTest::newRow("item and store checked in order") << "X9" << "09" << "" << error << "项目编码[X9]不存在,请查证!" << "edtItemCode";
        QTest::newRow("all known") << "RC01" << "01" << "A01" << info << "保存成功!" << "";
        // The blanks are cut off before the lookup and before storing, so the table receives RC01
        // and A03.
        QTest::newRow("blanks at the ends") << " RC01 " << "01 " << " A03" << info << "保存成功!" << "";
        QTest::newRow("nothing named") << "" << "" << "" << info << "保存成功!" << "";
    }
    void saveChecks()
    {
        QFETCH(QString, item);
        QFETCH(QString, store);
        QFETCH(QString, space);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        goodsFixture();
        BoxRecorder boxes;
        auto w = open<TSys_LocalConfigfrm>();
        common::DataSet *row = common::PubDM->qrySys_LocalConfig;
        // Opening the editor has already put the row into edit, so values can be set without a
        // further step.
        row->setValue(QStringLiteral("ItemCode"), item);
        row->setValue(QStringLiteral("storeCode"), store);
        row->setValue(QStringLiteral("StoreSpaceCode"), space);
        w->btnOK->click();
        // One press gives one message, whether it reports a failed check or the save.
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), title);
        QCOMPARE(boxes.lastText(), text);
        if (focus.isEmpty()) {
            QCOMPARE(local(QStringLiteral("ItemCode")), item.trimmed());
            QCOMPARE(local(QStringLiteral("StoreSpaceCode")), space.trimmed());
            QVERIFY(!row->isEditing());
        } else {
            // A refusal leaves the row in edit, so the values entered are still there to correct.
            QVERIFY(row->isEditing());
            // focusWidget() is null while no widget has the focus. An empty name stands in for it,
            // so the check tries again instead of crashing.
            QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
            QCOMPARE(local(QStringLiteral("ItemCode")), QString());
        }
    }

    void aFailedSaveKeepsTheDialogOpen()
    {
        BoxRecorder boxes;
        auto w = open<TSys_LocalConfigfrm>();
        // Turns the stored y into n, an unsaved change that has to outlive the failed save.
        w->chbxisCZDYXP->click();
        // The row went away behind the editor's back: the update finds nothing to change.
        s->db().run(QStringLiteral("DELETE FROM Sys_LocalConfig"));
        w->btnOK->click();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("提示信息"));
        QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
        QVERIFY(w->isVisible());
        // The edit goes on with the user's value in place, so a failed save loses no input.
        QVERIFY(common::PubDM->qrySys_LocalConfig->isEditing());
        QCOMPARE(common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isCZDYXP")), QStringLiteral("n"));
    }

    void pickListsFillTheFields()
    {
        goodsFixture();
        BoxRecorder boxes;
        ModalScript script;
        auto w = open<TSys_LocalConfigfrm>();
        // Without a store there is no list of storage spaces.
        w->btnStoreSpaceCode->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("请输入仓库编码!"));
        // No answer is queued yet, and none is needed: the message appears instead of the pick
        // list.
        QCOMPARE(script.shown(), 0);

        // Filled by the scripted answers through a reference, so it must live until the last
        // dialog has closed.
        QStringList offered;
        const auto choose = [&offered](const QString &code) {
            return [&offered, code](QDialog &d) {
                auto &help = static_cast<TDoHelp_frm &>(d);
                // Cleared each time, so it holds only the list of the latest dialog.
                offered.clear();
                for (int i = 0; i < help.MainSource->rowCount(); ++i)
                    offered << help.MainSource->row(i).text(0);
                // The code is the first field in all three lists, so one helper serves items,
                // stores and spaces.
                return help.MainSource->locate({help.MainSource->field(0).name()}, {code}) ? int(QDialog::Accepted)
                                                                                           : int(QDialog::Rejected);
            };
        };
        // Queued in the order of the clicks below. The store has to be picked before the space,
        // because its code decides which spaces are listed.
        script.then(choose(QStringLiteral("RC01")));
        script.then(choose(QStringLiteral("01")));
        script.then(choose(QStringLiteral("A03")));
        w->btnItemCode->click();
        QCOMPARE(offered, (QStringList{"RC01", "RC02", "RC03"})); // not the stock item
        QCOMPARE(w->edtItemCode->text(), QStringLiteral("RC01"));
        w->btnstoreCode->click();
        QCOMPARE(offered, (QStringList{"01", "02"}));
        QCOMPARE(w->edtstoreCode->text(), QStringLiteral("01"));
        w->btnStoreSpaceCode->click();
        QCOMPARE(offered, (QStringList{"A01", "A03"})); // this store's spaces not stopped
        // The pick goes into the shared row itself, where a save will find it.
        QCOMPARE(common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("StoreSpaceCode")), QStringLiteral("A03"));
    }

    // The browse dialog on the database's own folder lists the database without reading it:
    // the workstation keeps its locks on the embedded database.
    void browseKeepsTheDatabaseLocks()
    {
        if (testsupport::engineUnderTest() != db::Engine::SQLite)
            QSKIP("the locks are the embedded database's");
        const QString file = testsupport::embeddedFile(*s->database);
        auto w = open<TSys_LocalConfigfrm>();
        // The browse button works only while the cash drawer is ticked, so this comes before the
        // click.
        w->grpCashBox->setChecked(true);
        w->edtCashBoxPath->setText(QFileInfo(file).absolutePath());
        // On POSIX systems, closing any descriptor of a file drops the locks the process holds on
        // it through fcntl. Merely opening and closing the database file to look at it would lose
        // them.
        const int held = testsupport::locksHeldOn(file);
        // With no locks held at the start, the comparisons below would hold trivially as 0 and 0.
        QVERIFY(held > 0);
        ModalScript script;
        int seen = 0;
        script.then(testsupport::listFolderAndCountLocks(file, &seen));
        w->btnCashBoxPath->click();
        QCOMPARE(script.shown(), 1);
        // Counted while the dialog shows the folder; the next check counts again once it has
        // closed.
        QCOMPARE(seen, held);
        QCOMPARE(testsupport::locksHeldOn(file), held);
    }

    void browseNamesTheCashDrawerProgram()
    {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("drawer.exe"));
        QFile file(program);
        // An empty file is enough, as only its name is picked. The temporary folder removes it at
        // the end of the test.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        ModalScript script;
        script.then([&program](QDialog &d) {
            auto &files = static_cast<QFileDialog &>(d);
            // A wrong filter cancels the dialog, which shows up below as a path that was not
            // filled in.
            if (files.nameFilters() != QStringList{QStringLiteral("钱箱程序(*.exe)")})
                return int(QDialog::Rejected);
            files.selectFile(program);
            // accept() is virtual, so the file dialog's own version still runs through the base
            // class.
            static_cast<QDialog &>(files).accept(); // QFileDialog makes it protected
            // Returns what accept() decided: if the file dialog did not take the name, this is not
            // Accepted.
            return files.result();
        });
        auto w = open<TSys_LocalConfigfrm>();
        w->btnCashBoxPath->click(); // disabled while the cash drawer is not in use
        // The queued answer is still unused and serves the second click.
        QCOMPARE(script.shown(), 0);
        w->grpCashBox->setChecked(true);
        w->btnCashBoxPath->click();
        QCOMPARE(script.shown(), 1);
        QCOMPARE(common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("CashBoxPath")), program);
    }

    void tickingAGroupFocusesItsFirstField()
    {
        auto w = open<TSys_LocalConfigfrm>();
        // The cash drawer group is on this page, and a field on a hidden page could not take the
        // focus.
        w->pgcMain->setCurrentIndex(1);
        w->grpCashBox->setChecked(true);
        // setChecked() emits toggled() but not clicked(), so the user's click is signalled by
        // hand.
        Q_EMIT w->grpCashBox->clicked(true);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->edtCashBoxPath));
    }
};

ZUR_TEST_MAIN(tst_sys_settings)
#include "tst_sys_settings.moc"
