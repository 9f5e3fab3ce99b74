#include "BillingFixture.h"
#include "tests/support/TestMain.h"

#include "tests/support/Recorders.h"
#include "workstation/billing/BillingForms.h"
#include "workstation/billing/UntSYMain_frm.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

using namespace testsupport;
using namespace workstation;

namespace {

// The venue booking board and the leave pages live in other libraries; the hub opens them by
// name. Each stand-in carries its own designed caption.
template <const char *Caption>
class StandInPage : public TBasePage_frm {
public:
    StandInPage() { setWindowTitle(QString::fromUtf8(Caption)); }
};
constexpr char kVenueBookings[] = "场地预订";
constexpr char kSwipeOut[] = "刷卡离场";
constexpr char kNotLeft[] = "未离清场";

// The ordering dialog as the counter sale uses it: what it was given, and the bill it made.
class CounterSaleDialog : public TBase_frm {
    Q_OBJECT
    Q_PROPERTY(QString Mode MEMBER Mode)
    Q_PROPERTY(QString VouCode MEMBER VouCode)
public:
    CounterSaleDialog() { ++alive; }
    ~CounterSaleDialog() override { --alive; }
    QString Mode, VouCode;
    static int alive;
};
int CounterSaleDialog::alive = 0;

class QuickCheckoutDialog : public TBase_frm {
    Q_OBJECT
public:
    QuickCheckoutDialog() { ++alive; }
    ~QuickCheckoutDialog() override { --alive; }
    static int alive;
};
int QuickCheckoutDialog::alive = 0;

QStringList names(const QList<QAction *> &actions, bool visibleOnly)
{
    QStringList out;
    for (QAction *a : actions)
        if (!visibleOnly || a->isVisible())
            out << a->objectName();
    return out;
}

// The group titles in the bar: a hidden group has none (no empty slot either).
QStringList shownGroups(const TSYMain_frm &hub)
{
    QStringList out;
    for (int i = 0; i < hub.dxNavBar1->count(); ++i)
        out << hub.dxNavBar1->itemText(i);
    return out;
}

QStringList tabs(const TSYMain_frm &hub)
{
    QStringList out;
    for (int i = 0; i < hub.cxPCMain->count(); ++i)
        out << hub.cxPCMain->tabText(i);
    return out;
}

void deleteLaterNow()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class tst_frontdeskhub : public QObject {
    Q_OBJECT

    // A role that may open the listed captions of the front-desk module only.
    static void signInWithRights(BillingFixture &f, const QStringList &open)
    {
        f.exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        f.exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        for (const QString &caption : open) {
            QVERIFY2(f.count(QStringLiteral("SELECT COUNT(*) FROM Sys_Menu WHERE MN_Name = ?"), {caption}) == 1, qPrintable(caption));
            f.exec(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) "
                                  "SELECT '01', '100', MN_ID, '1' FROM Sys_Menu WHERE MN_Name = ?"),
                   {caption});
        }
        f.dm.OpenLogin(QStringLiteral("0001"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerBillingForms();
        registerFormClass<StandInPage<kVenueBookings>>(QStringLiteral("TSY_ChangDiOrder"));
        registerFormClass<StandInPage<kSwipeOut>>(QStringLiteral("TSY_KRLC"));
        registerFormClass<StandInPage<kNotLeft>>(QStringLiteral("TSY_KRWLC"));
        registerFormClass<CounterSaleDialog>(QStringLiteral("TSY_ItemXDDlg"));
    }

    // The hub replaces the main window's stand-in; its entries in order and in their groups.
    void entriesAndGroups()
    {
        BillingFixture f;
        std::unique_ptr<QWidget> registered(createRegisteredForm(QStringLiteral("TSYMain_frm")));
        QVERIFY(qobject_cast<TSYMain_frm *>(registered.get()));
        TSYMain_frm hub;
        QCOMPARE(hub.windowTitle(), QStringLiteral("收银中心"));
        QCOMPARE(names(hub.actlstMain, false), (QStringList{"actTheCheckOut", "actKSJZ", "actCSXS", "actChangDiOrder", "actCWGZhuYong",
                                                            "actZhuYongQuery", "actKRLC", "actWLCKR"}));
        QStringList captions, categories;
        for (QAction *a : hub.actlstMain) {
            captions << a->text();
            categories << a->property("category").toString();
        }
        QCOMPARE(captions, (QStringList{"账单查询", "快速结账", "超市销售", "场地预订", "储柜租用", "租用查询", "刷卡离场", "未离清场"}));
        QCOMPARE(categories.mid(5), (QStringList{"收银中心", "会员入场", "会员入场"}));
        hub.show();
        QCOMPARE(names(hub.actlstMain, true).size(), 8);
        QCOMPARE(shownGroups(hub), (QStringList{"收银中心", "会员离场", "关闭"}));
        QStringList leave;
        for (QToolButton *b : hub.grpLC->findChildren<QToolButton *>())
            leave << b->defaultAction()->objectName();
        QCOMPARE(leave, (QStringList{"actKRLC", "actWLCKR"}));
        QCOMPARE(hub.pnlLeft->width(), 150);
        QVERIFY(hub.cxPCMain->isHidden());
    }

    // A group shows while one of its entries does; "关闭" always.
    void groupsFollowTheRights_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("groups");
        const QStringList desk{"账单查询", "快速结账", "超市销售", "场地预订", "储柜租用", "租用查询"};
        QTest::newRow("no leave pages") << desk << QStringList{"收银中心", "关闭"};
        QTest::newRow("leave pages only") << QStringList{"刷卡离场", "未离清场"} << QStringList{"会员离场", "关闭"};
        QTest::newRow("one entry of each") << QStringList{"租用查询", "未离清场"} << QStringList{"收银中心", "会员离场", "关闭"};
        QTest::newRow("nothing") << QStringList{} << QStringList{"关闭"};
    }
    void groupsFollowTheRights()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, groups);
        BillingFixture f;
        signInWithRights(f, open);
        TSYMain_frm hub;
        hub.show();
        QStringList visible;
        for (QAction *a : hub.actlstMain)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, open);
        QCOMPARE(shownGroups(hub), groups);
        // Given every right, the hidden groups come back at their places.
        f.exec(QStringLiteral("UPDATE Sys_user SET SU_ST = 'y' WHERE SU_ID = '0001'"));
        f.dm.OpenLogin(QStringLiteral("0001"));
        hub.FormShow();
        QCOMPARE(shownGroups(hub), (QStringList{"收银中心", "会员离场", "关闭"}));
    }

    // Pages open as tabs under the entry's caption, once each.
    void pagesOpenOnce()
    {
        BillingFixture f;
        BoxRecorder boxes;
        TSYMain_frm hub;
        hub.show();
        hub.actChangDiOrder->trigger();
        hub.actChangDiOrder->trigger();
        QCOMPARE(tabs(hub), (QStringList{"场地预订"}));
        hub.actCWGZhuYong->trigger();
        hub.actZhuYongQuery->trigger();
        hub.actTheCheckOut->trigger();
        hub.actKRLC->trigger();
        hub.actWLCKR->trigger();
        QCOMPARE(tabs(hub), (QStringList{"场地预订", "储柜租用", "租用查询", "账单查询", "刷卡离场", "未离清场"}));
        hub.actCWGZhuYong->trigger();
        QCOMPARE(hub.cxPCMain->currentIndex(), 1);
        QCOMPARE(boxes.count(), 0);
    }

    // The quick checkout opens modally over the hub once its class is registered; before, the
    // desk is told the window cannot be opened.
    void quickCheckout()
    {
        BillingFixture f;
        BoxRecorder boxes;
        ModalScript script;
        TSYMain_frm hub;
        hub.show();
        hub.actKSJZ->trigger();
        QCOMPARE(script.shown(), 0);
        QCOMPARE(boxes.lastText(), QStringLiteral("打开窗口失败!"));

        registerFormClass<QuickCheckoutDialog>(QStringLiteral("TSY_KSJZ"));
        QWidget *owner = nullptr;
        script.then([&](QDialog &d) {
            owner = d.parentWidget();
            return int(QDialog::Accepted);
        });
        hub.actKSJZ->trigger();
        QCOMPARE(script.shown(), 1);
        QCOMPARE(owner, &hub);
        QCOMPARE(QuickCheckoutDialog::alive, 0);
        QCOMPARE(boxes.count(), 1);
    }

    // The counter sale: a sale left without checkout leaves neither its bill nor its lines, a
    // settled one keeps both, and a dialog that made no bill deletes nothing.
    void counterSale_data()
    {
        QTest::addColumn<QString>("bill");       // "" when the dialog makes none
        QTest::addColumn<QString>("checkedOut"); // its isCheckOut
        QTest::addColumn<int>("billsLeft");
        QTest::addColumn<bool>("cleanupFails");
        QTest::newRow("left unsettled") << "CS1" << "n" << 1 << false;
        QTest::newRow("flag NULL counts as unsettled") << "CS1" << "" << 1 << false;
        QTest::newRow("settled") << "CS1" << "y" << 2 << false;
        QTest::newRow("no bill") << "" << "" << 1 << false;
        // The bill's delete fails after its lines': both stay, told in the error box.
        QTest::newRow("cleanup fails") << "CS1" << "n" << 2 << true;
    }
    void counterSale()
    {
        QFETCH(QString, bill);
        QFETCH(QString, checkedOut);
        QFETCH(int, billsLeft);
        QFETCH(bool, cleanupFails);
        BillingFixture f;
        if (cleanupFails)
            failDeletes(f.db(), QStringLiteral("SY_OpenOrder"));
        BoxRecorder boxes;
        ModalScript script;
        TSYMain_frm hub;
        hub.show();
        QString mode;
        QWidget *owner = nullptr;
        script.then([&](QDialog &d) {
            mode = d.property("Mode").toString();
            owner = d.parentWidget();
            if (!bill.isEmpty()) {
                f.exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouType, isCheckOut) VALUES (?, 'CS', ?)"),
                       {bill, checkedOut.isEmpty() ? QVariant() : QVariant(checkedOut)});
                for (const char *line : {"-1", "-2"})
                    f.exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode) VALUES (?, ?)"),
                           {QString(bill + QLatin1String(line)), bill});
                d.setProperty("VouCode", bill);
            }
            return int(QDialog::Rejected);
        });
        hub.actCSXS->trigger();
        QCOMPARE(script.shown(), 1);
        QCOMPARE(mode, QStringLiteral("CS"));
        QCOMPARE(owner, &hub);
        QCOMPARE(CounterSaleDialog::alive, 0);
        QCOMPARE(boxes.count(), cleanupFails ? 1 : 0);
        if (cleanupFails)
            QCOMPARE(boxes.lastText(), QStringLiteral("删除未结账的超市销售单失败!"));
        // The fixture's own bill KD1 is never touched.
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder")), billsLeft);
        QCOMPARE(f.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDetail")), billsLeft == 2 ? 2 : 0);
    }

    // "关闭" frees the hub with its pages, and the main window's child goes with it.
    void closeFreesTheHub()
    {
        BillingFixture f;
        BoxRecorder boxes;
        f.exec(QStringLiteral("UPDATE Sys_LocalConfig SET MainForm = '0'"));
        f.dm.OpenLocalConfig(common::GetMachineName());
        {
            TMain_frm w;
            w.show();
            w.dxBtnSYGL->click();
            QCOMPARE(w.mdiClient->subWindowList().size(), 1);
            QPointer<TSYMain_frm> hub = qobject_cast<TSYMain_frm *>(w.mdiClient->subWindowList().first()->widget());
            QVERIFY(hub);
            hub->actCWGZhuYong->trigger();
            QPointer<TBasePage_frm> page = hub->cxPCMain->widget(0)->findChild<TBasePage_frm *>();
            QVERIFY(page);
            for (QAbstractButton *title : hub->dxNavBar1->findChildren<QAbstractButton *>())
                if (title->text() == u"关闭")
                    title->click();
            deleteLaterNow();
            QVERIFY(!hub);
            QVERIFY(!page);
            QVERIFY(w.mdiClient->subWindowList().isEmpty());
            boxes.answer(true); // the main window's own close
        }
    }
};

ZUR_TEST_MAIN(tst_frontdeskhub)
#include "tst_frontdeskhub.moc"
