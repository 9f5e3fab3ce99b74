// The report centre: its registration in place of the stand-in, the entries and groups by the
// rights (which groups are open, which folded, no header left of a hidden one), the images of
// the entries and tabs, every entry opening its page class under its caption, a second choice
// bringing the tab forward, and closing.
#include "database/ReportPages.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/reports/UntRpt_Main.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using namespace workstation::reports;

// A page of a class that its own library has not registered yet, named by its class.
class PageProbe : public TBasePage_frm {
public:
    // The class name is stored as a dynamic property because every probe has the same C++ class,
    // so its meta-object could not tell one page from another. className() below reads it back.
    explicit PageProbe(const QString &className) { setProperty("probeClass", className); }
};

// init() builds a new signed-in session before each test function and each data row, and cleanup()
// drops it, so rights inserted by one row do not reach the next. The form registrations made in
// initTestCase() stay for the whole run.
class tst_reportcentre : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    static QStringList visibleActions(const TRptMain_frm &hub)
    {
        // The result keeps the order of actlstMain, and the comparison is by order too, so the
        // captions in a data row have to be listed in that order.
        QStringList out;
        for (QAction *a : hub.actlstMain)
            if (a->isVisible())
                out << a->text();
        return out;
    }
    static QStringList titledGroups(const TRptMain_frm &hub)
    {
        QStringList out;
        for (int i = 0; i < hub.dxNavBar1->count(); ++i)
            out << hub.dxNavBar1->itemText(i);
        return out;
    }
    // The headers on screen, and the groups whose entries are on screen, as the user sees them.
    static QStringList headersOnScreen(const TRptMain_frm &hub)
    {
        // isVisible() is true in Qt only when the ancestors are shown as well, so the hub must
        // have been shown before this is called. An unshown hub would give an empty list.
        QStringList out;
        for (QWidget *group : hub.dxNavBar1->groups())
            if (hub.dxNavBar1->header(group)->isVisible())
                out << hub.dxNavBar1->header(group)->text();
        return out;
    }
    static QStringList openGroups(const TRptMain_frm &hub)
    {
        // A visible group without actions is left out, so the expected lists name just the groups
        // that have entries to show.
        QStringList out;
        for (QWidget *group : hub.dxNavBar1->groups())
            if (group->isVisible() && !hub.dxNavBar1->actions(group).isEmpty())
                out << hub.dxNavBar1->header(group)->text();
        return out;
    }
    static bool sameIcon(const QIcon &a, const QIcon &b)
    {
        // QIcon has no comparison of its own, so both icons are rendered at 16 by 16 and compared
        // pixel by pixel. The null check keeps two missing icons from passing as equal.
        return !a.isNull() && a.pixmap(16, 16).toImage() == b.pixmap(16, 16).toImage();
    }
    static QString className(QWidget *page)
    {
        // The stored probe name wins. A real page falls back to its meta-object name, with the
        // namespaces cut off: "workstation::reports::TRpt_YaJinSRfrm" becomes "TRpt_YaJinSRfrm",
        // the form in which the catalogue holds it.
        const QString probe = page->property("probeClass").toString();
        return probe.isEmpty() ? QString::fromLatin1(page->metaObject()->className()).section(QStringLiteral("::"), -1) : probe;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The real forms are registered before the loop, so findFormClass() finds them and probes
        // fill just the gaps. With the order reversed, probes would take the names of real pages.
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerReportForms();
        // The creator keeps its own copy of the class name, because it runs when a page is opened,
        // long after the loop variable is gone.
        for (const db::reports::ReportPage &p : db::reports::reportPages())
            if (!findFormClass(p.className))
                registerForm({p.className, p.caption, [c = p.className]() -> QWidget * { return createForm<PageProbe>(c); }});
    }
    void init() { s = std::make_unique<SignedIn>(); }
    void cleanup() { s.reset(); }

    void registrationReplacesTheStandIn()
    {
        // The shell's forms were registered first and the report forms after them, so the lookup
        // by name has to yield the later registration. The cast gives null for a widget of another
        // class.
        std::unique_ptr<QWidget> hub(createRegisteredForm(QStringLiteral("TRptMain_frm")));
        QVERIFY(qobject_cast<TRptMain_frm *>(hub.get()));
        QCOMPARE(hub->windowTitle(), QStringLiteral("报表管理"));
    }

    void entriesFollowTheRights_data()
    {
        // The columns are the captions granted, the group headers expected, and the groups
        // expected unfolded. One or two groups with entries all start unfolded; when all three
        // have entries, the personnel group shows its header but starts folded.
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("expanded");
        QTest::newRow("nothing") << QStringList{} << QStringList{"关闭"} << QStringList{};
        QTest::newRow("personnel only") << QStringList{"人事统计分析", "员工离职分析"} << QStringList{"人事报表", "关闭"}
                                        << QStringList{"人事报表"};
        QTest::newRow("business hidden") << QStringList{"会员统计分析", "人事统计分析"}
                                         << QStringList{"会员报表", "人事报表", "关闭"} << QStringList{"会员报表", "人事报表"};
        QTest::newRow("members hidden") << QStringList{"营业收入报表", "员工离职分析"}
                                        << QStringList{"营业报表", "人事报表", "关闭"} << QStringList{"营业报表", "人事报表"};
        QTest::newRow("personnel hidden") << QStringList{"营业收入报表", "卡类型分类分析"}
                                          << QStringList{"营业报表", "会员报表", "关闭"} << QStringList{"营业报表", "会员报表"};
        QTest::newRow("all three groups") << QStringList{"营业收入报表", "卡类型分类分析", "员工离职分析"}
                                          << QStringList{"营业报表", "会员报表", "人事报表", "关闭"}
                                          << QStringList{"营业报表", "会员报表"};
        QTest::newRow("business only") << QStringList{"项目销售提成"} << QStringList{"营业报表", "关闭"} << QStringList{"营业报表"};
        // "员工个人档案" has no page: not offered, even with the right.
        QTest::newRow("staff record") << QStringList{"员工个人档案"} << QStringList{"关闭"} << QStringList{};
    }
    void entriesFollowTheRights()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, expanded);
        // The role, its user and the rights are written first, then the user signs in, and the hub
        // is built last. Building the hub earlier would show the entries of the previous sign-in.
        s->db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '经理')"));
        s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // The menu number is looked up by caption. A caption without a menu row would insert
        // nothing and raise no error, which is why theMenuRowsOfTheCaptions() checks that such
        // rows exist.
        for (const QString &caption : open)
            s->db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) "
                                       "SELECT '01', '500', MN_ID, '1' FROM Sys_Menu WHERE MN_Name = ?"),
                        {caption});
        s->dm.OpenLogin(QStringLiteral("0001"));
        TRptMain_frm hub;
        hub.show();
        // The expected entries are the granted ones without the entry that has no page, so the
        // "staff record" row expects an empty list although a right was granted.
        QStringList offered = open;
        offered.removeAll(QStringLiteral("员工个人档案"));
        QCOMPARE(visibleActions(hub), offered);
        QCOMPARE(titledGroups(hub), groups);
        QCOMPARE(headersOnScreen(hub), groups); // a hidden group leaves no header behind
        QCOMPARE(openGroups(hub), expanded);
        // A folded group opens by its header, the others staying as they are.
        if (hub.dxNavBar1->isGroupShown(hub.grpRS) && !hub.dxNavBar1->isExpanded(hub.grpRS)) {
            // Only the row with all three groups gets here. After the click the expected list
            // grows from two names to three, with the personnel group last, as in the order of
            // groups().
            hub.dxNavBar1->header(hub.grpRS)->click();
            QCOMPARE(openGroups(hub), expanded << QStringLiteral("人事报表"));
        }
    }

    // The entries carry their group's image (16, 19, 32), and so do the tabs they open.
    void entriesAndTabsCarryTheirImages_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("image");
        QTest::newRow("business") << "actYYRiBaoBiao" << 16;
        QTest::newRow("members") << "actHYTJFX" << 19;
        QTest::newRow("personnel") << "actHRYGLiZhiFenXI" << 32;
    }
    void entriesAndTabsCarryTheirImages()
    {
        QFETCH(QString, action);
        QFETCH(int, image);
        TRptMain_frm hub;
        hub.show();
        QAction *a = hub.findChild<QAction *>(action);
        QCOMPARE(a->property("imageIndex").toInt(), image);
        // The button is found through its default action, since the navigation bar makes one
        // button per entry and the test knows just the action.
        QToolButton *entry = nullptr;
        for (QToolButton *b : hub.dxNavBar1->findChildren<QToolButton *>())
            if (b->defaultAction() == a)
                entry = b;
        QVERIFY(entry);
        QVERIFY(sameIcon(entry->icon(), hub.il1.icon(image)));
        // The other two group images must differ from the entry's. Otherwise an image list that
        // gave the same picture for each index would pass the check above.
        for (int other : {16, 19, 32})
            if (other != image)
                QVERIFY(!sameIcon(entry->icon(), hub.il1.icon(other)));
        // Triggering the entry opens its page and makes the new tab current, so currentIndex()
        // below points at the tab to check.
        a->trigger();
        QVERIFY(sameIcon(hub.cxPCMain->tabIcon(hub.cxPCMain->currentIndex()), hub.il1.icon(image)));
    }

    void everyEntryOpensItsPage()
    {
        // The recorder is set up before the hub, so a message box raised while building it or
        // opening a page is counted, and the end of the test expects none.
        BoxRecorder boxes;
        TRptMain_frm hub;
        hub.show();
        // The 25 entries are the 24 with a page plus one without. Adding a report changes this
        // number and the tab count at the end.
        QCOMPARE(hub.actlstMain.size(), 25);
        QVERIFY(hub.cxPCMain->isHidden());
        int tabs = 0;
        for (QAction *a : hub.actlstMain) {
            const QString cls = a->property("pageClass").toString();
            // Comparing the two booleans checks both directions: an entry with a page class must
            // be visible, and one without must be hidden.
            QVERIFY2(a->isVisible() == !cls.isEmpty(), qPrintable(a->text()));
            a->trigger();
            if (cls.isEmpty()) {
                // "员工个人档案" opens nothing and is not offered.
                QCOMPARE(a->text(), QStringLiteral("员工个人档案"));
                QCOMPARE(hub.cxPCMain->count(), tabs);
                continue;
            }
            // The counter is raised before the comparison, so each entry must add exactly one tab.
            // An entry that reused an earlier tab would fail here.
            QCOMPARE(hub.cxPCMain->count(), ++tabs);
            QCOMPARE(hub.cxPCMain->tabText(hub.cxPCMain->currentIndex()), a->text());
            // findChild() looks below the tab's widget and not at the widget itself, so the page
            // is expected inside a container.
            auto *page = hub.cxPCMain->currentWidget()->findChild<TBasePage_frm *>();
            QVERIFY(page);
            QCOMPARE(className(page), cls);
            QCOMPARE(page->windowTitle(), a->text());
            // The catalogue is the reference: the entry's group and image must follow from the
            // record of the class it opens.
            const db::reports::ReportPage *entry = db::reports::findReportPage(cls);
            QCOMPARE(a->property("category").toString(), entry->group);
            QCOMPARE(a->property("imageIndex").toInt(), TRptMain_frm::imageOf(entry->group));
        }
        QCOMPARE(tabs, 24);
        QCOMPARE(boxes.count(), 0);
        // The commission page carries its entry's caption, not its own.
        auto *commission = hub.findChild<QAction *>(QStringLiteral("actYYTuiXiaoTc"));
        QCOMPARE(commission->text(), QStringLiteral("项目销售提成"));
    }

    void aSecondChoiceBringsTheTabForward()
    {
        TRptMain_frm hub;
        hub.show();
        QAction *stats = hub.findChild<QAction *>(QStringLiteral("actHYTJFX"));
        QAction *cards = hub.findChild<QAction *>(QStringLiteral("actCardTypeFLFX"));
        stats->trigger();
        QWidget *first = hub.cxPCMain->currentWidget();
        // Another page is opened in between, so that the first tab is no longer current. Without
        // it the second choice would have nothing to bring forward and the test would prove
        // little.
        cards->trigger();
        stats->trigger();
        QCOMPARE(hub.cxPCMain->count(), 2);
        // The pointers are compared, so a page closed and built again under the same caption would
        // not pass.
        QCOMPARE(hub.cxPCMain->currentWidget(), first);
        QCOMPARE(hub.cxPCMain->tabText(hub.cxPCMain->currentIndex()), QStringLiteral("会员统计分析"));
    }

    void theMenuRowsOfTheCaptions()
    {
        // The count must be exactly one. With none, a right granted by caption would silently be
        // missing; with two, it would be inserted twice.
        for (const char *caption : {"员工个人档案", "项目推销提成", "项目销售提成", "会员统计分析", "人事统计分析", "卡类型分类分析", "员工离职分析"})
            QCOMPARE(s->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Sys_Menu WHERE MN_Name = ?"), {QString::fromUtf8(caption)}).toInt(), 1);
    }

    void closingFreesTheCentre()
    {
        // The hub is made with new and not deleted here, because closing it has to free it. The
        // QPointer turns null when the object is destroyed.
        QPointer<TRptMain_frm> hub = new TRptMain_frm;
        hub->show();
        hub->findChild<QAction *>(QStringLiteral("actHRRenShiTongJiFenXi"))->trigger();
        hub->dxNavBar1Group4Click();
        // QTRY_VERIFY keeps the event loop running while it waits, which gives a deferred deletion
        // the chance to happen.
        QTRY_VERIFY(hub.isNull());
    }
};

ZUR_TEST_MAIN(tst_reportcentre)
#include "tst_reportcentre.moc"
