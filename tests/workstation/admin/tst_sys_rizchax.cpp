/*
 * Checks which SYS_LOG entries the log window lists, and how its conditions, dates and pick
 * buttons change that list. Before each test, init() builds a signed-in session, writes seven
 * entries around today's two midnights and opens the window. Tests then fill the condition boxes,
 * press btnGongYOK and read the rows back from MainData, mostly through column(). The window works
 * on the session's database, so cleanup() destroys the window first and the session after it.
 */
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "common/ServerClock.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/admin/UntSys_RiZChaX.h"
#include "workstation/shell/UntDoHelp.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace testsupport;
using namespace workstation;

class tst_sys_rizchax : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after s, so it is destroyed before s even when cleanup() has not run.
    std::unique_ptr<TSys_RiZChaXfrm> w;
    QDate today;

    void log(const QString &user, const QString &window, const QString &code, const QDateTime &when)
    {
        s->db().run(QStringLiteral("INSERT INTO SYS_LOG (SU_ID, MA_NM, DO_TH, Memo, DoDate) VALUES (?, ?, ?, '', ?)"),
                    {user, window, code, when});
    }
    // Values come in the order of the data set's rows, so a comparison checks the sorting as well
    // as the content.
    QStringList column(const QString &field)
    {
        QStringList out;
        for (int i = 0; i < w->MainData->rowCount(); ++i)
            out << w->MainData->row(i).text(field);
        return out;
    }
    // A failed QVERIFY returns from this helper alone, not from init(). Keep the call as the last
    // step there, or the steps after it would still run.
    void openWindow()
    {
        w.reset(createForm<TSys_RiZChaXfrm>());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }
    void init()
    {
        s = std::make_unique<SignedIn>();
        // Read once, so the seeded entries and the expected values share one day.
        today = common::clock::today();
        // The ids a_b and axb differ only where an unescaped LIKE underscore would match either of
        // them.
        const QList<std::pair<const char *, const char *>> users{{"ad01", "张三"}, {"a_b", "李四"}, {"axb", "王五"}};
        for (const auto &[id, name] : users)
            s->db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM) VALUES (?, ?)"),
                        {QString::fromUtf8(id), QString::fromUtf8(name)});
        // Empties the log, so the row counts depend on the seven entries below alone.
        s->db().run(QStringLiteral("DELETE FROM SYS_LOG"));
        // Today's entries are inserted out of time order: the list sorts them.
        log(QStringLiteral("ad01"), QStringLiteral("会员充值"), QStringLiteral("6"), QDateTime(today, QTime(9, 0)));
        // The first moment of today. Together with the entry at 23:59:59 it shows that both ends
        // of the day are included.
        log(QStringLiteral("admin"), QStringLiteral("登录"), QStringLiteral("1"), QDateTime(today, QTime(0, 0)));
        // Sys_user gets no row for ghost. A join that dropped unmatched users would leave four
        // entries for today instead of five.
        log(QStringLiteral("ghost"), QStringLiteral("商品项目"), QStringLiteral("3"), QDateTime(today, QTime(10, 0)));
        log(QStringLiteral("a_b"), QStringLiteral("x_y"), QStringLiteral("9"), QDateTime(today, QTime(11, 0)));
        log(QStringLiteral("axb"), QStringLiteral("xzy"), QStringLiteral("4"), QDateTime(today, QTime(23, 59, 59)));
        // This entry and the next lie just outside today, one second before it begins and at the
        // moment it has ended.
        log(QStringLiteral("admin"), QStringLiteral("登录"), QStringLiteral("1"), QDateTime(today.addDays(-1), QTime(23, 59, 59)));
        log(QStringLiteral("admin"), QStringLiteral("退出"), QStringLiteral("2"), QDateTime(today.addDays(1), QTime(0, 0)));
        openWindow();
    }
    void cleanup()
    {
        w.reset();
        s.reset();
    }

    void openingListsTodayOldestFirst()
    {
        QCOMPARE(column(QStringLiteral("SU_ID")), (QStringList{"admin", "ad01", "ghost", "a_b", "axb"}));
        // In order of time the stored codes are 1, 6, 3, 9, 4. The data set hands out the words
        // shown for them, not the digits.
        QCOMPARE(column(QStringLiteral("DO_TH")), (QStringList{"登录", "功能", "新增", "其它", "修改"}));
        // The entry of a user who no longer exists is listed, without a name.
        QCOMPARE(column(QStringLiteral("SU_NM")), (QStringList{"系统管理员", "张三", "", "李四", "王五"}));
        QCOMPARE(w->MainData->row(0).dateTime(QStringLiteral("DoDate")), QDateTime(today, QTime(0, 0)));
        // The footer counts the rows listed, 5, not the 7 in the table.
        QCOMPARE(w->cxgrdMain->footerText(QStringLiteral("SU_ID")), QStringLiteral("行数：5"));
        QStringList headers;
        for (int i = 0; i < w->MainData->model()->columnCount(); ++i)
            headers << w->MainData->model()->headerData(i, Qt::Horizontal).toString();
        QCOMPARE(headers, (QStringList{"用户ID", "用户名", "模块名称", "操作状态", "操作时间", "操作描述"}));
        QCOMPARE(w->MainData->reportName(), QStringLiteral("系统操作日志"));
        QVERIFY(w->pnlGongYChaX->isHidden());
    }

    void onlyReadingActionsRemain()
    {
        QStringList visible;
        for (QAction *a : w->actlst1)
            if (a->isVisible())
                visible << a->text();
        QCOMPARE(visible, (QStringList{"查询", "设计", "导出", "打印", "排序"}));
        // The query action only opens the condition panel; the search itself runs from btnGongYOK.
        w->actQuery->trigger();
        QVERIFY(w->pnlGongYChaX->isVisible());
    }

    void conditions_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("menu");
        // An index into cbxDO_TH. Index 0 sets no condition, while 6 and 4 find the entries stored
        // with those codes.
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("users");
        QTest::newRow("nothing given") << "" << "" << "" << 0 << QStringList{"admin", "ad01", "ghost", "a_b", "axb"};
        QTest::newRow("function entries") << "" << "" << "" << 6 << QStringList{"ad01"};
        QTest::newRow("user begins with ad") << "ad" << "" << "" << 0 << QStringList{"admin", "ad01"};
        QTest::newRow("letter case ignored") << "AD" << "" << "" << 0 << QStringList{"admin", "ad01"};
        QTest::newRow("blanks at the ends") << "  ad01 " << "" << "" << 0 << QStringList{"ad01"};
        // Taken as a raw pattern, a_ would also find admin, ad01 and axb, since the underscore
        // matches any single character.
        QTest::newRow("underscore is literal") << "a_" << "" << "" << 0 << QStringList{"a_b"};
        // Unescaped, this would match every user; as plain text no id begins with it, so the list
        // is empty.
        QTest::newRow("percent is literal") << "%" << "" << "" << 0 << QStringList{};
        QTest::newRow("user name") << "" << "张" << "" << 0 << QStringList{"ad01"};
        QTest::newRow("window underscore is literal") << "" << "" << "x_" << 0 << QStringList{"a_b"};
        // The conditions are joined by AND. The id leaves admin, ad01, a_b and axb, the window
        // name leaves a_b and axb of these, and the user name and status leave axb.
        QTest::newRow("all conditions") << "a" << "王" << "x" << 4 << QStringList{"axb"};
    }
    void conditions()
    {
        QFETCH(QString, userId);
        QFETCH(QString, userName);
        QFETCH(QString, menu);
        QFETCH(int, status);
        QFETCH(QStringList, users);
        w->actQuery->trigger();
        w->edtSU_ID->setText(userId);
        w->edtSU_NM->setText(userName);
        w->edtMN_Name->setText(menu);
        w->cbxDO_TH->setCurrentIndex(status);
        w->btnGongYOK->click();
        QCOMPARE(column(QStringLiteral("SU_ID")), users);
        // A search closes the panel, even one that finds nothing.
        QVERIFY(w->pnlGongYChaX->isHidden());
    }

    void dateRangeCoversWholeDays_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("rows");
        // Finds the entry at 23:59:59, so the end date reaches to the last second of its day.
        QTest::newRow("yesterday only") << -1 << -1 << 1;
        QTest::newRow("tomorrow only") << 1 << 1 << 1;
        // One entry of yesterday, five of today and one of tomorrow make 7.
        QTest::newRow("three days") << -1 << 1 << 7;
        // A begin date after the end date gives an empty list; the two are not swapped.
        QTest::newRow("reversed range") << 1 << -1 << 0;
    }
    void dateRangeCoversWholeDays()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, rows);
        w->dtpBeginDate->setDate(today.addDays(from));
        w->dtpEndDate->setDate(today.addDays(to));
        // The panel is still closed here. click() needs the button enabled, not visible.
        w->btnGongYOK->click();
        QCOMPARE(w->MainData->rowCount(), rows);
    }

    void pickButtonsFillTheBoxes()
    {
        s->db().run(QStringLiteral("INSERT INTO Sys_Menu (MN_ID, MN_Name) VALUES ('690100', '用户管理')"));
        // The answers are queued before the first click and used up in order, one for each dialog.
        // Adding a click means adding its answer at the same place in the queue.
        ModalScript script;
        const auto choose = [](const QString &field, const QString &value) {
            return [field, value](QDialog &d) {
                // The cast is unchecked, so this answer may be queued only for a button that opens
                // a TDoHelp_frm.
                auto &help = static_cast<TDoHelp_frm &>(d);
                // locate() makes the wanted row current before the dialog is accepted. If the row
                // is missing the dialog is cancelled, and the comparison after the click fails.
                return help.MainSource->locate({field}, {value}) ? int(QDialog::Accepted) : int(QDialog::Rejected);
            };
        };
        script.then(choose(QStringLiteral("SU_ID"), QStringLiteral("ad01")));
        script.then(choose(QStringLiteral("SU_ID"), QStringLiteral("a_b")));
        script.then(choose(QStringLiteral("MN_ID"), QStringLiteral("690100")));
        script.then([](QDialog &) { return int(QDialog::Rejected); });
        w->btnSU_ID->click();
        QCOMPARE(w->edtSU_ID->text(), QStringLiteral("ad01"));
        w->btnSU_NM->click();
        // The row was located by its id a_b, but this box receives the name from it.
        QCOMPARE(w->edtSU_NM->text(), QStringLiteral("李四"));
        w->btnMN_Name->click();
        QCOMPARE(w->edtMN_Name->text(), QStringLiteral("用户管理"));
        // A cancelled pick leaves the box as it was.
        w->btnSU_ID->click();
        QCOMPARE(w->edtSU_ID->text(), QStringLiteral("ad01"));
        QCOMPARE(script.shown(), 4);
    }

    // Showing the page again (its tab chosen again) keeps the user's search.
    void showingAgainKeepsTheSearch()
    {
        w->edtSU_ID->setText(QStringLiteral("ad01"));
        w->btnGongYOK->click();
        w->hide();
        w->show();
        // Reloading the opening list on show would bring back all five entries of today.
        QCOMPARE(column(QStringLiteral("SU_ID")), QStringList{"ad01"});
    }
};

// The Q_OBJECT class is defined in this source file, so its generated .moc has to be included
// below it.
ZUR_TEST_MAIN(tst_sys_rizchax)
#include "tst_sys_rizchax.moc"
