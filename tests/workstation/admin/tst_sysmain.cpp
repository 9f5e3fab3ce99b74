/*
 * Tests the admin hub window TSysMain_frm: which entries and navigation groups it shows, how it
 * opens pages as tabs and dialogs as modals, and how it closes. A new SignedIn session is built
 * before a test and dropped after it, while the form classes are registered once for the whole
 * run. The tests trigger the hub's actions and then read back its tabs and groups, the boxes
 * caught by BoxRecorder and the dialogs answered through ModalScript. Some tests register small
 * classes of their own under real page names, and nothing here puts the earlier ones back. So
 * registrationAndMenuRows(), which creates the registered forms and checks their titles, must stay
 * ahead of them.
 */
#include "common/PubDM.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/AdminForms.h"
#include "workstation/admin/UntSysMain.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/Enter.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

namespace {

// Minimal page with the title of the user page and no database work of its own. The registry gets
// its class name as a string, so the class needs no Q_OBJECT.
class UserPage : public TBasePage_frm {
public:
    UserPage() { setWindowTitle(QStringLiteral("用户资料")); }
};

// A plain QDialog rather than a page, so the hub has to run it modally instead of giving it a tab.
class LocalConfigDialog : public QDialog {
public:
    LocalConfigDialog() { setWindowTitle(QStringLiteral("本机参数")); }
};

// A class registered under a page's name that is no page.
class NotAPage : public QWidget {};

} // namespace

