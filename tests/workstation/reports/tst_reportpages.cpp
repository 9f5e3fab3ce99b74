// The report pages over small fixtures written by hand: the opening duties of the base, each
// list's rows, columns and footers under its filters, the details that follow the master
// row, the pick lists, the templates of the entry caption and the indexes the lists use.
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"
#include "common/report/Output.h"
#include "common/report/Report.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/reports/UntRpt_DiDianDetail.h"
#include "workstation/reports/UntRpt_HYCheckDetail.h"
#include "workstation/reports/UntRpt_MemberCzXfDetail.h"
#include "workstation/reports/UntRpt_YaJinSR.h"
#include "workstation/shell/BaseMdiMain.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"
#include "workstation/shell/UntPub_RptDesignfrm.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QRadioButton>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using namespace workstation::reports;

// A personnel report page over the staff list, as the personnel reports build theirs.
class StaffProbe : public TRpt_HRBasefrm {
public:
    // The base is given the class name of a registered report, and the page then carries that
    // report's caption, which the department test expects as the window title.
    StaffProbe() : TRpt_HRBasefrm(QStringLiteral("TRpt_HRTongJiFenXifrm"))
    {
        // The department column, the statement and the columns are filled in before core.setup(),
        // which builds the page from them.
        departmentColumn = QStringLiteral("p.secCode");
        // The mark {X} is where the filter condition goes. It follows the LIKE directly, so the
        // inserted text has to bring its own leading AND, and with no filter the statement still
        // reads correctly. The prefix Q keeps the list to the staff numbers of the fixture.
        core.main.statement = QStringLiteral("SELECT p.pnl, p.pname, p.secCode FROM HR_Personnel p WHERE p.pnl LIKE 'Q%'{X} ORDER BY p.pnl");
        core.main.columns = {{"pnl", "工号"}, {"pname", "姓名"}};
        core.setup();
    }
};

