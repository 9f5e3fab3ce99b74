/*
 * Checks the window in which a user keeps his own quick menus and shortcut keys, and the dialog
 * that offers him menus to add. Each test starts with open(), which signs in, seeds menus, rights
 * and quick-menu rows, logs in again as u1 and then creates the window. Tests then work through
 * the window's actions and its MainData, and read the outcome from message boxes, the dataset or
 * the tables. The expected lists and messages depend on the seeded rows, so a change in open() can
 * affect several tests.
 */
#include "common/DataGrid.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntPub_MenuChoiceDlg.h"
#include "workstation/admin/UntSys_UserMenu.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace testsupport;
using namespace workstation;

// The quick menu of a cashier "u1" whose role may open three goods menus.
class tst_usermenu : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    std::unique_ptr<TSys_UserMenufrm> w;

    int count(const QString &sql) { return int(db::value::integer(s->db().scalar(sql))); }
    void open()
    {
        // The session comes first because it supplies the database that the rows below are written
        // to.
        s = std::make_unique<SignedIn>();
        const db::Database &db = s->db();
        db.run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '收银员')"));
        db.run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('u1', '张三', '01', 'n')"));
        // Each menu has a part to play. 400101 and 400102 are in u1's list and shown; 400103 is
        // his too but has FormStyle 2 and stays hidden; 400104 is open to him and not yet chosen;
        // 400105 gets no right below, so it must never be offered.
        const QList<QStringList> menus{{"400101", "商品资料", "0"}, {"400102", "仓库资料", "0"}, {"400103", "商品打印", "2"},
                                       {"400104", "库存查询", "0"}, {"400105", "供应商", "0"}};
        for (const QStringList &m : menus)
            db.run(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, FormStyle) VALUES (?, ?, ?)"), {m[0], m[1], m[2]});
        for (const char *id : {"400101", "400102", "400103", "400104"})
            db.run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES ('01', '400', ?, '1')"),
                   {QString::fromLatin1(id)});
        // The hidden 400103 has the lowest OrderID and 400102 is stopped and has no key. F7 is
        // given to admin, so a test can show that another user's key does not block u1.
        db.run(QStringLiteral("INSERT INTO Sys_userMenu (SU_ID, MN_ID, ShortcutKey, isStop, OrderID) VALUES "
                              "('u1', '400101', 'F5', 'n', 20), ('u1', '400103', 'F6', 'n', 10), ('u1', '400102', '', 'y', 30), "
                              "('admin', '400104', 'F7', 'n', 10)"));
        // The role may do everything in the quick-menu window.
        db.run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Add, Pri_Edit, Pri_Del, Pri_Cancel, Pri_Save, Pri_Query, Pri_SH, Pri_FSH, Pri_Design, Pri_Export, Pri_Print) SELECT '01', '600', MN_ID, '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1' FROM Sys_Menu WHERE MN_Name = '快捷菜单'"));
        // Must follow the inserts, since u1 and his role do not exist before them, and must
        // precede the window, which lists the rows of the user logged in.
        s->dm.OpenLogin(QStringLiteral("u1"));
        w.reset(createForm<TSys_UserMenufrm>());
        w->show();
    }
    // Returns the menu codes in dataset order, so comparing the list checks the sorting as well as
    // the selection.
    QStringList shownMenus()
    {
        QStringList out;
        for (int r = 0; r < w->MainData->rowCount(); ++r)
            out << w->MainData->row(r).text(QStringLiteral("MN_ID"));
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // The window is destroyed before the session it was created under.
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void listsOwnEntriesButHiddenMenus()
    {
        open();
        // Only his own rows, without the FormStyle "2" menu, the stopped one included, by OrderID.
        QCOMPARE(shownMenus(), (QStringList{"400101", "400102"}));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("MN_Name")), QStringLiteral("商品资料"));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("MN_ID")), QStringLiteral("行数：2"));
        // The role was granted every right in this window, so these three actions are hidden by
        // the window itself and not for lack of a right.
        QVERIFY(!w->actQuery->isVisible() && !w->actShenHe->isVisible() && !w->actFanShen->isVisible());
        QVERIFY(w->actInset->isVisible() && w->actPrint->isVisible());
        QCOMPARE(w->MainData->reportName(), QStringLiteral("快捷菜单"));
        const QStringList &keys = TSys_UserMenufrm::shortcutKeys();
        // 88 keys in five groups. The first two groups fill indexes 0 to 23, so Ctrl+A at index 24
        // opens the third, and the final 26 letters end with Alt+Z at index 87.
        QCOMPARE(keys.size(), 12 + 12 + 26 + 12 + 26);
        QCOMPARE(keys.first(), QStringLiteral("F1"));
        QCOMPARE(keys[24], QStringLiteral("Ctrl+A"));
        QCOMPARE(keys.last(), QStringLiteral("Alt+Z"));
    }

    void theChoiceOffersOnlyOpenMenusNotYetChosen()
    {
        open();
        BoxRecorder boxes;
        ModalScript modal;
        QStringList offered;
        QString hint;
        // This lambda returns an int, so it cannot hold QCOMPARE. It only collects the hint and
        // the codes into locals, which are compared once the dialog is gone.
        modal.then([&](QDialog &d) {
            auto &c = dynamic_cast<TPub_MenuChoiceDlg &>(d);
            hint = c.lblHint->text();
            // The menus in mtMenu follow the current module, so the module has to be selected
            // before they are read.
            c.qryMoKuai->locate({QStringLiteral("MK_ID")}, {QStringLiteral("400")});
            for (int r = 0; r < c.mtMenu->rowCount(); ++r)
                offered << c.mtMenu->row(r).text(QStringLiteral("MN_ID"));
            c.btnOK->click();
            return c.result();
        });
        w->actInset->trigger();
        QCOMPARE(w->MainData->current().text(QStringLiteral("SU_ID")), QStringLiteral("u1"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("isStop")), QStringLiteral("n"));
        // The new row starts at 10 although u1 already has rows numbered 10, 20 and 30, so OrderID
        // is neither unique nor counted on from the highest.
        QCOMPARE(w->MainData->current().integer(QStringLiteral("OrderID")), 10);
        w->btnMN_IDClick();
        QCOMPARE(hint, QStringLiteral("温馨提示：这里只显示已分配了权限且未设置用户快捷的菜单"));
        QCOMPARE(offered, (QStringList{"400104"})); // not 400105 (no right), nor his own
        QCOMPARE(w->MainData->current().text(QStringLiteral("MN_ID")), QStringLiteral("400104"));
        QCOMPARE(w->MainData->current().text(QStringLiteral("MN_Name")), QStringLiteral("库存查询"));
        w->MainData->setValue(QStringLiteral("ShortcutKey"), QStringLiteral("F7")); // admin's key, not his
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // Three seeded rows, the hidden one and the stopped one included, plus the new one make
        // four.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_userMenu WHERE SU_ID = 'u1'")), 4);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '快捷菜单' AND DO_TH = '3'")), 1);
    }

    void aChoiceWithoutAMenuRowIsRefused()
    {
        open();
        BoxRecorder boxes;
        TPub_MenuChoiceDlg d;
        d.show();
        // The role was given rights in modules 400 and 600 only, so module 100 leaves no menu row
        // to pick. The dialog is opened with show(), which does not block, so no ModalScript is
        // needed.
        d.qryMoKuai->locate({QStringLiteral("MK_ID")}, {QStringLiteral("100")});
        d.btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("请选择菜单!"));
        QVERIFY(d.MenuID.isEmpty());
    }

    void storeChecks_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("no menu") << false << "" << "" << "请选择系统菜单!";
        QTest::newRow("unknown menu") << false << "499999" << "" << "系统菜单编码[499999]不存在,请查证!";
        QTest::newRow("menu he has") << false << "400101" << "" << "[400101]不能建立重复数据,请查证!";
        // This menu is missing from the list on screen, yet it must still count as a duplicate.
        QTest::newRow("hidden menu he has") << false << "400103" << "" << "[400103]不能建立重复数据,请查证!";
        QTest::newRow("key he uses") << false << "400104" << "F5" << "[F5]已占用,请查证!";
        QTest::newRow("new menu, free key") << false << "400104" << "F8" << "保存成功!";
        // The edit cases start from 400101, whose key is F5. Saving the row unchanged must not
        // report a clash with itself.
        QTest::newRow("edit keeps its own key") << true << "400101" << "F5" << "保存成功!";
        // F6 belongs to the hidden 400103, so a key can be taken by a row the user does not see.
        QTest::newRow("edit to another's key") << true << "400101" << "F6" << "[F6]已占用,请查证!";
        QTest::newRow("edit to another's menu") << true << "400102" << "" << "[400102]不能建立重复数据,请查证!";
    }
    void storeChecks()
    {
        QFETCH(bool, edit);
        QFETCH(QString, menu);
        QFETCH(QString, key);
        QFETCH(QString, message);
        open();
        BoxRecorder boxes;
        if (edit) {
            QVERIFY(w->MainData->locate({QStringLiteral("MN_ID")}, {QStringLiteral("400101")}));
            w->actEdit->trigger();
        } else {
            w->actInset->trigger();
        }
        // The values are set directly, past the choice dialog, so the save has to catch codes that
        // the dialog would not offer.
        w->MainData->setValue(QStringLiteral("MN_ID"), menu);
        w->MainData->setValue(QStringLiteral("ShortcutKey"), key);
        w->actSave->trigger();
        QCOMPARE(boxes.lastText(), message);
        // A refused save leaves the row in edit so that it can be corrected; an accepted one ends
        // the edit.
        QCOMPARE(w->MainData->isEditing(), !message.startsWith(u"保存成功"));
    }

    void deleteOnAnEmptyList()
    {
        open();
        s->db().run(QStringLiteral("DELETE FROM Sys_userMenu"));
        // The rows were deleted behind the window's back, so the dataset must be read again before
        // it knows that it is empty.
        w->MainData->refresh();
        BoxRecorder boxes;
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("没有可删除数据!"));
    }
};

ZUR_TEST_MAIN(tst_usermenu)
#include "tst_usermenu.moc"
