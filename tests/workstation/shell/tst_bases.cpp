/*
 * Exercises the workstation's base windows: the list page, the entry dialog and the main window
 * with its tabs and navigation groups. Before a test, init stores two menu entries, a role and a
 * user who may open and add on the first entry only, then signs that user in. Captions link the
 * windows and functions to these rows, so the visibility the tests expect follows from them. Small
 * derived windows count what ran, and the tests drive them with triggers, key presses and mouse
 * clicks.
 */
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/BaseDialog.h"
#include "workstation/shell/BaseMdiMain.h"
#include "workstation/shell/BasePage.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace testsupport;
using namespace workstation;

namespace {

// A list page as the database knows it, counting the actions that ran.
class ListPage : public TBasePage_frm {
public:
    // The caption selects the Sys_Menu row whose rights apply, so a test picks its rights case by
    // passing one.
    explicit ListPage(const QString &caption = QStringLiteral("测试列表"))
    {
        setWindowTitle(caption);
        auto *edit = new QLineEdit(pnlMain);
        // The name lets the shortcut test find this edit and send its keys there.
        edit->setObjectName(QStringLiteral("edtFirst"));
    }
    // Raised by the handlers below after the base has run, so a shortcut that was ignored leaves
    // them unchanged.
    int inserts = 0, edits = 0;
    void actInsetExecute() override { TBasePage_frm::actInsetExecute(); ++inserts; }
    void actEditExecute() override { TBasePage_frm::actEditExecute(); ++edits; }
};

// A second page type with its own design caption. Sys_Menu lists that caption, but the role has no
// privileges for it.
class OtherPage : public ListPage {
public:
    OtherPage() : ListPage(QStringLiteral("其他列表")) {}
};

// Holds two single-line edits and a multi-line one, because Return must move on from the former
// but break the line in the latter.
class EntryDialog : public TBaseDialog_frm {
public:
    EntryDialog()
    {
        first = new QLineEdit(pnlMain);
        second = new QLineEdit(pnlMain);
        memo = new QPlainTextEdit(pnlMain);
        auto *l = new QVBoxLayout(pnlMain);
        l->addWidget(first);
        l->addWidget(second);
        l->addWidget(memo);
        // F5 is expected to arrive here as well, so oks counts a confirmation by key just like one
        // by mouse.
        connect(btnOK, &QPushButton::clicked, this, [this] { ++oks; accept(); });
    }
    QLineEdit *first, *second;
    QPlainTextEdit *memo;
    int oks = 0;
};

// Gives one character per action in the order of actlst1: "100000000001" means that only the
// first, actInset, and the last, actOrder, are visible. It reads the flag of the action itself, so
// the page need not be shown.
QString visibility(const TBasePage_frm &page)
{
    QString s;
    for (QAction *a : page.actlst1)
        s += a->isVisible() ? u'1' : u'0';
    return s;
}

} // namespace

