// The statistics pages over small fixtures written by hand: the counts per dimension with and
// without the sex split, each kind of filter box, the list behind a group, clearing the panel,
// the pie chart, a group longer than the list's page, the card-type measures with their
// averages and shares, the leavers by reason and the department of the tree.
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/export/TablePrint.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/reports/UntRpt_CardTypeFLFX.h"
#include "workstation/reports/UntRpt_HRTongJiFenXi.h"
#include "workstation/reports/UntRpt_HYTongJiFenXi.h"
#include "workstation/reports/UntRpt_LZYYFX.h"
#include "workstation/shell/BaseDialog.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/ListExportDlg.h"
#include "workstation/shell/Main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using namespace workstation::reports;

// The member detail dialog as the pages open it by its class name.
class DetailProbe : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString CardCode MEMBER CardCode)
public:
    // Exposed as a property so that the scripted handlers can read the requested card from a plain
    // QDialog with property("CardCode"), without casting to this class.
    QString CardCode;
};

// Each test inserts its rows first and opens the page afterwards, because opening a page already
// runs its count; rows added later would show only after another run. Settings are then applied by
// object name, actOKExecute runs the count again, and the result is read from qryTJFX (the
// groups), MainData (the list behind the current group) and stat (the pie).
class tst_statistics : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Taken in init(). Registration dates, journal dates and expected ages are computed from it,
    // so the expectations hold on whatever day the tests run.
    QDate today;

    // Valid between init() and cleanup() only, while s holds a session.
    const db::Database &db() { return s->db(); }

    // Creates a page through its form class, shows it and hands it to the caller, whose local
    // pointer destroys it at the end of the test, before cleanup() drops the session. The first
    // count has run by the time this returns.
    template <class Page>
    std::unique_ptr<Page> open()
    {
        std::unique_ptr<Page> w(createForm<Page>());
        w->show();
        // A window that is not exposed gives a warning, not a failure, so the checks on the data
        // still run.
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("page not exposed");
        return w;
    }
    // Each setting "box=value": a text box its text, a list box its item, a number box its
    // number, a picker its date (ticked; "~n" today and n days), a radio or check box "1" to
    // choose it.
    void apply(QWidget &page, const QStringList &settings)
    {
        // Settings are applied in the order given, and the type of the widget found decides how
        // the value is read.
        for (const QString &setting : settings) {
            // Only the first "=" separates, so a value may contain more of them. Blanks are kept:
            // "edtMemberName=  张 " reaches the box with its spaces, which is how the trimming by
            // the page gets tested.
            const QString name = setting.section(u'=', 0, 0), value = setting.section(u'=', 1);
            QWidget *w = page.findChild<QWidget *>(name);
            // A failed check in a helper marks the test as failed but leaves only the helper; the
            // calling test runs on.
            QVERIFY2(w, qPrintable(setting));
            if (auto *p = qobject_cast<common::DatePicker *>(w)) {
                // "~-10" becomes -10 and gives the date ten days ago. Any other text must be
                // yyyy-MM-dd.
                p->setDate(value.startsWith(u'~') ? today.addDays(value.mid(1).toInt())
                                                  : QDate::fromString(value, QStringLiteral("yyyy-MM-dd")));
                // The tick is what turns the date into a filter: a newly opened member page has
                // today in its unticked boxes and still counts M2, registered ten days ago.
                p->setChecked(true);
            } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
                e->setText(value);
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                // The value is the position in the list, not its text: "cbbSex=2" picks the third
                // entry, women, and 0 is the entry that does not filter.
                c->setCurrentIndex(value.toInt());
            } else if (auto *n = qobject_cast<QDoubleSpinBox *>(w)) {
                n->setValue(value.toDouble());
            } else if (auto *r = qobject_cast<QRadioButton *>(w)) {
                // The part after "=" is not read for a radio button; naming it chooses it.
                r->setChecked(true);
            } else if (auto *k = qobject_cast<QCheckBox *>(w)) {
                // Anything but "1" clears the box.
                k->setChecked(value == u'1');
            } else {
                QFAIL(qPrintable(setting));
            }
        }
    }
    // The count rows as "code|name|sex|count", sorted (the order of the sexes is not fixed).
    static QStringList counts(const common::DataSet *ds, bool sorted = true)
    {
        // Each row becomes its field texts in the data set's field order, so a page that adds
        // columns gives longer strings. With sorted false the list index equals the row number in
        // the data set and can be passed to setCurrentRow().
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r) {
            const common::Record row = ds->row(r);
            QStringList cells;
            // A missing value becomes an empty cell, as in "K9||All|1" for a card type without a
            // name.
            for (int f = 0; f < ds->fieldCount(); ++f)
                cells << row.text(f);
            out << cells.join(u'|');
        }
        // The order is by character code, which puts "|" after digits and letters: "||All|2" comes
        // after "Z1|测试省|All|2". Expected lists therefore have to be sorted the same way before
        // comparing.
        if (sorted)
            out.sort();
        return out;
    }
    // Gives one field of the rows read so far, sorted as text and with duplicates kept. For a
    // group longer than a page that is not the whole group until the rest has been read.
    static QStringList column(const common::DataSet *ds, const char *field)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->row(r).text(QLatin1String(field));
        out.sort();
        return out;
    }
    // The difference of the years alone, without regard to month and day: someone born on
    // 1995-12-25 counts as 31 from 1 January 2026 + 0 years on, that is 2026 - 1995.
    QString age(int born) const { return QString::number(today.year() - born); }

    // M1 to M4: kinds 1, 1, 2, 3; types K1, K1, K2 and K9 (not in the card types).
    void members()
    {
        // K2 is marked as stopped and its name is still expected in the counts. K9 is left out on
        // purpose: M4 carries it, so its group must appear with an empty name instead of being
        // lost.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop, OrderID) VALUES"
                                " ('K1', '金卡', 'n', 1), ('K2', '旧卡', 'y', 2)"));
        db().run(QStringLiteral("INSERT INTO sys_ShengFen (SF_Code, SF_Nm, SF_Name) VALUES ('Z1', '测', '测试省')"));
        // The texts are pointers so that null and "" stay different; height is a QVariant because
        // M3 has none, and created is a number of days from today.
        struct Row { const char *card, *kind, *type, *sex, *birthday, *province, *edu, *name; int balance; QVariant height; int created; };
        // M1 and M2 share kind and type but differ in sex, so the split has a group to divide. M2
        // has a null province and M3 an empty one, which must fall into one group. M3 also has no
        // birthday and no height, for the groups and ranges that meet missing values.
        const Row rows[] = {
            {"M1", "1", "K1", "1", "1990-03-05", "Z1", "5", "张三", 100, 170, 0},
            {"M2", "1", "K1", "2", "1995-12-25", nullptr, nullptr, "张四", 50, 185, -10},
            {"M3", "2", "K2", "1", nullptr, "", "5", "李五", 0, QVariant(), 0},
            {"M4", "3", "K9", "2", "2016-01-05", "Z1", "7", "王六", 300, 160, 0},
        };
        // A null pointer is stored as NULL, while "" is stored as an empty string.
        const auto text = [](const char *v) { return v ? QVariant(QString::fromUtf8(v)) : QVariant(); };
        for (const Row &r : rows)
            db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, Sex, Birthday, SF_Code,"
                                    " Education_ID, MemberName, CardYuE, SG, CreateDateTime) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {text(r.card), text(r.card), text(r.kind), text(r.type), text(r.sex),
                      r.birthday ? QVariant(QDate::fromString(QLatin1String(r.birthday), QStringLiteral("yyyy-MM-dd"))) : QVariant(),
                      text(r.province), text(r.edu), text(r.name), r.balance, r.height,
                      QDateTime(today.addDays(r.created), QTime(10, 0))});
    }
    // Departments: R the root, A under R, C a second top department without a parent; staff
    // P1 (A), P2 (A, left for reason 01), P3 (R, left without a reason), P4 (C, left on the
    // day that means none, blacklisted), P5 (R, left for reason 01).
    void staff()
    {
        db().run(QStringLiteral("INSERT INTO HR_Sec (secCode, secName, parentSecCode) VALUES ('R', '总部', ''), ('A', '前台部', 'R'),"
                                " ('C', '外包', '')"));
        // Reason 02 is used by nobody, so the leavers' page must not show a row for it.
        db().run(QStringLiteral("INSERT INTO HR_dimissType (diCode, diName, OrderID) VALUES ('01', '辞职', 1), ('02', '辞退', 2)"));
        struct Row { const char *pnl, *sec, *sex, *left, *reason, *black; };
        // P2's blacklist flag is null and has to count as not blacklisted. P4's 1900-01-01 has to
        // count as still employed, although the column is not null.
        const Row rows[] = {
            {"P1", "A", "1", nullptr, nullptr, "n"},
            {"P2", "A", "2", "2026-01-10", "01", nullptr},
            {"P3", "R", "1", "2026-02-01", nullptr, "n"},
            {"P4", "C", "2", "1900-01-01", nullptr, "y"},
            {"P5", "R", "2", "2026-03-01", "01", "n"},
        };
        // Keeps null and empty text apart, as in members().
        const auto text = [](const char *v) { return v ? QVariant(QString::fromUtf8(v)) : QVariant(); };
        for (const Row &r : rows)
            db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, Sex, didate, diCode, isBlacklist, CreateDateTime)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {text(r.pnl), text(r.pnl), text(r.sec), text(r.sex),
                      r.left ? QVariant(QDate::fromString(QLatin1String(r.left), QStringLiteral("yyyy-MM-dd"))) : QVariant(),
                      text(r.reason), text(r.black), QDateTime(today, QTime(9, 0))});
    }
    // Selects the tree item whose stored code matches. On the staff page the change of item runs
    // the count by itself; when the item is already current Qt reports no change, so tests that
    // need a run also call actOKExecute().
    static void chooseDepartment(TBase_HRWorkFrm &page, const QString &code)
    {
        // The iterator walks parents and children alike, so a department is found at any depth.
        for (QTreeWidgetItemIterator it(page.tv); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == code) {
                page.tv->setCurrentItem(*it);
                return;
            }
        QFAIL(qPrintable(code));
    }

