#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/shell/BaseMdiMain.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"
#include "common/KeyboardState.h"
#include "workstation/shell/Main.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

namespace {

// The page classes differ only in their window title, which is what childTitle() compares to tell
// which one was opened.
class QuickPage : public TBasePage_frm {
public:
    QuickPage() { setWindowTitle(QStringLiteral("快捷列表")); }
};

// The wristband board and the card check-in live in their own libraries; the main window only
// opens them by name.
class BoardPage : public TBasePage_frm {
public:
    BoardPage() { setWindowTitle(QStringLiteral("手牌开单")); }
};
class CheckInPage : public TBasePage_frm {
public:
    CheckInPage() { setWindowTitle(QStringLiteral("刷卡入场")); }
};

// The venue board lives in the services library; the main window only opens it by its name.
class VenueBoardPage : public TBasePage_frm {
public:
    VenueBoardPage() { setWindowTitle(QStringLiteral("场地开单")); }
};

// The front-desk hub lives in the billing library; the main window opens it by its name.
class FrontDeskHub : public TBaseMdiMain_frm {
public:
    FrontDeskHub() { setWindowTitle(QStringLiteral("收银中心")); }
};

// Counts its living instances, so a test can see both that the dialog exists while shown and that
// it is destroyed afterwards.
class QuickDialog : public TBase_frm {
public:
    QuickDialog() { setWindowTitle(QStringLiteral("快捷对话框")); ++alive; }
    ~QuickDialog() override { --alive; }
    static int alive;
};
int QuickDialog::alive = 0;

// A counter sale that opens a bill and, when told so, checks it out.
class FakeCounterSale : public TBase_frm {
public:
    // The form is created through the registry, which leaves no way to pass an argument, so the
    // test sets this static before opening it.
    static bool checkOut;
    // Never reset, so the numbers run on for the whole process: the first form makes CS1, the
    // second CS2.
    static int number;
    FakeCounterSale()
    {
        const QString bill = QStringLiteral("CS%1").arg(++number);
        // The bill is written in the constructor, so it is already in the database by the time the
        // opener has the form, whatever happens to the dialog later.
        common::PubDM->AdoConn.run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, isCheckOut) VALUES (?, 'CS', ?)"),
                                   db::Params{bill, checkOut ? QStringLiteral("y") : QStringLiteral("n")});
        common::PubDM->AdoConn.run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode) VALUES (?, ?)"),
                                   db::Params{QString(bill + u"-1"), bill});
        // A property can be read by name through QObject, without the opener knowing this class.
        setProperty("VouCode", bill);
    }
};
bool FakeCounterSale::checkOut = false;
int FakeCounterSale::number = 0;

// Tests isHidden() and not isVisible(): the first tells whether the button itself was hidden,
// while the second would also be false when a parent is not shown. The order is that of the list
// here.
QStringList visibleModules(const TMain_frm &w)
{
    QStringList out;
    for (QToolButton *b : {w.dxBtnSYGL, w.dxbtnCKGL, w.dxbtnHYGL, w.dxbtnSPGL, w.dxbtnRSGL, w.dxbtnBBGL, w.dxbtnXTGL})
        if (!b->isHidden())
            out << b->text();
    return out;
}

// Returns the title only when there is exactly one child. Otherwise it returns the count as text,
// such as "0 children", so a leftover second window fails the comparison and says why.
QString childTitle(const TMain_frm &w)
{
    const auto children = w.mdiClient->subWindowList();
    return children.size() == 1 ? children[0]->widget()->windowTitle() : QStringLiteral("%1 children").arg(children.size());
}

} // namespace

