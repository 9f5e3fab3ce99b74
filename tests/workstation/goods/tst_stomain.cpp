/*
 * Drives the goods hub through its real actions and widgets and reads back what a user would see.
 * Each test gets a fresh signed-in session from init, then builds a hub, because the rights that
 * shape it must be settled beforehand. The tests share the registered forms, set up once per run,
 * and check the global reference StoMain_frm along with the widgets. The hub is gone before
 * cleanup drops the session.
 */
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/goods/GoodsForms.h"
#include "workstation/goods/UntStoMain.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

// The goods hub: its actions and groups, the rights, every page opened once, and closing.
class tst_stomain : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    // Walks the bar by index, so a group the user may not see has to be absent from the bar; one
    // that was merely disabled would still be listed and fail the comparison.
    static QStringList shownGroups(const TStoMain_frm &hub)
    {
        QStringList out;
        for (int i = 0; i < hub.dxNavBar1->count(); ++i)
            out << hub.dxNavBar1->itemText(i);
        return out;
    }
    // Relies on findChildren returning the buttons in the order they were added, and on every tool
    // button in the group having a default action, since that pointer is used unchecked.
    static QStringList entries(QWidget *group)
    {
        QStringList out;
        for (QToolButton *b : group->findChildren<QToolButton *>())
            out << b->defaultAction()->text();
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // Registration has to come before the first test, because groupsAndEntries creates the hub
        // by its name.
        registerShellForms();
        registerGoodsForms();
    }
    void init() { s = std::make_unique<SignedIn>(); }
    void cleanup() { s.reset(); }

    void groupsAndEntries()
    {
        // Proves that the registered name yields the right type. This hub is destroyed before the
        // next is built, since a hub puts itself in the single StoMain_frm.
        std::unique_ptr<QWidget> made(createRegisteredForm(QStringLiteral("TStoMain_frm")));
        QVERIFY(qobject_cast<TStoMain_frm *>(made.get()));
        made.reset();
        auto *hub = new TStoMain_frm;
        hub->show();
        // The three groups below hold 2 + 13 + 4 = 19 buttons, so two of the 21 actions have no
        // button there; a new action changes this number and the tab count in
        // everyActionOpensItsPage.
        QCOMPARE(hub->actlstMain.size(), 21);
        QCOMPARE(shownGroups(*hub), (QStringList{"商品管理", "仓库管理", "基础资料", "关闭"}));
        QCOMPARE(entries(hub->dxGrpSP), (QStringList{"商品资料", "计费规则"}));
        QCOMPARE(entries(hub->dxGrpStore), (QStringList{"采购订单", "采购入库", "退料入库", "销售退货", "盘盈入库", "领料出库", "退货出库",
                                                        "销售出库", "盘亏出库", "仓库调拨", "商品库存", "商品盘点", "仓库月结"}));
        QCOMPARE(entries(hub->dxGrpBase), (QStringList{"项目字典", "仓库资料", "供应商资料", "供应商报价"}));
        delete hub;
    }

    // Every action opens its page once with its caption; a second trigger activates its tab.
    void everyActionOpensItsPage()
    {
        BoxRecorder boxes;
        auto *hub = new TStoMain_frm;
        hub->show();
        for (QAction *a : std::as_const(hub->actlstMain)) {
            const int before = hub->cxPCMain->count();
            a->trigger();
            // Comparing with the count taken before the trigger catches both an action that opens
            // nothing and one that reuses another action's tab; the text names the culprit.
            QVERIFY2(hub->cxPCMain->count() == before + 1, qPrintable(a->text()));
            QCOMPARE(hub->cxPCMain->tabText(hub->cxPCMain->currentIndex()), a->text());
            auto *page = hub->cxPCMain->currentWidget()->findChild<TBasePage_frm *>();
            QVERIFY2(page, qPrintable(a->text()));
            QCOMPARE(page->windowTitle(), a->text());
        }
        QCOMPARE(boxes.count(), 0);
        hub->actSPXM->trigger();
        // Still 21, one tab for each action, so the second trigger added none.
        QCOMPARE(hub->cxPCMain->count(), 21);
        QCOMPARE(hub->cxPCMain->tabText(hub->cxPCMain->currentIndex()), QStringLiteral("商品资料"));
        // The purchase return: its title "采购退货", its tab "退货出库".
        hub->actCGTH->trigger();
        auto *page = hub->cxPCMain->currentWidget()->findChild<TBasePage_frm *>();
        QCOMPARE(hub->cxPCMain->tabText(hub->cxPCMain->currentIndex()), QStringLiteral("退货出库"));
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(), QStringLiteral("采购退货"));
        delete hub;
    }

    // A user who may open only "商品库存" sees the "仓库管理" group with that entry, and "关闭",
    // which frees the hub and its global reference.
    void rightsAndClosing()
    {
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '库管')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // The menu number is looked up by the entry's name, so the test doesn't depend on how
        // Sys_Menu is numbered. The rows and the login must precede the hub's construction.
        s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) SELECT '01', '400', MN_ID, '1'"
                                   " FROM Sys_Menu WHERE MN_Name = ?"),
                    {QStringLiteral("商品库存")});
        s->dm.OpenLogin(QStringLiteral("0001"));
        auto *hub = new TStoMain_frm;
        // Becomes null by itself when the hub is destroyed, which lets the test watch an object
        // that it doesn't delete.
        QPointer<TStoMain_frm> alive(hub);
        QCOMPARE(StoMain_frm, hub);
        hub->show();
        QStringList visible;
        for (QAction *a : std::as_const(hub->actlstMain))
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, QStringList{"商品库存"});
        QCOMPARE(shownGroups(*hub), (QStringList{"仓库管理", "关闭"}));
        for (QAbstractButton *title : hub->dxNavBar1->findChildren<QAbstractButton *>())
            if (title->text() == u"关闭")
                title->click();
        // Keeps the event loop running while it waits, so a deletion that is put off until after
        // the click is still seen.
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(StoMain_frm, nullptr);
    }
};

ZUR_TEST_MAIN(tst_stomain)
#include "tst_stomain.moc"