class tst_sysmain : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    void exec(const QString &sql) { s->db().run(sql); }
    // Goes by the actions' visibility, in the order of actlstMain, so a comparison also checks the
    // order of the entries.
    QStringList visibleEntries(const TSysMain_frm &hub)
    {
        QStringList out;
        for (QAction *a : hub.actlstMain)
            if (a->isVisible())
                out << a->text();
        return out;
    }
    QStringList shownGroups(const TSysMain_frm &hub)
    {
        QStringList out;
        for (int i = 0; i < hub.dxNavBar1->count(); ++i)
            out << hub.dxNavBar1->itemText(i);
        return out;
    }
    // Returns null for a caption the hub lacks. Callers trigger the result directly, so pass a
    // caption that exists; a hidden entry is found as well.
    QAction *entry(const TSysMain_frm &hub, const QString &caption)
    {
        for (QAction *a : hub.actlstMain)
            if (a->text() == caption)
                return a;
        return nullptr;
    }
    QStringList tabs(const TSysMain_frm &hub)
    {
        QStringList out;
        for (int i = 0; i < hub.cxPCMain->count(); ++i)
            out << hub.cxPCMain->tabText(i);
        return out;
    }
    // A role that may open the listed entries of the hub only.
    void signInWithRights(const QStringList &open)
    {
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // MN_ID is looked up by caption, so a caption that Sys_Menu lacks inserts no row and
        // raises no error. The rights are written before OpenLogin(), so they are in place when
        // the sign-in happens.
        for (const QString &caption : open)
            s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) "
                                       "SELECT '01', '600', MN_ID, '1' FROM Sys_Menu WHERE MN_Name = ?"),
                        {caption});
        s->dm.OpenLogin(QStringLiteral("0001"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // The shell's forms go first and the admin forms second: the first test expects
        // "TSysMain_frm" to resolve to the real hub after both calls.
        registerShellForms();
        registerAdminForms();
    }
    // Qt calls init() and cleanup() around each data row too. signInWithRights() inserts the same
    // role and user keys for every row and relies on the new session.
    void init() { s = std::make_unique<SignedIn>(); }
    void cleanup() { s.reset(); }

    void registrationAndMenuRows()
    {
        // The hub replaces the main window's stand-in.
        const FormClass *hubClass = findFormClass(QStringLiteral("TSysMain_frm"));
        QVERIFY(hubClass);
        // The hub's empty caption also keeps it out of the loop below, although its class name
        // begins with "TSys".
        QVERIFY(hubClass->caption.isEmpty());
        std::unique_ptr<QWidget> hub(hubClass->create());
        QVERIFY(qobject_cast<TSysMain_frm *>(hub.get()));
        QCOMPARE(hub->windowTitle(), QStringLiteral("系统管理"));

        // Every registered caption has its menu row naming its class.
        for (const FormClass &f : registeredForms()) {
            if (f.caption.isEmpty() || !f.className.startsWith(u"TSys"))
                continue;
            // FormName holds the class name without its leading T: "TSys_BanCiZLfrm" is stored as
            // "Sys_BanCiZLfrm".
            QCOMPARE(db::value::trimmed(s->db().scalar(QStringLiteral("SELECT FormName FROM Sys_Menu WHERE MN_Name = ?"), {f.caption})),
                     f.className.mid(1));
            std::unique_ptr<QWidget> w(f.create());
            QCOMPARE(w->windowTitle(), f.caption);
        }

        // One menu row per entry, in the hub's order.
        const auto &entries = static_cast<TSysMain_frm *>(hub.get())->actlstMain;
        // The numbers have equal length, so sorting them as text gives their numeric order, which
        // must match actlstMain.
        QSqlQuery q = s->db().run(QStringLiteral("SELECT MN_ID, MN_Name, FormStyle FROM Sys_Menu WHERE MN_ID LIKE '600%' ORDER BY MN_ID"));
        int i = 0;
        while (q.next()) {
            // Checked before entries[i] is read: a surplus menu row fails here instead of indexing
            // past the end.
            QVERIFY(i < entries.size());
            // Numbers rise in steps of ten from 600100: the first entry has 600100, the fourth (i
            // = 3) has 600130.
            QCOMPARE(db::value::trimmed(q.value(0)), QString::number(600100 + 10 * i));
            QCOMPARE(db::value::text(q.value(1)), entries[i]->text());
            // Style "1" marks the two entries that open a modal dialog; the others are "0".
            const bool dialog = entries[i]->text() == u"本机参数" || entries[i]->text() == u"修改密码";
            QCOMPARE(db::value::trimmed(q.value(2)), dialog ? QStringLiteral("1") : QStringLiteral("0"));
            ++i;
        }
        // Catches the opposite case, an entry without a menu row, which the loop alone would not
        // notice.
        QCOMPARE(i, entries.size());
    }

    // No OpenLogin() here, so the hub is built for the user SignedIn starts with, who sees the
    // full set of entries.
    void entriesAndGroups()
    {
        TSysMain_frm hub;
        hub.show();
        QCOMPARE(visibleEntries(hub), (QStringList{"系统参数", "本机参数", "角色资料", "用户资料", "快捷菜单", "修改密码", "操作日志",
                                                   "系统初始化", "系统字典", "单据规则", "手牌资料", "场地资料", "储柜资料",
                                                   "班次资料", "结账方式", "通用信息"}));
        QCOMPARE(shownGroups(hub), (QStringList{"系统设置", "基础资料", "关闭"}));
        // isHidden() is true only for a widget that is itself hidden, so this proves the hub hides
        // the empty tab control; !isVisible() would also hold under a hidden parent.
        QVERIFY(hub.cxPCMain->isHidden());
    }

    // List the entries of "open" in the hub's own order, because they are compared directly with
    // visibleEntries(). "关闭" stays in each expected list, even with no rights.
    void groupsFollowTheRights_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("no basic data") << QStringList{"用户资料", "修改密码"} << QStringList{"系统设置", "关闭"};
        QTest::newRow("basic data only") << QStringList{"班次资料"} << QStringList{"基础资料", "关闭"};
        QTest::newRow("nothing") << QStringList{} << QStringList{"关闭"};
    }
    void groupsFollowTheRights()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, groups);
        signInWithRights(open);
        // On the heap because closing the hub destroys it, as closeGroupClosesTheHub() shows; a
        // stack object must not be deleted that way. The QPointer turns null if that happens by
        // mistake.
        auto *hub = new TSysMain_frm;
        QPointer<TSysMain_frm> alive(hub);
        hub->show();
        QCOMPARE(visibleEntries(*hub), open);
        QCOMPARE(shownGroups(*hub), groups);
        // Hiding groups moves the bar onto other groups, which is no click on "关闭".
        QCoreApplication::processEvents();
        QVERIFY(alive);
        QVERIFY(hub->isVisible());
        // Reached only while the hub is alive, since a failed QVERIFY returns from the test before
        // this line.
        delete hub;
    }

    void pagesOpenOnceByName()
    {
        BoxRecorder boxes;
        TSysMain_frm hub;
        hub.show();
        entry(hub, QStringLiteral("班次资料"))->trigger();
        entry(hub, QStringLiteral("结账方式"))->trigger();
        // The second click on an open page must go back to its tab: the list stays at two tabs and
        // the current index returns from 1 to 0.
        entry(hub, QStringLiteral("班次资料"))->trigger();
        QCOMPARE(tabs(hub), (QStringList{"班次资料", "结账方式"}));
        QCOMPARE(hub.cxPCMain->currentIndex(), 0);
        QVERIFY(hub.cxPCMain->isVisible());
        QCOMPARE(boxes.count(), 0);
        // findChild() searches below the widget and not the widget itself, so the page is expected
        // inside the tab's own container.
        auto *page = hub.cxPCMain->widget(0)->findChild<TBasePage_frm *>();
        QVERIFY(page);
        // The meta-object's name includes the namespace, unlike the plain class name used as the
        // registry key.
        QCOMPARE(page->metaObject()->className(), "workstation::TSys_BanCiZLfrm");
        QVERIFY(page->isVisible());
    }

    void aClassThatIsNoPage()
    {
        BoxRecorder boxes;
        TSysMain_frm hub;
        hub.show();
        // A class under the name that is no page: the error box, and no empty tab is left.
        registerFormClass<NotAPage>(QStringLiteral("TSys_RiZChaXfrm"), QStringLiteral("操作日志"));
        entry(hub, QStringLiteral("操作日志"))->trigger();
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作错误"));
        QCOMPARE(boxes.lastText(), QStringLiteral("打开窗口失败!"));
        QCOMPARE(hub.cxPCMain->count(), 0);
        QVERIFY(hub.cxPCMain->isHidden());
    }

    // Opens the same entry twice in a row, with no other tab in between, so the second click meets
    // a page that is already current.
    void userPageTwiceLeavesOneTab()
    {
        registerFormClass<UserPage>(QStringLiteral("TSys_YongHQuanXfrm"), QStringLiteral("用户资料"));
        TSysMain_frm hub;
        hub.show();
        entry(hub, QStringLiteral("用户资料"))->trigger();
        entry(hub, QStringLiteral("用户资料"))->trigger();
        QCOMPARE(tabs(hub), QStringList{"用户资料"});
    }

    void localSettingsDialog()
    {
        BoxRecorder boxes;
        ModalScript modals;
        TSysMain_frm hub;
        hub.show();
        registerFormClass<LocalConfigDialog>(QStringLiteral("TSys_LocalConfigfrm"), QStringLiteral("本机参数"));
        // Nulls itself when the dialog is destroyed, which makes the check after the trigger
        // possible without touching freed memory.
        QPointer<QDialog> shown;
        modals.then([&](QDialog &d) {
            shown = &d;
            // QCOMPARE contains a plain "return;", which does not compile in a lambda returning
            // int. The inner void lambda gives it a place to return from.
            [&] { QCOMPARE(d.parentWidget(), static_cast<QWidget *>(&hub)); }();
            return int(QDialog::Accepted);
        });
        hub.actLocalConfig->trigger();
        QCOMPARE(modals.shown(), 1);
        QVERIFY(shown.isNull()); // freed after it closed
        QCOMPARE(hub.cxPCMain->count(), 0);
    }

    void changePasswordOfTheSignedInUserOnly()
    {
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        // Both users start with an empty password, so a change that hit more than the signed-in
        // user's row would show up on 0002.
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST, SU_PS) VALUES "
                            "('0001', '张三', '01', 'y', ''), ('0002', '李四', '01', 'n', '')"));
        s->dm.OpenLogin(QStringLiteral("0001"));
        BoxRecorder boxes;
        ModalScript modals;
        QString mode, user;
        modals.then([&](QDialog &d) {
            // A cast to a reference throws std::bad_cast if another dialog appears, instead of
            // going on with a null pointer.
            auto &lock = dynamic_cast<TLockScreen_frm &>(d);
            // Copied out here because the dialog may be gone by the time the values are compared.
            mode = lock.Mode;
            user = lock.UserID;
            lock.edtPassword->setText(QStringLiteral("secret1"));
            lock.edtConfirm->setText(QStringLiteral("secret1"));
            lock.btnMain->click();
            return lock.result();
        });
        TSysMain_frm hub;
        hub.show();
        hub.actChangePassword->trigger();
        QCOMPARE(modals.shown(), 1);
        QCOMPARE(mode, QStringLiteral("ChangePassword"));
        QCOMPARE(user, QStringLiteral("0001"));
        QCOMPARE(boxes.lastText(), QStringLiteral("修改密码成功,下次登录将使用新的密码,请妥善保存!"));
        // The new password must open 0001 and not 0002, and 0002 must still get in with the empty
        // one.
        QVERIFY(findLoginUser(s->db(), QStringLiteral("0001"), QStringLiteral("secret1")));
        QVERIFY(!findLoginUser(s->db(), QStringLiteral("0002"), QStringLiteral("secret1")));
        QVERIFY(findLoginUser(s->db(), QStringLiteral("0002"), QString()));
    }

    void closeGroupClosesTheHub()
    {
        auto *hub = new TSysMain_frm;
        QPointer<TSysMain_frm> alive(hub);
        hub->show();
        // Opens a page first, so that the end of the test can show that it goes away together with
        // the hub.
        entry(*hub, QStringLiteral("班次资料"))->trigger();
        QPointer<QWidget> page = hub->cxPCMain->widget(0);
        // Folding another group keeps it open; the header "关闭" closes it.
        hub->dxNavBar1->header(hub->grpBasic)->click();
        QVERIFY(!hub->dxNavBar1->isExpanded(hub->grpBasic));
        QVERIFY(hub->isVisible());
        // Picks the header by its text among the bar's buttons; if several matched, the last one
        // would be used.
        QAbstractButton *title = nullptr;
        for (QAbstractButton *b : hub->dxNavBar1->findChildren<QAbstractButton *>())
            if (b->text() == u"关闭")
                title = b;
        QVERIFY(title);
        title->click();
        // Deletion may wait for the event loop, so this keeps processing events until the pointer
        // is null or the timeout ends.
        QTRY_VERIFY(alive.isNull());
        QVERIFY(page.isNull());
    }
};

// The class with Q_OBJECT stands in a .cpp, so its generated moc code is included right below;
// without it the meta-object would be missing at link time.
ZUR_TEST_MAIN(tst_sysmain)
#include "tst_sysmain.moc"
