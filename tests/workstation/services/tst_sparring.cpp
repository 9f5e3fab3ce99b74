/*
 * Checks the sparring-partner part of the services screens from the database functions up to the
 * forms and the hub that opens them. Each test seeds its own rows on top of a common set, then
 * drives a real form through its actions, data sets and grids, or calls the functions directly.
 * The results are read back both from the form and by SQL, so a form that only looks right still
 * fails. Message boxes and modal dialogs are answered by recorders that must exist, and be primed,
 * before the action that raises them. All tests share the signed-in session, which is built anew
 * for each run, so no test depends on rows left by another.
 */
#include "database/Bills.h"
#include "database/Sparring.h"
#include "database/Transaction.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/services/ServicesForms.h"
#include "workstation/services/UntCK_Main.h"
#include "workstation/services/UntSY_PLTcDetail.h"
#include "workstation/services/UntSY_PLTcRule.h"
#include "workstation/services/UntSY_PeiLStatus.h"
#include "workstation/shell/BaseDialog.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/shell/BasePage.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/ServerClock.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTabWidget>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using db::Money;
namespace sparring = db::sparring;

// Sparring partners: levels and their rules, partners' levels, the board's reset and tiles,
// the commission list, and the classes hub.
class tst_sparring : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Dereferences the session, so it and the two helpers below work only between init() and
    // cleanup().
    const db::Database &db() const { return s->db(); }
    void exec(const QString &sql, const db::Params &params = {}) { db().run(sql, params); }
    int count(const QString &sql, const db::Params &params = {}) const { return db::value::integer(db().scalar(sql, params)); }

    // Gives the focus to a grid so that the toolbar works on its data set.
    static bool use(TBase_WorkFrm &page, common::DataGrid *grid, common::DataSet *ds)
    {
        // The focus change reaches the page through events, so the wait has to keep the event loop
        // running until ActiveDataSet follows. It gives false on a timeout; callers wrap it in
        // QVERIFY, because otherwise the toolbar action would run on the wrong data set.
        grid->setFocus();
        return QTest::qWaitFor([&] { return page.ActiveDataSet == ds; });
    }
    static void showActive(QWidget &w)
    {
        // A widget gets keyboard focus only inside an active window, so tests that call use() must
        // call this first. Tests that need no focus merely wait for the window to be exposed.
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
    // Adds an unlocked bill with a fixed date and tag S01. Only the two flags vary: "n","n" is an
    // open bill, checkedOut "y" a settled one, cancelled "y" a cancelled one.
    void addBill(const char *bill, const char *card, const char *checkedOut, const char *cancelled = "n")
    {
        exec(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, CardCode, ShouPaiCode, isCheckOut, isCancel, isLC, Status, isLock) "
                            "VALUES (?, ?, ?, 'S01', ?, ?, 'n', '0', 'n')"),
             {QString::fromLatin1(bill), QDate(2026, 12, 14), QString::fromLatin1(card), QString::fromLatin1(checkedOut),
              QString::fromLatin1(cancelled)});
    }
    // Adds a bill line for item I1 at a price of 200. Number and tc are passed as text and cast to
    // NUMERIC in the statement, so that 12.5 arrives as an exact decimal. The settling time is
    // filled in even for an open line, so isCheckOut alone tells the two apart.
    void addLine(const char *line, const char *bill, const char *partner, const char *number, const char *tc,
                 const char *checkedOut, const char *cancelled = "n", const char *venue = "")
    {
        // The quantity is bound twice, once for number and once for the total: "2" stores 2 and
        // 400. An empty partner is bound as a NULL string, not as empty text, and so stands for a
        // line without a partner. The values must keep the order of the question marks.
        exec(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, UnitCode, price, number, MoneyTotal, PeiLPnl, "
                            "PLTcMoney, isCheckOut, isCancel, CheckOutDateTime, CreateDateTime, CreateUser, MC_NM, SalePnl, ChangDiCode) "
                            "VALUES (?, ?, 'I1', 'U1', 200, CAST(? AS NUMERIC(19,4)), 200 * CAST(? AS NUMERIC(19,4)), ?, "
                            "CAST(? AS NUMERIC(19,4)), ?, ?, ?, ?, 'admin', 'DESK1', 'S9', ?)"),
             {QString::fromLatin1(line), QString::fromLatin1(bill), QString::fromLatin1(number), QString::fromLatin1(number),
              *partner ? QVariant(QString::fromLatin1(partner)) : QVariant(QMetaType(QMetaType::QString)),
              QString::fromLatin1(tc), QString::fromLatin1(checkedOut), QString::fromLatin1(cancelled),
              QDateTime(QDate(2026, 12, 15), QTime(10, 0)), QDateTime(QDate(2026, 12, 14), QTime(9, 0)),
              QString::fromLatin1(venue)});
    }

