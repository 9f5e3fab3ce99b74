/*
 * Tests the administration of roles: the role list and its editor, the dialog for permitted login
 * hours, and the dialog that ticks rights per menu. A test starts with open(), which builds the
 * session, seeds two roles, a user and a known set of menus, and shows the list window. Editors
 * are modal, so their steps are queued in a ModalScript before the action is triggered and run
 * while that trigger is still on the stack. Results are read from the recorded boxes and, mostly,
 * straight from the tables, so that what was stored is checked apart from what the windows show.
 * The window must be destroyed before the session it was created in.
 */
#include "common/DataGrid.h"
#include "common/Rights.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_LoginTimes.h"
#include "workstation/admin/UntSys_QunZQuanX.h"
#include "workstation/admin/UntSys_SystemConfig.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace testsupport;
using namespace workstation;
namespace hours = common::rights::loginhours;

class tst_sysroles : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so it is destroyed first even without cleanup().
    std::unique_ptr<TSys_QunZQuanXfrm> w;

    int count(const QString &sql, const db::Params &params = {}) { return int(db::value::integer(s->db().scalar(sql, params))); }
    // Must come first in a test: w and s are null until then. Role 01 is held by user u1, while
    // role 02 is unused, which the delete test depends on.
    void open()
    {
        s = std::make_unique<SignedIn>();
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '收银员')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('02', '前台')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID) VALUES ('u1', '张三', '01')"));
        // Five menus of the goods module (in place of its shipped rows), one of another module.
        s->db().run(QStringLiteral("DELETE FROM Sys_Menu WHERE MN_ID LIKE '400%'"));
        // The first three characters of a menu number name its module, so 400101 to 400105 belong
        // to module 400. Tests address them by row: row 0 is 400101 and row 4 is 400105.
        for (int i = 1; i <= 5; ++i)
            s->db().run(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, FormStyle) VALUES (?, ?, '0')"),
                        {QStringLiteral("40010%1").arg(i), QStringLiteral("商品菜单%1").arg(i)});
        s->db().run(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, FormStyle) VALUES ('500101', '报表一', '0')"));
        w.reset(createForm<TSys_QunZQuanXfrm>());
        w->show();
    }
    // A failed QVERIFY returns only from this helper. The test is marked as failed, but its
    // remaining lines still run.
    void select(const QString &roleId) { QVERIFY(w->MainData->locate({QStringLiteral("SR_ID")}, {roleId})); }
    // Runs a step inside the editor that the action opens. The script must be armed before the
    // trigger, because the trigger does not return until the dialog has been answered. The result
    // is Rejected, so anything found in the database afterwards was stored by the step itself and
    // not by closing the dialog.
    void inEditor(QAction *action, const std::function<void(TSys_QunZQuanXDlg &)> &step)
    {
        ModalScript modal;
        modal.then([&](QDialog &d) {
            step(dynamic_cast<TSys_QunZQuanXDlg &>(d));
            return int(QDialog::Rejected);
        });
        action->trigger();
        QCOMPARE(modal.shown(), 1);
    }
    // A permission dialog for role "02", shown, on the module given.
    std::unique_ptr<TSys_SystemConfigfrm> permissions(const QString &moduleId)
    {
        auto d = std::unique_ptr<TSys_SystemConfigfrm>(createForm<TSys_SystemConfigfrm>());
        // Role number and name are set before show(), and the module is chosen afterwards; moving
        // qryMoKuai is what loads that module's menus into mtPopedom.
        d->RoleID = QStringLiteral("02");
        d->RoleName = QStringLiteral("前台");
        d->show();
        d->qryMoKuai->locate({QStringLiteral("MK_ID")}, {moduleId});
        return d;
    }
    // Gives the stored rights of role 02 on a menu as twelve characters in the order of
    // flagFields(). Pri_Open comes first and Pri_Add second, so "100000000000" means open only.
    QString flags(const QString &menuId)
    {
        QSqlQuery q = s->db().run(QStringLiteral("SELECT ") + TSys_SystemConfigfrm::flagFields().join(u',')
                                      + QStringLiteral(" FROM SYS_PRIVILEGES WHERE SR_ID = '02' AND MN_ID = ?"),
                                  {menuId});
        QString out;
        // Without a row the text stays empty, which keeps "no row" distinct from the twelve zeros
        // of a row with no rights.
        if (q.next())
            for (int i = 0; i < 12; ++i)
                out += db::value::trimmed(q.value(i));
        return out;
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void cleanup()
    {
        // The window goes first, while the session and database it works with still exist.
        w.reset();
        s.reset();
    }

    void listAndEditor()
    {
        open();
        QStringList columns;
        for (int c = 0; c < w->cxgrdMain->model()->columnCount(); ++c)
            columns << w->cxgrdMain->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(columns, (QStringList{"角色ID", "角色名称", "是否禁用", "备注"}));
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("SR_ID")), QStringLiteral("行数：2"));
        BoxRecorder boxes;
        inEditor(w->actInset, [&](TSys_QunZQuanXDlg &d) {
            QStringList ticks;
            for (QCheckBox *c : d.chkFunctions)
                ticks << c->text();
            // The order matters: further down a box is clicked by its index, and index 8 is "结账".
            QCOMPARE(ticks, (QStringList{"项目下单", "项目取消", "项目赠送", "开单取消", "反结账", "收押金", "修改项目折扣",
                                         "修改项目单价", "结账"}));
            // The login hours controls are hidden in the editor, so the tests below call
            // btnSR_TMClick() directly instead of clicking the button.
            QVERIFY(d.edtSR_TM->isHidden() && d.btnSR_TM->isHidden() && d.lblSR_TM->isHidden());
            // Number 02 is taken by a seeded role, so the first save must be refused. The record
            // stays open, and the same one is then given a free number.
            d.SourceData->setValue(QStringLiteral("SR_ID"), QStringLiteral("02"));
            d.SourceData->setValue(QStringLiteral("SR_NM"), QStringLiteral("经理"));
            d.actSave->trigger();
            QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
            QCOMPARE(boxes.lastText(), QStringLiteral("[02]不能建立重复数据,请查证!"));
            // The blanks are deliberate: the row is looked up below as '03', so the number must be
            // trimmed before it is stored.
            d.SourceData->setValue(QStringLiteral("SR_ID"), QStringLiteral(" 03 "));
            d.chkFunctions[8]->click(); // 结账
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
            // After a successful save the first trigger starts another new record. The second
            // finds that record unsaved and is refused.
            d.actInset->trigger();
            d.actInset->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("请先保存!"));
        });
        // The ticked box must arrive as 'y' and an untouched one as 'n'; a null in isItemGive
        // would make the count 0.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_Roles WHERE SR_ID = '03' AND isCheckOut = 'y' AND isItemGive = 'n'")), 1);
        // An edit keeps its own number.
        select(QStringLiteral("01"));
        inEditor(w->actEdit, [&](TSys_QunZQuanXDlg &d) {
            // Saves role 01 unchanged: the duplicate check must not mistake the record for a
            // second one with its own number.
            d.actSave->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        });
        // Each save leaves its log row: the new role "3", the edited one "4".
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '角色资料' AND DO_TH = '3' AND Memo = '03'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '角色资料' AND DO_TH = '4' AND Memo = '01'")), 1);
    }

    void aRoleInUseIsNotDeleted_andItsRightsGoWithIt()
    {
        open();
        // Both roles get a right on the same menu, so the last count shows that deleting role 02
        // removes rights by role and not by menu.
        s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES ('01', '400', '400101', '1')"));
        s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES ('02', '400', '400101', '1')"));
        BoxRecorder boxes;
        select(QStringLiteral("01"));
        w->actDelete->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        // Role 01 is held by u1, so the delete ends with this message and both roles remain.
        QCOMPARE(boxes.lastText(), QStringLiteral("[01]在【用户资料】已使用,请查证!"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_Roles")), 2);
        select(QStringLiteral("02"));
        // Answers the coming question with yes; without it the role would stay.
        boxes.answer(true);
        w->actDelete->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("是否删除此数据？"));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_Roles WHERE SR_ID = '02'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_PRIVILEGES WHERE SR_ID = '02'")), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_PRIVILEGES WHERE SR_ID = '01'")), 1);
    }

    void permissionButton()
    {
        open();
        BoxRecorder boxes;
        // An empty name stops before the dialog.
        inEditor(w->actInset, [&](TSys_QunZQuanXDlg &d) {
            d.SourceData->setValue(QStringLiteral("SR_ID"), QStringLiteral("09"));
            // A second script inside the running one; its count stays 0 if the button stops before
            // opening the permission dialog.
            ModalScript inner;
            d.btnQuanXFP->click();
            QCOMPARE(boxes.lastText(), QStringLiteral("请输入角色名称!"));
            QCOMPARE(inner.shown(), 0);
            QVERIFY(d.isVisible());
        });
        // A valid new role is stored first, then its rights are edited, then the editor closes.
        ModalScript modal;
        QString role;
        bool storedFirst = false;
        // The two steps are used in the order the dialogs open. The click in this one opens the
        // permission dialog, so the second step runs while the first is still inside click().
        modal.then([](QDialog &d) {
            auto &e = dynamic_cast<TSys_QunZQuanXDlg &>(d);
            e.SourceData->setValue(QStringLiteral("SR_ID"), QStringLiteral("09"));
            e.SourceData->setValue(QStringLiteral("SR_NM"), QStringLiteral("教练"));
            e.btnQuanXFP->click();
            return e.result();
        });
        modal.then([&](QDialog &d) {
            auto &p = dynamic_cast<TSys_SystemConfigfrm &>(d);
            role = p.RoleID + u'/' + p.RoleName;
            // Counted while the permission dialog is open: the role must already be in the table,
            // because the rights refer to its number.
            storedFirst = count(QStringLiteral("SELECT count(*) FROM Sys_Roles WHERE SR_ID = '09'")) == 1;
            // Even a cancelled permission dialog leaves the role stored, as that happened before
            // it opened.
            return int(QDialog::Rejected);
        });
        w->actInset->trigger();
        QCOMPARE(modal.shown(), 2);
        QCOMPARE(role, QStringLiteral("09/教练"));
        QVERIFY(storedFirst);
        QVERIFY(!boxes.lastText().contains(QStringLiteral("保存成功"))); // stored without the message
    }

    void loginHoursDialog()
    {
        open();
        TSys_LoginTimes d;
        d.RoleID = QStringLiteral("01");
        d.RoleName = QStringLiteral("收银员");
        d.HoursText = QString(); // a fresh role: every hour forbidden
        d.show();
        // Row 0 holds the hours and column 0 the days, so cell (r, c) stands for slot (r - 1) * 24
        // + (c - 1). Cell (1, 1) is slot 0, cell (7, 19) is slot 6 * 24 + 18 = 162 and cell (7,
        // 24) is slot 167.
        QCOMPARE(d.sgTimes->rowCount(), 8);
        QCOMPARE(d.sgTimes->columnCount(), 25);
        QCOMPARE(d.sgTimes->item(7, 0)->text(), QStringLiteral("星期日"));
        QCOMPARE(d.sgTimes->item(0, 24)->text(), QStringLiteral("23"));
        QCOMPARE(d.lblRole->text(), QStringLiteral("组ID:   01\n\n组名称: 收银员    "));
        // Double click on Monday 0 sets bit 0 of the first character.
        d.sgTimes->setCurrentCell(1, 1);
        // Works on the current cell, so setCurrentCell() has to come before it.
        d.sgTimesDblClick();
        QVERIFY(d.isAllowed(1, 1));
        // "设置有效" over Sunday 18 to 23 sets slots 162 to 167: the six bits of the last character.
        d.sgTimes->setRangeSelected(QTableWidgetSelectionRange(7, 19, 7, 24), true);
        d.actValid->trigger();
        d.btnOK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The week has 7 * 24 = 168 slots, and with six per character that makes 28 characters.
        QCOMPARE(d.HoursText.size(), 28);
        const QBitArray bits = hours::decode(d.HoursText);
        // The mask 63 keeps the six hour bits; a character may carry higher bits besides. Slot 0
        // is the lowest bit of character 0, hence 1.
        QCOMPARE(d.HoursText[0].unicode() & 63, 1);
        QCOMPARE(d.HoursText[27].unicode() & 63, 63);
        // One hour from the double click plus six from the range.
        QCOMPARE(bits.count(true), 7);
        // Characters 1 to 26 allow no hour, yet must not be U+0000, so six forbidden hours in a
        // row still give a real character in the stored text.
        for (int i = 1; i < 27; ++i)
            QVERIFY(!d.HoursText[i].isNull());
        // "设置无效" clears the selection again.
        d.actInvalid->trigger();
        // The range is still selected after the dialog was accepted, so the action applies to
        // Sunday 18 to 23 once more.
        QVERIFY(!d.isAllowed(7, 24));
    }

    // The last hour of the week alone (slot 167: bit 32 of character 27) survives the database.
    void loginHoursRoundTripThroughTheRole()
    {
        open();
        select(QStringLiteral("01"));
        BoxRecorder boxes;
        ModalScript modal;
        modal.then([](QDialog &d) {
            auto &e = dynamic_cast<TSys_QunZQuanXDlg &>(d);
            // Returns only after the second step has answered the hours dialog, so the save that
            // follows includes the new hours.
            e.btnSR_TMClick();
            e.actSave->trigger();
            return int(QDialog::Rejected);
        });
        // Role 01 has no hours set, so one double click on the last cell leaves exactly one hour
        // allowed.
        modal.then([](QDialog &d) {
            auto &t = dynamic_cast<TSys_LoginTimes &>(d);
            t.sgTimes->setCurrentCell(7, 24);
            t.sgTimesDblClick();
            t.btnOK->click();
            return t.result();
        });
        w->actEdit->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        const QString stored = db::value::text(s->db().scalar(QStringLiteral("SELECT SR_TM FROM Sys_Roles WHERE SR_ID = '01'")));
        QCOMPARE(stored.size(), 28);
        // Slot 167 is 27 * 6 + 5: character 27, bit 5, value 32.
        QCOMPARE(stored[27].unicode() & 63, 32);
        QBitArray only167(hours::Slots);
        only167.setBit(167);
        // Comparing the whole array also proves that no other hour was switched on along the way.
        QCOMPARE(hours::decode(stored), only167);
    }

    void loginHoursNeedNumberAndName()
    {
        open();
        BoxRecorder boxes;
        inEditor(w->actInset, [&](TSys_QunZQuanXDlg &d) {
            ModalScript inner;
            // Both fields are empty here. The number is checked first, and the name only once a
            // number is present.
            d.btnSR_TMClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("请输入组ID!"));
            d.SourceData->setValue(QStringLiteral("SR_ID"), QStringLiteral("07"));
            d.btnSR_TMClick();
            QCOMPARE(boxes.lastText(), QStringLiteral("请输入组名称!"));
            QCOMPARE(inner.shown(), 0);
        });
    }

    void editorDeletesAtOnce()
    {
        open();
        select(QStringLiteral("01"));
        BoxRecorder boxes;
        // Unlike the list's delete, the editor's shows no box at all, neither the question nor the
        // "in use" refusal, although u1 holds this role.
        inEditor(w->actEdit, [&](TSys_QunZQuanXDlg &d) { d.actDelete->trigger(); });
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM Sys_Roles WHERE SR_ID = '01'")), 0);
    }

    void permissionsOfANewRoleAreAllClear()
    {
        open();
        auto d = permissions(QStringLiteral("400"));
        // The rows come from the module's menus and not from stored rights: role 02 has no rights
        // yet, but five rows appear.
        QCOMPARE(d->mtPopedom->rowCount(), 5);
        for (int r = 0; r < 5; ++r)
            for (const QString &f : TSys_SystemConfigfrm::flagFields())
                QVERIFY(!d->mtPopedom->row(r).isChecked(f));
        QCOMPARE(d->grdPopedom->footerText(QStringLiteral("MN_Name")), QStringLiteral("<数据: 5条>"));
        QCOMPARE(d->lblRole->text(), QStringLiteral("角色ID:   02         角色名称: 前台    "));
    }

    void saveWritesOneRowPerMenuOfTheModule()
    {
        open();
        // A right in module 500, which saving module 400 must leave alone.
        s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES ('02', '500', '500101', '1')"));
        // An existing right on the third menu: it must be loaded as a tick, survive the save and
        // not end up as a duplicate row.
        s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Add) VALUES ('02', '400', '400103', '1')"));
        BoxRecorder boxes;
        auto d = permissions(QStringLiteral("400"));
        QVERIFY(d->mtPopedom->row(2).isChecked(QStringLiteral("Pri_Add"))); // loaded from its row
        // Row 0 is menu 400101, whose flags are checked after the save.
        d->toggleFlag(0, QStringLiteral("Pri_Open"));
        // The key goes to the dialog itself and takes the same path as the save button.
        QTest::keyClick(d.get(), Qt::Key_F5);
        QCOMPARE(boxes.lastText(), QStringLiteral("保存成功!"));
        // One row per menu, including the three without a tick; the older row for 400103 was
        // replaced and not added to.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_PRIVILEGES WHERE SR_ID = '02' AND MK_ID = '400'")), 5);
        QCOMPARE(flags(QStringLiteral("400101")), QStringLiteral("100000000000"));
        QCOMPARE(flags(QStringLiteral("400103")), QStringLiteral("010000000000"));
        QCOMPARE(flags(QStringLiteral("400105")), QStringLiteral("000000000000"));
        QCOMPARE(flags(QStringLiteral("500101")), QStringLiteral("100000000000")); // another module untouched
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '权限分配' AND DO_TH = '4' "
                                      "AND Memo = '角色[02]模块[400]'")),
                 1);
        // The role's users see the goods module.
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID) VALUES ('u2', '李四', '02')"));
        // Follows from the single Pri_Open on 400101: one menu that may be opened is enough to
        // open the module.
        QVERIFY(common::rights::canOpenModule(s->db(), QStringLiteral("u2"), QStringLiteral("400")));

        d->btnSelectAll->click();
        // Saving a second time over the rows just written must again leave five and not ten.
        d->btnOK->click();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_PRIVILEGES WHERE SR_ID = '02' AND MK_ID = '400'")), 5);
        QCOMPARE(flags(QStringLiteral("400104")), QString(12, u'1'));
        // Changes the working rows only, since nothing is saved after this click.
        d->btnSelectNone->click();
        QVERIFY(!d->mtPopedom->row(4).isChecked(QStringLiteral("Pri_Print")));
    }

    void aFailedSaveRollsBackAsAWhole()
    {
        open();
        // The state before the save, which must come back unchanged when the save fails.
        s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES ('02', '400', '400101', '1')"));
        BoxRecorder boxes;
        auto d = permissions(QStringLiteral("400"));
        d->btnSelectAll->click();
        // A second working row for the same menu: its insert breaks the key.
        d->mtPopedom->append();
        d->mtPopedom->setValue(QStringLiteral("MN_ID"), QStringLiteral("400105"));
        // Posting puts the extra row among the working rows, so the save meets it together with
        // the five regular ones.
        d->mtPopedom->post();
        d->btnOK->click();
        QCOMPARE(boxes.lastText(), QStringLiteral("保存失败!"));
        // The one seeded row is back: neither the rows written before the failing insert nor the
        // removal of old rights remain.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_PRIVILEGES WHERE SR_ID = '02'")), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '权限分配'")), 0); // rolled back with it
        QCOMPARE(flags(QStringLiteral("400101")), QStringLiteral("100000000000"));
        // The dialog still holds the user's ticks, so the work is not lost with the failed save.
        QVERIFY(d->mtPopedom->row(3).isChecked(QStringLiteral("Pri_Print"))); // the ticks stay
    }

    void changingTheModuleDropsUnsavedTicks()
    {
        open();
        // Every shipped module has menus by now: one of the test's own has none.
        s->db().run(QStringLiteral("INSERT INTO Sys_MoKuai (MK_ID, MK_Name) VALUES ('790', '空模块')"));
        auto d = permissions(QStringLiteral("400"));
        d->btnSelectAll->click();
        // Moving to another module reloads the rows without asking and without saving.
        d->qryMoKuai->locate({QStringLiteral("MK_ID")}, {QStringLiteral("500")});
        // The fixture's report menu beside the report pages' own rows.
        QCOMPARE(d->mtPopedom->rowCount(), count(QStringLiteral("SELECT count(*) FROM Sys_Menu WHERE substr(MN_ID, 1, 3) = '500'")));
        QVERIFY(d->mtPopedom->rowCount() > 1);
        d->qryMoKuai->locate({QStringLiteral("MK_ID")}, {QStringLiteral("400")});
        // Role 02 has no stored rights, so a tick found after coming back would have to be one
        // left over from before the move.
        QVERIFY(!d->mtPopedom->row(0).isChecked(QStringLiteral("Pri_Open")));
        // A module without menus: nothing to save, nothing written.
        d->qryMoKuai->locate({QStringLiteral("MK_ID")}, {QStringLiteral("790")});
        QCOMPARE(d->mtPopedom->rowCount(), 0);
        BoxRecorder boxes;
        d->btnOK->click();
        // Neither a success message nor an error appears when the module has no rows.
        QCOMPARE(boxes.count(), 0);
    }
};

ZUR_TEST_MAIN(tst_sysroles)
#include "tst_sysroles.moc"
