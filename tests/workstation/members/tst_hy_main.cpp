/*
 * Exercises the members hub through its actions and checks which entries it offers, which tabs it
 * opens and which messages appear. Each test runs on its own SignedIn session; the tests about
 * rights call signInWithRights() before they build the hub, because what the hub shows follows the
 * user signed in by then. Small helpers turn the action list, the navigation box and the tab
 * control into lists of names, so one comparison covers content and order together. BoxRecorder
 * and ModalScript must be in place before the action whose message or dialog they catch.
 */
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_Main.h"
#include "workstation/members/UntHY_leave.h"
#include "workstation/members/UntSys_EarlyWarningDlg.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

namespace {

// A page whose designed caption differs from its hub entry's, as the card query's does.
class QueryPage : public TBasePage_frm {
public:
    QueryPage() { setWindowTitle(QStringLiteral("会员查询")); }
};

} // namespace

// The members hub: its entries in their groups, the rights, the pages and the warnings.
class tst_hy_main : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    void exec(const QString &sql) { s->db().run(sql); }
    static QStringList names(const QList<QAction *> &actions, bool visibleOnly)
    {
        // Keeps the order of the action list, so a comparison fails on a moved entry as well as on
        // an absent one.
        QStringList out;
        for (QAction *a : actions)
            if (!visibleOnly || a->isVisible())
                out << a->objectName();
        return out;
    }
    static QStringList shownGroups(const THYMain_frm &hub)
    {
        // Reads each item of the box without asking whether it is visible: a group with no entry
        // for the user has to be taken out of the box, not just hidden, for the expected lists to
        // match.
        QStringList out;
        for (int i = 0; i < hub.dxNavBar1->count(); ++i)
            out << hub.dxNavBar1->itemText(i);
        return out;
    }
    static QStringList tabs(const THYMain_frm &hub)
    {
        QStringList out;
        for (int i = 0; i < hub.cxPCMain->count(); ++i)
            out << hub.cxPCMain->tabText(i);
        return out;
    }
    // A role that may open the listed captions of the members module only (with every
    // toolbar right but "新增" for the designed captions "会员查询" and "会员基础资料").
    void signInWithRights(const QStringList &open)
    {
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // The insert selects from Sys_Menu by caption, so a caption with no menu row grants
        // nothing and raises no error. The first placeholder is the right to add, the second the
        // caption.
        for (const QString &caption : open)
            s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Add) "
                                       "SELECT '01', '200', MN_ID, '1', ? FROM Sys_Menu WHERE MN_Name = ?"),
                        {caption == u"会员查询" || caption == u"会员基础资料" ? QStringLiteral("0") : QStringLiteral("1"), caption});
        // Signing in comes after the rows are written, and the callers build their hub after that,
        // so the hub sees exactly these rights.
        s->dm.OpenLogin(QStringLiteral("0001"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerMemberForms();
    }
    // signInWithRights() inserts the same fixed ids for each data row, so it relies on every test
    // starting from a new session.
    void init() { s = std::make_unique<SignedIn>(); }
    void cleanup() { s.reset(); }

    // The hub, the warnings and the leave window replace the main window's stand-ins.
    void registration()
    {
        std::unique_ptr<QWidget> hub(createRegisteredForm(QStringLiteral("THYMain_frm")));
        QVERIFY(qobject_cast<THYMain_frm *>(hub.get()));
        QCOMPARE(hub->windowTitle(), QStringLiteral("会员管理"));
        std::unique_ptr<QWidget> warnings(createRegisteredForm(QStringLiteral("TSys_EarlyWarningDlg")));
        QVERIFY(qobject_cast<TSys_EarlyWarningDlg *>(warnings.get()));
        // The leave window is tied to its menu row by caption, and the row names the class without
        // the leading T: THY_leavefrm is stored as HY_leavefrm.
        const FormClass *leave = findFormClass(QStringLiteral("THY_leavefrm"));
        QVERIFY(leave);
        QCOMPARE(db::value::trimmed(s->db().scalar(QStringLiteral("SELECT FormName FROM Sys_Menu WHERE MN_Name = ?"), {leave->caption})),
                 QStringLiteral("HY_leavefrm"));
    }

    // The action list's order, the navigation order, and what an unrestricted user sees.
    void entriesAndGroups()
    {
        THYMain_frm hub;
        QCOMPARE(names(hub.actlstMain, false),
                 (QStringList{"actCZKHY", "actJCKHY", "actSDKHY", "actKSKHY", "actGZKH", "actYuFaKa", "actHYCK", "actKCZ", "actKWH",
                              "actKZZ", "actHYJCZL", "actJFLP", "actTK", "actHYQJ", "actJFDH", "actJFZJ", "actYJXX"}));
        // Checked before and after show(), because showing the hub sets the entries' visibility
        // and must not bring this one back. Of the 17 actions listed above, 16 are then left.
        QVERIFY(!hub.actGZKH->isVisible());
        hub.show();
        // Every entry but "挂账客户", which opens no window.
        QCOMPARE(names(hub.actlstMain, true).size(), 16);
        QVERIFY(!hub.actGZKH->isVisible());
        QCOMPARE(hub.actHYQJ->text(), QStringLiteral("会员请假"));
        QCOMPARE(shownGroups(hub), (QStringList{"会员管理", "会员操作", "关闭"}));
        QStringList members, operations;
        // The buttons are found whether shown or not, so the hidden actGZKH still appears in its
        // group: 8 buttons here and 9 in the other group make up the 17 actions.
        for (QToolButton *b : hub.grpMembers->findChildren<QToolButton *>())
            members << b->defaultAction()->objectName();
        for (QToolButton *b : hub.grpOperations->findChildren<QToolButton *>())
            operations << b->defaultAction()->objectName();
        QCOMPARE(members, (QStringList{"actCZKHY", "actJCKHY", "actSDKHY", "actKSKHY", "actGZKH", "actYuFaKa", "actHYJCZL", "actJFLP"}));
        QCOMPARE(operations, (QStringList{"actHYCK", "actKCZ", "actKWH", "actKZZ", "actTK", "actHYQJ", "actJFDH", "actJFZJ", "actYJXX"}));
        QVERIFY(hub.cxPCMain->isHidden());
    }

    void groupsFollowTheRights_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("operations only") << QStringList{"会员请假", "预警信息"} << QStringList{"actHYQJ", "actYJXX"}
                                         << QStringList{"会员操作", "关闭"};
        QTest::newRow("members only") << QStringList{"挂账客户", "会员字典"} << QStringList{"actHYJCZL"}
                                      << QStringList{"会员管理", "关闭"};
        // "挂账客户" opens no window: not offered, even with the right.
        QTest::newRow("an entry with no window") << QStringList{"挂账客户"} << QStringList{} << QStringList{"关闭"};
        QTest::newRow("nothing") << QStringList{} << QStringList{} << QStringList{"关闭"};
    }
    void groupsFollowTheRights()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, groups);
        signInWithRights(open);
        // The hub lives on the heap under a QPointer so that pending events can run before the
        // check: a hub that closed and deleted itself would turn the pointer null, where one on
        // the stack would be destroyed twice.
        auto *hub = new THYMain_frm;
        QPointer<THYMain_frm> alive(hub);
        hub->show();
        QCOMPARE(names(hub->actlstMain, true), visible);
        QCOMPARE(shownGroups(*hub), groups);
        QCoreApplication::processEvents();
        QVERIFY(alive);
        delete hub;
    }

    // An entry opens its class with the entry's caption; a second choice activates its tab;
    // the page's rights come from its designed caption; a class not built yet is told.
    void pages()
    {
        // Both the entry's caption and the page's designed caption get a row. They differ in the
        // right to add, which is how the checks below can tell whose rights a page uses.
        signInWithRights({QStringLiteral("会卡查询"), QStringLiteral("会员查询"), QStringLiteral("会员请假"), QStringLiteral("会员字典"),
                          QStringLiteral("会员基础资料")});
        registerFormClass<QueryPage>(QStringLiteral("THY_CardQuery"), QStringLiteral("会员查询"));
        BoxRecorder boxes;
        THYMain_frm hub;
        hub.show();
        // Three choices, two tabs: the third finds the query page already open and returns to
        // index 0 instead of adding a tab.
        hub.actHYCK->trigger();
        hub.actHYQJ->trigger();
        hub.actHYCK->trigger();
        QCOMPARE(tabs(hub), (QStringList{"会卡查询", "会员请假"}));
        QCOMPARE(hub.cxPCMain->currentIndex(), 0);
        auto *query = hub.cxPCMain->widget(0)->findChild<TBasePage_frm *>();
        QVERIFY(query);
        QCOMPARE(query->windowTitle(), QStringLiteral("会卡查询"));
        // The role may add under the entry's caption "会卡查询" but not under the designed caption
        // "会员查询". A refusal therefore shows that the page kept its designed caption for the rights
        // although its title was replaced.
        QVERIFY(!query->RightsAllow(query->actInset));
        QVERIFY(qobject_cast<THY_leavefrm *>(hub.cxPCMain->widget(1)->findChild<TBasePage_frm *>()));
        QCOMPARE(hub.cxPCMain->widget(1)->findChild<TBasePage_frm *>()->windowTitle(), QStringLiteral("会员请假"));
        hub.actHYJCZL->trigger();
        QCOMPARE(tabs(hub), (QStringList{"会卡查询", "会员请假", "会员字典"}));
        auto *dictionary = hub.cxPCMain->widget(2)->findChild<TBasePage_frm *>();
        QVERIFY(dictionary);
        QCOMPARE(dictionary->windowTitle(), QStringLiteral("会员字典"));
        QVERIFY(!dictionary->RightsAllow(dictionary->actInset));
        QCOMPARE(boxes.count(), 0);

        // Not built yet: told, and no tab is left.
        if (!findFormClass(QStringLiteral("THY_JiFenZJ"))) {
            // This entry is not among the captions granted to the role, so it is made visible by
            // hand before it is triggered.
            hub.actJFZJ->setVisible(true);
            hub.actJFZJ->trigger();
            QCOMPARE(boxes.lastText(), QStringLiteral("打开窗口失败!"));
            QCOMPARE(tabs(hub), (QStringList{"会卡查询", "会员请假", "会员字典"}));
        }
    }

    // "挂账客户" changes nothing; "预警信息" opens modally over the hub and leaves its tabs.
    void noWindowAndWarnings()
    {
        BoxRecorder boxes;
        ModalScript dialogs;
        THYMain_frm hub;
        hub.show();
        hub.actGZKH->trigger();
        QCOMPARE(hub.cxPCMain->count(), 0);
        // Neither count can be negative, so a sum of 0 means no message and no dialog.
        QCOMPARE(boxes.count() + dialogs.shown(), 0);
        hub.actHYQJ->trigger();
        QPointer<QDialog> shown;
        dialogs.then([&](QDialog &d) {
            shown = &d;
            // A failing QVERIFY or QCOMPARE executes a return without a value, which does not
            // compile in a lambda returning int; the inner lambda gives the macros a void body.
            [&] {
                QVERIFY(qobject_cast<TSys_EarlyWarningDlg *>(&d));
                QCOMPARE(d.parentWidget(), static_cast<QWidget *>(&hub));
            }();
            return int(QDialog::Rejected);
        });
        hub.actYJXX->trigger();
        QCOMPARE(dialogs.shown(), 1);
        // The dialog must be destroyed by the time the action returns. The QPointer turns null
        // then, where a plain pointer would dangle.
        QVERIFY(shown.isNull());
        QCOMPARE(tabs(hub), QStringList{"会员请假"});
        QCOMPARE(boxes.count(), 0);
    }
};

ZUR_TEST_MAIN(tst_hy_main)
#include "tst_hy_main.moc"