class tst_bases : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;

    void exec(const QString &sql) { s->db().run(sql); }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    // The menu, role and privilege rows go in before OpenLogin, so that the login finds them.
    void init()
    {
        s = std::make_unique<SignedIn>();
        exec(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, FormName, FormStyle) VALUES "
                            "('600900', '测试列表', 'ListPage', '0'), ('600910', '其他列表', 'OtherPage', '0')"));
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // Positions 1 and 2 only: open and add.
        exec(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Add) VALUES ('01', '600', '600900', '1', '1')"));
        s->dm.OpenLogin(QStringLiteral("0001"));
    }
    void cleanup() { s.reset(); }

    void pageLayout()
    {
        std::unique_ptr<ListPage> page(createForm<ListPage>());
        QStringList buttons;
        for (QAction *a : page->barTools->actions())
            buttons << a->text();
        // The toolbar has thirteen entries, as it also carries the close action, which is not in
        // actlst1. QWidget::actions includes hidden actions, so the user's rights do not shorten
        // this list.
        QCOMPARE(buttons, (QStringList{"新增", "编辑", "删除", "取消", "保存", "查询", "审核", "反审", "设计", "导出", "排序", "打印", "关闭"}));
        QStringList names;
        for (QAction *a : page->actlst1)
            names << a->objectName() + u'=' + a->shortcut().toString();
        // The positions in the visibility strings of the rights tests depend on this order. It
        // differs from the toolbar, where sort comes before print.
        QCOMPARE(names, (QStringList{"actInset=Ctrl+I", "actEdit=Ctrl+E", "actDelete=Ctrl+D", "actCancel=Ctrl+F",
                                     "actSave=Ctrl+S", "actQuery=Ctrl+Q", "actShenHe=", "actFanShen=", "actDesign=",
                                     "actExport=", "actPrint=", "actOrder="}));
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("pnlMain")));
        QVERIFY(!page->pnlGongYChaX->isVisible());
        page->show();
        // The signed-in role has no query right, so the action starts hidden. The flag is set
        // directly because SetActionVisible would not show it.
        page->actQuery->setVisible(true);
        page->actQuery->trigger();
        QVERIFY(page->pnlGongYChaX->isVisible());
        page->btnGongYCancel->click();
        QVERIFY(!page->pnlGongYChaX->isVisible());
    }

    // Three kinds of caption are told apart: one with privileges, one that is in Sys_Menu without
    // any, and one that Sys_Menu does not know. The sort action stays visible in all rows; add is
    // the only other action that user 0001 keeps on the first caption.
    void pageRights_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("visible");
        QTest::newRow("open and add only: sort stays") << "0001" << "测试列表" << "100000000001";
        QTest::newRow("known window without privileges") << "0001" << "其他列表" << "000000000001";
        QTest::newRow("super user") << "admin" << "测试列表" << "111111111111";
        QTest::newRow("unknown to the database: all granted") << "0001" << "无此菜单" << "111111111111";
    }
    // The login changes before the page is created, so that the page is built under the rights of
    // the user in the data row.
    void pageRights()
    {
        QFETCH(QString, user);
        QFETCH(QString, caption);
        QFETCH(QString, visible);
        s->dm.OpenLogin(user);
        std::unique_ptr<ListPage> page(createForm<ListPage>(caption));
        QCOMPARE(visibility(*page), visible);
    }

    // Rights set the upper limit. The request to show actEdit, which the role lacks, is ignored,
    // while actInset, which it has, can be hidden and shown again.
    void windowCanHideButNeverShowWhatRightsHid()
    {
        std::unique_ptr<ListPage> page(createForm<ListPage>());
        page->SetActionVisible(page->actEdit, true);
        QVERIFY(!page->actEdit->isVisible());
        page->SetActionVisible(page->actInset, false);
        QVERIFY(!page->actInset->isVisible());
        page->SetActionVisible(page->actInset, true);
        QVERIFY(page->actInset->isVisible());
    }

    void hiddenActionsIgnoreTheirShortcut()
    {
        std::unique_ptr<ListPage> page(createForm<ListPage>());
        page->show();
        // Focus and shortcuts need an active window, so the keys are sent only once the page has
        // become one.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        auto *edit = page->findChild<QLineEdit *>(QStringLiteral("edtFirst"));
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(page->inserts, 1);
        QCOMPARE(page->edits, 0);
        page->SetActionVisible(page->actInset, false);
        QTest::keyClick(edit, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(page->inserts, 1);
    }

    void dialogKeys()
    {
        EntryDialog d;
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(d.btnOK->text(), QStringLiteral("确定(F5)"));
        QCOMPARE(d.btnCancel->text(), QStringLiteral("取消(ESC)"));
        d.first->setFocus();
        // Return moves the focus to the next field and must not press the OK button, hence the
        // zero count below.
        QTest::keyClick(d.first, Qt::Key_Return);
        QVERIFY(d.second->hasFocus());
        QCOMPARE(d.oks, 0);
        d.memo->setFocus();
        QTest::keyClicks(d.memo, QStringLiteral("a"));
        QTest::keyClick(d.memo, Qt::Key_Return);
        QTest::keyClicks(d.memo, QStringLiteral("b"));
        QVERIFY(d.memo->hasFocus());
        QCOMPARE(d.memo->toPlainText(), QStringLiteral("a\nb"));
        QTest::keyClick(d.memo, Qt::Key_F5);
        QCOMPARE(d.oks, 1);
        QCOMPARE(d.result(), int(QDialog::Accepted));

        // A second dialog is needed because F5 has already closed the first one.
        EntryDialog cancelled;
        cancelled.show();
        QVERIFY(QTest::qWaitForWindowActive(&cancelled));
        cancelled.first->setFocus();
        QTest::keyClick(cancelled.first, Qt::Key_Escape);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        // Rejected is 0, which is also the result of a dialog that has not finished, so this check
        // is what shows that Escape closed it.
        QVERIFY(!cancelled.isVisible());
    }

    void hubOpensEachPageOnce()
    {
        TBaseMdiMain_frm hub;
        hub.show();
        QVERIFY(!hub.cxPCMain->isVisible());
        // A QPointer turns null when its page is deleted, which lets the test see later that the
        // page was really freed.
        QPointer<TBasePage_frm> first = hub.OpenPage<ListPage>(0, QStringLiteral("测试列表"));
        QVERIFY(hub.cxPCMain->isVisible());
        // The blanks around the caption are ignored when looking for an open page, so the same
        // page comes back and the tab count stays at 1.
        QCOMPARE(hub.OpenPage<ListPage>(0, QStringLiteral(" 测试列表 ")), first.data());
        QCOMPARE(hub.cxPCMain->count(), 1);
        // Rights follow the page's design caption, the tab shows the given one.
        QPointer<TBasePage_frm> other = hub.OpenPage<OtherPage>(0, QStringLiteral("改名的列表"));
        QCOMPARE(hub.cxPCMain->count(), 2);
        QCOMPARE(other->windowTitle(), QStringLiteral("改名的列表"));
        // The given caption is not in Sys_Menu and would leave all twelve actions visible. Seeing
        // only sort shows that the rights came from the design caption.
        QCOMPARE(visibility(*other), QStringLiteral("000000000001"));

        // A single click selects; a double click frees the tab with its page.
        QTabBar *bar = hub.cxPCMain->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(hub.cxPCMain->count(), 2);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(hub.cxPCMain->count(), 1);
        // The tab goes at once but the page may be deleted later from the event loop, so the check
        // waits for it.
        QTRY_VERIFY(first.isNull());
        // The page's own close frees its tab, and the page area hides with the last tab.
        other->actClose->trigger();
        QTRY_VERIFY(other.isNull());
        QCOMPARE(hub.cxPCMain->count(), 0);
        QVERIFY(!hub.cxPCMain->isVisible());
    }

    // Covers a function the user may open, one that is listed without privileges and one that
    // Sys_Menu does not list, which stays visible.
    void hubShowsOnlyWhatMayBeOpened()
    {
        TBaseMdiMain_frm hub;
        QWidget *group = hub.addNavGroup(QStringLiteral("测试"));
        QWidget *empty = hub.addNavGroup(QStringLiteral("空组"));
        QAction *list = hub.addFunction(QStringLiteral("actList"), QStringLiteral("测试列表"), 0);
        QAction *other = hub.addFunction(QStringLiteral("actOther"), QStringLiteral("其他列表"), 1);
        QAction *unknown = hub.addFunction(QStringLiteral("actUnknown"), QStringLiteral("无此菜单"), 2);
        hub.addNavItem(group, list);
        hub.addNavItem(group, unknown);
        hub.addNavItem(empty, other);
        // QWidget::isVisible is false for anything inside a hidden window, so the group checks
        // mean something only once the hub is shown.
        hub.show();
        QVERIFY(list->isVisible());
        QVERIFY(!other->isVisible());
        QVERIFY(unknown->isVisible());
        // Called after the entries were added. The group whose single entry is hidden disappears,
        // while the one with visible entries stays.
        hub.hideEmptyNavGroups();
        QVERIFY(!empty->isVisible());
        QVERIFY(group->isVisible());
    }

    // Each group opens and folds by its own header; a hidden group leaves no header and comes
    // back at its place as it was; a command group's header runs its handler.
    void navGroupsOpenAndFoldEachAlone()
    {
        TBaseMdiMain_frm hub;
        QWidget *groups[3];
        const QStringList captions{"甲组", "乙组", "丙组"};
        for (int i = 0; i < 3; ++i) {
            groups[i] = hub.addNavGroup(captions[i]);
            // Captions such as "甲组列表" are not in Sys_Menu, so the entries stay visible and none of
            // the groups counts as empty.
            hub.addNavItem(groups[i], hub.addFunction(u"act" + QString::number(i), captions[i] + u"列表", i));
        }
        int closes = 0;
        QWidget *close = hub.addNavCommandGroup(QStringLiteral("关闭"), [&closes] { ++closes; });
        hub.show();
        TNavBar *bar = hub.dxNavBar1;
        // Captions of the three groups whose content is unfolded. It needs the hub shown, and it
        // leaves out the command group.
        const auto open = [&] {
            QStringList out;
            for (QWidget *g : groups)
                if (g->isVisible())
                    out << bar->header(g)->text();
            return out;
        };
        // Captions of the headers on screen, folded or not, in the order of the bar and with the
        // command group included.
        const auto headers = [&] {
            QStringList out;
            for (QWidget *g : bar->groups())
                if (bar->header(g)->isVisible())
                    out << bar->header(g)->text();
            return out;
        };
        QCOMPARE(open(), captions);

        bar->header(groups[1])->click();
        QCOMPARE(open(), (QStringList{"甲组", "丙组"}));
        QVERIFY(!bar->isExpanded(groups[1]));
        QCOMPARE(closes, 0);
        bar->header(groups[0])->click();
        QCOMPARE(open(), QStringList{"丙组"});
        bar->header(groups[1])->click();
        QCOMPARE(open(), (QStringList{"乙组", "丙组"}));

        // The bar leaves a hidden group out of its numbering: of four groups three are counted,
        // this one has index -1, and the command group moves from 3 to 2.
        hub.setNavGroupShown(groups[1], false);
        QCOMPARE(headers(), (QStringList{"甲组", "丙组", "关闭"}));
        QCOMPARE(bar->count(), 3);
        QCOMPARE(bar->indexOf(groups[1]), -1);
        QCOMPARE(bar->indexOf(close), 2);
        QCOMPARE(open(), QStringList{"丙组"});
        hub.setNavGroupShown(groups[1], true);
        QCOMPARE(headers(), (QStringList{"甲组", "乙组", "丙组", "关闭"}));
        QCOMPARE(bar->itemText(1), QStringLiteral("乙组"));
        QCOMPARE(open(), (QStringList{"乙组", "丙组"}));
        // A group folded while hidden comes back folded.
        hub.setNavGroupShown(groups[2], false);
        // The fold state can be changed while the group is hidden, and it is that state which
        // counts when the group returns.
        bar->setExpanded(groups[2], false);
        hub.setNavGroupShown(groups[2], true);
        QCOMPARE(open(), QStringList{"乙组"});

        bar->header(close)->click();
        QCOMPARE(closes, 1);
        // The command group has nothing to unfold and so no arrow. The first group was folded by
        // its single click and points right; the second is open and points down.
        QCOMPARE(bar->header(close)->arrowType(), Qt::NoArrow);
        QCOMPARE(bar->header(groups[0])->arrowType(), Qt::RightArrow);
        QCOMPARE(bar->header(groups[1])->arrowType(), Qt::DownArrow);
    }

    // The entries and the tabs show the image of their index; an index outside the list none.
    void hubImages()
    {
        TBaseMdiMain_frm hub;
        QWidget *group = hub.addNavGroup(QStringLiteral("测试"));
        QAction *list = hub.addFunction(QStringLiteral("actList"), QStringLiteral("测试列表"), 16);
        // Count is the first index past the end of the list, so this entry gets no icon.
        QAction *none = hub.addFunction(QStringLiteral("actNone"), QStringLiteral("其他列表"), TImageList::Count);
        hub.addNavItem(group, list);
        hub.addNavItem(group, none);
        hub.show();
        // QIcon has no comparison of its own, so icons are drawn at 16 by 16 and their pixels
        // compared.
        const auto image = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
        QVERIFY(!list->icon().isNull());
        QCOMPARE(image(list->icon()), image(hub.il1.icon(16)));
        QVERIFY(none->icon().isNull());
        QCOMPARE(list->property("imageIndex").toInt(), 16);
        // Every image of the list is drawn, and no two alike.
        QList<QImage> drawn;
        for (int i = 0; i < TImageList::Count; ++i) {
            const QImage picture = image(hub.il1.icon(i));
            QVERIFY2(!picture.isNull() && picture != QImage(16, 16, picture.format()), qPrintable(QString::number(i)));
            // Compares with the images drawn so far, so of two equal ones the later index is
            // reported.
            QVERIFY2(!drawn.contains(picture), qPrintable(QString::number(i)));
            drawn << picture;
        }
        QVERIFY(hub.il1.icon(-1).isNull());

        // The index given to OpenPage picks the icon of the tab.
        hub.OpenPage<ListPage>(19, QStringLiteral("测试列表"));
        QCOMPARE(image(hub.cxPCMain->tabIcon(0)), image(hub.il1.icon(19)));
    }
};

ZUR_TEST_MAIN(tst_bases)
#include "tst_bases.moc"