private Q_SLOTS:
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        // The registry is filled once for the whole run; hubWalk() later creates the hub from it
        // by name.
        registerShellForms();
        registerServicesForms();
    }
    // Runs before every test and also before every data row, so a row that deletes or changes
    // seeded data does not affect the next one.
    void init()
    {
        s = std::make_unique<SignedIn>();
        exec(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName) VALUES ('U1', '次')"));
        exec(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName) VALUES ('T1', '球类')"));
        // I1 and I2 are the only sparring items. I3 has the flag 'n' and I4 has NULL, so that both
        // ways of not being a sparring item are covered.
        exec(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode, price, isPeiL) VALUES "
                            "('T1', 'I1', '网球陪练', 'U1', 200, 'y'), ('T1', 'I2', '羽毛球陪练', 'U1', 100, 'y'), "
                            "('T1', 'I3', '矿泉水', 'U1', 5, 'n'), ('T1', 'I4', '毛巾', 'U1', 5, NULL)"));
        exec(QStringLiteral("INSERT INTO HR_PeiLianType (plTypeCode, plTypeName, OrderID) VALUES ('A', '高级', 10), ('B', '初级', 20)"));
        // One partner for each state the code has to tell apart: free (P1), busy on a bill (P2,
        // P3, P6, P8), out of use (P4), an empty status (P5) and a NULL status (P7). P6 has no
        // level, which keeps it off the board. The bills B1 to B3 are not seeded here; a test that
        // needs one to exist adds it.
        exec(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isPeiL, plTypeCode, plStatus, vouCode) VALUES "
                            "('P1', '甲', 'y', 'A', 'KX', NULL), ('P2', '乙', 'y', 'A', 'ZY', 'B1'), "
                            "('P3', '丙', 'y', 'B', 'ZY', 'B2'), ('P4', '丁', 'y', 'B', 'TY', NULL), "
                            "('P5', '戊', 'y', 'B', '', NULL), ('P6', '己', 'y', NULL, 'ZY', 'B3'), "
                            "('P7', '庚', 'y', 'B', NULL, NULL), ('P8', '辛', 'y', 'B', 'ZY', 'B3')"));
        exec(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('C1', '金卡', 10)"));
        // K1 has member type 1 and K2 type 2, which is what separates the card kinds in
        // commissionList().
        exec(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName) VALUES "
                            "('K1', 'CH1', '1', 'C1', '1', '张三'), ('K2', 'CH2', '2', 'C1', '1', '李四')"));
    }
    void cleanup() { s.reset(); }

    // A saved level gets a zero rule for each sparring item it lacks, no more.
    void zeroRulesAfterSave()
    {
        // Level A starts with a rule for I1 and none for I2, so exactly one rule is missing. The
        // non-zero amount shows later whether the existing rule was overwritten.
        exec(QStringLiteral("INSERT INTO HY_PeiLianItemTc (plTypeCode, ItemCode, TcRate, TcMoney) VALUES ('A', 'I1', 0.1, 5)"));
        BoxRecorder boxes;
        TSY_PLTcRulefrm page;
        page.ensureCreated();
        showActive(page);
        QCOMPARE(page.qryPLDJ->rowCount(), 2);
        QCOMPARE(page.MainData->rowCount(), 1);  // the rules of the first level
        QVERIFY(use(page, page.cxgrdPLDJ, page.qryPLDJ));
        // Nothing is changed between edit and save: saving the level is by itself enough to fill
        // in the missing rules.
        page.actEdit->trigger();
        page.actSave->trigger();
        QVERIFY(!page.qryPLDJ->isEditing());
        QCOMPARE(page.MainData->rowCount(), 2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_PeiLianItemTc WHERE plTypeCode = 'A'")), 2);
        // The rule that was already there must keep its amount of 5; only I2 gets a zero rule.
        QCOMPARE(db::value::money(db().scalar(QStringLiteral("SELECT TcMoney FROM HY_PeiLianItemTc WHERE ItemCode = 'I1'"))),
                 Money::fromWhole(5));

        page.actInset->trigger();
        // The new level starts with order 10 although the seeded levels already hold 10 and 20, so
        // the default is not the next number after the highest.
        QCOMPARE(page.qryPLDJ->current().integer(QStringLiteral("OrderID")), 10);
        page.qryPLDJ->setValue(QStringLiteral("plTypeCode"), QStringLiteral("C"));
        page.qryPLDJ->setValue(QStringLiteral("plTypeName"), QStringLiteral("特级"));
        QCOMPARE(page.MainData->rowCount(), 2);  // the rules stay while the level is in edit
        page.actSave->trigger();
        QCOMPARE(page.qryPLDJ->current().text(QStringLiteral("plTypeCode")), QStringLiteral("C"));
        QCOMPARE(page.MainData->rowCount(), 2);
        // Two rules, for I1 and I2. A count of 4 would mean that I3 and I4, which are not sparring
        // items, had been given rules as well.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_PeiLianItemTc WHERE plTypeCode = 'C' AND TcRate = 0 AND TcMoney = 0")), 2);
    }

    // Each row breaks one condition only, so the message shows which check refused the save. "B"
    // is repeated because init() seeds it.
    void levelChecks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("no code") << "" << "中级" << "请输入陪练等级编码!";
        QTest::newRow("no name") << "M" << "" << "请输入陪练等级名称!";
        QTest::newRow("repeated") << "B" << "中级" << "[B]不能建立重复数据,请查证!";
    }
    void levelChecks()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, message);
        BoxRecorder boxes;
        TSY_PLTcRulefrm page;
        page.ensureCreated();
        showActive(page);
        QVERIFY(use(page, page.cxgrdPLDJ, page.qryPLDJ));
        page.actInset->trigger();
        page.qryPLDJ->setValue(QStringLiteral("plTypeCode"), code);
        page.qryPLDJ->setValue(QStringLiteral("plTypeName"), name);
        page.actSave->trigger();
        QCOMPARE(boxes.lastText(), message);
        // A refused save must leave the record in edit, so that the user can correct the entry
        // instead of typing it again.
        QVERIFY(page.qryPLDJ->isEditing());
    }

    // A level can be held by its rules or by the staff who have it. A is blocked by a rule, B by
    // its partners, and Z has neither.
    void deleteChecks_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("withRule");
        QTest::addColumn<QString>("message");
        QTest::newRow("has rules") << "A" << true << "请先删除明细数据!";
        QTest::newRow("staff use it") << "B" << false << "[B]在【人事档案】已使用,请查证!";
        QTest::newRow("free") << "Z" << false << "删除成功!";
    }
    void deleteChecks()
    {
        QFETCH(QString, level);
        QFETCH(bool, withRule);
        QFETCH(QString, message);
        exec(QStringLiteral("INSERT INTO HR_PeiLianType (plTypeCode, plTypeName, OrderID) VALUES ('Z', '试用', 5)"));
        if (withRule)
            exec(QStringLiteral("INSERT INTO HY_PeiLianItemTc (plTypeCode, ItemCode, TcRate, TcMoney) VALUES (?, 'I1', 0, 0)"), {level});
        // Removes P1 and P2, the staff of level A, so that in the first row the rule is the only
        // thing that can stop the deletion.
        exec(QStringLiteral("DELETE FROM HR_Personnel WHERE plTypeCode = 'A'"));
        BoxRecorder boxes;
        TSY_PLTcRulefrm page;
        page.ensureCreated();
        showActive(page);
        // The level has to be current before the delete action runs, since the action works on the
        // current row of the active data set.
        QVERIFY(page.qryPLDJ->locate({QStringLiteral("plTypeCode")}, {level}));
        QVERIFY(use(page, page.cxgrdPLDJ, page.qryPLDJ));
        // The answer has to be in place before the delete action runs, because the action does not
        // return until its question is answered.
        boxes.answer(true);
        page.actDeleteExecute();
        const bool deleted = message == u"删除成功!";
        // For the free level the message text only selects the expected outcome; the proof is the
        // row count below, 0 when deleted and 1 when refused.
        if (!deleted)
            QCOMPARE(boxes.lastText(), message);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HR_PeiLianType WHERE plTypeCode = ?"), {level}), deleted ? 0 : 1);
    }

    // A rule needs a sparring item; without a selected level no rule can be added by hand.
    void ruleChecks()
    {
        BoxRecorder boxes;
        {
            TSY_PLTcRulefrm page;
            page.ensureCreated();
            showActive(page);
            // Focus on the rule grid makes the same insert button add a rule rather than a level.
            QVERIFY(use(page, page.cxgrdRule, page.MainData));
            page.actInset->trigger();
            // The new rule takes its level from the selected row of the level list, which is A,
            // the first in order.
            QCOMPARE(page.MainData->current().text(QStringLiteral("plTypeCode")), QStringLiteral("A"));
            // Flag 'n', flag NULL and an unknown code are all refused with the same message. The
            // record stays in edit after each refusal, so the loop can put the next code into the
            // same row.
            for (const char *item : {"I3", "I4", "XX"}) {
                page.MainData->setValue(QStringLiteral("ItemCode"), QString::fromLatin1(item));
                page.actSave->trigger();
                QCOMPARE(boxes.lastText(), QStringLiteral("项目编码[%1]不存在或不是陪练项目,请查证!").arg(QLatin1String(item)));
                QVERIFY(page.MainData->isEditing());
            }
            page.MainData->setValue(QStringLiteral("ItemCode"), QStringLiteral("I2"));
            // The rate is parsed from text into Money, which avoids the rounding of a binary 0.1.
            page.MainData->setValue(QStringLiteral("TcRate"), QVariant::fromValue(*Money::parse(QStringLiteral("0.1"))));
            page.actSave->trigger();
            QVERIFY(!page.MainData->isEditing());
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_PeiLianItemTc WHERE plTypeCode = 'A' AND ItemCode = 'I2'")), 1);
        }
        // Rules and staff references are cleared before the levels they point to. The first page
        // is already gone by now, so the new one loads an empty level list.
        exec(QStringLiteral("DELETE FROM HY_PeiLianItemTc"));
        exec(QStringLiteral("UPDATE HR_Personnel SET plTypeCode = NULL"));
        exec(QStringLiteral("DELETE FROM HR_PeiLianType"));
        TSY_PLTcRulefrm empty;
        empty.ensureCreated();
        showActive(empty);
        QVERIFY(use(empty, empty.cxgrdRule, empty.MainData));
        empty.actInset->trigger();
        QCOMPARE(boxes.lastText(), QStringLiteral("请先选择陪练等级!"));
        // The refusal comes before a record is started, so no half-made rule without a level is
        // left in edit.
        QVERIFY(!empty.MainData->isEditing());
    }

    // An empty message means that the save is expected to succeed; the test uses it for that in
    // all its checks.
    void partnerLevel_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("message");
        QTest::newRow("existing") << "B" << "";
        QTest::newRow("unknown") << "Q" << "陪练等级编码[Q]不存在,请查证!";
        QTest::newRow("empty") << "" << "陪练等级编码[]不存在,请查证!";
    }
    void partnerLevel()
    {
        QFETCH(QString, level);
        QFETCH(QString, message);
        BoxRecorder boxes;
        TSY_PLDJfrm page;
        page.ensureCreated();
        showActive(page);
        // All eight partners are listed, P6 included: this page is where a partner without a level
        // can be given one, while the board shows only seven.
        QCOMPARE(page.MainData->rowCount(), 8);
        QVERIFY(page.MainData->locate({QStringLiteral("pnl")}, {QStringLiteral("P1")}));
        page.actEdit->trigger();
        page.MainData->setValue(QStringLiteral("plTypeCode"), level);
        page.actSave->trigger();
        // The page leaves edit exactly when the save is accepted.
        QCOMPARE(page.MainData->isEditing(), !message.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(boxes.lastText(), message);
        // After a refusal the table must still hold the seeded level A, not the rejected code.
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT plTypeCode FROM HR_Personnel WHERE pnl = 'P1'"))),
                 message.isEmpty() ? level : QStringLiteral("A"));
    }

    // The reset frees only partners whose bill is gone from the board; freed, they name no bill.
    void reset()
    {
        addBill("B1", "K1", "n");      // open
        addBill("B2", "K1", "y");      // settled
        addBill("B3", "K1", "n", "y"); // cancelled
        QCOMPARE(sparring::resetPartners(db()), 3);  // P3 (B2), P6 and P8 (B3)
        // A freed partner ends up with blank text in vouCode, not NULL, so this filter still
        // returns P3, P6 and P8 beside the untouched P2. P1, P4, P5 and P7 never had a bill and
        // stay out.
        QSqlQuery q = db().run(QStringLiteral("SELECT pnl, plStatus, vouCode FROM HR_Personnel WHERE vouCode IS NOT NULL ORDER BY pnl"));
        QStringList rows;
        while (q.next())
            rows << db::value::trimmed(q.value(0)) + u'|' + db::value::trimmed(q.value(1)) + u'|' + db::value::trimmed(q.value(2));
        QCOMPARE(rows, (QStringList{"P2|ZY|B1", "P3|KX|", "P6|KX|", "P8|KX|"}));
        // The result counts the partners changed, so a second run straight after the first has
        // nothing left to free.
        QCOMPARE(sparring::resetPartners(db()), 0);
    }

    // The tiles in board order with their state texts.
    void tiles()
    {
        // B2 is left out on purpose of the seeded state: P3 still shows as busy, because reading
        // the tiles does not reset anybody.
        addBill("B1", "K1", "n");
        addBill("B3", "K1", "n");
        addLine("L1", "B1", "P2", "1", "0", "n", "n", "C07");
        addLine("L2", "B1", "P2", "1", "0", "y");  // settled: not an open line
        // P9 is not a seeded partner. The line makes B3 a bill with an open line, but P8, who is
        // busy on B3, must not take a bill or venue from somebody else's line.
        addLine("L3", "B3", "P9", "1", "0", "n");
        const QList<sparring::PartnerTile> tiles = sparring::partnerTiles(db());
        QStringList got;
        // The line break inside the centre text is replaced by a slash to keep each tile on one
        // readable line.
        for (const sparring::PartnerTile &t : tiles)
            got << QStringList{t.pnl, t.plTypeName, t.hint, QString(t.centre).replace(QStringLiteral("\n\r"), QStringLiteral("/")),
                               QString::number(int(t.colour)), t.tileVouCode}
                       .join(u'|');
        // The fields are partner, level, hint, centre text, colour and bill. P2 shows its venue
        // and bill because L1 is open, while P3 and P8 are busy without an open line of their own
        // and get the general busy text. The NULL status of P7 counts as free, but the empty one
        // of P5 leaves hint and centre blank. P6 has no level and so no tile.
        QCOMPARE(got, (QStringList{"P1|高级|KX|/空闲|0|", "P2|高级|ZY|/C07|1|B1", "P3|初级|ZY|/陪练中|1|", "P4|初级|TY|/停用|2|",
                                   "P5|初级|||0|", "P7|初级|KX|/空闲|0|", "P8|初级|ZY|/陪练中|1|"}));
    }

    // The expected lines are compared in order, so each row checks the sorting along with the
    // filter. An empty list means that the filter must find nothing.
    void commissionList_data()
    {
        QTest::addColumn<QString>("box");   // objectName of a text box or pick box, or "kind", "" defaults
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("lines");
        // With the page's own date limits only L5 is found, since the test moves its settling time
        // to today.
        QTest::newRow("defaults: settled today") << "" << "" << QStringList{"L5"};
        QTest::newRow("all dates") << "nodates" << "" << QStringList{"L4", "L1", "L5"};
        QTest::newRow("partner") << "edtPeiLPnl" << "P2" << QStringList{"L4", "L1"};
        QTest::newRow("card") << "edtCardCode" << "K2" << QStringList{"L5"};
        QTest::newRow("member name begins") << "edtMemberName" << "张" << QStringList{"L4", "L1"};
        QTest::newRow("bill begins") << "edtvouCode" << "B9" << QStringList{"L5"};
        QTest::newRow("device begins") << "edtMC_NM" << "DESK" << QStringList{"L4", "L1", "L5"};
        QTest::newRow("stored-value cards") << "kind" << "1" << QStringList{"L4", "L1"};
        QTest::newRow("count cards") << "kind" << "2" << QStringList{"L5"};
        // No seeded member has type 3, so the list is empty.
        QTest::newRow("time cards") << "kind" << "3" << QStringList{};
        QTest::newRow("user") << "edtCreateUser" << "nobody" << QStringList{};
        QTest::newRow("seller") << "edtSalePnl" << "S9" << QStringList{"L4", "L1", "L5"};
        QTest::newRow("card type") << "edtCardTypeCode" << "C1" << QStringList{"L4", "L1", "L5"};
        QTest::newRow("item") << "edtItemCode" << "I2" << QStringList{};
        QTest::newRow("venue") << "edtChangDiCode" << "C07" << QStringList{"L1"};
    }
    // Settled, uncancelled lines with a partner; the commission is per unit x quantity.
    void commissionList()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QStringList, lines);
        // B1 and B9 are settled and belong to different cards, K1 and K2, which lets the card,
        // member and kind filters split the lines. B2 stays open.
        addBill("B1", "K1", "y");
        addBill("B2", "K1", "n");
        addBill("B9", "K2", "y");
        addLine("L1", "B1", "P2", "2", "25", "y", "n", "C07");
        addLine("L2", "B1", "P2", "1", "25", "y", "y");  // cancelled
        addLine("L3", "B1", "", "1", "0", "y");          // no partner
        addLine("L4", "B1", "P2", "1", "0", "y");        // assigned before a rule existed
        addLine("L6", "B2", "P2", "1", "25", "n");       // bill still open
        addLine("L5", "B9", "P3", "3", "12.5", "y");
        const QDate today = common::clock::today();
        // Must run before the page queries, as it is what puts L5 inside the default dates.
        exec(QStringLiteral("UPDATE SY_OrderDetail SET CheckOutDateTime = ? WHERE kvouCode = 'L5'"), {QDateTime(today, QTime(11, 0))});
        TSY_PLTcDetailfrm page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // Any case but the default one lifts both date limits, so that the filter under test alone
        // decides which lines appear.
        if (!box.isEmpty()) {
            page.dtpCheckOutFrom->setChecked(false);
            page.dtpCheckOutTo->setChecked(false);
        }
        // The button's id in the group is the kind itself, so the value "2" checks button 2. Other
        // names are looked up as the objectName of a text box; "nodates" needs nothing more than
        // the lifted limits.
        if (box == u"kind")
            page.grpMemType->button(value.toInt())->setChecked(true);
        else if (!box.isEmpty() && box != u"nodates")
            page.findChild<QLineEdit *>(box)->setText(value);
        page.RunQuery();
        QStringList got;
        for (int i = 0; i < page.MainData->rowCount(); ++i)
            got << page.MainData->row(i).text(QStringLiteral("kvouCode"));
        QCOMPARE(got, lines);
        // Moves the data set to the line as a side effect, and the checks after the first call
        // rely on that current row. A line that is not found gives -1, which no expected amount
        // equals.
        const auto commission = [&](const char *line) {
            return page.MainData->locate({QStringLiteral("kvouCode")}, {QString::fromLatin1(line)})
                       ? page.MainData->current().money(QStringLiteral("TcSumMoney"))
                       : Money::fromWhole(-1);
        };
        if (lines.contains(u"L1")) {
            // 25 per unit times a quantity of 2.
            QCOMPARE(commission("L1"), Money::fromWhole(50));
            QCOMPARE(page.MainData->current().text(QStringLiteral("plTypeName")), QStringLiteral("高级"));
            QCOMPARE(page.MainData->current().text(QStringLiteral("ShouPaiCode")), QStringLiteral("S01"));
            QCOMPARE(page.MainData->current().text(QStringLiteral("UnitName")), QStringLiteral("次"));
        }
        // A line with zero commission is still listed; it must not be dropped as if it had no
        // partner.
        if (lines.contains(u"L4"))
            QCOMPARE(commission("L4"), Money());
        // 12.5 per unit times a quantity of 3, compared as an exact decimal.
        if (lines.contains(u"L5"))
            QCOMPARE(commission("L5"), *Money::parse(QStringLiteral("37.5")));
    }

    // The reset while another desk assigns a free partner on a new bill: the partner stays
    // held. Two desks ordering on one partner's bill: the second is refused by the lock.
    void twoDesks()
    {
        if (testsupport::engineUnderTest() != db::Engine::PostgreSQL)
            QSKIP("two connections at once: the server's case");
        addBill("B7", "K1", "n");
        // A second connection to the same database plays the other desk; row locks and uncommitted
        // changes are only visible as such between two connections.
        const db::Database desk = s->database->connect(QStringLiteral("desk2"));
        {
            // The other desk's change is still uncommitted while the reset runs on the first
            // connection. Both run on one thread, so a reset that tried to update P1's row would
            // wait for a commit that cannot come until it returns.
            db::Transaction t(desk);
            // The condition on the status makes the assignment succeed only for a free partner;
            // one changed row means that this desk got P1.
            QCOMPARE(desk.execute(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'ZY', vouCode = 'B7' "
                                                 "WHERE pnl = 'P1' AND COALESCE(plStatus, 'KX') = 'KX'")),
                     1);
            sparring::resetPartners(db());
            t.commit();
        }
        // Now the assignment is visible to the reset. B7 is open, so P1 has to stay busy.
        sparring::resetPartners(db());
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT plStatus FROM HR_Personnel WHERE pnl = 'P1'"))),
                 QStringLiteral("ZY"));

        // Both desks sign in as the same user, so it is the desk name that makes the second lock
        // fail. Once DESK-A gives the bill up, DESK-B can take it.
        QVERIFY(db::bills::lockBill(db(), QStringLiteral("B7"), {QStringLiteral("admin"), QStringLiteral("DESK-A")}));
        QVERIFY(!db::bills::lockBill(desk, QStringLiteral("B7"), {QStringLiteral("admin"), QStringLiteral("DESK-B")}));
        QVERIFY(db::bills::unlockBill(db(), QStringLiteral("B7"), QStringLiteral("DESK-A")));
        QVERIFY(db::bills::lockBill(desk, QStringLiteral("B7"), {QStringLiteral("admin"), QStringLiteral("DESK-B")}));
    }

    // The board: level headers over their tiles, the state texts, the reset at each refresh;
    // a double click orders only on a busy partner's open bill, under its lock.
    void board()
    {
        // A plain dialog registered under this name is what the board opens for an order. It
        // carries a VouCode property, from which the test later reads the bill the board handed
        // over.
        registerForm({QStringLiteral("TSY_ItemXDDlg"), QString(), []() -> QWidget * {
                          auto *d = createForm<TBaseDialog_frm>();
                          d->setProperty("VouCode", QString());
                          return d;
                      }});
        // B2 is not added, so the refresh made when the page opens finds P3 on a bill that does
        // not exist and frees it.
        addBill("B1", "K1", "n");
        addBill("B3", "K1", "n");
        addLine("L1", "B1", "P2", "1", "0", "n", "n", "C07");
        BoxRecorder boxes;
        ModalScript modal;
        TSY_PeiLStatus page;
        page.ensureCreated();
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(page.IdleMark, QStringLiteral("y"));
        // Eight partners less P6, who has no level.
        QCOMPARE(page.Partners.size(), 7);
        // The headers are filled in level order, and those beyond the number of levels stay
        // hidden.
        QCOMPARE(page.GLevelFenLei[0]->text(), QStringLiteral(" ★高级"));
        QCOMPARE(page.GLevelFenLei[1]->text(), QStringLiteral(" ★初级"));
        QVERIFY(page.GLevelFenLei[1]->isVisible());
        QVERIFY(!page.GLevelFenLei[2]->isVisible());
        QCOMPARE(page.RoomCanvas->Objects().Count(), 7);
        // Ids count the tiles from 1 in board order and are not the partner numbers: P6 has no
        // tile, so tile 6 is P7 and tile 7 is P8. The node is looked up again at each call, so no
        // pointer is kept across a refresh that may replace it.
        const auto tile = [&](int id) { return dynamic_cast<TGraphNode *>(page.RoomCanvas->FindObjectByID(quint32(id))); };
        QCOMPARE(tile(2)->Text(), QStringLiteral("\n\rC07"));
        QCOMPARE(tile(2)->TileVouCode(), QStringLiteral("B1"));
        // Tiles 2, 1 and 4 stand for the three colours: busy (P2), free (P1) and out of use (P4).
        QCOMPARE(tile(2)->Brush().color(), QColor(196, 198, 238));
        QCOMPARE(tile(1)->Brush().color(), QColor(205, 235, 207));
        QCOMPARE(tile(4)->Brush().color(), QColor(227, 224, 170));
        // The second level starts a row of its own under its header.
        QVERIFY(tile(3)->Top() > tile(2)->Top());
        // The new row begins at the same left edge as the first one.
        QCOMPARE(tile(3)->Left(), tile(1)->Left());
        // One red tile at a time: a click on another tile gives the first its colour back.
        page.RoomCanvasObjectClick(page.RoomCanvas, tile(1));
        QCOMPARE(tile(1)->Brush().color(), QColor(255, 0, 0));
        page.RoomCanvasObjectClick(page.RoomCanvas, tile(2));
        QCOMPARE(tile(1)->Brush().color(), QColor(205, 235, 207));
        QCOMPARE(tile(2)->Brush().color(), QColor(255, 0, 0));
        // A second click on the red tile takes the mark off again and restores its own colour.
        page.RoomCanvasObjectClick(page.RoomCanvas, tile(2));
        QCOMPARE(tile(2)->Brush().color(), QColor(196, 198, 238));
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT plStatus FROM HR_Personnel WHERE pnl = 'P3'"))),
                 QStringLiteral("KX"));  // B2 does not exist: freed by the first refresh
        // For a look at the board on a display: ZUR_SCREENSHOT names the picture to write.
        if (const QString shot = qEnvironmentVariable("ZUR_SCREENSHOT"); !shot.isEmpty()) {
            // The short wait lets the resize and repaint be handled before the picture is taken.
            page.resize(900, 500);
            QTest::qWait(200);
            QVERIFY(page.grab().save(shot));
        }

        // A free tile and a busy tile without an open line: nothing but a refresh.
        page.RoomCanvasObjectDblClick(page.RoomCanvas, tile(1));
        page.RoomCanvasObjectDblClick(page.RoomCanvas, tile(7));  // P8 on B3, no line
        QCOMPARE(modal.shown(), 0);
        QCOMPARE(boxes.count(), 0);

        // Locked by another desk: refused, nothing opened.
        exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockMC_NM = 'OTHER' WHERE vouCode = 'B1'"));
        // Tile 2 has an open line on B1, so only the foreign lock can stop the order here.
        page.RoomCanvasObjectDblClick(page.RoomCanvas, tile(2));
        QCOMPARE(boxes.lastText(), QStringLiteral("此单有其他用户在操作,暂被锁住!"));
        QCOMPARE(modal.shown(), 0);
        exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'n', LockMC_NM = NULL WHERE vouCode = 'B1'"));

        QString lockDuring;
        QString bill;
        // Has to be queued before the double click, which does not return until the dialog closes.
        // The callback runs while the dialog is open, the only moment at which the lock can be
        // seen as held.
        modal.then([&](QDialog &d) {
            bill = d.property("VouCode").toString();
            lockDuring = db::value::trimmed(db().scalar(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'B1'")));
            return int(QDialog::Accepted);
        });
        page.RoomCanvasObjectDblClick(page.RoomCanvas, tile(2));
        QCOMPARE(bill, QStringLiteral("B1"));
        // The lock is taken before the dialog opens and given back after it closes, so the bill
        // reads 'y' during the order and 'n' after it.
        QCOMPARE(lockDuring, QStringLiteral("y"));
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT isLock FROM SY_OpenOrder WHERE vouCode = 'B1'"))),
                 QStringLiteral("n"));

        // Settled since the last refresh: refused, and the board refreshes.
        exec(QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y' WHERE vouCode = 'B1'"));
        // The tile still carries B1 from the last refresh, so the board has to check the bill
        // itself again before it orders.
        page.RoomCanvasObjectDblClick(page.RoomCanvas, tile(2));
        QCOMPARE(boxes.lastText(), QStringLiteral("此单已结账或已取消,请刷新!"));
        // Still 1 from the accepted order above: no second dialog was opened.
        QCOMPARE(modal.shown(), 1);
        // The refresh after the refusal also runs the reset, and as B1 is now settled, P2 is freed
        // and the tile shows it.
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT plStatus FROM HR_Personnel WHERE pnl = 'P2'"))),
                 QStringLiteral("KX"));
        QCOMPARE(tile(2)->Hint(), QStringLiteral("KX"));
        QCOMPARE(TSY_PeiLStatus::tilesPerRow(365), 3);
    }

    // The close group is expected in every row, though no right is given for it. The visible
    // actions are listed in the hub's own order, not in the order the rights were granted: the
    // sparring rules row opens the rules first but expects the levels first.
    void hubGroups_data()
    {
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("visible");
        // Every entry shows by its own right, "消费明细" too; a hidden group leaves no title.
        QTest::newRow("the board only") << QStringList{"陪练员状态"} << QStringList{"陪练管理", "关闭"} << QStringList{"actPLZT"};
        QTest::newRow("courses") << QStringList{"预约课程", "课程资料"} << QStringList{"课程管理", "关闭"}
                                 << QStringList{"actKeChengOrder", "actKeChengSet"};
        QTest::newRow("sparring rules") << QStringList{"提成规则", "陪练员等级"} << QStringList{"陪练管理", "关闭"}
                                        << QStringList{"actPLDJ", "actTcRule"};
        QTest::newRow("coach bookings") << QStringList{"私教预约"} << QStringList{"私教管理", "关闭"} << QStringList{"actSJYY"};
        QTest::newRow("consumption list") << QStringList{"消费明细"} << QStringList{"私教管理", "关闭"} << QStringList{"actXFMX"};
        QTest::newRow("courses and sparring") << QStringList{"排课查询", "陪练员提成"} << QStringList{"课程管理", "陪练管理", "关闭"}
                                              << QStringList{"actPaiKeQuery", "actPLTC"};
    }
    // Groups show by the visible entries of their category.
    void hubGroups()
    {
        QFETCH(QStringList, open);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, visible);
        exec(QStringLiteral("INSERT INTO Sys_Roles (SR_ID, SR_NM) VALUES ('01', '前台')"));
        exec(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM, SR_ID, SU_ST) VALUES ('0001', '张三', '01', 'n')"));
        // The menu id is looked up by caption. A caption that matches no menu entry inserts no
        // row, and the entry would then be missing from the visible ones.
        for (const QString &caption : open)
            exec(QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, Pri_Open) "
                                "SELECT '01', '700', MN_ID, '1' FROM Sys_Menu WHERE MN_Name = ?"),
                 {caption});
        // The login comes after the rights are stored and before the hub is made, so that the hub
        // sees the rights of this role.
        s->dm.OpenLogin(QStringLiteral("0001"));
        auto *hub = new TCKMain_frm;
        QPointer<TCKMain_frm> alive(hub);
        hub->show();
        QStringList shown;
        for (int i = 0; i < hub->dxNavBar1->count(); ++i)
            shown << hub->dxNavBar1->itemText(i);
        QCOMPARE(shown, groups);
        QStringList actions;
        // Hidden entries remain in the action list, so visibility has to be asked of each one.
        for (QAction *a : hub->actlstMain)
            if (a->isVisible())
                actions << a->objectName();
        QCOMPARE(actions, visible);
        delete hub;
    }

    // Every entry opens its page as a tab (once) or its dialog modally, leaving no tab.
    void hubWalk()
    {
        BoxRecorder boxes;
        ModalScript modal;
        // Created by name through the registry, which also proves that the hub is registered; the
        // cast fails if the name yields another form.
        std::unique_ptr<QWidget> created(createRegisteredForm(QStringLiteral("TCKMain_frm")));
        auto *hub = qobject_cast<TCKMain_frm *>(created.get());
        QVERIFY(hub);
        hub->show();
        QStringList dialogs;
        // Three entries open a modal dialog, and each needs an answer queued beforehand, because
        // triggering it blocks until the dialog is closed.
        for (int i = 0; i < 3; ++i)
            modal.then([&](QDialog &d) {
                dialogs << d.metaObject()->className();
                return int(QDialog::Rejected);
            });
        QStringList failed;
        for (QAction *a : hub->actlstMain) {
            // Cleared before each entry, so that a message is blamed on the entry that raised it.
            boxes.clear();
            a->trigger();
            if (!boxes.lastText().isEmpty())
                failed << a->objectName() + u':' + boxes.lastText();
        }
        // The class names come in the order in which the entries were triggered. Together with the
        // tabs below this accounts for 14 entries: 3 dialogs and 11 pages.
        QCOMPARE(dialogs, (QStringList{"workstation::TSY_KeChengOrder", "workstation::TSY_KeChengAnPai", "workstation::TSY_SJXFDlg"}));
        QStringList tabs;
        for (int i = 0; i < hub->cxPCMain->count(); ++i)
            tabs << hub->cxPCMain->tabText(i);
        QCOMPARE(failed, QStringList{});
        QCOMPARE(tabs, (QStringList{"预约查询", "排课查询", "课程资料", "私教购买", "私教预约", "消费明细", "私教价格", "陪练员提成", "陪练员状态",
                                    "陪练员等级", "提成规则"}));
        // The page of this entry is already open, so a second trigger must not add another tab.
        hub->actSJGM->trigger();
        QCOMPARE(hub->cxPCMain->count(), tabs.size());
    }
};

// The class has Q_OBJECT in a .cpp file, so the moc include has to follow it here; Qt Test finds
// the test slots through that meta-object.
ZUR_TEST_MAIN(tst_sparring)
#include "tst_sparring.moc"
