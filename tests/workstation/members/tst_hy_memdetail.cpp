/*
 * Opens the member detail dialog on a seeded database and checks what a clerk would see in it.
 * init signs in and inserts four cards of different kinds with hobbies, journal, redemption and
 * leave rows; createFrontDesk adds bills, hires and coaching for the tests that want them. A test
 * then passes a card number to open and a page caption to tab, and reads the dialog's data sets,
 * grid footers and widgets. Rows go in before the dialog opens, since the expectations concern
 * what it loaded. The session has to outlive the dialog, so cleanup drops the dialog first.
 */
#include "common/DataGrid.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/members/MemberForms.h"
#include "workstation/members/UntHY_MemDetailDlg.h"
#include "workstation/members/UntHY_MemberCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>

using namespace testsupport;
using namespace workstation;

// The member detail view: header and boxes by card kind, the record tabs with their lists,
// the photo row it adds, read-only hobbies, and the front desk's tables not there yet.
class tst_hy_memdetail : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Declared after the session, so that even without cleanup the reverse order of member
    // destruction deletes the dialog while the session still exists.
    std::unique_ptr<THY_MemDetailDlg> d;
    // Read once when the test object is built. The seeded rows and the expected range ends are all
    // computed from this one value, so they agree with each other throughout a run.
    QDate today = QDate::currentDate();

    const db::Database &db() { return s->db(); }
    int count(const QString &sql, const db::Params &params = {}) { return db::value::integer(db().scalar(sql, params)); }
    // The statement may hold type marks such as {DATE} and {MONEY}; the dialect's expand turns
    // them into the running engine's own types, so one CREATE TABLE text serves different engines.
    void ddl(const char *statement) { db().run(db().dialect().expand(QString::fromLatin1(statement))); }
    void open(const QString &card)
    {
        // The new dialog is created before reset deletes the earlier one, so a second open within
        // a test briefly has both. CardCode is set before show, so the dialog already knows its
        // card when it appears.
        d.reset(createForm<THY_MemDetailDlg>());
        d->CardCode = card;
        d->show();
    }
    void tab(const char *name)
    {
        // Pages are found by caption, not by index, so moving a page does not disturb the tests. A
        // caption that matches no page leaves the current page as it was, and it is then the
        // checks after the call that fail.
        for (int i = 0; i < d->pgc->count(); ++i)
            if (d->pgc->tabText(i) == QString::fromUtf8(name))
                d->pgc->setCurrentIndex(i);
    }
    QStringList visible(const common::DataSet *ds, bool labels = false) const
    {
        // Collects the shown fields in the data set's own field order: their names, or their
        // captions when labels is true. Hidden fields are left out because a clerk never sees
        // their captions.
        QStringList out;
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (ds->field(i).isVisible())
                out << (labels ? ds->field(i).label() : ds->field(i).name());
        return out;
    }

    // The coaching purchases' table until the coaching windows bring it, and one club day of
    // front-desk records: a checkout paid by two cards, entries, a locker hire, coaching.
    void createFrontDesk()
    {
        // IF NOT EXISTS lets this run whether or not the schema already has the table. The inserts
        // that follow go into tables the test expects to find already created.
        ddl("CREATE TABLE IF NOT EXISTS SY_PrivateTeach (vouCode VARCHAR(16) PRIMARY KEY, vouDate {DATE}, CardCode VARCHAR(16), "
            "Pnl VARCHAR(10), Price {MONEY}, Number {MONEY}, MoneyTotal {MONEY}, GiveNumber {MONEY}, NumberTotal {MONEY}, "
            "UseNumber {MONEY}, Memo VARCHAR(200))");
        const QVariant day = today;
        db().run(QStringLiteral("INSERT INTO Sys_CheckoutType (CheckoutTypeCode, CheckoutTypeName) VALUES ('Z1', '会员卡'), ('Z2', '现金')"));
        db().run(QStringLiteral("INSERT INTO Bas_ChuWuGuiType (ChuWuGuiTypeCode, ChuWuGuiTypeName) VALUES ('01', '大柜')"));
        db().run(QStringLiteral("INSERT INTO Bas_ChuWuGui (ChuWuGuiTypeCode, ChuWuGuiCode, ChuWuGuiName) VALUES ('01', 'G1', '一号柜')"));
        db().run(QStringLiteral("INSERT INTO Bas_ShouPaiType (ShouPaiTypeCode, ShouPaiTypeName) VALUES ('01', '男宾')"));
        db().run(QStringLiteral("INSERT INTO Bas_ShouPai (ShouPaiTypeCode, ShouPaiCode, ShouPaiName) VALUES ('01', 'P1', '一号牌')"));
        // Three bills chosen so that a single one belongs in the entry fee list: O1 carries a fee
        // of 20, O2 has the same fee but is cancelled, and O3 is valid but has no fee. If either
        // filter were dropped, the row count and the 20.00 footer in frontDeskLists would change.
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, CardCode, ShouPaiCode, ChuWuGuiCode, CheckTimes, isCancel, "
                                "isRCFree, RCFree, RCKouCi) VALUES ('O1', ?, 'S1', 'P1', 'G1', 1, 'n', 'y', 20, 0), "
                                "('O2', ?, 'S1', 'P1', NULL, 0, 'y', 'y', 20, 0), ('O3', ?, 'S1', NULL, NULL, 0, 'n', 'n', 0, 0)"),
                 {day, day, day});
        // D1 is 2 × 50 = 100, the amount of checkout C1 below. D2 is cancelled, so listing it
        // would make two rows where checkoutOnEachPayingCard expects one.
        db().run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, isCancel, isGive, price, number, MoneyTotal) VALUES "
                                "('D1', 'O1', 'n', 'n', 50, 2, 100), ('D2', 'O1', 'y', 'n', 10, 1, 10)"));
        db().run(QStringLiteral("INSERT INTO SY_CheckOrder (vouCode, vouDate, opvouCode, CardCode, RealMoney, isCheckout) VALUES "
                                "('C1', ?, 'O1', 'S1', 100, 'y')"),
                 {day});
        // The 60 paid by S1 and the 40 paid by J1 make up the 100 of C1. The checkout itself names
        // S1 alone, so J1 can be linked to it only through its payment line here; that is what the
        // second data row of checkoutOnEachPayingCard exercises.
        db().run(QStringLiteral("INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney, CardCode) VALUES "
                                "('C1', 'Z1', 60, 'S1'), ('C1', 'Z1', 40, 'J1')"));
        db().run(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, opvouCode) VALUES ('Y1', 'O1')"));
        db().run(QStringLiteral("INSERT INTO SY_OrderDepositaDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES ('Y1', 'Z2', 30)"));
        // HireType 'CZ' is expected on screen as 长期, while the same two letters as bill_no in
        // HY_Cardio are expected as 充值. The codes are read per table and cannot share one list of
        // names.
        db().run(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, vouDate, CardCode, ChuWuGuiCode, HireType, HireMoney, HireTotal) "
                                "VALUES ('W1', ?, 'S1', 'G1', 'CZ', 10, 10)"),
                 {day});
        // UseNumber is left NULL on purpose. In SQL, 10 minus NULL gives NULL, so the expected
        // remainder of 10 appears only if the missing use is taken as 0.
        db().run(QStringLiteral("INSERT INTO SY_PrivateTeach (vouCode, vouDate, CardCode, Pnl, MoneyTotal, NumberTotal, UseNumber) "
                                "VALUES ('T1', ?, 'S1', NULL, 300, 10, NULL)"),
                 {day});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once for the whole class, whereas init and cleanup run around each test function
        // and around each data row of the data-driven ones.
        ZUR_INIT_ENGINE();
        registerMemberForms();
    }
    void init()
    {
        // The session comes first because db() reaches the database through it. The inserts below
        // use fixed keys and photoRow starts from a count of zero, so a new session must not bring
        // along rows of an earlier test.
        s = std::make_unique<SignedIn>();
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('T1', '金卡', 10)"));
        for (const char *kind : {"1", "2", "3", "4"}) {
            // Picks the card's letter by its kind; mid counts from 0, hence the minus one. Kind
            // "1" takes position 0 and gives S1, "2" gives J1, "3" gives D1 and "4" gives K1. The
            // member name is built from the same code, for example 会员S1.
            const QString card = QStringLiteral("SJDK").mid(QString::fromLatin1(kind).toInt() - 1, 1) + QStringLiteral("1");
            db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, MemberName, "
                                    "CardTime, CreateUser, CreateDateTime) VALUES (?, ?, ?, 'T1', '1', ?, 5, 'admin', ?)"),
                     {card, QString(QStringLiteral("C") + card), QString::fromLatin1(kind), QString(QStringLiteral("会员") + card),
                      QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))});
        }
        // Type 04 is stopped, so three hobby tabs are expected. Type 03 is in use but gets no
        // hobbies below, which covers a tab with nothing in it.
        db().run(QStringLiteral("INSERT INTO Sys_AiHaoType (AiHaoTypeCode, AiHaoTypeName, isStop, OrderID) VALUES ('01', '运动', 'n', 1), "
                                "('02', '音乐', 'n', 2), ('03', '阅读', 'n', 3), ('04', '停用', 'y', 4)"));
        db().run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, isStop, OrderID) VALUES "
                                "('001', '01', '游泳', 'n', 1), ('002', '01', '瑜伽', 'n', 2)"));
        // 004 is a stopped hobby under a type in use, and 005 a hobby in use under a stopped type.
        // Neither may appear, so both levels of the stop mark are covered.
        db().run(QStringLiteral("INSERT INTO Sys_AiHao (AiHaoCode, AiHaoTypeCode, AiHaoName, isStop, OrderID) VALUES "
                                "('003', '02', '钢琴', 'n', 1), ('004', '01', '拳击', 'y', 3), ('005', '04', '围棋', 'n', 1)"));
        // S1 also holds the stopped hobby 004, so a tick on record is not enough to show it. J1
        // holds 002, which must stay unticked when S1 is open.
        db().run(QStringLiteral("INSERT INTO HY_AiHao (CardCode, AiHaoTypeCode, AiHaoCode) VALUES ('S1', '01', '001'), ('S1', '02', '003'), "
                                "('S1', '01', '004'), ('J1', '01', '002')"));
        const QVariant now = QDateTime(today, QTime(10, 0));
        // V1 (+100 at 10:00) and V2 (−30 at 11:00) fall on today and should total 70, with V2
        // listed first. V3 lies a year back, so it stays out of the default range until journal
        // widens it.
        db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, AddMoney, AddTime, CreateUser, CreateDateTime) "
                                "VALUES ('V1', ?, 'CZ', 'S1', 100, 0, 'admin', ?), ('V2', ?, 'XF', 'S1', -30, 0, 'admin', ?), "
                                "('V3', ?, 'CZ', 'S1', 5, 0, 'admin', ?)"),
                 {today, now, today, QDateTime(today, QTime(11, 0)), today.addYears(-1), now});
        db().run(QStringLiteral("INSERT INTO HY_PointRedemption (vouCode, vouDate, CardCode, JiFenTotal) VALUES ('R1', ?, 'S1', 30)"), {today});
        // The display order runs against the codes: G2 has OrderID 1 and G1 has 2. Sorting by
        // ItemCode would put G1 first, and journal would notice because it expects 毛巾, the name of
        // G2, in row 0.
        db().run(QStringLiteral("INSERT INTO HY_Points (ItemCode, ItemName, UnitCode, OrderID) VALUES ('G2', '毛巾', '01', 1), "
                                "('G1', '水杯', '01', 2)"));
        // The lines come to 10 + 20 = 30, the same as the total on R1 and the footer that journal
        // expects.
        db().run(QStringLiteral("INSERT INTO HY_PointRedemptionDetail (vouCode, ItemCode, JiFen, number, JiFenTotal) VALUES "
                                "('R1', 'G1', 10, 1, 10), ('R1', 'G2', 10, 2, 20)"));
        db().run(QStringLiteral("INSERT INTO HY_Cardleave (lvDate, CardCode, lvBegDate, lvEndDate, CreateUser, CreateDateTime) "
                                "VALUES (?, 'S1', ?, ?, 'admin', ?)"),
                 {now, now, now, now});
    }
    void cleanup()
    {
        // The dialog goes before the session, because it works on the database which that session
        // holds.
        d.reset();
        s.reset();
    }

    // One row per card kind. The caption lists are compared in order, so they must follow the
    // order in which kinds() collects them, not just contain the same texts.
    void kinds_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QStringList>("counters");  // the shown labels of the second row
        QTest::addColumn<QStringList>("journal");   // the fee and count columns shown, by label
        QTest::newRow("stored value") << "S1" << "储值卡会员" << QStringList{} << QStringList{};
        QTest::newRow("count") << "J1" << "计次卡会员" << QStringList{"卡余次", "本期会费", "充值次数", "消费次数", "累计会费"}
                               << QStringList{"原卡会费", "续费金额", "累计会费", "原卡中次数", "增加次数", "现卡中次数"};
        QTest::newRow("time period") << "D1" << "时段卡会员" << QStringList{"本期会费", "累计会费"}
                                     << QStringList{"原卡会费", "续费金额", "累计会费"};
        QTest::newRow("lesson") << "K1" << "课时卡会员" << QStringList{"卡余时", "本期会费", "充值分钟", "消费分钟", "累计会费"}
                                << QStringList{"原卡会费", "续费金额", "累计会费", "原卡中课时", "增加课时", "现卡中课时"};
    }
    void kinds()
    {
        QFETCH(QString, card);
        QFETCH(QString, header);
        QFETCH(QStringList, counters);
        QFETCH(QStringList, journal);
        open(card);
        QCOMPARE(d->lblMemberType->text(), header);
        QCOMPARE(d->lblCreateUser->text(), QStringLiteral("admin"));
        QVERIFY(d->lblCreateDateTime->text().startsWith(QStringLiteral("2024-05-06")));
        QVERIFY(!d->btnOK->isVisible());
        QVERIFY(d->btnCancel->isVisible());
        QCOMPARE(d->pnlCard->edtCardCode->text(), card);
        // Gathers the captions that are really on screen. isVisible is false for a widget whose
        // parent is hidden or whose page is not current, so this is read before another tab is
        // chosen. For S1 the list stays empty, matching the empty expectation.
        QStringList labels;
        if (d->pnlCard->GJiCi->isVisible())
            for (QLabel *l : {d->pnlCard->lblCardTime, d->pnlCard->lblCardShipFree, d->pnlCard->lblCZTimeTotal,
                              d->pnlCard->lblXFTimeTotal, d->pnlCard->lblShipFreeTotal})
                if (l->isVisible())
                    labels << l->text();
        QCOMPARE(labels, counters);
        // No password, three inner tabs, no fingerprints.
        QVERIFY(!d->pnlCard->edtCardPwd->isVisible());
        // The password caption is looked for by its text, so the check does not depend on the
        // label's object name. A label passes if it is hidden or says something else.
        for (QLabel *l : d->pnlCard->tsBase->findChildren<QLabel *>())
            QVERIFY2(!l->isVisible() || l->text() != QStringLiteral("会员密码"), "password label shown");
        QCOMPARE(d->pnlCard->pgcCard->count(), 3);
        // The date range belongs to the record tabs: hidden on the page shown at opening, visible
        // as soon as the journal page is chosen.
        QVERIFY(!d->pnlDate->isVisible());
        tab("充值消费");
        QVERIFY(d->pnlDate->isVisible());
        QStringList shown;
        // Of the journal's many fields these six depend on the card kind. The captions come out in
        // field order; D1, for example, should give the three fee captions and none of the three
        // for counts.
        for (int i = 0; i < d->qryCzXf->fieldCount(); ++i) {
            const common::Field &f = d->qryCzXf->field(i);
            if (f.isVisible() && QStringList{"lShipFree", "AddShipFree", "ShipFreeTotal", "lCardTime", "AddTime", "CardTime"}.contains(f.name()))
                shown << f.label();
        }
        QCOMPARE(shown, journal);
    }

    // The journal in the range, newest first, with the kind's names and the footer's sums.
    void journal()
    {
        // The range defaults to the first of the current month up to today. Everything seeded for
        // today falls inside it, even when today is itself the first.
        open(QStringLiteral("S1"));
        QCOMPARE(d->edtStartDate->date(), QDate(today.year(), today.month(), 1));
        QCOMPARE(d->edtEndDate->date(), today);
        tab("充值消费");
        QCOMPARE(d->qryCzXf->rowCount(), 2); // last year's is outside the range
        QCOMPARE(d->qryCzXf->row(0).text(QStringLiteral("bill_nm")), QStringLiteral("消费"));
        QCOMPARE(d->qryCzXf->row(1).text(QStringLiteral("bill_nm")), QStringLiteral("充值"));
        QCOMPARE(d->grdCzXf->footerText(QStringLiteral("vouCode")), QStringLiteral("行数：2"));
        QCOMPARE(d->grdCzXf->footerText(QStringLiteral("AddMoney")), QStringLiteral("70.00"));
        // A date changed requeries only on the search button.
        d->edtStartDate->setDate(today.addYears(-2));
        QCOMPARE(d->qryCzXf->rowCount(), 2);
        // With the start moved back two years the search takes in V3 as well, so 2 rows become 3.
        // The range stays widened for the tabs visited next.
        d->btnFind->click();
        QCOMPARE(d->qryCzXf->rowCount(), 3);
        tab("积分兑换");
        QCOMPARE(d->qryJFDH->rowCount(), 1);
        QCOMPARE(d->qryJFDHDetail->rowCount(), 2);
        QCOMPARE(d->qryJFDHDetail->row(0).text(QStringLiteral("ItemName")), QStringLiteral("毛巾")); // by the gift's order
        QCOMPARE(d->grdJFDHDetail->footerText(QStringLiteral("JiFenTotal")), QStringLiteral("30.00"));
        tab("请假销假");
        QCOMPARE(d->qryLeave->rowCount(), 1);
    }

    void checkoutOnEachPayingCard_data()
    {
        QTest::addColumn<QString>("card");
        QTest::newRow("first card") << "S1";
        QTest::newRow("second card") << "J1";
    }
    // A checkout paid by two cards is on each card's tab, with both payments.
    void checkoutOnEachPayingCard()
    {
        QFETCH(QString, card);
        createFrontDesk();
        // Created before the dialog, so that a message box raised while it opens is counted too.
        BoxRecorder boxes;
        open(card);
        tab("结账账单");
        QCOMPARE(d->qryCheckOrder->rowCount(), 1);
        QCOMPARE(d->qryCheckOrder->current().text(QStringLiteral("ShouPaiCode")), QStringLiteral("P1"));
        QCOMPARE(d->qryCheckOrder->current().integer(QStringLiteral("cs")), 1);
        QCOMPARE(d->qryCheckDetail->rowCount(), 2);
        QCOMPARE(d->grdCheckDetail->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("100.00"));
        // The payments' order is not part of the rule, so the two names are sorted before they are
        // compared.
        QStringList payers{d->qryCheckDetail->row(0).text(QStringLiteral("MemberName")),
                           d->qryCheckDetail->row(1).text(QStringLiteral("MemberName"))};
        payers.sort();
        QCOMPARE(payers, (QStringList{"会员J1", "会员S1"}));
        QCOMPARE(d->qryOrderDetail->rowCount(), 1); // the cancelled line is not listed
        QCOMPARE(d->qryDeposit->rowCount(), 1);
        QVERIFY(d->grdDeposit->isVisible());
        // A range without checkouts: the three detail lists empty, the deposits grid hidden.
        d->edtStartDate->setDate(today.addYears(-3));
        d->edtEndDate->setDate(today.addYears(-2));
        d->btnFind->click();
        QVERIFY(d->qryCheckOrder->isEmpty());
        // Being active is checked along with being empty: with no checkout to follow, the detail
        // lists must still be open queries without rows, not sets that were closed or that keep
        // the previous checkout's lines.
        for (const common::DataSet *ds : {d->qryOrderDetail, d->qryCheckDetail, d->qryDeposit}) {
            QVERIFY(ds->isActive());
            QVERIFY(ds->isEmpty());
        }
        QVERIFY(!d->grdDeposit->isVisible());
        QCOMPARE(boxes.count(), 0);
    }

    // Entries with a fee, locker hires and coaching purchases over the front desk's tables.
    void frontDeskLists()
    {
        createFrontDesk();
        open(QStringLiteral("S1"));
        tab("入场费用");
        QCOMPARE(d->qryRcFree->rowCount(), 1); // neither the cancelled bill nor one without a fee
        // The bill stores just the code P1, so the name shows that the list looks it up in
        // Bas_ShouPai. The locker type further down goes one step further, from G1 to type 01 to
        // 大柜.
        QCOMPARE(d->qryRcFree->current().text(QStringLiteral("ShouPaiName")), QStringLiteral("一号牌"));
        QCOMPARE(d->grdRcFree->footerText(QStringLiteral("RCFree")), QStringLiteral("20.00"));
        tab("储柜租用");
        QCOMPARE(d->qryCWG->rowCount(), 1);
        QCOMPARE(d->qryCWG->current().text(QStringLiteral("HireType")), QStringLiteral("长期"));
        QCOMPARE(d->qryCWG->current().text(QStringLiteral("ChuWuGuiTypeName")), QStringLiteral("大柜"));
        tab("私教购买");
        QCOMPARE(d->qrySJGM->rowCount(), 1);
        QCOMPARE(d->qrySJGM->current().integer(QStringLiteral("wUseNumber")), 10); // a null use counts as 0
        tab("会员资料");
        QVERIFY(!d->pnlDate->isVisible());
    }

    // Every list of the view headed by captions a clerk reads, none by a field's name.
    void listsHeadedByCaptions()
    {
        createFrontDesk();
        open(QStringLiteral("S1"));
        // The record tabs are visited first, since the loop below insists that each list is
        // active.
        for (const char *name : {"入场费用", "充值消费", "结账账单", "储柜租用", "私教购买", "积分兑换", "请假销假"})
            tab(name);
        // Matches a caption made wholly of ASCII characters, which is how an untranslated field
        // name looks. It also matches an empty caption, so a column without a heading is reported
        // as well.
        const QRegularExpression latinOnly(QStringLiteral("^[\\x00-\\x7F]*$"));
        // Offending captions are collected as list.caption and checked once after the loop, so a
        // single failure names them all.
        QStringList raw;
        for (const common::DataSet *ds : {d->qryRcFree, d->qryCzXf, d->qryCheckOrder, d->qryOrderDetail, d->qryCheckDetail,
                                          d->qryDeposit, d->qryCWG, d->qrySJGM, d->qryJFDH, d->qryJFDHDetail, d->qryLeave}) {
            QVERIFY2(ds->isActive(), qPrintable(ds->objectName()));
            for (const QString &header : visible(ds, true))
                if (latinOnly.match(header).hasMatch())
                    raw << ds->objectName() + u'.' + header;
        }
        QVERIFY2(raw.isEmpty(), qPrintable(raw.join(QStringLiteral(", "))));
        // Two lists' columns spelled alike but for their case keep their own captions.
        QCOMPARE(d->qryOrderDetail->field(QStringLiteral("price")).label(), QStringLiteral("单价"));
        QCOMPARE(d->qryOrderDetail->field(QStringLiteral("number")).label(), QStringLiteral("数量"));
        QCOMPARE(d->qrySJGM->field(QStringLiteral("Price")).label(), QStringLiteral("价格/时"));
        QCOMPARE(d->qrySJGM->field(QStringLiteral("Number")).label(), QStringLiteral("购买小时"));
    }

    // Without the front desk's tables those tabs are empty, and no error is shown.
    void frontDeskNotThereYet()
    {
        BoxRecorder boxes;
        open(QStringLiteral("S1"));
        // createFrontDesk is not called here. The journal comes last, and its two rows show that
        // the empty tabs before it do not keep a later one from loading.
        for (const char *name : {"入场费用", "结账账单", "储柜租用", "私教购买", "充值消费"})
            tab(name);
        QCOMPARE(boxes.count(), 0);
        for (const common::DataSet *ds : {d->qryRcFree, d->qryCheckOrder, d->qryCWG, d->qrySJGM})
            QVERIFY(ds->isEmpty());
        QCOMPARE(d->qryCzXf->rowCount(), 2);
    }

    // The first opening of a card without a photo row adds one; a number naming no card adds none.
    void photoRow()
    {
        // Guards the starting point: without a zero here, the 1 after opening could be a row that
        // was there before.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'S1'")), 0);
        open(QStringLiteral("S1"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'S1'")), 1);
        open(QStringLiteral("S1"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo WHERE CardCode = 'S1'")), 1);
        BoxRecorder boxes;
        open(QStringLiteral("NONE"));
        // Counts the rows of all cards, so the unchanged 1 proves that the unknown number added
        // nothing under any code. The header falls back to a general title and no box is shown.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM HY_Photo")), 1);
        QCOMPARE(d->lblMemberType->text(), QStringLiteral("会员信息"));
        QVERIFY(d->pnlCard->edtCardCode->text().isEmpty());
        QCOMPARE(boxes.count(), 0);
    }

    // The certificate and nation lists, each its own rows in the order of their codes: a
    // stopped certificate is not offered.
    void certificateAndNationLists()
    {
        db().run(QStringLiteral("INSERT INTO sys_certificate (Certificate_ID, Certificate_Nm, isStop) VALUES ('Z', '停用证件', 'y')"));
        open(QStringLiteral("S1"));
        // Turns each entry into "code|name", so that one comparison covers the stored code, the
        // text and the order.
        const auto items = [](const QComboBox *box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemData(i).toString() + u'|' + box->itemText(i);
            return out;
        };
        // Builds the expected entries from the table itself. The list starts with a lone "|"
        // because the boxes are expected to open with a blank entry, with neither code nor name.
        // Codes are trimmed so that padding does not count as a difference.
        const auto rows = [this](const QString &sql) {
            QStringList out{QStringLiteral("|")};
            for (QSqlQuery q = db().run(sql); q.next();)
                out << db::value::trimmed(q.value(0)) + u'|' + db::value::text(q.value(1));
            return out;
        };
        const QStringList certificates = rows(QStringLiteral("SELECT Certificate_ID, Certificate_Nm FROM sys_certificate WHERE isStop = 'n' ORDER BY Certificate_ID"));
        const QStringList nations = rows(QStringLiteral("SELECT MZ_Code, MZ_Name FROM sys_MinZu ORDER BY MZ_Code"));
        // More than two entries means at least two rows besides the blank one; with fewer, a wrong
        // order could not be noticed.
        QVERIFY(certificates.size() > 2);
        QVERIFY(nations.size() > 2);
        QVERIFY(!certificates.contains(QStringLiteral("Z|停用证件")));
        QCOMPARE(items(d->pnlCard->cbxCertificate), certificates);
        QCOMPARE(items(d->pnlCard->cbxMinZu), nations);
    }

    // The holder's hobbies are shown ticked and cannot be changed.
    void hobbiesReadOnly()
    {
        open(QStringLiteral("S1"));
        // Every hobby type in use has its tab (one without hobbies too), with the holder's ticks
        // of the hobbies in use; another card's ticks are not his.
        QCOMPARE(d->pnlCard->pgcHobby->count(), 3);
        QCOMPARE(d->pnlCard->pgcHobby->tabText(1), QStringLiteral("音乐"));
        QCOMPARE(d->pnlCard->pgcHobby->tabText(2), QStringLiteral("阅读"));
        QVERIFY(d->pnlCard->pgcHobby->widget(2)->findChildren<QCheckBox *>().isEmpty());
        QVERIFY(d->pnlCard->pgcHobby->widget(1)->findChild<QCheckBox *>(QStringLiteral("ckHobby003"))->isChecked());
        QWidget *hobbies = d->pnlCard->pgcHobby->widget(0);
        // Two boxes, 001 and 002: the stopped 004 is missing although S1 has it on record.
        QCOMPARE(hobbies->findChildren<QCheckBox *>().size(), 2);
        auto *swim = hobbies->findChild<QCheckBox *>(QStringLiteral("ckHobby001"));
        auto *yoga = hobbies->findChild<QCheckBox *>(QStringLiteral("ckHobby002"));
        QVERIFY(swim->isChecked());
        QVERIFY(!yoga->isChecked());
        QVERIFY(!swim->isEnabled());
        QVERIFY(!yoga->isEnabled());
        // Called directly, past the disabled boxes, to show that read-only mode holds in the
        // handler's effect and not merely in the widgets. The member's data field is checked for
        // the same reason.
        d->pnlCard->N1Click();
        QVERIFY(!yoga->isChecked());
        QVERIFY(d->pnlCard->isReadOnlyMode());
        QVERIFY(d->qryMember->field(QStringLiteral("MemberName")).isReadOnly());
    }
};

// Because the Q_OBJECT class is defined in a .cpp, its generated moc code has to be included after
// it; without that the class would not link.
ZUR_TEST_MAIN(tst_hy_memdetail)
#include "tst_hy_memdetail.moc"