// Each test loads the fixtures it needs into the session that init() made. Their codes refer to
// one another: bills() uses the cards of members() and the wristbands and lockers of resources(),
// and deposits() uses the bill numbers.
class tst_reportpages : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // One date is read per test and shared by the fixtures and the expected values, so both sides
    // agree on what today means.
    QDate today;

    const db::Database &db() { return s->db(); }
    QDateTime at(int dayOffset, const char *time)
    {
        // The day offset counts from today and the time is given as hours and minutes: at(-1,
        // "07:00") is seven o'clock yesterday morning.
        return QDateTime(today.addDays(dayOffset), QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm")));
    }
    template <class Page>
    std::unique_ptr<Page> open()
    {
        // The page is created, shown and waited for, because its opening query and the isVisible()
        // checks depend on it being on screen. A page that is not exposed in time gives just a
        // warning, and the checks of the test then decide.
        std::unique_ptr<Page> w(createForm<Page>());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("page not exposed");
        return w;
    }
    // A page opened, its panel set, its query run again.
    template <class Page>
    std::unique_ptr<Page> runWith(const QStringList &settings)
    {
        // Opening already runs the query once with the defaults, so the rows the caller sees come
        // from a second run. This holds for empty settings too, which rerun the defaults.
        auto w = open<Page>();
        apply(*w, settings);
        w->actOKExecute();
        return w;
    }
    static QStringList column(const common::DataSet *ds, const char *field)
    {
        // Values are read as formatted text in row order, so a comparison checks order and format
        // together: an amount of 30 has to be given as "30.00" where the field shows two decimals.
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->row(r).text(QLatin1String(field));
        return out;
    }
    // Each setting: "box=text", "grpX=item" (a radio item), "-picker" (untick a picker).
    static void apply(QWidget &page, const QStringList &settings)
    {
        // A QVERIFY2 that fails in here leaves this helper alone. The failure is recorded, but the
        // remaining settings are not applied and the calling test goes on.
        for (const QString &setting : settings) {
            // Unticking a date picker takes its bound out of the filter, so "-edtRptBegDate"
            // leaves the period open at its start.
            if (setting.startsWith(u'-')) {
                auto *picker = page.findChild<common::DatePicker *>(setting.mid(1));
                QVERIFY2(picker, qPrintable(setting));
                picker->setChecked(false);
                continue;
            }
            // Ticking is for the pickers that start unticked. They already hold today's date, so
            // "+edtTwoBegDate" alone is enough to filter from today.
            if (setting.startsWith(u'+')) {
                auto *picker = page.findChild<common::DatePicker *>(setting.mid(1));
                QVERIFY2(picker, qPrintable(setting));
                picker->setChecked(true);
                continue;
            }
            // The name ends at the first equals sign and the value is all that follows, blanks
            // included. "edtMemberCode= M1 " thus puts the blanks in the box, and the page has to
            // cope with them.
            const QString name = setting.section(u'=', 0, 0), value = setting.section(u'=', 1);
            // A radio button is named by its group and item number, so "grpMemType=1" checks the
            // button "grpMemType1".
            if (name.startsWith(QLatin1String("grp"))) {
                auto *radio = page.findChild<QRadioButton *>(name + value);
                QVERIFY2(radio, qPrintable(setting));
                radio->setChecked(true);
                continue;
            }
            auto *box = page.findChild<QLineEdit *>(name);
            QVERIFY2(box, qPrintable(setting));
            box->setText(value);
        }
    }

    void members()
    {
        // K2 is a stopped card type, yet M3 below holds it. This tells the list of types in use
        // from the list of all types, and shows that old cards still appear in the reports.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop, OrderID) VALUES"
                                " ('K1', '金卡', 'n', 1), ('K2', '旧卡', 'y', 2)"));
        // The three members have three different kinds, and two of them share the first character
        // of their names, so a name prefix can match more than one.
        const char *rows[][4] = {{"M1", "张三", "1", "K1"}, {"M2", "张四", "2", "K1"}, {"M3", "李五", "3", "K2"}};
        for (const auto &r : rows)
            db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberName, MemberType, CardTypeCode) VALUES (?, ?, ?, ?, ?)"),
                     {QLatin1String(r[0]), QLatin1String(r[0]), QString::fromUtf8(r[1]), QLatin1String(r[2]), QLatin1String(r[3])});
    }
    void resources()
    {
        for (const char *kind : {"ShouPai", "ChuWuGui", "ChangDi"}) {
            const QString k = QLatin1String(kind);
            // arg() replaces every %1 in the text with the same word, so one pattern serves three
            // tables: for ShouPai it gives Bas_ShouPaiType with ShouPaiTypeCode and
            // ShouPaiTypeName.
            db().run(QStringLiteral("INSERT INTO Bas_%1Type (%1TypeCode, %1TypeName, OrderID) VALUES ('A', 'A类', 1), ('B', 'B类', 2)").arg(k));
        }
        // Type A has one wristband and type B two, so a filter by type gives a different count
        // from no filter. Venues get types above but no rows of their own.
        db().run(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiName, OrderID) VALUES"
                                " ('A', 'SP1', '手1', 1), ('B', 'SP2', '手2', 2), ('B', 'SP3', '手3', 3)"));
        db().run(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName, OrderID) VALUES"
                                " ('A', 'G1', '柜1', 1)"));
    }
    // Bills: B1 and B2 arrivals of today, B3 without a card, B4 with an empty card, B5
    // cancelled, B6 yesterday's.
    void bills()
    {
        // A null pointer stands for SQL NULL, while "" is stored as an empty string. The two are
        // kept apart because B3 has no card at all and B4 has an empty one, and neither may count
        // as a member's bill.
        struct Row { const char *vou; int day; const char *card, *kind, *type, *band, *locker, *cancel, *merge, *created; bool left; };
        // B2 has NULL as its cancel mark where others have "n", and it still has to count as not
        // cancelled. B1 alone has a merge number, a locker and a leaving time.
        const Row rows[] = {
            {"B1", 0, "M1", "1", "K1", "SP1", "G1", "n", "B1", "08:00", true},
            {"B2", 0, "M2", "2", "K1", "SP2", nullptr, nullptr, nullptr, "09:00", false},
            {"B3", 0, nullptr, nullptr, nullptr, "SP3", nullptr, "n", nullptr, "09:30", false},
            {"B4", 0, "", nullptr, nullptr, nullptr, nullptr, "n", nullptr, "09:40", false},
            {"B5", 0, "M3", "3", "K2", nullptr, nullptr, "y", nullptr, "09:50", false},
            {"B6", -1, "M1", "1", "K1", nullptr, nullptr, "n", nullptr, "07:00", false},
        };
        // An empty QVariant is bound as NULL. An empty but non-null string stays a string, so ""
        // does not turn into NULL on the way to the database.
        const auto text = [](const char *v) { return v ? QVariant(QString::fromLatin1(v)) : QVariant(); };
        for (const Row &r : rows)
            db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, CardCode, MemberType, CardTypeCode, ShouPaiCode,"
                                    " ChuWuGuiCode, isCancel, MergevouCode, CreateDateTime, LCDateTime, CreateUser)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'admin')"),
                     {QLatin1String(r.vou), today.addDays(r.day), text(r.card), text(r.kind), text(r.type), text(r.band),
                      text(r.locker), text(r.cancel), text(r.merge), at(r.day, r.created),
                      r.left ? QVariant(at(r.day, "10:00")) : QVariant()});
    }
    void paymentTypes()
    {
        // The OrderID values rank cash before the member card, which agrees with the order in
        // which the tests expect the methods of one deposit.
        db().run(QStringLiteral("INSERT INTO Sys_CheckoutType (CheckoutTypeCode, CheckoutTypeName, OrderID) VALUES"
                                " ('Z1', '现金Z', 90), ('Z2', '会员卡Z', 91)"));
    }
    // Deposits Y1 (B1, settled), Y2 (B2, not settled) of today, Y3 (B5) of yesterday.
    void deposits()
    {
        // Only Y1 has a settling time; for Y2 and Y3 it is a literal NULL and takes no parameter.
        // That makes seven values for the nine question marks' worth of dates and times a reader
        // might expect: three for Y1, two for each of the others.
        db().run(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode, vouDate, CheckoutMoney, CheckOutDateTime, BanCiCode,"
                                " CreateUser, CreateDateTime) VALUES ('Y1', 'B1', ?, 100, ?, '01', 'admin', ?),"
                                " ('Y2', 'B2', ?, 50, NULL, '02', 'admin', ?), ('Y3', 'B5', ?, 30, NULL, '01', 'u2', ?)"),
                 {today, at(0, "12:00"), at(0, "08:10"), today, at(0, "09:10"), today.addDays(-1), at(-1, "07:10")});
        // The lines of each deposit add up to its master amount: 60 and 40 for Y1, 50 for Y2 and
        // 30 for Y3. The footers of both grids can therefore be checked against each other.
        db().run(QStringLiteral("INSERT INTO SY_OrderDepositaDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES"
                                " ('Y1', 'Z1', 60), ('Y1', 'Z2', 40), ('Y2', 'Z1', 50), ('Y3', 'Z1', 30)"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The forms are registered once for the whole run, the shell's before the reports', so
        // that a report form registered under the same name takes effect.
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerReportForms();
    }
    void init()
    {
        // init() also runs before each data row, so a row may insert fixed keys such as B1 without
        // meeting those of the row before.
        s = std::make_unique<SignedIn>();
        today = common::clock::today();
    }
    void cleanup() { s.reset(); }

    void openingDuties()
    {
        members();
        auto w = open<TRpt_MemberCzXfDetailfrm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("充值消费明细"));
        // The object name is the class name without its leading T.
        QCOMPARE(w->objectName(), QStringLiteral("Rpt_MemberCzXfDetailfrm"));
        // The editing actions stay hidden for admin, whose rights show every action.
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actCancel, w->actSave, w->actShenHe, w->actFanShen})
            QVERIFY2(!a->isVisible(), qPrintable(a->objectName()));
        QVERIFY(w->actQuery->isVisible());
        QVERIFY(w->actDesign->isVisible());
        // Today to today, ticked; the query ran; the panel is hidden.
        for (const char *name : {"edtRptBegDate", "edtRptEndDate"}) {
            // Both pickers must exist, stand at today and be ticked; an unticked one would show
            // the date without filtering by it.
            auto *p = w->findChild<common::DatePicker *>(QLatin1String(name));
            QVERIFY(p);
            QCOMPARE(p->date(), today);
            QVERIFY(p->showsCheckBox() && p->isChecked());
        }
        // The test has not pressed OK here, so an active data set shows that opening the page ran
        // the query by itself, after which the panel is hidden.
        QVERIFY(w->MainData->isActive());
        QVERIFY(w->pnlGongYChaX->isHidden());
        // The data set's report name is not the window title: it has 会员 in front. Templates
        // address the data by this name, so the two must not be merged.
        QCOMPARE(w->MainData->reportName(), QStringLiteral("会员充值消费明细"));
        QVERIFY(w->MainData->isReadOnly());
        // 查询 shows the panel again.
        w->actQueryExecute();
        QVERIFY(!w->pnlGongYChaX->isHidden());
    }

    // The toolbar: a general page has no print command (its templates print from "设计");
    // a personnel page prints its menu's default template.
    void toolbarOffersPrintOnlyOnPersonnelPages()
    {
        BoxRecorder boxes;
        // The pages are taken from the registry and not from a list in the test, so a report page
        // added later is checked without a change here, apart from the number of personnel pages.
        int general = 0, personnel = 0;
        for (const FormClass &form : registeredForms()) {
            // The underscore matters: "TRptMain_frm", the report centre, does not start with
            // "TRpt_" and is passed over, as it is no work form.
            if (!form.className.startsWith(u"TRpt_"))
                continue;
            std::unique_ptr<QWidget> page(createRegisteredForm(form.className));
            auto *w = qobject_cast<TBase_WorkFrm *>(page.get());
            QVERIFY2(w, qPrintable(form.className));
            w->show();
            // The expected answer comes from the base class of the page: one derived from
            // TRpt_HRBasefrm must offer printing, and a page of another base must not.
            const bool printing = qobject_cast<TRpt_HRBasefrm *>(page.get()) != nullptr;
            QVERIFY2(w->actPrint->isVisible() == printing, qPrintable(form.className));
            QVERIFY2(w->actQuery->isVisible(), qPrintable(form.className));
            // The conditional yields the counter itself, so the increment goes to one of the two
            // variables.
            ++(printing ? personnel : general);
        }
        // The counts keep the loop from passing on an empty registry, where none of the checks
        // above would have run.
        QCOMPARE(personnel, 2);
        QVERIFY(general >= 20);
    }

    // The report centre opens a page by its entry caption; a second opening brings it forward.
    void openingTwiceBringsTheTabForward()
    {
        TBaseMdiMain_frm hub;
        // The first caption ends in a blank and the second does not. Both must lead to one page,
        // so the blank may not count when open tabs are compared by caption.
        TBasePage_frm *first = hub.OpenPage<TRpt_YaJinSRfrm>(0, QStringLiteral("押金收入明细 "));
        TBasePage_frm *second = hub.OpenPage<TRpt_YaJinSRfrm>(0, QStringLiteral("押金收入明细"));
        QVERIFY(first);
        QCOMPARE(second, first);
        QCOMPARE(hub.cxPCMain->count(), 1);
    }

    // Opened under an entry caption, the page's toolbar follows that caption's rights.
    void rightsComeFromTheEntryCaption()
    {
        db().run(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // The form's own caption: 查询 only; the entry's: 导出 only.
        db().run(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open, Pri_Query, Pri_Export, Pri_Add)"
                                " SELECT '01', '500', MN_ID, '1', CASE WHEN MN_Name = ? THEN '1' ELSE '0' END,"
                                " CASE WHEN MN_Name = ? THEN '1' ELSE '0' END, '1' FROM Sys_Menu WHERE MN_Name IN (?, ?)"),
                 {QStringLiteral("押金收入明细"), QStringLiteral("充值消费明细"), QStringLiteral("押金收入明细"), QStringLiteral("充值消费明细")});
        // The sign-in follows the inserts, so the rights of user 0001 are in place before a page
        // is built.
        s->dm.OpenLogin(QStringLiteral("0001"));
        {
            // Opened by itself, the page goes by its own caption. The inner block destroys it
            // before the same class is opened again under the other caption.
            auto own = open<TRpt_YaJinSRfrm>();
            QVERIFY(own->actQuery->isVisible());
            QVERIFY(!own->actExport->isVisible());
        }
        TBaseMdiMain_frm hub;
        hub.show();
        // The class is the same as above and just the caption differs, so the opposite toolbar can
        // come from nothing but the rights of that caption.
        TBasePage_frm *page = hub.OpenPage<TRpt_YaJinSRfrm>(0, QStringLiteral("充值消费明细"));
        QVERIFY(page);
        QCOMPARE(page->windowTitle(), QStringLiteral("充值消费明细"));
        QVERIFY(!page->actQuery->isVisible());
        QVERIFY(page->actExport->isVisible());
        QVERIFY(!page->actInset->isVisible()); // granted, still hidden
    }

    // The personnel variant: the current department alone, the root none; editing hidden.
    void personnelPagesFollowTheDepartmentTree()
    {
        const QString root = QStringLiteral("Q0");
        // The tree is three levels deep, Q0 above Q1 above Q2, with one person in each. Each
        // possible filter thus gives a different list: the department alone, the department with
        // those below it, or no filter.
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('Q0', '总部', '')"));
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('Q1', '前台', ?), ('Q2', '前台一组', 'Q1')"), {root});
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode) VALUES ('Q01', '甲', 'Q1'), ('Q02', '乙', ?), ('Q03', '丙', 'Q2')"),
                 {root});
        // The probe lives on the stack and is not made by createForm(), so the test calls
        // ensureCreated() itself before showing it.
        StaffProbe w;
        w.ensureCreated();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.actInset->isVisible());
        QVERIFY(!w.actSave->isVisible());
        QCOMPARE(w.windowTitle(), QStringLiteral("人事统计分析"));
        QCOMPARE(column(w.MainData, "pnl"), (QStringList{"Q01", "Q02", "Q03"}));
        // The search goes below the root, and the exact match keeps the sub-department 前台一组, whose
        // name begins the same way, out of the result.
        const QList<QTreeWidgetItem *> found = w.tv->findItems(QStringLiteral("前台"), Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        // The handler is called directly after the selection, so the query has run for this
        // department before the rows are compared.
        w.tv->setCurrentItem(found.first());
        w.tvChange();
        // That department alone, not its sub-department.
        QCOMPARE(column(w.MainData, "pnl"), QStringList{"Q01"});
        // The root lifts the filter and is not used as a department. A filter on Q0 would list Q02
        // alone, while all three are expected.
        w.tv->setCurrentItem(w.tv->topLevelItem(0));
        w.tvChange();
        QCOMPARE(column(w.MainData, "pnl"), (QStringList{"Q01", "Q02", "Q03"}));
    }

    // A failing query: the error box, the page stays with its panel open and its rows kept.
    void aFailingQueryLeavesThePanelOpen()
    {
        members();
        resources();
        bills();
        // The page opens while all tables exist and lists B1 and B2, which shows that the failure
        // further on comes from the dropped table.
        auto w = open<TRpt_DiDianDetailfrm>();
        QCOMPARE(w->MainData->rowCount(), 2);
        // The arrivals statement reads this table, so its next run fails in the database.
        db().run(QStringLiteral("DROP TABLE Bas_ChangDi"));
        // Opening the page had hidden the panel. It is shown again first, as otherwise the check
        // that it stays open after the failure would mean nothing.
        w->actQueryExecute();
        // The recorder starts just before the failing run, so the single box it counts belongs to
        // that run.
        BoxRecorder boxes;
        w->actOKExecute();
        QCOMPARE(boxes.count(), 1);
        QVERIFY(!w->pnlGongYChaX->isHidden());
        QVERIFY(w->isVisible());
    }

    void deposits_defaultsTickOnlyTheFirstRange()
    {
        // The second range filters by settling time. If it were ticked by default, deposits not
        // yet settled would drop out of the opening list. Its date is still preset to today, and
        // the "settled today only" row further down relies on that.
        auto w = open<TRpt_YaJinSRfrm>();
        QVERIFY(w->findChild<common::DatePicker *>(QStringLiteral("edtRptBegDate"))->isChecked());
        QVERIFY(!w->findChild<common::DatePicker *>(QStringLiteral("edtTwoBegDate"))->isChecked());
        QCOMPARE(w->findChild<common::DatePicker *>(QStringLiteral("edtTwoEndDate"))->date(), today);
        QCOMPARE(w->qryDetail->reportName(), QStringLiteral("押金付款方式"));
    }

    void journal_data()
    {
        // Each row gives panel settings and the journal numbers expected, newest first. Settings
        // not named keep their defaults, so without unticked pickers just today's rows count and
        // J4 of yesterday stays out.
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("defaults: today, newest first") << QStringList{} << QStringList{"J5", "J3", "J2", "J1"};
        QTest::newRow("充值") << QStringList{"grpBillType=1"} << QStringList{"J1"};
        QTest::newRow("消费") << QStringList{"grpBillType=3"} << QStringList{"J2"};
        QTest::newRow("积分") << QStringList{"grpBillType=4"} << QStringList{"J5"};
        QTest::newRow("储值卡") << QStringList{"grpMemType=1"} << QStringList{"J1"};
        // J5 has kind 4 and must not be counted with kind 2.
        QTest::newRow("计次卡 leaves out kind 4") << QStringList{"grpMemType=2"} << QStringList{"J2"};
        // The blanks around the card number are trimmed before the comparison. With both dates
        // unticked, J4 of yesterday comes in after J1.
        QTest::newRow("card, all days") << QStringList{"edtMemberCode= M1 ", "-edtRptBegDate", "-edtRptEndDate"} << QStringList{"J1", "J4"};
        // With the end date unticked, the start date still stands at today, so J4 of yesterday
        // remains outside the list.
        QTest::newRow("from yesterday only") << QStringList{"-edtRptEndDate"} << QStringList{"J5", "J3", "J2", "J1"};
        // The prefix matches 张三 and 张四, the holders of J1 and J2. J5 has no member and so cannot
        // match a name.
        QTest::newRow("name prefix") << QStringList{"edtMemberName=张"} << QStringList{"J2", "J1"};
        QTest::newRow("number prefix") << QStringList{"edtKDDH=J"} << QStringList{"J5", "J3", "J2", "J1"};
        QTest::newRow("card type") << QStringList{"edtCardType=K2"} << QStringList{"J3"};
        QTest::newRow("seller") << QStringList{"edtXSY=S1"} << QStringList{"J1"};
        // A box with nothing but blanks counts as empty and sets no filter.
        QTest::newRow("user, blanks only") << QStringList{"edtDJYH=   "} << QStringList{"J5", "J3", "J2", "J1"};
        // The quote is taken as part of the name. It matches nobody and gives an empty list, where
        // pasting it into the statement would break the SQL.
        QTest::newRow("quote in a name") << QStringList{"edtMemberName=张'"} << QStringList{};
    }
    void journal()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, rows);
        members();
        struct Row { const char *vou; int day; const char *bill, *card, *kind, *type, *add, *zs, *fee, *times, *seller, *created; };
        // There is one row for each kind of entry: CZ, XF, TK and JF show as 充值, 消费, 退卡 and 积分. J4
        // is yesterday's, and its 200 would show up in the footer if the date filter failed. J5
        // belongs to a card that members() does not insert.
        const Row journal[] = {
            {"J1", 0, "CZ", "M1", "1", "K1", "100", "10", "0", "0", "S1", "09:00"},
            {"J2", 0, "XF", "M2", "2", "K1", "-30", "0", "0", "-2", nullptr, "10:00"},
            {"J3", 0, "TK", "M3", "3", "K2", "-50", "0", "20", "0", nullptr, "11:00"},
            {"J4", -1, "CZ", "M1", "1", "K1", "200", "0", "0", "0", nullptr, "09:00"},
            {"J5", 0, "JF", "GONE", "4", nullptr, "0", "0", "0", "0", nullptr, "12:00"},
        };
        // Missing card types and sellers are bound as NULL. The amounts are passed as text and
        // left to the database columns to convert.
        for (const Row &r : journal)
            db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, MemberType, CardTypeCode, AddMoney,"
                                    " ZsMoney, AddShipFree, AddTime, SalePnl, CreateUser, CreateDateTime)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'admin', ?)"),
                     {QLatin1String(r.vou), today.addDays(r.day), QLatin1String(r.bill), QLatin1String(r.card), QLatin1String(r.kind),
                      r.type ? QVariant(QLatin1String(r.type)) : QVariant(), QLatin1String(r.add), QLatin1String(r.zs),
                      QLatin1String(r.fee), QLatin1String(r.times), r.seller ? QVariant(QLatin1String(r.seller)) : QVariant(),
                      at(r.day, r.created)});
        auto w = runWith<TRpt_MemberCzXfDetailfrm>(settings);
        QCOMPARE(column(w->MainData, "vouCode"), rows);
        // Names, footers and labels are checked for the default row alone, where the four rows of
        // today are known.
        if (settings.isEmpty()) {
            QCOMPARE(column(w->MainData, "bill_nm"), (QStringList{"积分", "退卡", "消费", "充值"}));
            // A journal row of a deleted card lists with an empty name; the user's name shows.
            QCOMPARE(column(w->MainData, "MemberName"), (QStringList{"", "李五", "张四", "张三"}));
            // J5 comes first and has no member, yet its user name is filled: the missing card must
            // not cost the row its other lookups.
            QCOMPARE(column(w->MainData, "SU_NM").first().isEmpty(), false);
            QCOMPARE(w->DataGrid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：4"));
            // The sum covers the four rows of today: 100 - 30 - 50 + 0 = 20. With J4 it would be
            // 220.
            QCOMPARE(w->DataGrid->footerText(QStringLiteral("AddMoney")), QStringLiteral("20.00"));
            QCOMPARE(w->DataGrid->footerText(QStringLiteral("ZsMoney")), QStringLiteral("10.00"));
            QCOMPARE(w->DataGrid->footerText(QStringLiteral("AddShipFree")), QStringLiteral("20.00"));
            // Counts are summed in the same format as money, so the single entry of -2 shows with
            // two decimals.
            QCOMPARE(w->DataGrid->footerText(QStringLiteral("AddTime")), QStringLiteral("-2.00"));
            // The card number is in the data but not shown as a column.
            QCOMPARE(w->MainData->field(QStringLiteral("CardCode")).isVisible(), false);
            QCOMPARE(w->MainData->field(QStringLiteral("lCardYuE")).label(), QStringLiteral("原卡中金额"));
        }
    }

    void journal_kindColumns_data()
    {
        // The two flags stand for two sets of three columns. A stored-value card shows neither, a
        // count card both, and a period card the fees without the counts.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("fees");
        QTest::addColumn<bool>("counts");
        QTest::newRow("全部") << 0 << true << true;
        QTest::newRow("储值卡") << 1 << false << false;
        QTest::newRow("计次卡") << 2 << true << true;
        QTest::newRow("时段卡") << 3 << true << false;
    }
    void journal_kindColumns()
    {
        QFETCH(int, kind);
        QFETCH(bool, fees);
        QFETCH(bool, counts);
        // No fixture is loaded, because which columns show depends on the kind chosen when the
        // query runs and not on the rows found.
        auto w = open<TRpt_MemberCzXfDetailfrm>();
        apply(*w, {QStringLiteral("grpMemType=%1").arg(kind)});
        w->actOKExecute();
        // The three fields of a set are shown or hidden together, so one expected flag covers them
        // all.
        for (const char *f : {"lShipFree", "AddShipFree", "ShipFreeTotal"})
            QCOMPARE(w->MainData->field(QLatin1String(f)).isVisible(), fees);
        for (const char *f : {"lCardTime", "AddTime", "CardTime"})
            QCOMPARE(w->MainData->field(QLatin1String(f)).isVisible(), counts);
        // Back to 全部: all six show again.
        apply(*w, {QStringLiteral("grpMemType=0")});
        // A page that could hide columns but not show them again would pass the checks above and
        // fail here. One field of each set is looked at.
        w->actOKExecute();
        QVERIFY(w->MainData->field(QStringLiteral("lShipFree")).isVisible());
        QVERIFY(w->MainData->field(QStringLiteral("CardTime")).isVisible());
    }

    void arrivals_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("rows");
        // Of the six bills, B3 and B4 drop out for want of a card number, B5 because it is
        // cancelled, and B6 because it is yesterday's. B2 stays, although its cancel mark is NULL.
        QTest::newRow("defaults: card bills not cancelled") << QStringList{} << QStringList{"B2", "B1"};
        // Without dates B6 comes in at the end, as the oldest, while the bills without a card and
        // the cancelled one stay out.
        QTest::newRow("all days") << QStringList{"-edtRptBegDate", "-edtRptEndDate"} << QStringList{"B2", "B1", "B6"};
        QTest::newRow("储值卡") << QStringList{"grpMemType=1"} << QStringList{"B1"};
        QTest::newRow("member name prefix") << QStringList{"edtKeRenName=张四"} << QStringList{"B2"};
        QTest::newRow("card") << QStringList{"edtMemberCode=M2"} << QStringList{"B2"};
        // The bill stores just the wristband's code, so its type has to be looked up: SP1 is of
        // type A and belongs to B1.
        QTest::newRow("wristband type") << QStringList{"edtSPLX=A"} << QStringList{"B1"};
        QTest::newRow("wristband") << QStringList{"edtSPH=SP2"} << QStringList{"B2"};
        QTest::newRow("locker type") << QStringList{"edtCWGLX=A"} << QStringList{"B1"};
        // None of the bills has a venue, so a venue filter has to leave nothing and may not be
        // passed over.
        QTest::newRow("venue: none has one") << QStringList{"edtCD=V1"} << QStringList{};
        QTest::newRow("user") << QStringList{"edtDJYH=admin"} << QStringList{"B2", "B1"};
        QTest::newRow("card type") << QStringList{"edtCardType=K1"} << QStringList{"B2", "B1"};
    }
    void arrivals()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, rows);
        members();
        resources();
        bills();
        // The fixtures are in place before the page is built, as the opening query and the rerun
        // both read them.
        auto w = runWith<TRpt_DiDianDetailfrm>(settings);
        QCOMPARE(column(w->MainData, "vouCode"), rows);
        if (settings.isEmpty()) {
            // The names are derived from the codes stored in the bills: kind 2 of B2 gives 计次卡,
            // and kind 1 of B1 gives 储值卡.
            QCOMPARE(column(w->MainData, "MemberTypeName"), (QStringList{"计次卡", "储值卡"}));
            QCOMPARE(column(w->MainData, "ShouPaiName"), (QStringList{"手2", "手1"}));
            // B2 has no locker. It must stay in the list with an empty name, so the lookup may not
            // drop bills without a match.
            QCOMPARE(column(w->MainData, "ChuWuGuiName"), (QStringList{"", "柜1"}));
            // Not left yet: no leaving time.
            QCOMPARE(w->MainData->row(0).text(QStringLiteral("LCDateTime")), QString());
            // B1 is the one bill with a leaving time, and as the older of the two it stands in the
            // second row.
            QVERIFY(!w->MainData->row(1).text(QStringLiteral("LCDateTime")).isEmpty());
            QCOMPARE(w->DataGrid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
            QCOMPARE(w->MainData->field(QStringLiteral("ShouPaiName")).label(), QStringLiteral("手牌号"));
            // The double click hides the panel.
            w->actQueryExecute();
            // The panel was opened just before, because the query had hidden it and the double
            // click would otherwise have nothing to do.
            w->DataGridDblClick();
            QVERIFY(w->pnlGongYChaX->isHidden());
        }
    }

    void depositsFollowTheMasterRow_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("rows");
        // The deposits come in ascending order of their numbers, unlike the journal and the
        // arrivals, which start with the newest.
        QTest::newRow("defaults") << QStringList{} << QStringList{"Y1", "Y2"};
        // Both ranges apply together. Y2 is of today as well but has no settling time, and NULL
        // lies in no range.
        QTest::newRow("settled today only") << QStringList{"+edtTwoBegDate", "+edtTwoEndDate"} << QStringList{"Y1"};
        // Y3 is the oldest of the three but still stands last, which shows that the order goes by
        // number and not by date.
        QTest::newRow("all days") << QStringList{"-edtRptBegDate", "-edtRptEndDate"} << QStringList{"Y1", "Y2", "Y3"};
        QTest::newRow("deposit number prefix") << QStringList{"edtYJDH=Y2"} << QStringList{"Y2"};
        QTest::newRow("bill number prefix") << QStringList{"edtKDDH=B"} << QStringList{"Y1", "Y2"};
        QTest::newRow("shift") << QStringList{"edtBanCi=02"} << QStringList{"Y2"};
        // Y3 is yesterday's, so the start date has to be unticked to reach it. The end date can
        // stay at today, as it is an upper bound.
        QTest::newRow("user") << QStringList{"edtYH=u2", "-edtRptBegDate"} << QStringList{"Y3"};
        QTest::newRow("nothing") << QStringList{"edtYJDH=X"} << QStringList{};
    }
    void depositsFollowTheMasterRow()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, rows);
        members();
        resources();
        bills();
        paymentTypes();
        deposits();
        auto w = runWith<TRpt_YaJinSRfrm>(settings);
        QCOMPARE(column(w->MainData, "vouCode"), rows);
        // With no master row the detail must be open and empty. A closed detail, or one still
        // holding the rows of an earlier deposit, would be wrong on screen.
        if (rows.isEmpty()) {
            QVERIFY(w->qryDetail->isActive());
            QCOMPARE(w->qryDetail->rowCount(), 0);
            return;
        }
        // The expected payment methods are keyed by deposit number, so the same table serves each
        // filter whatever rows it leaves.
        const QMap<QString, QStringList> methods{{"Y1", {"现金Z", "会员卡Z"}}, {"Y2", {"现金Z"}}, {"Y3", {"现金Z"}}};
        // The rows are visited from last to first. With several rows this makes each step a real
        // change of the current row, and it ends on the first, whose detail the footer check below
        // expects.
        for (int r = rows.size() - 1; r >= 0; --r) {
            QVERIFY(w->MainData->setCurrentRow(r));
            QCOMPARE(column(w->qryDetail, "CheckoutTypeName"), methods.value(rows.at(r)));
        }
        if (settings.isEmpty()) {
            // The wristbands come from the bills the deposits belong to: Y1 from B1 and Y2 from
            // B2.
            QCOMPARE(column(w->MainData, "ShouPaiCode"), (QStringList{"SP1", "SP2"}));
            QCOMPARE(w->DataGrid->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
            // The master footer sums both deposits, 100 + 50 = 150. The detail footer covers Y1
            // alone, 60 + 40 = 100. Comparing just the beginning leaves the decimals open.
            QVERIFY(w->DataGrid->footerText(QStringLiteral("CheckoutMoney")).startsWith(QStringLiteral("150")));
            QVERIFY(w->DetailGrid->footerText(QStringLiteral("CheckoutMoney")).startsWith(QStringLiteral("100")));
        }
    }

    void checkouts_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("rows");
        // JZ3 is left out because one of its lines has no card number and the other an empty one,
        // JZ4 because it is not settled, and JZ5 because it is of yesterday.
        QTest::newRow("defaults: settled with a card line") << QStringList{} << QStringList{"JZ2", "JZ1"};
        QTest::newRow("储值卡") << QStringList{"grpMemType=1"} << QStringList{"JZ1"};
        // JZ1 counts here through its second line, paid with M2, although its first line is of
        // kind 1. One matching line is enough.
        QTest::newRow("计次卡") << QStringList{"grpMemType=2"} << QStringList{"JZ2", "JZ1"};
        // M1 stands on a line of kind 1 and the line of kind 2 belongs to M2. Testing each
        // condition against the whole checkout would wrongly find JZ1, so both have to hold on the
        // same line.
        QTest::newRow("card A and 计次卡: not on one line") << QStringList{"edtMemberCode=M1", "grpMemType=2"} << QStringList{};
        QTest::newRow("card A and 储值卡") << QStringList{"edtMemberCode=M1", "grpMemType=1"} << QStringList{"JZ1"};
        // The name is that of the card's owner on a payment line. M2 pays in JZ1 and in JZ2, so
        // both are found, although the bill of each belongs to M1.
        QTest::newRow("payer name prefix") << QStringList{"edtKeRenName=张四"} << QStringList{"JZ2", "JZ1"};
        QTest::newRow("payer card type") << QStringList{"edtCardType=K2"} << QStringList{};
        // The wristband is not part of the checkout but of its bill: SP1 belongs to B1, which JZ1
        // settles.
        QTest::newRow("wristband of the bill") << QStringList{"edtSPH=SP1"} << QStringList{"JZ1"};
        // This page names its pickers differently from the others. JZ5 comes first though it is
        // the oldest, so the order agrees with descending numbers and not with dates.
        QTest::newRow("all days") << QStringList{"-edtStartDate", "-edtEndDate"} << QStringList{"JZ5", "JZ2", "JZ1"};
    }
    void checkouts()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, rows);
        members();
        resources();
        bills();
        paymentTypes();
        deposits();
        struct Row { const char *vou, *bill, *checkedOut; int day; const char *time; };
        // JZ2 and JZ5 settle the same bill B6, which has no deposit and no merge number. JZ1
        // settles B1, which has both, so the two kinds of master row can be compared.
        const Row checkouts[] = {
            {"JZ1", "B1", "y", 0, "10:00"}, {"JZ2", "B6", "y", 0, "11:00"}, {"JZ3", "B3", "y", 0, "11:30"},
            {"JZ4", "B2", nullptr, 0, "11:40"}, {"JZ5", "B6", "y", -1, "20:00"},
        };
        // The fee total of 5.625 is set apart from the fixed fee of 0, so a column that showed the
        // wrong one of the two would be noticed.
        for (const Row &r : checkouts)
            db().run(QStringLiteral("INSERT INTO SY_CheckOrder (vouCode, vouDate, opvouCode, isCheckOut, CheckOutDateTime, CreateUser,"
                                    " RealMoney, HWFRate, HWFMoney, HWFTotal) VALUES (?, ?, ?, ?, ?, 'admin', 100, 0.15, 0, 5.625)"),
                     {QLatin1String(r.vou), today.addDays(r.day), QLatin1String(r.bill),
                      r.checkedOut ? QVariant(QLatin1String(r.checkedOut)) : QVariant(), at(r.day, r.time)});
        // JZ1: two card lines (M1 kind 1, M2 kind 2); JZ2: a card line and cash; JZ3 cash and
        // an empty card number only; JZ4 not settled.
        db().run(QStringLiteral("INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney, CardCode, MemberType, CardTypeCode)"
                                " VALUES ('JZ1', 'Z2', 60, 'M1', '1', 'K1'), ('JZ1', 'Z2', 40, 'M2', '2', 'K1'),"
                                " ('JZ2', 'Z2', 30, 'M2', '2', 'K1'), ('JZ2', 'Z1', 20, NULL, NULL, NULL),"
                                " ('JZ3', 'Z1', 50, NULL, NULL, NULL), ('JZ3', 'Z1', 10, '', '1', 'K1'),"
                                " ('JZ4', 'Z2', 10, 'M1', '1', 'K1'), ('JZ5', 'Z2', 5, 'M1', '1', 'K1')"));
        // L1 is given away, L2 cancelled, and L3 has NULL for both marks and must count as
        // neither. L3 also has a quantity above one: 12.5 * 2 = 25. L4 belongs to the other bill.
        db().run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, price, number, MoneyTotal, isCancel, isGive,"
                                " CreateDateTime) VALUES ('L1', 'B1', NULL, 30, 1, 30, 'n', 'y', ?), ('L2', 'B1', NULL, 5, 1, 5, 'y', 'n', ?),"
                                " ('L3', 'B1', NULL, 12.5, 2, 25, NULL, NULL, ?), ('L4', 'B6', NULL, 8, 1, 8, 'n', 'n', ?)"),
                 {at(0, "08:01"), at(0, "08:02"), at(0, "08:03"), at(-1, "07:01")});
        auto w = runWith<TRpt_HYCheckDetailfrm>(settings);
        QCOMPARE(column(w->MainData, "vouCode"), rows);
        if (rows.isEmpty()) {
            // When no checkout is found, the three details have to be open and without rows, so
            // nothing of an earlier selection remains.
            for (common::DataSet *d : {w->qryCheckOrderDetail, w->qryCheckYaJin, w->qryOrderDetail}) {
                QVERIFY(d->isActive());
                QCOMPARE(d->rowCount(), 0);
            }
            QVERIFY(w->DataGrid2->isHidden());
            return;
        }
        // The filtered rows are done once the list is right. What follows relies on the default
        // list, with JZ2 in row 0 and JZ1 in row 1.
        if (!settings.isEmpty())
            return;
        // JZ2's bill had no deposit: no deposits grid; its payments both lines, one card line.
        QCOMPARE(column(w->qryCheckOrderDetail, "CheckoutMoney"), (QStringList{"30.00", "20.00"}));
        // JZ2 settles B6, so the order lines are those of that bill and L4 is the one expected.
        QCOMPARE(column(w->qryOrderDetail, "kvouCode"), QStringList{"L4"});
        QVERIFY(w->DataGrid2->isHidden());
        // The line paid by card is written in red. For the cash line an invalid colour means that
        // none is set and the grid uses its own.
        QCOMPARE(w->DataGrid1->rowTextColour(0), QColor(Qt::red));
        QVERIFY(!w->DataGrid1->rowTextColour(1).isValid());
        // JZ1: its deposits show, its bill's lines without the cancelled one.
        QVERIFY(w->MainData->setCurrentRow(1));
        // The deposits are reached through the bill: JZ1 settles B1, whose deposit Y1 was paid in
        // two parts.
        QCOMPARE(column(w->qryCheckYaJin, "CheckoutMoney"), (QStringList{"60.00", "40.00"}));
        QVERIFY(!w->DataGrid2->isHidden());
        // L1 is listed although it was given away, and L3 although its cancel mark is NULL. Only
        // the mark "y" takes L2 out.
        QCOMPARE(column(w->qryOrderDetail, "kvouCode"), (QStringList{"L1", "L3"}));
        // The sum is 30 + 25 = 55. The 5 of the cancelled line would make it 60.
        QCOMPARE(w->DataGrid3->footerText(QStringLiteral("MoneyTotal")).left(2), QStringLiteral("55"));
        QCOMPARE(w->DataGrid2->footerText(QStringLiteral("CheckoutMoney")).left(3), QStringLiteral("100"));
        QVERIFY(w->qryOrderDetail->field(QStringLiteral("isGive")).showsAsCheck());
        // The merged group's checkout on light blue, the other plain.
        QCOMPARE(w->DataGrid->rowBackground(1), QColor(244, 244, 255));
        QVERIFY(!w->DataGrid->rowBackground(0).isValid());
        QCOMPARE(w->MainData->row(1).text(QStringLiteral("MemberTypeName")), QStringLiteral("储值卡"));
        // The merge number is part of the data while its column stays hidden.
        QVERIFY(!w->MainData->field(QStringLiteral("MergevouCode")).isVisible());
        // Only 查询 and 关闭.
        QVERIFY(!w->actDesign->isVisible());
        QVERIFY(!w->actExport->isVisible());
        QVERIFY(!w->actOrder->isVisible());
        QVERIFY(w->actQuery->isVisible());
        // "收服务费" is the fee charged, a rate's included, not the fixed fee typed.
        QCOMPARE(w->MainData->field(QStringLiteral("HWFTotal")).label(), QStringLiteral("收服务费"));
        QVERIFY(w->MainData->field(QStringLiteral("HWFTotal")).isVisible());
        QVERIFY(!w->MainData->field(QStringLiteral("HWFMoney")).isVisible());
        // The amount is compared as money and not as shown text. Its three decimals would reveal a
        // value rounded to two on the way.
        QCOMPARE(w->MainData->row(1).money(QStringLiteral("HWFTotal")), *db::Money::parse(QStringLiteral("5.625")));
        // The wristband filter takes the bill's own code: a wristband deleted since still finds it.
        db().run(QStringLiteral("DELETE FROM Bas_ShouPai WHERE ShouPaiCode = 'SP1'"));
        // The filter is set on the page already open and the query run again, now without the
        // wristband's own row. A filter that went through that table would find nothing.
        apply(*w, {QStringLiteral("edtSPH=SP1")});
        w->actOKExecute();
        QCOMPARE(column(w->MainData, "vouCode"), QStringList{"JZ1"});
    }

    void pickLists_data()
    {
        // The list is passed as a number and turned back into a PickList in the test. The codes
        // are expected in the order of the list, not just as a set.
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("codes");
        // A type of nothing but blanks sets no filter, so the wristbands of both types come.
        QTest::newRow("wristbands, blank type") << int(PickList::ShouPai) << " " << QStringList{"SP1", "SP2", "SP3"};
        // The blanks around the type are cut off before the comparison, which leaves type B with
        // its two wristbands.
        QTest::newRow("wristbands of type B") << int(PickList::ShouPai) << " B " << QStringList{"SP2", "SP3"};
        QTest::newRow("unknown type") << int(PickList::ShouPai) << "Z" << QStringList{};
        // The whole text is compared as one type code and matches none. Put into the statement as
        // it is, it would make the condition true for each row and list all wristbands.
        QTest::newRow("type with a quote") << int(PickList::ShouPai) << "B' OR 'x'='x" << QStringList{};
        QTest::newRow("lockers of type A") << int(PickList::ChuWuGui) << "A" << QStringList{"G1"};
        // K2 is marked as stopped, so it is missing here and appears in the list of all card types
        // in the next row.
        QTest::newRow("card types in use") << int(PickList::CardTypes) << "" << QStringList{"K1"};
        QTest::newRow("every card type") << int(PickList::AllCardTypes) << "" << QStringList{"K1", "K2"};
    }
    void pickLists()
    {
        QFETCH(int, list);
        QFETCH(QString, type);
        QFETCH(QStringList, codes);
        members();
        resources();
        const PickListQuery q = pickListQuery(PickList(list), type);
        // Each list has two captions, and the code is read from the first column below.
        QCOMPARE(q.captions.size(), 2);
        // The parameters are bound together with the statement, so a list with a type and one
        // without can be run by the same line.
        QSqlQuery rows = db().run(q.sql, q.params);
        QStringList got;
        while (rows.next())
            got << rows.value(0).toString();
        QCOMPARE(got, codes);
    }

    // A chosen row fills the box and its companion; a cancelled list leaves both.
    void pickBoxAndCompanion()
    {
        members();
        auto w = open<TRpt_MemberCzXfDetailfrm>();
        auto *box = w->findChild<QLineEdit *>(QStringLiteral("edtCardType"));
        auto *name = w->findChild<QLineEdit *>(QStringLiteral("edtCardTypeM"));
        QVERIFY(box && name && name->isReadOnly());
        {
            // The script answers the dialog, which would otherwise wait for a user. It lives in
            // its own block, so its answer cannot serve the second dialog further down.
            ModalScript dialogs;
            // The dialog is accepted without touching its list, so the row taken is the one
            // already current when it opens.
            dialogs.then([](QDialog &) { return int(QDialog::Accepted); });
            w->core.kit.pick(QStringLiteral("edtCardType"));
        }
        QCOMPARE(box->text(), QStringLiteral("K1"));
        QCOMPARE(name->text(), QStringLiteral("金卡"));
        // K9 is no existing card type. It marks the box, so a cancelled list that still wrote its
        // value would be noticed.
        box->setText(QStringLiteral("K9"));
        {
            ModalScript dialogs;
            dialogs.then([](QDialog &) { return int(QDialog::Rejected); });
            w->core.kit.pick(QStringLiteral("edtCardType"));
        }
        // After the cancelled list the box keeps what was typed, and the companion keeps the name
        // of the earlier choice.
        QCOMPARE(box->text(), QStringLiteral("K9"));
        QCOMPARE(name->text(), QStringLiteral("金卡"));
        // Emptying the box does not empty the companion either: the name changes by a choice from
        // the list, not by typing.
        box->clear();
        QCOMPARE(name->text(), QStringLiteral("金卡"));
    }

    // The page's data reach the default template of its menu under their title.
    void journalPrintsThroughItsMenuTemplate()
    {
        members();
        // The entry has no card type, and it is dated today so that the opening query finds it
        // without any settings.
        db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, MemberType, AddMoney, CreateDateTime)"
                                " VALUES ('JP1', ?, 'CZ', 'M1', '1', 88, ?)"),
                 {today, at(0, "09:00")});
        auto w = open<TRpt_MemberCzXfDetailfrm>();
        QCOMPARE(w->MainData->rowCount(), 1);
        QList<common::report::PreparedReport> printed;
        // The handler takes the place of the printer and keeps the prepared report for the checks.
        // The earlier handler is remembered, because this one refers to local variables of the
        // test.
        const common::report::PrintHandler previous = common::report::setPrintHandler(
            [&](const common::report::PreparedReport &r, const common::report::PageSettings &) {
                printed.append(r);
                // Returning true reports the print as done.
                return true;
            });
        BoxRecorder boxes;
        common::DataSet templates;
        // The template is found by the window title of the page through the menu, and just the
        // default one is taken, so exactly one row is expected.
        templates.setQuery(db(), QStringLiteral("SELECT r.MN_ID, r.RptCode, r.RptFile FROM Sys_Report r JOIN Sys_Menu m ON m.MN_ID = r.MN_ID"
                                                " WHERE r.isDefault = 'y' AND m.MN_Name = ?"),
                           {w->windowTitle()});
        // The template file is declared as a blob before the data set is opened, so that its
        // content is read as bytes and not as text.
        templates.addField(QStringLiteral("RptFile"), common::FieldKind::Blob);
        templates.open();
        QCOMPARE(templates.rowCount(), 1);
        {
            TPub_RptDesignfrm runner(w.get());
            // The runner gets the template as a data set with a field name, and the page as the
            // source of the data that the template refers to.
            runner.RunReport({&templates, QStringLiteral("RptFile")}, w.get(), TPub_RptDesignfrm::Print);
        }
        // The earlier handler is put back before the printed texts are checked.
        common::report::setPrintHandler(previous);
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(printed.size(), 1);
        // All texts of the report are joined, so the checks do not depend on where the template
        // places them. The journal number comes from the entry itself, the name from the member it
        // belongs to.
        const QString texts = printed.first().texts().join(u'|');
        QVERIFY2(texts.contains(QStringLiteral("JP1")), qPrintable(texts));
        QVERIFY2(texts.contains(QStringLiteral("张三")), qPrintable(texts));
    }

    // The date-bounded statements read the checkout and journal tables by an index.
    void listsUseTheirIndexes_data()
    {
        // Each row pairs a page with the table that its date filter should reach through an index.
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("table");
        QTest::newRow("checkouts") << "TRpt_HYCheckDetailfrm" << "SY_CheckOrder";
        QTest::newRow("journal") << "TRpt_MemberCzXfDetailfrm" << "HY_Cardio";
        QTest::newRow("arrivals") << "TRpt_DiDianDetailfrm" << "SY_OpenOrder";
        QTest::newRow("deposits") << "TRpt_YaJinSRfrm" << "SY_OrderDeposita";
    }
    void listsUseTheirIndexes()
    {
        QFETCH(QString, page);
        QFETCH(QString, table);
        // The page is created by name through the registry, so one test body serves all four
        // classes.
        std::unique_ptr<QWidget> form(createRegisteredForm(page));
        auto *w = qobject_cast<TBase_WorkFrm *>(form.get());
        QVERIFY(w);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        // Opening the page ran its query, so this is the statement with the default filter and
        // today's dates.
        const QString sql = w->MainData->sql();
        QVERIFY(!sql.isEmpty());
        // The two engines describe their plans differently, and SQLite's is checked without
        // filling the table first.
        if (db().engine() == db::Engine::SQLite) {
            // The bound values as they are: the plan of the very statement the page ran.
            QSqlQuery plan = db().run(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, w->MainData->params());
            QStringList steps;
            // The fourth column of SQLite's query plan holds the readable step, such as a SEARCH
            // or a SCAN with the table's alias.
            while (plan.next())
                steps << plan.value(3).toString();
            const QString all = steps.join(u'\n');
            // A step that starts with SCAN on the main table or on one of the aliases c, d and o
            // reads it from end to end, even where it walks along an index. A SEARCH step passes.
            // Scans of other tables are not rejected.
            for (const QString &step : steps)
                QVERIFY2(!QRegularExpression(QStringLiteral("^SCAN (c|d|o|%1)( |$)").arg(table)).match(step).hasMatch(), qPrintable(all));
            // All steps are given as the failure message, since a single line seldom explains why
            // an index was not chosen.
            QVERIFY2(all.contains(QStringLiteral("USING INDEX")), qPrintable(all));
            return;
        }
        // PostgreSQL: a filled table, its statistics, then the plan of the same statement.
        // 20000 rows over 2000 days, each meeting the list's fixed conditions.
        const QMap<QString, std::pair<QString, QString>> more{
            {"HY_Cardio", {"CardCode", "'X'"}},
            {"SY_CheckOrder", {"isCheckOut, CheckOutDateTime", "'y', TIMESTAMP '2020-01-01' + g * INTERVAL '1 hour'"}},
            {"SY_OpenOrder", {"CardCode", "'X'"}},
            {"SY_OrderDeposita", {"Memo", "'x'"}},
        };
        // The remainder spreads 20000 rows over 2000 days, ten rows a day, so a filter for one day
        // picks few enough rows for an index to pay. The % before 2000 is followed by a blank and
        // is not taken as a place for arg(). The extra columns fill in what the list or the table
        // needs besides the dates.
        db().run(QStringLiteral("INSERT INTO %1 (vouCode, vouDate, CreateDateTime, %2)"
                                " SELECT 'P' || g, DATE '2020-01-01' + (g % 2000), TIMESTAMP '2020-01-01' + g * INTERVAL '1 hour', %3"
                                " FROM generate_series(1, 20000) g")
                     .arg(table, more.value(table).first, more.value(table).second));
        // The planner chooses by statistics. Without this step it would estimate the new rows from
        // outdated figures and might prefer a full read.
        db().run(QStringLiteral("ANALYZE ") + table);
        QString literal = sql;
        // Each value takes the place of the first question mark still left, so the order of the
        // parameters has to match the statement. Dates and times are written in ISO form, which
        // PostgreSQL reads whatever its date style.
        for (const QVariant &v : w->MainData->params()) {
            const QString text = v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                 : v.metaType().id() == QMetaType::QDate   ? v.toDate().toString(Qt::ISODate)
                                                                           : v.toString();
            literal.replace(literal.indexOf(u'?'), 1, u'\'' + text + u'\'');
        }
        QSqlQuery plan = db().run(QStringLiteral("EXPLAIN ") + literal);
        QStringList steps;
        while (plan.next())
            steps << plan.value(0).toString();
        // PostgreSQL folds unquoted table names to lower case and shows them so in the plan, hence
        // toLower(). The word Index covers plain, index-only and bitmap index scans.
        const QString all = steps.join(u'\n');
        QVERIFY2(!all.contains(QStringLiteral("Seq Scan on ") + table.toLower()), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Index")), qPrintable(all));
    }
};

ZUR_TEST_MAIN(tst_reportpages)
#include "tst_reportpages.moc"