private Q_SLOTS:
    // Runs once for the whole class. The probe is registered under the class name by which the
    // pages open the member detail, so a double click brings up DetailProbe.
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerReportForms();
        registerFormClass<DetailProbe>(QStringLiteral("THY_MemDetailDlg"));
    }
    void init()
    {
        // A new session for each test and each data row: members() and staff() insert the same
        // codes every time and the counts are exact, so nothing may remain from the row before.
        s = std::make_unique<SignedIn>();
        today = common::clock::today();
    }
    void cleanup() { s.reset(); }

    // The settings are in the form apply() takes, the rows in the form counts() gives. No setting
    // leaves the page on its first dimension, the kind of member.
    void memberCounts_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("kind") << QStringList{} << QStringList{"1|储值卡|All|2", "2|计次卡|All|1", "3|时段卡|All|1"};
        // With the split, K1's two members come out as one woman and one man; without it the sex
        // cell reads All.
        QTest::newRow("type by sex") << QStringList{"RGQuery1=1", "isSex=1"}
                                     << QStringList{"K1|金卡|女|1", "K1|金卡|男|1", "K2|旧卡|男|1", "K9||女|1"};
        // "@1990": the age of a member born in 1990.
        QTest::newRow("age") << QStringList{"RGQuery2=1"} << QStringList{"|岁|All|1", "@1990|岁|All|1", "@1995|岁|All|1", "@2016|岁|All|1"};
        // M1 and M3 share code 5. M2 has no education and forms a group with neither code nor
        // name.
        QTest::newRow("education") << QStringList{"RGQuery3=1"} << QStringList{"5|本科|All|2", "7|博士及以上|All|1", "||All|1"};
        // A null and an empty province form one group.
        QTest::newRow("province") << QStringList{"RGQuery4=1"} << QStringList{"Z1|测试省|All|2", "||All|2"};
        // M2, registered ten days ago, falls out, which takes kind 1 from 2 to 1.
        QTest::newRow("registered from yesterday") << QStringList{"edtDJRQ1=~-1"}
                                                   << QStringList{"1|储值卡|All|1", "2|计次卡|All|1", "3|时段卡|All|1"};
        // Only M2 is old enough: ten days ago lies before the limit of seven.
        QTest::newRow("registered up to a week ago") << QStringList{"edtDJRQ2=~-7"} << QStringList{"1|储值卡|All|1"};
        // Month and day are compared and the year is ignored: M1, born 1990-03-05, lies in a range
        // written with the year 2000.
        QTest::newRow("birthday in March") << QStringList{"edtCSRQ1=2000-03-01", "edtCSRQ2=2000-03-31"} << QStringList{"1|储值卡|All|1"};
        // M2 (25 December) and M4 (5 January) have birthdays in this span, yet no group is
        // expected: the start's month and day come after the end's, and the range is not wrapped
        // round the new year.
        QTest::newRow("birthday across the year's end") << QStringList{"edtCSRQ1=2000-12-20", "edtCSRQ2=2001-01-10"} << QStringList{};
        // The blanks are cut off and the rest is matched from the start of the name, which finds
        // 张三 and 张四.
        QTest::newRow("name prefix") << QStringList{"edtMemberName=  张 "} << QStringList{"1|储值卡|All|2"};
        // The quote has to reach the query as part of the value. The result is empty, and
        // memberCounts() also checks that no message box came up.
        QTest::newRow("name with a quote") << QStringList{"edtMemberName=O'Brien"} << QStringList{};
        // The lower limit is included: M1 has exactly 100 and stays, M2 with 50 and M3 with 0 go.
        QTest::newRow("balance from 100") << QStringList{"edtCardYuE1=100"} << QStringList{"1|储值卡|All|1", "3|时段卡|All|1"};
        // M1 (170) and M4 (160) remain. M2 is taller, and M3 without a height is not counted as 0.
        QTest::newRow("height up to 180") << QStringList{"edtSG1=0", "edtSG2=180"} << QStringList{"1|储值卡|All|1", "3|时段卡|All|1"};
        QTest::newRow("women") << QStringList{"cbbSex=2"} << QStringList{"1|储值卡|All|1", "3|时段卡|All|1"};
        QTest::newRow("card type box") << QStringList{"edtCardType= K2 "} << QStringList{"2|计次卡|All|1"};
        // A box holding nothing but blanks is no filter, so the result equals the one without
        // settings.
        QTest::newRow("blank code box") << QStringList{"edtCardType=   "} << QStringList{"1|储值卡|All|2", "2|计次卡|All|1", "3|时段卡|All|1"};
    }
    void memberCounts()
    {
        QFETCH(QStringList, settings);
        QFETCH(QStringList, rows);
        members();
        // Set up before the page opens, so a message box raised by the opening run is counted too.
        BoxRecorder boxes;
        auto w = open<TRpt_HYTongJiFenXifrm>();
        apply(*w, settings);
        w->actOKExecute();
        QCOMPARE(boxes.count(), 0);
        // "@1990|岁|All|1" is split into the year, characters 1 to 4, and the rest from character
        // 5; in 2026 it becomes "36|岁|All|1". This happens here because the data function runs
        // before this test's init() has set today.
        QStringList expected;
        for (const QString &r : rows)
            expected << (r.startsWith(u'@') ? age(r.mid(1, 4).toInt()) + r.mid(5) : r);
        // Sorted after the ages are filled in, since they change the order.
        expected.sort();
        QCOMPARE(counts(w->qryTJFX), expected);
        if (!rows.isEmpty())
            QVERIFY(!w->cxgrd1->footerText(QStringLiteral("RenShu")).isEmpty());
        // The sex column shows only while the count is split.
        QCOMPARE(w->qryTJFX->field(QStringLiteral("Sex")).isVisible(), settings.contains(QStringLiteral("isSex=1")));
    }

    void openingState()
    {
        // Nothing here calls actOKExecute(): the groups and the list checked below come from
        // opening the page.
        members();
        auto w = open<TRpt_HYTongJiFenXifrm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("会员统计分析"));
        QVERIFY(w->findChild<QRadioButton *>(QStringLiteral("RGQuery0"))->isChecked());
        QCOMPARE(w->MainData->reportName(), QStringLiteral("会员资料"));
        QCOMPARE(w->qryTJFX->reportName(), QStringLiteral("会员统计分析"));
        // Every date box but the last consumption's has today, none is ticked.
        const auto *from = w->findChild<common::DatePicker *>(QStringLiteral("edtDJRQ1"));
        QCOMPARE(from->date(), today);
        QVERIFY(from->showsCheckBox() && !from->isChecked());
        // The first group's members are listed, with the footer's row count.
        QCOMPARE(counts(w->qryTJFX, false).value(0), QStringLiteral("1|储值卡|All|2"));
        QCOMPARE(column(w->MainData, "CardCode"), (QStringList{"M1", "M2"}));
        QCOMPARE(w->cxgrd3->footerText(QStringLiteral("CardCode")), QStringLiteral("行数：2"));
        QVERIFY(!w->MainData->field(QStringLiteral("Sex")).isVisible());
        QCOMPARE(w->MainData->field(QStringLiteral("CardYuE")).label(), QStringLiteral("卡余额"));
        // The member page hides the print command along with the editing ones; the staff page
        // shows it, see staffDrillDown().
        for (QAction *a : {w->actInset, w->actEdit, w->actDelete, w->actSave, w->actPrint})
            QVERIFY(!a->isVisible());
        // The list shows its columns in their declared order.
        QStringList shown;
        // logicalIndex() turns a position on the screen into a model column, so the check follows
        // the order the user sees even where the model's order differs.
        QHeaderView *header = w->cxgrd3->horizontalHeader();
        for (int v = 0; v < 6; ++v)
            shown << w->cxgrd3->model()->headerData(header->logicalIndex(v), Qt::Horizontal).toString();
        QCOMPARE(shown, (QStringList{"会员卡号", "卡状态", "姓名", "性别", "卡类型", "卡余额"}));
        // The list reads what its grid shows (26 columns and the hidden sex code), not every
        // column of the view.
        QCOMPARE(w->MainData->fieldCount(), 27);
        QVERIFY(w->MainData->hasField(QStringLiteral("ConsultantPame")));
        QVERIFY(!w->MainData->hasField(QStringLiteral("SF_Name")));
    }

    // "group" is the full text of a count row, including its number, because drillDown() looks the
    // row up by that text.
    void drillDown_data()
    {
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("cards");
        // M2's province is null and M3's is empty. The list must accept both, as the grouping
        // does; comparing with an empty string alone would lose M2.
        QTest::newRow("empty province") << QStringList{"RGQuery4=1"} << "||All|2" << QStringList{"M2", "M3"};
        // The group without an age holds the members whose birthday is null; M3 is the one.
        QTest::newRow("no birthday") << QStringList{"RGQuery2=1"} << "|岁|All|1" << QStringList{"M3"};
        QTest::newRow("no education") << QStringList{"RGQuery3=1"} << "||All|1" << QStringList{"M2"};
        // With the split the group is type and sex together, so the list has to be narrowed by
        // both: M2 here, M1 in the next row.
        QTest::newRow("women of K1") << QStringList{"RGQuery1=1", "isSex=1"} << "K1|金卡|女|1" << QStringList{"M2"};
        QTest::newRow("men of K1") << QStringList{"RGQuery1=1", "isSex=1"} << "K1|金卡|男|1" << QStringList{"M1"};
        // The list has to go by the member's own type code; requiring a match in the card types
        // would leave it empty.
        QTest::newRow("type missing from the card types") << QStringList{"RGQuery1=1"} << "K9||All|1" << QStringList{"M4"};
    }
    void drillDown()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, group);
        QFETCH(QStringList, cards);
        members();
        auto w = open<TRpt_HYTongJiFenXifrm>();
        apply(*w, settings);
        w->actOKExecute();
        // Taken from the unsorted rows, so that the index is the row number in the data set.
        const int row = counts(w->qryTJFX, false).indexOf(group);
        // On a miss indexOf() gives -1, and the message shows the groups that were found.
        QVERIFY2(row >= 0, qPrintable(counts(w->qryTJFX, false).join(u',')));
        // The list follows the cursor of the groups at once; no run and no wait is needed before
        // reading it.
        QVERIFY(w->qryTJFX->setCurrentRow(row));
        QCOMPARE(column(w->MainData, "CardCode"), cards);
    }

    void emptySelection()
    {
        members();
        auto w = open<TRpt_HYTongJiFenXifrm>();
        // No member has this code, so the run ends without a group.
        apply(*w, {"edtCardCode=NONE"});
        w->actOKExecute();
        QCOMPARE(w->qryTJFX->rowCount(), 0);
        QCOMPARE(w->stat->series->count(), 0);
        // Without a group the list stays open with no rows, so code that reads its current record
        // still has an active data set.
        QVERIFY(w->MainData->isActive());
        QCOMPARE(w->MainData->rowCount(), 0);
        // A double click on the empty list asks the detail for no card.
        ModalScript modal;
        // The start value tells a dialog that was asked for an empty card from one that never set
        // the variable.
        QString asked = QStringLiteral("unset");
        // The handler must be queued before the double click, because the modal dialog holds up
        // that call until the handler has answered. Its return value becomes the dialog's result.
        modal.then([&](QDialog &d) { asked = d.property("CardCode").toString(); return 0; });
        w->DataGridDBTableView2DblClick();
        QCOMPARE(modal.shown(), 1);
        QCOMPARE(asked, QString());
    }

    void doubleClickOpensTheMember()
    {
        members();
        auto w = open<TRpt_HYTongJiFenXifrm>();
        // The second row, so that a page which passes on the first row instead of the current one
        // would fail.
        QVERIFY(w->MainData->setCurrentRow(1));
        const QString card = w->MainData->current().text(QStringLiteral("CardCode"));
        ModalScript modal;
        QString asked;
        modal.then([&](QDialog &d) { asked = d.property("CardCode").toString(); return 0; });
        w->DataGridDBTableView2DblClick();
        QCOMPARE(asked, card);
    }

    // Compares a page that was filled in and cleared with one that was never touched, both
    // counting by card type.
    void clearingGivesAFreshPage()
    {
        members();
        auto fresh = open<TRpt_HYTongJiFenXifrm>();
        apply(*fresh, {"RGQuery1=1"});
        fresh->actOKExecute();
        const QStringList expected = counts(fresh->qryTJFX);

        auto w = open<TRpt_HYTongJiFenXifrm>();
        // Boxes of each kind are filled: text, list, number and date. Each filter would change the
        // counts if it survived; edtSF=Z1, for instance, would drop K2, whose only member M3 has
        // an empty province.
        apply(*w, {"edtMemberName=张", "cbbSex=1", "edtCardYuE1=10", "edtDJRQ1=~-1", "edtCSRQ1=2000-03-01", "edtSF=Z1"});
        w->findChild<QLineEdit *>(QStringLiteral("edtSFM"))->setText(QStringLiteral("测试省"));
        w->btn1->click();
        QVERIFY(w->findChild<QLineEdit *>(QStringLiteral("edtMemberName"))->text().isEmpty());
        QVERIFY(w->findChild<QLineEdit *>(QStringLiteral("edtSFM"))->text().isEmpty());
        QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cbbSex"))->currentIndex(), 0);
        QVERIFY(!w->findChild<common::DatePicker *>(QStringLiteral("edtDJRQ1"))->isChecked());
        // The dimension is chosen after the clearing, so both pages run with the same one.
        apply(*w, {"RGQuery1=1"});
        w->actOKExecute();
        // This also covers the boxes that are not looked at one by one above, such as the balance
        // and the province code.
        QCOMPARE(counts(w->qryTJFX), expected);
    }

    void pieChart()
    {
        members();
        auto w = open<TRpt_HYTongJiFenXifrm>();
        // The pointer is kept across the second run below, so the page has to refill this series
        // and not put another in its place.
        QPieSeries *pie = w->stat->series;
        QCOMPARE(pie->count(), 3);
        // The slices follow the order of the groups, and the share is of all members counted: 2 of
        // 4 is 50.0%, 1 of 4 is 25.0%.
        QCOMPARE(pie->slices().at(0)->label(), QStringLiteral("储值卡 2\n50.0%"));
        QCOMPARE(pie->slices().at(1)->label(), QStringLiteral("计次卡 1\n25.0%"));
        // The largest slice alone is pulled out, by 30 percent of the radius.
        QVERIFY(pie->slices().at(0)->isExploded());
        QCOMPARE(pie->slices().at(0)->explodeDistanceFactor(), 0.3);
        QVERIFY(!pie->slices().at(1)->isExploded() && !pie->slices().at(2)->isExploded());
        QVERIFY(!w->stat->dbcht1->chart()->legend()->isVisible());
        QCOMPARE(w->stat->dbcht1->chart()->title(), QStringLiteral("会员统计分析"));
        QVERIFY(w->stat->dbcht1->chart()->titleFont().bold());
        // Redrawn on every run.
        apply(*w, {"RGQuery1=1", "isSex=1"});
        w->actOKExecute();
        // One slice for each row of the split: K1 women, K1 men, K2 men and K9 women.
        QCOMPARE(pie->count(), 4);
        // Optional pictures: with ZUR_STAT_PNG set to a file name the page is saved there and the
        // filter panel next to it. Without the variable this part is skipped.
        const QString png = qEnvironmentVariable("ZUR_STAT_PNG");
        if (!png.isEmpty()) {
            w->resize(1100, 800);
            // Gives the event loop time to lay out and paint the resized page before it is
            // grabbed.
            QTest::qWait(50);
            QVERIFY(w->grab().save(png));
            w->pnlGongYChaX->show();
            QVERIFY(w->pnlGongYChaX->grab().save(png + QStringLiteral(".panel.png")));
        }
    }

    void staffCounts_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("rows");
        // The root stands for the whole staff: C is counted as well, although it does not lie
        // under R in the tree.
        QTest::newRow("root") << "R" << QStringList{} << QStringList{"A|前台部|All|2", "C|外包|All|1", "R|总部|All|2"};
        // A department that has a parent narrows the count to its own staff.
        QTest::newRow("a department with a parent") << "A" << QStringList{} << QStringList{"A|前台部|All|2"};
        // C has no parent and is treated like the root, so choosing it gives all three departments
        // and not C alone.
        QTest::newRow("a department without a parent") << "C" << QStringList{} << QStringList{"A|前台部|All|2", "C|外包|All|1", "R|总部|All|2"};
        QTest::newRow("by sex") << "R" << QStringList{"isSex=1"}
                                << QStringList{"A|前台部|女|1", "A|前台部|男|1", "C|外包|女|1", "R|总部|女|1", "R|总部|男|1"};
        // P1 has no leaving date and P4 has the day that means none, so both are employed.
        QTest::newRow("employed") << "R" << QStringList{"cbbZaiZhi=1"} << QStringList{"A|前台部|All|1", "C|外包|All|1"};
        QTest::newRow("left") << "R" << QStringList{"cbbZaiZhi=2"} << QStringList{"A|前台部|All|1", "R|总部|All|2"};
        // The two filters are combined, and nobody employed has a leaving date in that range. P4's
        // 1900-01-01 lies before it.
        QTest::newRow("employed and a leaving date") << "R" << QStringList{"cbbZaiZhi=1", "edtLZRQ1=2026-01-01"} << QStringList{};
        QTest::newRow("blacklisted") << "R" << QStringList{"cbbBlacklist=2"} << QStringList{"C|外包|All|1"};
        // P2's flag is null and still counts here, which gives A its 2.
        QTest::newRow("not blacklisted") << "R" << QStringList{"cbbBlacklist=1"} << QStringList{"A|前台部|All|2", "R|总部|All|2"};
        // P2 and P5 have reason 01; P3 left without a reason and is not matched.
        QTest::newRow("leaving category") << "R" << QStringList{"edtDiType=01"} << QStringList{"A|前台部|All|1", "R|总部|All|1"};
    }
    void staffCounts()
    {
        QFETCH(QString, department);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, rows);
        staff();
        BoxRecorder boxes;
        auto w = open<TRpt_HRTongJiFenXifrm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("人事统计分析"));
        apply(*w, settings);
        // Chosen after the settings, so the run it starts already sees them. The explicit run that
        // follows covers a department that was current before.
        chooseDepartment(*w, department);
        w->actOKExecute();
        QStringList expected = rows;
        expected.sort();
        QCOMPARE(counts(w->qryTJFX), expected);
        QCOMPARE(boxes.count(), 0);
    }

    void staffDrillDown()
    {
        staff();
        auto w = open<TRpt_HRTongJiFenXifrm>();
        QCOMPARE(w->MainData->reportName(), QStringLiteral("员工资料"));
        QCOMPARE(w->qryTJFX->reportName(), QStringLiteral("人事统计分析"));
        // Unsorted, the groups come by department code: A, C, R. That makes R row 2, the row
        // chosen next.
        QCOMPARE(counts(w->qryTJFX, false).value(2), QStringLiteral("R|总部|All|2"));
        QVERIFY(w->qryTJFX->setCurrentRow(2));
        QCOMPARE(column(w->MainData, "pnl"), (QStringList{"P3", "P5"}));
        QCOMPARE(w->cxgrd3->footerText(QStringLiteral("pnl")), QStringLiteral("行数：2"));
        // The print command is offered; choosing a department runs the count again.
        QVERIFY(w->actPrint->isVisible());
        // No actOKExecute() here: the new count and the list of its first group must come from the
        // choice alone.
        chooseDepartment(*w, QStringLiteral("A"));
        QCOMPARE(counts(w->qryTJFX), (QStringList{"A|前台部|All|2"}));
        QCOMPARE(column(w->MainData, "pnl"), (QStringList{"P1", "P2"}));
    }

    // A group longer than a page: the list reads its first page, its footer counts and sums
    // the whole group, scrolling to its end reads the rest, and the export and the grid print
    // hold every row. Members: 450 cards of kind 1 with balances (i % 100) / 100 and one of
    // kind 2; staff: 450 in department A and one in C.
    void aGroupLongerThanAPage_data()
    {
        QTest::addColumn<bool>("staffPage");
        QTest::addColumn<QString>("key");
        QTest::newRow("members") << false << "CardCode";
        QTest::newRow("staff") << true << "pnl";
    }
    void aGroupLongerThanAPage()
    {
        QFETCH(bool, staffPage);
        QFETCH(QString, key);
        const int n = 450;
        // The counts of reads below need 450 to lie above two pages and within three, that is a
        // page of 150 to 224 rows. If ListPage leaves that range, n and the expected number of
        // reads have to change with it.
        QVERIFY(n > 2 * StatisticsCore::ListPage);
        // Makes the numbers 1 to n inside SQLite, to be followed by the SELECT that turns each
        // into a row.
        const QString series = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
        // Held by the base class, so that the checks below serve both pages; what the base does
        // not offer is looked up by object name.
        std::unique_ptr<TBase_WorkFrm> page;
        if (staffPage) {
            staff();
            // staff() is called for its departments; its five people would disturb the counts.
            db().run(QStringLiteral("DELETE FROM HR_Personnel"));
            // Adding 1000 gives codes of equal length, Q1001 to Q1450, each used once.
            db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, Sex) ") + series
                     + QStringLiteral("SELECT 'Q' || (1000 + i), '员工' || i, 'A', '1' FROM n"));
            db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, secCode, Sex) VALUES ('Q9999', '外', 'C', '2')"));
            page = open<TRpt_HRTongJiFenXifrm>();
        } else {
            // Division by 100.0 keeps the decimals: i = 150 gives 0.5. Each hundredth number gives
            // 0.
            db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, Sex, MemberName, CardYuE) ")
                     + series
                     + QStringLiteral("SELECT 'M' || (1000 + i), 'C' || (1000 + i), '1', 'K1', '1', '会员' || i, (i % 100) / 100.0 FROM n"));
            db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, MemberName, CardYuE)"
                                    " VALUES ('M9999', 'C9999', '2', 'K1', '另', 7)"));
            page = open<TRpt_HYTongJiFenXifrm>();
        }
        common::DataSet *list = page->MainData;
        auto *grid = page->findChild<common::DataGrid *>(QStringLiteral("cxgrd3"));
        auto *groups = page->findChild<common::DataSet *>(QStringLiteral("qryTJFX"));
        // The long group is the first one on both pages and is current after opening.
        QCOMPARE(groups->current().integer(QStringLiteral("RenShu")), n);
        QCOMPARE(list->rowCount(), StatisticsCore::ListPage);
        QVERIFY(list->hasMoreRows());
        // The footer covers the whole group while a single page of rows has been read, so it
        // cannot be the sum of the rows in the grid.
        QCOMPARE(grid->footerText(key), QStringLiteral("行数：450"));
        // 1..99 four times over, then 1..50: 4 x 49.50 + 12.75.
        if (!staffPage)
            QCOMPARE(grid->footerText(QStringLiteral("CardYuE")), QStringLiteral("210.75"));

        // Scrolling to the end reads a page at a time, each row once.
        int reads = 0;
        // The limit of five ends the loop if hasMoreRows() never turns false; the number of reads
        // is checked afterwards.
        while (list->hasMoreRows() && reads < 5) {
            const int before = list->rowCount();
            grid->scrollToBottom();
            // The rows may arrive only once the event loop has handled the scrolling, so the check
            // is repeated until they do or the time is up.
            QTRY_VERIFY(list->rowCount() > before);
            ++reads;
        }
        // One page was read on opening. The first scroll brings the second page, and the next one
        // the remainder up to 450.
        QCOMPARE(reads, 2);
        QCOMPARE(list->rowCount(), n);
        QStringList got;
        for (int r = 0; r < n; ++r)
            got << list->row(r).text(key);
        // As many different codes as rows: no row was read twice at a page border and, with the
        // count equal to n, none was skipped.
        QCOMPARE(QSet<QString>(got.begin(), got.end()).size(), n);
        QCOMPARE(grid->footerText(key), QStringLiteral("行数：450"));
        if (!staffPage)
            QCOMPARE(grid->footerText(QStringLiteral("CardYuE")), QStringLiteral("210.75"));

        // A move to the other group and back reads the first page again; the list export
        // and the grid print then hold the whole group.
        QVERIFY(groups->setCurrentRow(1));
        // The other group has a single row, Q9999 or M9999.
        QCOMPARE(list->rowCount(), 1);
        QVERIFY(groups->setCurrentRow(0));
        QCOMPARE(list->rowCount(), StatisticsCore::ListPage);
        // The export works on the active grid, so cxgrd3 needs the focus first. The focus change
        // goes through the event loop, hence the waiting check.
        grid->setFocus();
        QTRY_COMPARE(page->ActiveGrid.data(), static_cast<QAbstractItemView *>(grid));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.csv"));
        ModalScript modals;
        BoxRecorder boxes;
        // Answers the export dialog that the trigger below opens; it has to be queued first, since
        // the trigger does not return while the dialog is open.
        modals.then([&](QDialog &d) {
            // The cast to a reference throws if some other dialog appears, so a wrong dialog
            // cannot pass unnoticed.
            auto &dlg = dynamic_cast<TListExportDlg &>(d);
            dlg.SelectFormat(common::exporting::Format::Csv);
            dlg.edtFileName->setText(file);
            dlg.btnOK->click();
            // Passes on the outcome of the click, so the caller sees the dialog as a user would
            // have closed it.
            return dlg.result();
        });
        page->actExport->trigger();
        QCOMPARE(boxes.count(), 0);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // trimmed() removes the final line end, so 451 lines, the heading and 450 rows, have 450
        // line ends between them.
        QCOMPARE(csv.readAll().trimmed().count('\n'), n); // a heading and every row

        // The export has read the whole group. Moving away and back returns the list to its first
        // page, so that the print has to read the rest itself.
        QVERIFY(groups->setCurrentRow(1));
        QVERIFY(groups->setCurrentRow(0));
        QVERIFY(list->hasMoreRows());
        // Stays -1 if the handler is not called or if rows are still unread when it is.
        int printed = -1;
        // Takes the place of the real printing and notes the state of the list at the moment the
        // print starts. Returning true reports the print as done.
        const auto previous = common::exporting::setPrintHandler(
            [&](QPrinter &, common::exporting::PrintMode, const common::exporting::PaintStep &) {
                printed = list->hasMoreRows() ? -1 : list->rowCount();
                return true;
            });
        page->dxBtnGridPrint->trigger();
        // Put back before the checks: a failed QCOMPARE leaves the function, and the handler would
        // otherwise stay installed with references to locals that are gone.
        common::exporting::setPrintHandler(previous);
        QCOMPARE(printed, n);
        QCOMPARE(boxes.count(), 0);
    }

    void leavers_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("rows");
        // P3 has no reason and forms the group with an empty code; P2 and P5 make up 01. P1 and P4
        // have not left and are not counted. There is no sex column, so each row has three cells.
        QTest::newRow("all") << "R" << QStringList{} << QStringList{"||1", "01|辞职|2"};
        QTest::newRow("front desk") << "A" << QStringList{} << QStringList{"01|辞职|1"};
        // P4 is a woman too, but her leaving date is the one that means none, so the count stays
        // at P2 and P5.
        QTest::newRow("women") << "R" << QStringList{"cbbSex=2"} << QStringList{"01|辞职|2"};
        // Only P3 left in February, and she or he has no reason on record, so the empty group
        // remains.
        QTest::newRow("left in February") << "R" << QStringList{"edtLZRQ1=2026-02-01", "edtLZRQ2=2026-02-28"} << QStringList{"||1"};
    }
    void leavers()
    {
        QFETCH(QString, department);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, rows);
        staff();
        auto w = open<TRpt_HRLZYYFXfrm>();
        QCOMPARE(w->qryTJFX->reportName(), QStringLiteral("离职原因分析"));
        // Without the dimension group and the status and blacklist selectors.
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("RGQuery")));
        // The page counts by reason and covers leavers only, so a choice between employed and left
        // has no place on it.
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("cbbZaiZhi")));
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("cbbBlacklist")));
        apply(*w, settings);
        chooseDepartment(*w, department);
        w->actOKExecute();
        QStringList expected = rows;
        expected.sort();
        QCOMPARE(counts(w->qryTJFX), expected);
    }

    void leaversOfOneReason()
    {
        staff();
        auto w = open<TRpt_HRLZYYFXfrm>();
        // In the data set the group without a reason comes first, while sorting as text would put
        // it last; the row numbers used below rely on the former.
        QCOMPARE(counts(w->qryTJFX, false), (QStringList{"||1", "01|辞职|2"}));
        QCOMPARE(column(w->MainData, "pnl"), (QStringList{"P3"}));
        QVERIFY(w->qryTJFX->setCurrentRow(1));
        QCOMPARE(column(w->MainData, "pnl"), (QStringList{"P2", "P5"}));
        QCOMPARE(w->stat->series->count(), 2);
        // The label holds name and count without the percentage that the member page adds.
        QCOMPARE(w->stat->series->slices().at(1)->label(), QStringLiteral("辞职 2"));
        QVERIFY(w->stat->series->slices().at(1)->isExploded());
    }

    // Averages are rounded to whole units, and an exact half goes to the even neighbour: 5 / 2 =
    // 2.5 gives 2, 7 / 2 = 3.5 gives 4. 5.0002 / 2 = 2.5001 lies above the half and gives 3.
    void averageAndRate_data()
    {
        QTest::addColumn<QString>("money");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("average");
        QTest::newRow("2.5 to 2") << "5" << qint64(2) << "2.0000";
        QTest::newRow("3.5 to 4") << "7" << qint64(2) << "4.0000";
        QTest::newRow("-2.5 to -2") << "-5" << qint64(2) << "-2.0000";
        QTest::newRow("2.5001 up") << "5.0002" << qint64(2) << "3.0000";
        // Without a number there is no average; the missing value is written as an empty text
        // here.
        QTest::newRow("no number") << "5" << qint64(0) << "";
    }
    void averageAndRate()
    {
        QFETCH(QString, money);
        QFETCH(qint64, number);
        QFETCH(QString, average);
        // The parsed amount is used without a check, so the texts in the table must be valid
        // amounts.
        const auto avg = cardtypeanalysis::average(*db::Money::parse(money), number);
        QCOMPARE(avg ? avg->toString() : QString(), average);
    }
    void shares()
    {
        // Three equal parts sum to 100 within rounding.
        const auto third = cardtypeanalysis::rate(1, 3);
        QCOMPARE(third->toString(2), QStringLiteral("33.33"));
        // Three times 33.33 is 99.99, so the sum may miss 100 by one hundredth and no more. The
        // comparison is made in whole units of Money, without floating point.
        QVERIFY(qAbs(third->units() * 3 - 100 * db::Money::Scale) <= db::Money::Scale / 100);
        QCOMPARE(cardtypeanalysis::rate(1, 8)->toString(2), QStringLiteral("12.50"));
        // Hundredths of a percent: 0.5 goes to 0, 1.5 to 2, 2.5 to 2.
        QCOMPARE(cardtypeanalysis::rate(1, 20000)->toString(4), QStringLiteral("0.0000"));
        // 3 of 20000 is 0.015 percent, or 1.5 hundredths, and goes up to the even 2; 5 of 20000 is
        // 2.5 hundredths and goes down to the same 2.
        QCOMPARE(cardtypeanalysis::rate(3, 20000)->toString(4), QStringLiteral("0.0200"));
        QCOMPARE(cardtypeanalysis::rate(5, 20000)->toString(4), QStringLiteral("0.0200"));
        // A total of zero gives no share instead of a division by zero.
        QVERIFY(!cardtypeanalysis::rate(1, 0));
    }

    // Cards: M1 K1 100, M2 K1 50 (registered ten days ago), M3 K2 0, M4 K9 300; journal: top-ups
    // of M1 (30, 45) and M3 (25) today, one of M1 a month ago; a spend of M1 (-20) today.
    void cardTypes_data()
    {
        // "measure" is the number of the radio button RGQuery0 and up. The cells of a row are
        // code, name, number, amount, average and share in percent.
        QTest::addColumn<int>("measure");
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("numberCaption");
        // Only cards registered today count, so M2 is missing. The amounts are 100, 0 and 300, and
        // 100 of 400 is 25.00 percent. K2 keeps its row with an amount of zero.
        QTest::newRow("balance today") << 0 << QStringList{} << QStringList{"K1|金卡|1|100.00|100.00|25.00", "K2|旧卡|1|0.00|0.00|0.00",
                                                                            "K9||1|300.00|300.00|75.00"} << "现卡张数";
        // The range now takes in M2. This measure shares by number, not by amount: K1 has 2 of 4
        // cards, 50.00, although it holds 150 of 450.
        QTest::newRow("cards this fortnight") << 1 << QStringList{"edtRptBegDate=~-14"}
                                              << QStringList{"K1|金卡|2|150.00|75.00|50.00", "K2|旧卡|1|0.00|0.00|25.00",
                                                             "K9||1|300.00|300.00|25.00"} << "现卡张数";
        // 30 + 45 = 75 over two top-ups is 37.5, which rounds to 38.00; the share is 75 of 100.
        // The 999 from forty days ago lies outside the range.
        QTest::newRow("top-up money") << 2 << QStringList{} << QStringList{"K1|金卡|2|75.00|38.00|75.00", "K2|旧卡|1|25.00|25.00|25.00"} << "充值次数";
        // The share refers to what the filter leaves: without K2's 25, K1 has 100.00 percent.
        QTest::newRow("top-ups of stored-value cards") << 3 << QStringList{"grpMemType1=1"} << QStringList{"K1|金卡|2|75.00|38.00|100.00"} << "充值次数";
        QTest::newRow("spend money") << 4 << QStringList{} << QStringList{"K1|金卡|1|20.00|20.00|100.00"} << "消费次数";
        QTest::newRow("type box") << 0 << QStringList{"edtCardType=K9"} << QStringList{"K9||1|300.00|300.00|100.00"} << "现卡张数";
    }
    void cardTypes()
    {
        QFETCH(int, measure);
        QFETCH(QStringList, settings);
        QFETCH(QStringList, rows);
        QFETCH(QString, numberCaption);
        members();
        // Numbers the journal rows J1, J2 and so on, so that each voucher code is used once.
        int n = 0;
        const auto journal = [&](const char *card, const char *kind, const char *type, const char *bill, int money, int day) {
            db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, MemberType, CardTypeCode, AddMoney)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("J%1").arg(++n), today.addDays(day), QLatin1String(bill), QLatin1String(card), QLatin1String(kind),
                      QLatin1String(type), money});
        };
        journal("M1", "1", "K1", "CZ", 30, 0);
        journal("M1", "1", "K1", "CZ", 45, 0);
        journal("M3", "2", "K2", "CZ", 25, 0);
        journal("M1", "1", "K1", "CZ", 999, -40);
        // Spending is stored as a negative amount; the page is expected to show it as 20.00.
        journal("M1", "1", "K1", "XF", -20, 0);
        auto w = open<TRpt_CardTypeFLFXfrm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("卡类型分类分析"));
        const auto *from = w->findChild<common::DatePicker *>(QStringLiteral("edtRptBegDate"));
        // A picker without a check box cannot be switched off, so the start date always applies,
        // with today as its first value.
        QVERIFY(!from->showsCheckBox());
        QCOMPARE(from->date(), today);
        w->findChild<QRadioButton *>(QStringLiteral("RGQuery%1").arg(measure))->setChecked(true);
        apply(*w, settings);
        w->actOKExecute();
        // Compared unsorted: the order by card type is part of what is expected.
        QCOMPARE(counts(w->qryTJFX, false), rows);
        QCOMPARE(w->qryTJFX->field(QStringLiteral("Number")).label(), numberCaption);
        // The pie's values follow the measure: amounts, or counts.
        QPieSeries *pie = w->stat->series;
        QCOMPARE(pie->count(), rows.size());
        // The column is counted from 0 in the row text: in "K1|金卡|2|150.00|75.00|50.00" column 2
        // is the number and column 3 the amount.
        const int valueColumn = cardtypeanalysis::isCount(measure) ? 2 : 3;
        // Slice i belongs to row i, so a type with the value 0 must keep its slice as well.
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(pie->slices().at(i)->value(), rows.at(i).section(u'|', valueColumn, valueColumn).toDouble());
        QCOMPARE(w->stat->dbcht1->chart()->title(), QStringLiteral("卡类型分类比率图"));
        // The list of the first type: consumption shows as positive amounts.
        if (measure == 4) {
            QCOMPARE(column(w->MainData, "Money"), (QStringList{"20.00"}));
            QCOMPARE(column(w->MainData, "MemberName"), (QStringList{"张三"}));
        }
    }

    // Opening runs the analysis with the panel's defaults (the cards registered today, by
    // their balance): the groups, the pie and the first group's list are filled.
    void cardTypesFilledOnOpening()
    {
        members();
        BoxRecorder boxes;
        auto w = open<TRpt_CardTypeFLFXfrm>();
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(counts(w->qryTJFX, false),
                 (QStringList{"K1|金卡|1|100.00|100.00|25.00", "K2|旧卡|1|0.00|0.00|0.00", "K9||1|300.00|300.00|75.00"}));
        QCOMPARE(w->stat->series->count(), 3);
        // M2 is of type K1 too, but was registered ten days ago and so lies outside the default
        // range.
        QCOMPARE(column(w->MainData, "CardCode"), QStringList{"M1"});
    }

    // The list under a group belongs to the last run: dates changed without a run do not
    // reach it when the cursor moves.
    void cardTypeListKeepsTheLastRun()
    {
        members();
        int n = 0;
        // The 999 lies forty days back, outside the first range and inside the one set later, so
        // its appearance tells which range the list used.
        for (const auto &[card, type, money, day] : {std::tuple{"M1", "K1", 30, 0}, std::tuple{"M1", "K1", 45, 0},
                                                     std::tuple{"M3", "K2", 25, 0}, std::tuple{"M1", "K1", 999, -40}})
            db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, MemberType, CardTypeCode, AddMoney)"
                                    " VALUES (?, ?, 'CZ', ?, '1', ?, ?)"),
                     {QStringLiteral("J%1").arg(++n), today.addDays(day), QLatin1String(card), QLatin1String(type), money});
        auto w = open<TRpt_CardTypeFLFXfrm>();
        w->findChild<QRadioButton *>(QStringLiteral("RGQuery2"))->setChecked(true);
        w->actOKExecute();
        QCOMPARE(column(w->MainData, "Money"), (QStringList{"30.00", "45.00"}));
        // The date reaches back sixty days, but no run follows yet.
        w->findChild<common::DatePicker *>(QStringLiteral("edtRptBegDate"))->setDate(today.addDays(-60));
        QVERIFY(w->qryTJFX->setCurrentRow(1));
        QCOMPARE(column(w->MainData, "Money"), (QStringList{"25.00"}));
        QVERIFY(w->qryTJFX->setCurrentRow(0));
        // With the new date in use, 999.00 would be listed here as well.
        QCOMPARE(column(w->MainData, "Money"), (QStringList{"30.00", "45.00"}));
        // The next run takes the new range.
        w->actOKExecute();
        QCOMPARE(column(w->MainData, "Money").size(), 3);
        // 30 + 45 + 999 = 1074 over three top-ups is 358. With K2's 25 the total is 1099, and 1074
        // of 1099 is 97.73 percent.
        QCOMPARE(counts(w->qryTJFX, false).first(), QStringLiteral("K1|金卡|3|1074.00|358.00|97.73"));
    }

    // The journal stays empty here, so the chosen measure finds no rows; the total must be 0, and
    // the pie and the list must be emptied of what the opening run put there.
    void cardTypesWithNothingFound()
    {
        members();
        auto w = open<TRpt_CardTypeFLFXfrm>();
        w->findChild<QRadioButton *>(QStringLiteral("RGQuery5"))->setChecked(true);
        w->actOKExecute();
        QCOMPARE(w->qryTJFX->rowCount(), 0);
        QCOMPARE(w->GrandTotal, 0.0);
        QCOMPARE(w->stat->series->count(), 0);
        QCOMPARE(w->MainData->rowCount(), 0);
    }
};

// The moc output is included after this line because the classes with Q_OBJECT are declared in
// this source file and not in a header.
ZUR_TEST_MAIN(tst_statistics)
#include "tst_statistics.moc"
