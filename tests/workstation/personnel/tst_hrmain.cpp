/*
 * Drives the hub through its own actions and widgets against a signed-in database, and reads its
 * state back as lists of captions. The list comparisons check order as well as content, so the
 * expected captions must stand in the hub's own order. Form registration happens once for the
 * whole run, while the sign-in is rebuilt for each test and each data row, which lets the rights
 * test insert the same role and user ids twice.
 */
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/personnel/PersonnelForms.h"
#include "workstation/personnel/UntHRMain.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QTabWidget>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

// The personnel hub: its registration, the actions by the rights, one tab per page, closing.
class tst_hrmain : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    static QStringList visibleActions(const THRMain_frm &hub)
    {
        QStringList out;
        for (QAction *a : hub.actlstMain)
            if (a->isVisible())
                out << a->text();
        return out;
    }
    static QStringList titledGroups(const THRMain_frm &hub)
    {
        QStringList out;
        // Every group in the bar is read, so one without permitted pages must be absent, not just
        // disabled, to satisfy the rights test.
        for (int i = 0; i < hub.dxNavBar1->count(); ++i)
            out << hub.dxNavBar1->itemText(i);
        return out;
    }
    static QStringList tabs(const THRMain_frm &hub)
    {
        QStringList out;
        for (int i = 0; i < hub.cxPCMain->count(); ++i)
            out << hub.cxPCMain->tabText(i);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerPersonnelForms();
    }
    void init() { s = std::make_unique<SignedIn>(); }
    // Ends the old sign-in before init builds the next; assignment alone would construct the new
    // one while the old still lived.
    void cleanup() { s.reset(); }

    void registrationReplacesTheStandIn()
    {
        std::unique_ptr<QWidget> hub(createRegisteredForm(QStringLiteral("THRMain_frm")));
        // The cast gives null for a missing form as well as for another class, so the title is
        // read only from a real hub.
        QVERIFY(qobject_cast<THRMain_frm *>(hub.get()));
        QCOMPARE(hub->windowTitle(), QStringLiteral("人事管理"));
        // Each page's menu row names its class, and the class opens under its caption.
        for (const char *caption : {"人事档案", "员工请假", "员工离职", "员工奖惩", "人事异动", "部门资料", "人事字典"}) {
            const QString form = db::value::trimmed(
                s->db().scalar(QStringLiteral("SELECT FormName FROM Sys_Menu WHERE MN_Name = ?"), {QString::fromUtf8(caption)}));
            // FormName is stored without the leading T of the registered class name.
            std::unique_ptr<QWidget> page(createRegisteredForm(u'T' + form));
            QVERIFY2(page, caption);
            QCOMPARE(page->windowTitle(), QString::fromUtf8(caption));
        }
    }

    void actionsFollowTheRights_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("two pages") << QStringList{"员工请假", "人事异动"} << QStringList{"人事管理", "关闭"};
        QTest::newRow("nothing") << QStringList{} << QStringList{"关闭"};
    }
    void actionsFollowTheRights()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, groups);
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // The role gets one row per caption; an empty list leaves it with no rights at all.
        for (const QString &caption : open)
            s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) "
                                       "SELECT '01', '300', MN_ID, '1' FROM Sys_Menu WHERE MN_Name = ?"),
                        {caption});
        s->dm.OpenLogin(QStringLiteral("0001"));
        // Built after the rights are written and the user logged in, so it cannot miss either.
        THRMain_frm hub;
        hub.show();
        QCOMPARE(visibleActions(hub), open);
        QCOMPARE(titledGroups(hub), groups);
    }

    void everyActionOpensItsTabOnce()
    {
        BoxRecorder boxes;
        THRMain_frm hub;
        hub.show();
        QCOMPARE(visibleActions(hub), (QStringList{"人事档案", "员工请假", "员工离职", "员工奖惩", "人事异动", "部门资料", "人事字典"}));
        QCOMPARE(titledGroups(hub), (QStringList{"人事管理", "关闭"}));
        for (QAction *a : hub.actlstMain)
            a->trigger();
        // Repeats two pages already open: the tab list must stay at seven, with 人事异动 (index 4) in
        // front.
        hub.actYGQJ->trigger();
        hub.actRSYD->trigger();
        QCOMPARE(tabs(hub), (QStringList{"人事档案", "员工请假", "员工离职", "员工奖惩", "人事异动", "部门资料", "人事字典"}));
        QCOMPARE(hub.cxPCMain->tabText(hub.cxPCMain->currentIndex()), QStringLiteral("人事异动"));
        QCOMPARE(hub.cxPCMain->widget(4)->findChild<TBasePage_frm *>()->metaObject()->className(), "workstation::THR_perchfrm");
        QCOMPARE(boxes.count(), 0);
    }

    void closingFreesTheHub()
    {
        // On the heap because closing must delete it; the QPointer turns null when that happens.
        QPointer<THRMain_frm> hub = new THRMain_frm;
        hub->show();
        hub->actYGLZ->trigger();
        hub->grpCloseClick();
        // Keeps processing events while waiting, so a deferred deletion can still run.
        QTRY_VERIFY(hub.isNull());
    }
};

ZUR_TEST_MAIN(tst_hrmain)
#include "tst_hrmain.moc"
