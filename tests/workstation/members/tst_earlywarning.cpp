/*
 * Opens the early-warning dialog on a new signed-in session and checks which cards or locker
 * rentals its lists pick. The clock is pinned to 31 January 2027, so birthdays, expiry dates and
 * days since the last visit come out the same whenever the tests run. Tests first insert rows and
 * change thresholds in Sys_iniSet, then show the dialog and read its data sets. A double click on
 * a row is followed through the form registry, where a probe dialog takes the place of the member
 * detail view.
 */
#include "common/DataGrid.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/UntSys_EarlyWarningDlg.h"
#include "workstation/shell/BaseDialog.h"
#include "workstation/shell/FormRegistry.h"

#include <QPushButton>
#include <QTabWidget>

using namespace testsupport;
using namespace workstation;

namespace {

// The last day of a month, so that the birthday tab's month end shows.
const QDateTime kNow(QDate(2027, 1, 31), QTime(10, 0));
// Dates in the tests are counted from this day, so their distance to the thresholds stays fixed.
const QDate kToday = kNow.date();

// Stands for the member detail view.
class DetailProbe : public TBaseDialog_frm {};

} // namespace

// "预警信息": the six lists with their thresholds and the detail on a double click.
class tst_earlywarning : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Holds the clock source found at the start, so that cleanupTestCase() can put it back.
    common::clock::Source previousClock;

    // Usable from init() to cleanup(), the span in which the session exists.
    const db::Database &db() { return s->db(); }
    // This is an update, so a code without a row in Sys_iniSet stays absent and no error tells of
    // it.
    void setIni(const char *code, const QString &value)
    {
        db().run(QStringLiteral("UPDATE Sys_iniSet SET iniValue = ? WHERE iniCode = ?"), {value, QString::fromLatin1(code)});
    }
    // Inserts a member with five default columns, among them a balance of 500 and 0 points. A
    // value for one of these replaces the default in its place, while another column is added at
    // the end. CardYuE 50 thus changes the fourth parameter, and Birthday becomes the sixth. Names
    // and parameters must keep the same positions, because the values are bound by order.
    void addCard(const QString &card, const QVariantMap &values)
    {
        QStringList columns{QStringLiteral("CardCode"), QStringLiteral("ChipCode"), QStringLiteral("MemberType"), QStringLiteral("CardYuE"),
                            QStringLiteral("CardJiFen")};
        db::Params params{card, card, QStringLiteral("1"), 500, 0};
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // Adding a default column a second time would name it twice in the INSERT, which the
            // database refuses.
            const int at = columns.indexOf(it.key());
            if (at >= 0) {
                params[at] = it.value();
            } else {
                columns << it.key();
                params << it.value();
            }
        }
        // One question mark is made per column, so six columns give "?,?,?,?,?,?". Column names go
        // into the statement as text and must be real ones; the values are bound.
        db().run(QStringLiteral("INSERT INTO HY_Member (%1) VALUES (%2)")
                     .arg(columns.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
                 params);
    }
    static QStringList cards(common::DataSet *ds)
    {
        QStringList out;
        for (int r = 0; r < ds->rowCount(); ++r)
            out << ds->row(r).text(QStringLiteral("CardCode")).trimmed();
        return out;
    }
    // Rows and thresholds have to be in place before this call, because the tests read the lists
    // straight after it.
    std::unique_ptr<TSys_EarlyWarningDlg> showDialog()
    {
        std::unique_ptr<TSys_EarlyWarningDlg> d(createForm<TSys_EarlyWarningDlg>());
        d->show();
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        previousClock = common::clock::setLocalSource([] { return kNow; });
        common::clock::setServerTime(kNow);
    }
    void cleanupTestCase() { common::clock::setLocalSource(previousClock); }
    // The session is new for each test, and the server time is set again after it is made, so a
    // test starts from kNow.
    void init()
    {
        s = std::make_unique<SignedIn>();
        common::clock::setServerTime(kNow);
    }
    void cleanup() { s.reset(); }

    // The captions, columns and the one button; birthdays on the month's last day only.
    void layoutAndBirthdays()
    {
        // With 31 January as today, B1 has its birthday today, B2 had it yesterday and B3 has it
        // tomorrow. The birth year plays no part.
        addCard(QStringLiteral("B1"), {{QStringLiteral("Birthday"), QDate(1990, 1, 31)}});
        addCard(QStringLiteral("B2"), {{QStringLiteral("Birthday"), QDate(1990, 1, 30)}});
        addCard(QStringLiteral("B3"), {{QStringLiteral("Birthday"), QDate(1990, 2, 1)}});
        auto d = showDialog();
        QCOMPARE(d->windowTitle(), QStringLiteral("预警信息"));
        QVERIFY(d->btnOK->isHidden());
        QCOMPARE(d->btnCancel->text(), QStringLiteral("关闭(ESC)"));
        QStringList tabs;
        for (int i = 0; i < d->pgcMain->count(); ++i)
            tabs << d->pgcMain->tabText(i);
        QCOMPARE(tabs, (QStringList{"生日提醒", "余额预警", "积分预警", "有效期预警", "流失预警", "储物柜到期"}));
        QCOMPARE(d->pgcMain->currentIndex(), 0);
        QCOMPARE(cards(d->qryBirthday), QStringList{QStringLiteral("B1")});
        QCOMPARE(d->qryBirthday->field(5).label(), QStringLiteral("出生日期"));
        QCOMPARE(d->qryValidity->field(5).label(), QStringLiteral("有效日期"));
        QCOMPARE(d->qryBalance->field(5).label(), QStringLiteral("卡余额"));
        QCOMPARE(d->qryNotSeen->field(10).label(), QStringLiteral("最后抵店时间"));
        // This grid belongs to the birthday list, and its footer counts the one row, B1.
        QCOMPARE(d->DataGridDBTableView5->footerText(QStringLiteral("CardCode")), QStringLiteral("行数：1"));
        // The locker tab without rentals: empty, and no error.
        QVERIFY(d->qryLocker->isEmpty());
    }

    // Each threshold at its edges; a value that is not a number counts as 0.
    void thresholds_data()
    {
        // The tab column is an index into the array of lists in thresholds(): 1 is the balance, 2
        // the points, 3 the validity and 4 the members not seen.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("expected");
        // V0 ended yesterday, V1 ends today and V2 tomorrow. A card is listed when its end date is
        // before today plus the setting: 0 gives V0, 1 adds V1, and 2 adds V2, as 1 February is
        // before 2 February.
        QTest::newRow("validity 0") << "200220" << "0" << 3 << QStringList{"V0"};
        QTest::newRow("validity 1") << "200220" << "1" << 3 << QStringList{"V0", "V1"};
        QTest::newRow("validity 2") << "200220" << "2" << 3 << QStringList{"V0", "V1", "V2"};
        QTest::newRow("validity not a number") << "200220" << "七" << 3 << QStringList{"V0"};
        // A member must have been away for more days than the setting: at 30 the visit 31 days ago
        // counts and the one 30 days ago does not. At 29 both do.
        QTest::newRow("not seen 30") << "200230" << "30" << 4 << QStringList{"N31"};
        QTest::newRow("not seen 29") << "200230" << "29" << 4 << QStringList{"N30", "N31"};
        // The balance limit includes its own value, so 50 lists M50. The other cards keep the
        // default of 500 and stay out.
        QTest::newRow("balance 50") << "200200" << "50" << 1 << QStringList{"M0", "M50"};
        QTest::newRow("balance empty") << "200200" << "" << 1 << QStringList{"M0"};
        // Points warn from the limit upwards: P100 is listed and P99 is not.
        QTest::newRow("points 100") << "200210" << "100" << 2 << QStringList{"P100"};
    }
    void thresholds()
    {
        QFETCH(QString, code);
        QFETCH(QString, value);
        QFETCH(int, tab);
        QFETCH(QStringList, expected);
        addCard(QStringLiteral("V0"), {{QStringLiteral("CardEndDate"), kToday.addDays(-1)}});
        addCard(QStringLiteral("V1"), {{QStringLiteral("CardEndDate"), kToday}});
        addCard(QStringLiteral("V2"), {{QStringLiteral("CardEndDate"), kToday.addDays(1)}});
        addCard(QStringLiteral("N30"), {{QStringLiteral("LastXFDateTime"), kToday.addDays(-30).startOfDay()}});
        addCard(QStringLiteral("N31"), {{QStringLiteral("LastXFDateTime"), kToday.addDays(-31).startOfDay()}});
        addCard(QStringLiteral("M0"), {{QStringLiteral("CardYuE"), 0}, {QStringLiteral("CardJiFen"), -1}});
        addCard(QStringLiteral("M50"), {{QStringLiteral("CardYuE"), 50}, {QStringLiteral("CardJiFen"), -1}});
        addCard(QStringLiteral("P100"), {{QStringLiteral("CardJiFen"), 100}});
        addCard(QStringLiteral("P99"), {{QStringLiteral("CardJiFen"), 99}});
        // The four thresholds are first brought to one known value, so the result does not lean on
        // what the new database holds. The one under test is set after that, or the loop would
        // overwrite it.
        for (const char *c : {"200200", "200210", "200220", "200230"})
            setIni(c, QStringLiteral("-1"));
        setIni(qPrintable(code), value);
        auto d = showDialog();
        // The order must match the tab numbers in the data rows.
        common::DataSet *lists[] = {d->qryBirthday, d->qryBalance, d->qryPoints, d->qryValidity, d->qryNotSeen};
        QCOMPARE(cards(lists[tab]), expected);
    }

    // Rentals ending today show with "200240" at 0, ended ones never; the footer sums the rents;
    // a blank card code opens nothing, a card opens its detail.
    void lockersAndDetail()
    {
        // CW1 and CW2 end today. Their shUser is NULL and empty, and both count as still running.
        // CW3 also ends today but has a user there, so it counts as ended. CW4 runs until
        // tomorrow, one day past the limit of 0.
        db().run(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, vouDate, ChuWuGuiCode, CardCode, HireType, BegDate, EndDate, "
                                "HireMoney, HireTotal, shUser) VALUES ('CW1', ?, 'G1', 'L1', 'CZ', ?, ?, 30, 90, NULL), "
                                "('CW2', ?, 'G1', '  ', 'LZ', ?, ?, 5, 5, ''), ('CW3', ?, 'G1', 'L1', 'CZ', ?, ?, 30, 30, 'admin'), "
                                "('CW4', ?, 'G1', 'L1', 'CZ', ?, ?, 30, 30, NULL)"),
                 {kToday, kToday, kToday, kToday, kToday, kToday, kToday, kToday, kToday, kToday, kToday, kToday.addDays(1)});
        addCard(QStringLiteral("L1"), {{QStringLiteral("MemberName"), QStringLiteral("王五")}});
        setIni("200240", QStringLiteral("0"));
        // The dialog is opened under this registered name, so the double click brings up the probe
        // and needs no real detail view.
        registerFormClass<DetailProbe>(QStringLiteral("THY_MemDetailDlg"));
        ModalScript dialogs;
        auto d = showDialog();
        QStringList numbers;
        for (int r = 0; r < d->qryLocker->rowCount(); ++r)
            numbers << d->qryLocker->row(r).text(QStringLiteral("vouCode"));
        QCOMPARE(numbers, (QStringList{"CW1", "CW2"}));
        QCOMPARE(d->qryLocker->row(0).text(QStringLiteral("HireType")), QStringLiteral("长期"));
        QCOMPARE(d->qryLocker->row(1).text(QStringLiteral("HireType")), QStringLiteral("临时"));
        QCOMPARE(d->qryLocker->row(0).text(QStringLiteral("MemberName")), QStringLiteral("王五"));
        // The sum of the two listed rentals, 90 and 5.
        QCOMPARE(d->DataGridDBTableView7->footerText(QStringLiteral("HireTotal")), QStringLiteral("95.00"));
        QVERIFY(d->qryLocker->setCurrentRow(1));
        // Row 1 is CW2, whose card code is two blanks.
        d->DataGridDBTableView7DblClick();
        QCOMPARE(dialogs.shown(), 0);
        QVERIFY(d->qryLocker->setCurrentRow(0));
        QString opened;
        // The handler runs on the opened dialog and its return value ends it. The card code is
        // read as a property, because that is how the double click passes it on.
        dialogs.then([&opened](QDialog &detail) {
            opened = detail.property("CardCode").toString();
            return int(QDialog::Rejected);
        });
        d->DataGridDBTableView7DblClick();
        QCOMPARE(dialogs.shown(), 1);
        QCOMPARE(opened, QStringLiteral("L1"));
        // The birthday tab is empty: a double click there opens nothing.
        d->DataGridDBTableView5DblClick();
        // Still one: L1 was added without a birthday, so that list has no row to open.
        QCOMPARE(dialogs.shown(), 1);
    }
};

ZUR_TEST_MAIN(tst_earlywarning)
#include "tst_earlywarning.moc"
