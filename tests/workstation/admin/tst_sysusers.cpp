/*
 * Tests the administration of users: the list window, the editor with its password box and role
 * picker, and the special rules for the built-in user admin. A test calls open(), which seeds a
 * role and the user u1, signs in as admin or as another given user, and only then creates the list
 * window. Editor steps run inside the modal dialog through ModalScript, message boxes are caught
 * by BoxRecorder, and stored() reads the result from the table. Passwords are checked through the
 * functions of common::password and are not compared as plain text.
 */
#include "common/DataGrid.h"
#include "common/PasswordScheme.h"
#include "common/Rights.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_YongHQuanX.h"
#include "workstation/shell/UntDoHelp.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace testsupport;
using namespace workstation;

// Holds the session and the window under test; both stay null until a test has called open().
class tst_sysusers : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<TSys_YongHQuanXfrm> w;

    // Reads a single column of a user as text, which is empty for a missing user as well; the
    // delete test relies on that. The column name is joined into the SQL, so pass fixed names,
    // while the user number is bound as a parameter.
    QString stored(const QString &userId, const QString &column)
    {
        return db::value::text(s->db().scalar(u"SELECT " + column + u" FROM Sys_user WHERE SU_ID = ?", {userId}));
    }
    // The order counts: role, user and rights are written before the sign-in, and the window is
    // created after it, so it is built for the user who is signed in.
    void open(const QString &signedIn = QStringLiteral("admin"))
    {
        s = std::make_unique<SignedIn>();
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '收银员')"));
        // u1 is an ordinary user, neither super user nor disabled, and starts with the password
        // "old" stored as a hash.
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SU_PS, SU_ST, isDisabled, SR_ID) "
                                   "VALUES ('u1', '张三', ?, 'n', 'n', '01')"),
                    {common::password::hash(QStringLiteral("old"))});
        // The cashier's role may do everything in the user window (only the admin rules bind him).
        s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Add, Pri_Edit, Pri_Del, Pri_Cancel, Pri_Save, Pri_Query, Pri_SH, Pri_FSH, Pri_Design, Pri_Export, Pri_Print) SELECT '01', '600', MN_ID, '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1' FROM Sys_Menu WHERE MN_Name = '用户资料'"));
        // SignedIn already starts as admin, so only another user needs a sign-in of his own.
        if (signedIn != u"admin")
            s->dm.OpenLogin(signedIn);
        w.reset(createForm<TSys_YongHQuanXfrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // Puts the list on the user's row; the edit and delete actions then work on that current row.
    void select(const QString &userId) { QVERIFY(w->MainData->locate({QStringLiteral("SU_ID")}, {userId})); }
    // Opens the editor from the list and runs the step inside it.
    void inEditor(QAction *action, const std::function<void(TSys_YongHQuanXDlg &)> &step)
    {
        ModalScript modal;
        modal.then([&](QDialog &d) {
            step(dynamic_cast<TSys_YongHQuanXDlg &>(d));
            // Closes the editor as rejected, so changes found afterwards come from a save or
            // delete made inside the step.
            return int(QDialog::Rejected);
        });
        action->trigger();
        QCOMPARE(modal.shown(), 1);
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void cleanup()
    {
        // Window before session, because its data set still depends on the database.
        w.reset();
        s.reset();
    }

    void listShowsUsersWithoutPasswords()
    {
        open();
        QStringList visible;
        // The remaining actions in the list exist but must be hidden.
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->objectName();
        QCOMPARE(visible, (QStringList{"actInset", "actEdit", "actDelete", "actOrder"}));
        QStringList columns;
        for (int c = 0; c < w->cxgrdMain->model()->columnCount(); ++c)
            columns << w->cxgrdMain->model()->headerData(c, Qt::Horizontal).toString();
        // The whole column list is compared, so a password column added to the grid would fail
        // here.
        QCOMPARE(columns, (QStringList{"用户ID", "用户名称", "用户卡号", "PC名", "角色ID", "是否超级用户", "是否禁用"}));
        // The two rows are admin and u1.
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("SU_ID")), QStringLiteral("行数：2"));
    }

    void onlyAdminEditsAdmin()
    {
        open(QStringLiteral("u1"));
        select(QStringLiteral("admin"));
        // The action stays visible for u1, who has all the rights of this window. The refusal
        // below therefore comes from the rule about admin and not from a missing right.
        QVERIFY(w->actEdit->isVisible());
        BoxRecorder boxes;
        // Has no step queued: it is there to show that no editor opens.
        ModalScript modal;
        // Column 0 of the current row, so the double click refers to the row just selected.
        const QModelIndex cell = w->cxgrdMain->model()->index(w->MainData->currentRow(), 0);
        Q_EMIT w->cxgrdMain->doubleClicked(cell); // what a double click on the row does
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作提示"));
        QCOMPARE(boxes.lastText(), QStringLiteral("无权修改,请用admin登录!"));
        QCOMPARE(modal.shown(), 0);
        // Other rows open for him.
        select(QStringLiteral("u1"));
        // The same user can still open his own row, and the editor starts in editing state at
        // once.
        inEditor(w->actEdit, [](TSys_YongHQuanXDlg &d) { QVERIFY(d.SourceData->isEditing()); });
    }

    void adminStaysAnEnabledSuperUser()
    {
        open();
        select(QStringLiteral("admin"));
        BoxRecorder boxes;
        inEditor(w->actEdit, [&](TSys_YongHQuanXDlg &d) {
            // Number and role of admin are fixed, and the cursor starts in the password box.
            QVERIFY(d.SourceData->field(QStringLiteral("SU_ID")).isReadOnly());
            QVERIFY(!d.btnSR_IDPick->isEnabled() && !d.btnSR_IDClear->isEnabled());
            QCOMPARE(d.focusWidget(), d.edtPassword);
            // Each forbidden change is tried alone: the save is refused with its own message and
            // the editor sets the tick back. With both ticks restored, the third save goes
            // through.
            d.chkisDisabled->click();
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("系统默认用户,不允许禁用!"));
            QVERIFY(!d.chkisDisabled->isChecked());
            d.chkSU_ST->click();
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("系统默认用户,默认为超级用户!"));
            QVERIFY(d.chkSU_ST->isChecked());
            // Read from the table while the editor is open: the two refused saves wrote nothing.
            QCOMPARE(stored(QStringLiteral("admin"), QStringLiteral("isDisabled")), QStringLiteral("n"));
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
            // Ctrl+D in the editor keeps him.
            d.actDelete->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("系统默认用户,不可删除!"));
        });
        QCOMPARE(stored(QStringLiteral("admin"), QStringLiteral("SU_ST")), QStringLiteral("y"));
        QCOMPARE(stored(QStringLiteral("admin"), QStringLiteral("isDisabled")), QStringLiteral("n"));
        QVERIFY(w->MainData->locate({QStringLiteral("SU_ID")}, {QStringLiteral("admin")}));
        // Nor does the list delete him.
        w->actDelete->trigger();
        // The list refuses with a different text than the editor, so the two ways to delete are
        // guarded separately.
        QCOMPARE(boxes.lastText(), QStringLiteral("默认用户不能删除!"));
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM Sys_user WHERE SU_ID = 'admin'"))), 1);
    }

    void thePasswordBoxStoresOnlyWhatIsTyped()
    {
        open();
        select(QStringLiteral("u1"));
        // Kept to show that a save without typing leaves the stored hash exactly as it was,
        // neither emptied nor hashed again.
        const QString before = stored(QStringLiteral("u1"), QStringLiteral("SU_PS"));
        BoxRecorder boxes;
        // Untouched: the stored password stays; the box never shows it.
        inEditor(w->actEdit, [&](TSys_YongHQuanXDlg &d) {
            QVERIFY(d.edtPassword->text().isEmpty());
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        });
        QCOMPARE(stored(QStringLiteral("u1"), QStringLiteral("SU_PS")), before);
        // Typed: replaced by the hash of the typed text.
        inEditor(w->actEdit, [&](TSys_YongHQuanXDlg &d) {
            // Real key presses, because setText() does not emit textEdited() and so would not look
            // like user input.
            QTest::keyClicks(d.edtPassword, QStringLiteral("s3cret"));
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        });
        QString now = stored(QStringLiteral("u1"), QStringLiteral("SU_PS"));
        // Four checks on the new value: it has the form of a hash, does not contain the typed
        // text, fits the new password and no longer fits the old one.
        QVERIFY(common::password::isHash(now));
        QVERIFY(!now.contains(QStringLiteral("s3cret")));
        QVERIFY(common::password::matches(now, QStringLiteral("s3cret")));
        QVERIFY(!common::password::matches(now, QStringLiteral("old")));
        // Typed and erased again: the new password is empty.
        inEditor(w->actEdit, [&](TSys_YongHQuanXDlg &d) {
            QTest::keyClicks(d.edtPassword, QStringLiteral("x"));
            // The box is now as empty as an untouched one. What differs is that it was edited, and
            // that has to be enough to replace the password.
            QTest::keyClick(d.edtPassword, Qt::Key_Backspace);
            d.actSave->trigger();
        });
        now = stored(QStringLiteral("u1"), QStringLiteral("SU_PS"));
        QVERIFY(common::password::matches(now, QString()));
        QVERIFY(!common::password::matches(now, QStringLiteral("s3cret")));
    }

    // The numbers and names carry blanks on purpose. A value of blanks counts as missing, and "
    // admin " becomes "admin" before the duplicate check, as the message shows.
    void saveChecks_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no number") << "  " << "李四" << "请输入用户编号!";
        QTest::newRow("no name") << "u2" << " " << "请输入用户名称!";
        QTest::newRow("taken number") << "u1" << "李四" << "[u1]不能建立重复数据,请查证!";
        QTest::newRow("admin's number") << " admin " << "李四" << "[admin]不能建立重复数据,请查证!";
    }
    void saveChecks()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(QString, message);
        open();
        BoxRecorder boxes;
        inEditor(w->actInset, [&](TSys_YongHQuanXDlg &d) {
            // The insert action opens the editor on a new record, so the values below go into that
            // record.
            QCOMPARE(d.SourceData->state(), common::DataSet::State::Insert);
            d.SourceData->setValue(QStringLiteral("SU_ID"), id);
            d.SourceData->setValue(QStringLiteral("SU_NM"), name);
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), message);
            // A refused save keeps the record open for correction, and as long as it is open a
            // further new one is refused too.
            QVERIFY(d.SourceData->isEditing());
            d.actInset->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("请先保存!"));
        });
        // Closing the editor drops the unsaved record; the list still holds admin and u1.
        QCOMPARE(w->MainData->rowCount(), 2);
    }

    void aNewUserWithoutRoleHoldsNoFunctionRight()
    {
        open();
        BoxRecorder boxes;
        inEditor(w->actInset, [&](TSys_YongHQuanXDlg &d) {
            // The number is typed into the edit box and the name set in the data set, so the save
            // has to take in both.
            QTest::keyClicks(d.edtSU_ID, QStringLiteral("u2"));
            d.SourceData->setValue(QStringLiteral("SU_NM"), QStringLiteral("李四"));
            // The row index in the list is what gets stored: row 4 becomes FACE_IDX 4.
            d.lstFace->setCurrentRow(4);
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
            QVERIFY(!d.SourceData->isEditing());
        });
        QCOMPARE(w->MainData->rowCount(), 3); // the list shows the new row at once
        QCOMPARE(stored(QStringLiteral("u2"), QStringLiteral("FACE_IDX")), QStringLiteral("4"));
        // Nothing was ticked, so the new user must be stored as an ordinary one with 'n'.
        QCOMPARE(stored(QStringLiteral("u2"), QStringLiteral("SU_ST")), QStringLiteral("n"));
        // Function rights come with the role; a user without one must get "no" and not an error.
        QVERIFY(!common::rights::userHasFunctionRight(s->db(), QStringLiteral("u2"), QStringLiteral("isCheckOut")));
        // The editor's save is logged with the user's number, in the save's transaction.
        QCOMPARE(db::value::integer(s->db().scalar(
                     QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '用户资料' AND DO_TH = '3' AND Memo = 'u2'"))),
                 1);
    }

    void theRoleIsPickedOrCleared()
    {
        open();
        select(QStringLiteral("u1"));
        ModalScript modal;
        // Filled inside the editor step and compared after it, when the dialogs are closed.
        QString afterClear, afterPick;
        bool editing = false;
        modal.then([&](QDialog &d) {
            auto &e = dynamic_cast<TSys_YongHQuanXDlg &>(d);
            // Clearing the role must itself put the record into editing, as no field was touched
            // before.
            e.btnSR_IDClear->click();
            editing = e.SourceData->isEditing();
            afterClear = e.edtSR_ID->text();
            // Returns only after the second step has answered the picker, so the next line reads
            // the role that was chosen.
            e.btnSR_IDPick->click();
            afterPick = e.edtSR_ID->text();
            return int(QDialog::Rejected);
        });
        modal.then([](QDialog &d) {
            auto &pick = dynamic_cast<TDoHelp_frm &>(d);
            // Placing the picker on role 01 and accepting it stands for the user's choice.
            pick.MainSource->locate({QStringLiteral("SR_ID")}, {QStringLiteral("01")});
            return int(QDialog::Accepted);
        });
        w->actEdit->trigger();
        QVERIFY(editing);
        QCOMPARE(afterClear, QString());
        QCOMPARE(afterPick, QStringLiteral("01"));
        QCOMPARE(modal.shown(), 2);
    }

    void deleteFromListAndEditor()
    {
        open();
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM) VALUES ('u9', '王五')"));
        // The row was inserted directly into the table, so the list has to be read again before u9
        // can be selected.
        w->MainData->refresh();
        BoxRecorder boxes;
        select(QStringLiteral("u1"));
        // The recorder answers No until told otherwise, so the question appears and the user
        // stays.
        w->actDelete->trigger(); // answered No
        QCOMPARE(boxes.lastText(), QStringLiteral("是否删除此数据？"));
        QVERIFY(!stored(QStringLiteral("u1"), QStringLiteral("SU_NM")).isEmpty());
        boxes.answer(true);
        w->actDelete->trigger();
        QVERIFY(stored(QStringLiteral("u1"), QStringLiteral("SU_NM")).isEmpty());
        // Deleting from the list writes no log row, unlike the editor's save.
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '用户资料'"))), 0);
        // The editor deletes at once, without asking.
        select(QStringLiteral("u9"));
        // Drops the boxes recorded so far, so a count of 0 afterwards speaks for the editor's
        // delete alone.
        boxes.clear();
        inEditor(w->actEdit, [&](TSys_YongHQuanXDlg &d) { d.actDelete->trigger(); });
        QCOMPARE(boxes.count(), 0);
        QVERIFY(stored(QStringLiteral("u9"), QStringLiteral("SU_NM")).isEmpty());
    }
};

ZUR_TEST_MAIN(tst_sysusers)
#include "tst_sysusers.moc"