class tst_mainwindow : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    QTemporaryDir settings;

    void exec(const QString &sql, const db::Params &p = {}) { s->db().run(sql, p); }
    void signIn(const QString &user) { s->dm.OpenLogin(user); }
    // Goes through the open dataset, not through SQL, so the data module's own copy of the setting
    // changes too. A failed QVERIFY here only leaves this helper; the calling test runs on.
    void setStartScreen(const QString &code)
    {
        s->dm.qrySys_LocalConfig->edit();
        s->dm.qrySys_LocalConfig->setValue(QStringLiteral("MainForm"), code);
        QVERIFY(s->dm.qrySys_LocalConfig->post());
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        qputenv("ZUR_SETTINGS_DIR", settings.path().toUtf8());
        registerShellForms();
        // The menu rows in init() name these forms QuickPage and QuickDialog, without the leading
        // T used for the registration.
        registerFormClass<QuickPage>(QStringLiteral("TQuickPage"), QStringLiteral("快捷列表"));
        registerFormClass<BoardPage>(QStringLiteral("TSY_ShouPaiKaiDan"), QStringLiteral("手牌开单"));
        registerFormClass<VenueBoardPage>(QStringLiteral("TSY_ChangDiKaiDan"), QStringLiteral("场地开单"));
        registerFormClass<CheckInPage>(QStringLiteral("TSY_KRRC"), QStringLiteral("刷卡入场"));
        // Registered without a caption, so it is reached by class name only and needs no menu row.
        registerFormClass<FrontDeskHub>(QStringLiteral("TSYMain_frm"));
        registerFormClass<QuickDialog>(QStringLiteral("TQuickDialog"), QStringLiteral("快捷对话框"));
    }
    void init()
    {
        s = std::make_unique<SignedIn>();
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '仓管')"));
        // User 0002 has an empty role and therefore no privileges, which is the case of a user who
        // may open nothing.
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n'), ('0002', '李四', '', 'n')"));
        exec(QStringLiteral("DELETE FROM Sys_Menu WHERE MN_ID LIKE '400%'")); // the goods rows make way
        // FormStyle 0 opens the form as the child window, 1 as a modal dialog; quickMenu() relies
        // on one row of each.
        exec(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name, FormName, FormStyle) VALUES "
                            "('400100', '快捷列表', 'QuickPage', '0'), ('400110', '快捷对话框', 'QuickDialog', '1')"));
        // Role 01 gets the two quick forms of module 400 and a single entry, 100200, of module
        // 100.
        exec(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) VALUES "
                            "('01', '400', '400100', '1'), ('01', '400', '400110', '1'), ('01', '100', '100200', '1')"));
        // No start screen, so tests that look at the child window begin with none.
        setStartScreen(QStringLiteral("0"));
    }
    void cleanup() { s.reset(); }

    void moduleButtonsByRights()
    {
        BoxRecorder boxes;
        {
            TMain_frm w; // admin: a super user without any privilege row
            w.show();
            QCOMPARE(visibleModules(w), (QStringList{"收银中心", "操课管理", "会员管理", "商品管理", "人事管理", "报表管理", "系统管理"}));
            QVERIFY(!w.grpHouTai->isHidden());
            QCOMPARE(w.windowTitle(), QStringLiteral("健身会所"));
            QCOMPARE(w.statusPanels[2]->text(), QStringLiteral("全班"));
            QCOMPARE(w.statusPanels[3]->text(), QStringLiteral("系统管理员"));
            boxes.answer(true);
        }
        // The rights are those of the user signed in when the window is built, so the previous
        // window is left behind in its own block and a new one is made.
        signIn(QStringLiteral("0001"));
        {
            TMain_frm w; // rows of "400" open only the goods module; and 刷卡入场 of "100"
            w.show();
            QCOMPARE(visibleModules(w), (QStringList{"收银中心", "商品管理"}));
            QVERIFY(w.actKRRC->isVisible());
            // One permitted action is enough to keep the group visible, although this neighbouring
            // action is hidden.
            QVERIFY(!w.actSPKD->isVisible());
            QVERIFY(!w.grpKaiDan->isHidden());
            boxes.answer(true);
        }
        signIn(QStringLiteral("0002"));
        {
            TMain_frm w; // no privilege row at all
            w.show();
            QCOMPARE(visibleModules(w), QStringList());
            QVERIFY(w.grpHouTai->isHidden());
            QVERIFY(w.grpKaiDan->isHidden());
            QVERIFY(w.grpQuickMenu->isHidden()); // no quick menu either
            boxes.answer(true);
        }
    }

    void startScreen_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("mainForm");
        QTest::addColumn<QString>("opened");
        QTest::newRow("none") << "admin" << "0" << "0 children";
        QTest::newRow("empty") << "admin" << "" << "0 children";
        QTest::newRow("wristband board") << "admin" << "1" << "手牌开单";
        QTest::newRow("venue board") << "admin" << "2" << "场地开单";
        QTest::newRow("card check-in, which the editor cannot choose") << "admin" << "3" << "刷卡入场";
        // Role 01 holds only 100200 in module 100. That right covers the card check-in opened by
        // code 3, but not the wristband board opened by code 1.
        QTest::newRow("a screen the user may not open") << "0001" << "1" << "0 children";
        QTest::newRow("a screen the user may open") << "0001" << "3" << "刷卡入场";
    }
    void startScreen()
    {
        QFETCH(QString, user);
        QFETCH(QString, mainForm);
        QFETCH(QString, opened);
        BoxRecorder boxes;
        signIn(user);
        // Has to come before the window is constructed, as the start screen is opened from this
        // value.
        setStartScreen(mainForm);
        TMain_frm w;
        w.show();
        QCOMPARE(childTitle(w), opened);
        // A module button replaces the child.
        w.dxBtnSYGL->click();
        // Both users in the data see this module, 0001 through the single right in module 100, so
        // the hub is expected in these rows. Because childTitle() insists on one child, this also
        // proves that the start screen was closed.
        QCOMPARE(childTitle(w), user == u"admin" || !w.dxBtnSYGL->isHidden() ? QStringLiteral("收银中心") : opened);
        boxes.answer(true);
    }

    void quickMenu()
    {
        BoxRecorder boxes;
        ModalScript script;
        exec(QStringLiteral("INSERT INTO Sys_userMenu (SU_ID, MN_ID, ShortcutKey, isStop, OrderID) VALUES "
                            "('0001', '400100', 'F2', 'n', 10), ('0001', '400110', 'Ctrl+K', 'n', 20)"));
        signIn(QStringLiteral("0001"));
        TMain_frm w;
        w.show();
        QStringList captions;
        for (QToolButton *b : w.quickMenuButtons())
            captions << b->text();
        QCOMPARE(captions, (QStringList{"快捷列表", "快捷对话框"}));
        QVERIFY(!w.grpQuickMenu->isHidden());

        // Style "0": the single child window; its key works from the main window.
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(childTitle(w), QStringLiteral("快捷列表"));
        // Style "1": a modal dialog, freed afterwards; the child stays.
        bool shown = false;
        // The click below blocks inside the modal dialog. This step runs while it is open, records
        // what it sees and ends the dialog with result 0.
        script.then([&](QDialog &d) { shown = d.windowTitle() == u"快捷对话框" && QuickDialog::alive == 1; return 0; });
        w.quickMenuButtons()[1]->click();
        QVERIFY(shown);
        QCOMPARE(QuickDialog::alive, 0);
        QCOMPARE(childTitle(w), QStringLiteral("快捷列表"));
        // The right taken away since the menu was built: the entry does nothing.
        exec(QStringLiteral("DELETE FROM SYS_PRIVILEGES WHERE MN_ID = '400110'"));
        w.quickMenuButtons()[1]->click();
        // Still the one dialog from before: the right is looked up again at the click, so a stale
        // button opens nothing.
        QCOMPARE(script.shown(), 1);
        boxes.answer(true);
    }

    void counterSaleLeavesNothingUnsettled()
    {
        BoxRecorder boxes;
        ModalScript script;
        // Takes the place of the real sale under the same class name and caption until the
        // registration is renewed at the end.
        registerFormClass<FakeCounterSale>(QStringLiteral("TSY_ItemXDDlg"), QStringLiteral("超市销售"));
        TMain_frm w;
        w.show();
        // The first sale leaves its bill open and the second checks it out. The main window has to
        // remove the first one, header and detail alike.
        FakeCounterSale::checkOut = false;
        w.QuickMenuClick(QStringLiteral("超市销售"));
        FakeCounterSale::checkOut = true;
        w.QuickMenuClick(QStringLiteral("超市销售"));
        QSqlQuery q = s->db().run(QStringLiteral("SELECT vouCode FROM SY_OpenOrder"));
        QStringList bills;
        while (q.next())
            bills << q.value(0).toString();
        // Relies on this being the only test that creates the fake, since its number is never
        // reset: CS1 is gone and CS2 remains, with the one detail row CS2-1.
        QCOMPARE(bills, QStringList{"CS2"});
        QCOMPARE(db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM SY_OrderDetail"))), 1);
        // The registry outlives this test, so the shell's own forms are registered again for those
        // that follow.
        registerShellForms();
        boxes.answer(true);
    }

    void exitAsksAndLogs()
    {
        BoxRecorder boxes;
        // A lambda, since the count is needed twice: it must stay 0 after the refused exit and
        // become 1 after the confirmed one.
        const auto logouts = [&] {
            return db::value::integer(s->db().scalar(QStringLiteral("SELECT count(*) FROM SYS_LOG WHERE MA_NM = '用户退出' AND DO_TH = '2'")));
        };
        TMain_frm w;
        w.show();
        w.actClose->trigger(); // answered No
        QCOMPARE(boxes.lastTitle(), QStringLiteral("操作确认"));
        QCOMPARE(boxes.lastText(), QStringLiteral("确定要退出本系统吗？"));
        QVERIFY(w.isVisible());
        QCOMPARE(logouts(), 0);
        boxes.answer(true);
        // Closing the window takes the same path as the exit action, question and log row
        // included.
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(logouts(), 1);
    }

    void helpAndClock()
    {
        BoxRecorder boxes;
        // Both clocks are fixed at the same instant before the window is built, so they do not
        // differ and the panels show exact values.
        common::clock::setLocalSource([] { return QDateTime(QDate(2024, 3, 10), QTime(10, 20, 37)); });
        common::clock::setServerTime(QDateTime(QDate(2024, 3, 10), QTime(10, 20, 37)));
        TMain_frm w;
        w.show();
        QCOMPARE(w.statusPanels[4]->text(), QStringLiteral("2024-03-10"));
        QCOMPARE(w.statusPanels[5]->text(), QStringLiteral("10:20"));
        QCOMPARE(w.statusPanels[6]->text(), QStringLiteral("星期日"));
        // At 10:20:37 the next minute is 60 - 37 = 23 seconds away, hence 23000 ms.
        QCOMPARE(w.tmr1->interval(), 23000); // to the next minute boundary
        w.dxBarBtnHelp->trigger();
        QCOMPARE(boxes.lastTitle(), QStringLiteral("警告"));
        QCOMPARE(boxes.lastText(), QStringLiteral("找不到系统帮助.doc帮助文件!"));
        w.dxBarBtnOpenMenu->trigger();
        QVERIFY(w.ribbon->isHidden());
        // The source is global; left in place, it would hold the local clock at 10:20:37 for later
        // tests.
        common::clock::setLocalSource({});
        boxes.answer(true);
    }

    // Every window registered under a caption has the menu row its rights and templates need.
    void everyRegisteredWindowHasItsMenuRow()
    {
        for (const FormClass &f : registeredForms()) {
            // Forms without a caption are opened by class name only, and the TQuick forms belong
            // to this test, so neither says anything about the shipped menu.
            if (f.caption.isEmpty() || f.className.startsWith(u"TQuick"))
                continue;
            QVERIFY2(s->db().hasRows(QStringLiteral("SELECT 1 FROM Sys_Menu WHERE MN_Name = ?"), {f.caption}), qPrintable(f.caption));
        }
    }

    // Insert toggles the keyboard panel between "INS" and "OVR", whichever widget has the
    // focus; the lock keys show only where an X server tells them.
    void insertTogglesOverwrite()
    {
        BoxRecorder boxes;
        TMain_frm w;
        auto *box = new QLineEdit(&w);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        box->setFocus();
        QCOMPARE(w.statusPanels[7]->text(), QStringLiteral("INS"));
        // The key goes to the line edit, not to the window, so the window has to notice it while
        // another widget has the focus.
        QTest::keyClick(box, Qt::Key_Insert);
        QCOMPARE(w.statusPanels[7]->text(), QStringLiteral("OVR"));
        QTest::keyClick(box, Qt::Key_A);
        QCOMPARE(w.statusPanels[7]->text(), QStringLiteral("OVR"));
        QTest::keyClick(box, Qt::Key_Insert);
        QCOMPARE(w.statusPanels[7]->text(), QStringLiteral("INS"));
        // The three flags are caps, num and scroll lock in that order. A lock that is off leaves
        // no text, while INS or OVR is always there.
        QCOMPARE(common::keyboardPanelText({true, false, true}, true), QStringLiteral("CAPS SCRL OVR"));
        QCOMPARE(common::keyboardPanelText({false, true, false}, false), QStringLiteral("NUM INS"));
    }
};

ZUR_TEST_MAIN(tst_mainwindow)
#include "tst_mainwindow.moc"
