// The item-line, commission and day-by-day reports over small fixtures computed by hand:
// each formula of the item sales list one line, the cancellation and gift lists with their
// reasons, the commission lists, and the pages with a column per day (range limit, columns
// rebuilt before every run, footers, a failing procedure).
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "common/PubDM.h"
#include "database/members/CardTopUp.h"
#include "database/procedures/Takings.h"
#include "tests/support/Recorders.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/reports/UntRpt_CzXsTcfrm.h"
#include "workstation/reports/UntRpt_MemberMonthXF.h"
#include "workstation/reports/UntRpt_XMQX.h"
#include "workstation/reports/UntRpt_XMTxTc.h"
#include "workstation/reports/UntRpt_XMXSDB.h"
#include "workstation/reports/UntRpt_XMZS.h"
#include "workstation/reports/UntRpt_XmXsMx.h"
#include "workstation/reports/UntRpt_YYDBFX.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using namespace workstation::reports;
using db::Money;

namespace {

// The one business day of the fixture: every order line is entered on it and every settled one is
// checked out on it. It is the tenth of March, so a range from 1 March puts its figures in column
// ItemMoney10.
const QDate D1(2026, 3, 10);

// The parse result is dereferenced without a check, so the text has to be a valid amount.
Money m(const char *text) { return *Money::parse(QLatin1String(text)); }

// Collects one field over the rows in the order the data set holds them, so a comparison checks
// the sorting along with the selection. An empty data set gives an empty list.
QStringList texts(const common::DataSet *ds, const char *field)
{
    QStringList out;
    for (int r = 0; r < ds->rowCount(); ++r)
        out << ds->row(r).text(QLatin1String(field));
    return out;
}

} // namespace

// Every test function, and every row of a data-driven one, starts from a new SignedIn and the same
// lines(), so rows a test adds or changes are not part of the hand figures of the next. A change
// to the fixture moves expected numbers in several tests at once.
class tst_itemlinereports : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Usable between init() and cleanup() only, since it goes through s.
    const db::Database &db() { return s->db(); }

    // Writes the shared fixture with plain inserts: two items, two bills (B1 of member M1 with
    // wristband SP1, B2 of member M2 with SP2) and eleven order lines. Item A occurs only on B1
    // and item B only on B2, which is why a condition on member or wristband shows up in the tests
    // as one item or the other.
    void lines()
    {
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName) VALUES ('T1', '饮料'), ('T2', '服务')"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName) VALUES ('01', '瓶'), ('02', '次')"));
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode) VALUES"
                                " ('T1', 'A', '矿泉水', '01'), ('T2', 'B', '按摩', '02')"));
        db().run(QStringLiteral("INSERT INTO Sp_Reason (ReasonCode, ReasonName, ReasonType) VALUES ('01', '生日', '1'), ('02', '点错', '2')"));
        db().run(QStringLiteral("INSERT INTO Sys_user (SU_ID, SU_NM) VALUES ('u1', '收银甲'), ('u2', '收银乙')"));
        db().run(QStringLiteral("INSERT INTO HR_Personnel (pnl, pname, isSale) VALUES ('S1', '销售一', 'y'), ('S2', '销售二', 'y')"));
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, OrderID) VALUES ('K1', '金卡', 1)"));
        db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberName, MemberType, CardTypeCode) VALUES"
                                " ('M1', 'M1', '张三', '1', 'K1'), ('M2', 'M2', '李四', '2', 'K1')"));
        db().run(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, CardCode, ShouPaiCode) VALUES ('B1', ?, 'M1', 'SP1'), ('B2', ?, 'M2', 'SP2')"),
                 {D1, D1});
        // One order line as text, in the order the insert binds its first columns; nullptr stands
        // for SQL NULL. The users, times, numbers and reasons are not here but derived from these
        // marks in the loop below.
        struct Line {
            const char *kvou, *bill, *item, *unit, *listPrice, *price, *number, *discount, *total, *give, *jici, *shiduan;
            const char *cancel, *isGive, *settled, *seller, *tc;
        };
        // Each line carries one case. La is plain, Lb has a changed price (8 for 10), Lc a
        // discount of 0.8, Ld is a gift with a reason, Le has one of two units deducted, Lf is
        // wholly deducted. Lg is cancelled, Lh is a gift whose cancel mark is NULL, Li is still
        // open, Lt has a seller and a commission of 2, Lu a seller and a NULL commission.
        const Line rows[] = {
            {"La", "B1", "A", "01", "10", "10", "2", "1", "20", "0", nullptr, nullptr, "n", "n", "y", nullptr, nullptr},
            {"Lb", "B1", "A", "01", "10", "8", "1", "1", "8", "0", nullptr, nullptr, "n", "n", "y", nullptr, nullptr},
            {"Lc", "B1", "A", "01", "10", "10", "1", "0.8", "8", "0", nullptr, nullptr, "n", "n", "y", nullptr, nullptr},
            {"Ld", "B2", "B", "02", "10", "10", "1", "1", "0", "1", nullptr, nullptr, "n", "y", "y", nullptr, nullptr},
            {"Le", "B2", "B", "02", "20", "20", "2", "1", "20", "0", "1", nullptr, "n", "n", "y", nullptr, nullptr},
            {"Lf", "B2", "B", "02", "20", "20", "1", "1", "0", "0", nullptr, "1", "n", "n", "y", nullptr, nullptr},
            {"Lg", "B1", "A", "01", "10", "10", "4", "1", "40", "0", nullptr, nullptr, "y", "n", "y", "S1", "2"},
            {"Lh", "B1", "A", "01", "10", "10", "1", "1", "0", "1", nullptr, nullptr, nullptr, "y", "y", nullptr, nullptr},
            {"Li", "B1", "A", "01", "10", "10", "1", "1", "10", "0", nullptr, nullptr, "n", "n", "n", "S2", "2"},
            {"Lt", "B1", "A", "01", "10", "10", "3", "1", "30", "0", nullptr, nullptr, "n", "n", "y", "S1", "2"},
            {"Lu", "B1", "A", "01", "10", "10", "1", "1", "10", "0", nullptr, nullptr, "n", "n", "y", "S1", nullptr},
        };
        // An invalid QVariant is bound as SQL NULL, which is not the same as 0 here: Lu's missing
        // commission and Lh's missing cancel mark are cases of their own.
        const auto opt = [](const char *v) { return v ? QVariant::fromValue(m(v)) : QVariant(); };
        const auto text = [](const char *v) { return v ? QVariant(QLatin1String(v)) : QVariant(); };
        for (const Line &l : rows) {
            // Checkout time, cashier and checkout number go together: a settled line gets 20:00,
            // u2 and JZ01, an open one gets NULL in all three.
            const bool settled = QByteArray(l.settled) == "y";
            // The bound values follow the column list by position, except CreateUser and MC_NM,
            // which are the literals 'u1' and 'PC1'. Only Lg gets cancel data (u2, 10:00, reason
            // 02); the gifts get u1 and 11:00, and only Ld has a gift reason, so Lh tests a gift
            // without one.
            db().run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, UnitCode, ItemPrice, price, number, Discount,"
                                    " MoneyTotal, GiveNum, JiCiNumber, ShiDuanNumber, isCancel, isGive, isCheckOut, SalePnl, TcMoney,"
                                    " CreateUser, CreateDateTime, CheckOutDateTime, CheckOutUser, ckvouCode, MC_NM,"
                                    " CancelUser, CancelDateTime, CancelReasonCode, GiveUser, GiveDateTime, GiveReasonCode)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'u1', ?, ?, ?, ?, 'PC1', ?, ?, ?, ?, ?, ?)"),
                     {QLatin1String(l.kvou), QLatin1String(l.bill), QLatin1String(l.item), QLatin1String(l.unit), opt(l.listPrice),
                      opt(l.price), opt(l.number), opt(l.discount), opt(l.total), opt(l.give), opt(l.jici), opt(l.shiduan),
                      text(l.cancel), QLatin1String(l.isGive), QLatin1String(l.settled), text(l.seller), opt(l.tc),
                      QDateTime(D1, QTime(9, 0)), settled ? QVariant(QDateTime(D1, QTime(20, 0))) : QVariant(),
                      settled ? QVariant(QStringLiteral("u2")) : QVariant(), settled ? QVariant(QStringLiteral("JZ01")) : QVariant(),
                      QByteArray(l.kvou) == "Lg" ? QVariant(QStringLiteral("u2")) : QVariant(),
                      QByteArray(l.kvou) == "Lg" ? QVariant(QDateTime(D1, QTime(10, 0))) : QVariant(),
                      QByteArray(l.kvou) == "Lg" ? QVariant(QStringLiteral("02")) : QVariant(),
                      QByteArray(l.isGive) == "y" ? QVariant(QStringLiteral("u1")) : QVariant(),
                      QByteArray(l.isGive) == "y" ? QVariant(QDateTime(D1, QTime(11, 0))) : QVariant(),
                      QByteArray(l.kvou) == "Ld" ? QVariant(QStringLiteral("01")) : QVariant()});
        }
    }
    // Creates the page, shows it and waits for its window. The caller owns the page, and as a
    // local of the test function it is destroyed before cleanup() drops the session.
    template <class Page>
    std::unique_ptr<Page> open()
    {
        std::unique_ptr<Page> w(createForm<Page>());
        w->show();
        // A warning and not QVERIFY, because the Qt Test macros return without a value and so
        // cannot stand in a function that returns one.
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("page not exposed");
        return w;
    }
    // Sets a day and its tick. The tick is what turns the day into a condition: in itemSales the
    // open line Li drops out once the checkout days are ticked. A picker that is not found fails
    // under its own name, but the macro returns from this helper only, not from the test.
    static void setDate(QWidget &page, const char *name, const QDate &d, bool ticked = true)
    {
        auto *p = page.findChild<common::DatePicker *>(QLatin1String(name));
        QVERIFY2(p, name);
        p->setDate(d);
        p->setChecked(ticked);
    }
    // Fills a condition box found by its object name; an empty text takes the condition away
    // again, which the tests use to try the boxes one at a time.
    static void setText(QWidget &page, const char *name, const QString &text)
    {
        auto *box = page.findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY2(box, name);
        box->setText(text);
    }

private Q_SLOTS:
    // Qt Test runs this once, before the first init(); the form registration holds for all tests.
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerReportForms();
    }
    // The order matters: lines() writes through db(), which needs the session just made.
    void init()
    {
        s = std::make_unique<SignedIn>();
        lines();
    }
    void cleanup() { s.reset(); }

    // Each formula one case; open bills count until the checkout day is ticked.
    void itemSales_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("settledOnly");
        QTest::addColumn<QString>("figures"); // number ItemMoney GiveMoney zkMoney PriceMoney MoneyTotal JiCi JCK ShiDuan SDK Xs Ss
        // By hand for A: La 2, Lb 1, Lc 1, Li 1, Lt 3 and Lu 1 make 9 pieces, 90 at list price. Lc
        // gives the 2 of zkMoney (10 less 8), Lb the 2 of PriceMoney (10 less 8), and 90 - 2 - 2 =
        // 86. Lg is cancelled, and Lh with its NULL cancel mark is not counted in this report
        // either.
        QTest::newRow("list price, changed price, discount, open bill") << "A" << false << "9 90 0 2 2 86 0 0 0 0 0 86";
        // Without Li's one piece of 10: 9 becomes 8, 90 becomes 80 and 86 becomes 76.
        QTest::newRow("checkout day ticked leaves the open bill out") << "A" << true << "8 80 0 2 2 76 0 0 0 0 0 76";
        // 实收 is what was paid in money: Le's one unit not deducted (20); Lf wholly deducted and
        // the gift Ld were paid nothing.
        QTest::newRow("gift, count card, period card") << "B" << false << "4 70 10 0 0 20 1 20 1 20 40 20";
    }
    void itemSales()
    {
        QFETCH(QString, item);
        QFETCH(bool, settledOnly);
        QFETCH(QString, figures);
        auto w = open<TRpt_XmXsMxfrm>();
        setDate(*w, "edtOneBegDate", D1);
        setDate(*w, "edtOneEndDate", D1);
        // Added to the order days, not in place of them: a line has to meet both conditions.
        if (settledOnly) {
            setDate(*w, "edtThreeBegDate", D1);
            setDate(*w, "edtThreeEndDate", D1);
        }
        w->actOKExecute();
        // Both items are listed in every case, A first; the choice of row 0 or 1 below relies on
        // it.
        QCOMPARE(texts(w->MainData, "ItemCode"), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
        const common::Record r = w->MainData->row(item == u"A" ? 0 : 1);
        QStringList out;
        // The fields are read in the order of the figures column. All the amounts are whole, so
        // toString(0) prints them without decimals and the joined text can be compared in one go.
        for (const char *f : {"number", "ItemMoney", "GiveMoney", "zkMoney", "PriceMoney", "MoneyTotal", "JiCinumber", "JCKMoneyTotal",
                              "ShiDuannumber", "SDKMoneyTotal", "XsMoneyTotal", "SsMoneyTotal"})
            out << r.money(QLatin1String(f)).toString(0);
        QCOMPARE(out.join(u' '), figures);
        // MoneyTotal already leaves the deducted units out (and the gifts here carry none).
        QCOMPARE(r.money(QStringLiteral("SsMoneyTotal")), r.money(QStringLiteral("MoneyTotal")));
        // The footer of this text column shows the number of rows, not a sum.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemTypeName")), QStringLiteral("行数：2"));
    }

    // One box is filled per case, on top of the order day. M2 and SP1 each lead to one bill and so
    // to one item, while the prefix "B" matches B1 and B2. Seller S1 finds A through Lt and Lu.
    // "XX" matches nothing because every line was written by PC1.
    void itemSalesFilters_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("items");
        QTest::newRow("member card") << "edtMemberCode" << "M2" << "B";
        QTest::newRow("member name prefix") << "edtMemberName" << "张" << "A";
        QTest::newRow("bill number prefix") << "edtKDDH" << "B" << "A,B";
        QTest::newRow("workstation prefix, none") << "edtCZSB" << "XX" << "";
        QTest::newRow("item") << "edtItemCode" << "B" << "B";
        QTest::newRow("wristband") << "edtSPH" << "SP1" << "A";
        QTest::newRow("seller") << "edtXSY" << "S1" << "A";
        QTest::newRow("card type, none") << "edtCardType" << "K9" << "";
        // The quote has to reach the query as part of the value: the run ends normally with no
        // row, since no member name begins that way.
        QTest::newRow("quote matched as typed") << "edtMemberName" << "O'" << "";
    }
    void itemSalesFilters()
    {
        QFETCH(QString, box);
        QFETCH(QString, value);
        QFETCH(QString, items);
        auto w = open<TRpt_XmXsMxfrm>();
        setDate(*w, "edtOneBegDate", D1);
        setDate(*w, "edtOneEndDate", D1);
        // The temporary byte array lives until the end of the whole statement, so the pointer
        // stays valid during the call.
        setText(*w, box.toLatin1().constData(), value);
        w->actOKExecute();
        // Joined with commas, so that a run without rows compares as an empty text.
        QCOMPARE(texts(w->MainData, "ItemCode").join(u','), items);
    }

    // Only Lg is marked cancelled. It keeps its amount, so the footer shows 40.00, although the
    // sales list leaves the line out.
    void cancellations()
    {
        auto w = open<TRpt_XMQXfrm>();
        setDate(*w, "edtTwoBegDate", D1);
        setDate(*w, "edtTwoEndDate", D1);
        w->actOKExecute();
        QCOMPARE(texts(w->MainData, "kvouCode"), QStringList{QStringLiteral("Lg")});
        const common::Record r = w->MainData->row(0);
        QCOMPARE(r.text(QStringLiteral("ReasonName")), QStringLiteral("点错"));
        QCOMPARE(r.text(QStringLiteral("CancelName")), QStringLiteral("收银乙"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("MoneyTotal")), QStringLiteral("40.00"));
        // Lg was cancelled for reason 02, so reason 01 finds nothing.
        setText(*w, "edtZSYY", QStringLiteral("01"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
        // Cleared first, so that the empty result of the next run can only come from the user: u2
        // cancelled Lg, not u1.
        setText(*w, "edtZSYY", QString());
        setText(*w, "edtZSYH", QStringLiteral("u1"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
    }

    // Lists the two gifts of the fixture, then tries each condition box alone.
    void gifts()
    {
        auto w = open<TRpt_XMZSfrm>();
        setDate(*w, "edtTwoBegDate", D1);
        setDate(*w, "edtTwoEndDate", D1);
        w->actOKExecute();
        // A NULL cancel mark counts as not cancelled here; highest line number first.
        QCOMPARE(texts(w->MainData, "kvouCode"), QStringList({QStringLiteral("Lh"), QStringLiteral("Ld")}));
        // Lh has no reason code and must still be listed, with an empty reason name.
        QCOMPARE(texts(w->MainData, "ReasonName"), QStringList({QString(), QStringLiteral("生日")}));
        QCOMPARE(w->MainData->row(1).text(QStringLiteral("GiveName")), QStringLiteral("收银甲"));
        QCOMPARE(w->MainData->row(1).text(QStringLiteral("ckvouCode")), QStringLiteral("JZ01"));
        // Reason 01 belongs to Ld alone. Both gifts are on checkout JZ01 and were settled by u2,
        // so "JZ" and u2 find two; "X" matches no checkout number, and u2 as the giving user finds
        // none because u1 gave both.
        for (const auto &[box, value, count] : {std::tuple{"edtZSYY", "01", 1}, std::tuple{"edtJZDH", "JZ", 2}, std::tuple{"edtJZDH", "X", 0},
                                                std::tuple{"edtJZYH", "u2", 2}, std::tuple{"edtZSYH", "u2", 0}}) {
            // All four boxes are emptied before one is filled, or the condition of the round
            // before would still narrow the result.
            for (const char *b : {"edtZSYY", "edtJZDH", "edtJZYH", "edtZSYH"})
                setText(*w, b, QString());
            setText(*w, box, QString::fromUtf8(value));
            w->actOKExecute();
            // The box name is the failure message, as the loop would not otherwise tell which
            // round failed.
            QVERIFY2(w->MainData->rowCount() == count, box);
        }
    }

    // Ticks the checkout days. Of the four lines with a seller, Li is open and Lg cancelled, which
    // leaves Lt and Lu, the higher line number first.
    void itemCommission()
    {
        auto w = open<TRpt_XMTxTcfrm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("项目推销提成"));
        setDate(*w, "edtThreeBegDate", D1);
        setDate(*w, "edtThreeEndDate", D1);
        w->actOKExecute();
        // Without a seller, unsettled or cancelled: never listed; a NULL commission gives 0.
        QCOMPARE(texts(w->MainData, "kvouCode"), QStringList({QStringLiteral("Lu"), QStringLiteral("Lt")}));
        // The commission is per piece: Lt has 3 pieces at 2 each, which makes 6.
        QCOMPARE(w->MainData->row(1).money(QStringLiteral("TcSumMoney")), m("6"));
        QCOMPARE(w->MainData->row(0).money(QStringLiteral("TcSumMoney")), Money());
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("TcSumMoney")), QStringLiteral("6.00"));
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("SaleName")), QStringLiteral("销售一"));
    }

    // Four top-ups of 100 that differ in seller and commission. Z2 has a commission of 0 and Z3 no
    // seller, so neither is listed; Z1 with 5 and Z4 with -2 are, and the footer gives 3.
    void topUpCommission()
    {
        struct Row { const char *vou, *seller, *tc; };
        for (const Row &r : {Row{"Z1", "S1", "5"}, Row{"Z2", "S1", "0"}, Row{"Z3", nullptr, "3"}, Row{"Z4", "S2", "-2"}})
            db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, AddMoney, SalePnl, TcMoney, CreateUser,"
                                    " CreateDateTime) VALUES (?, ?, 'CZ', 'M1', 100, ?, ?, 'u1', ?)"),
                     {QLatin1String(r.vou), QDate(2025, 1, 5), r.seller ? QVariant(QLatin1String(r.seller)) : QVariant(),
                      QVariant::fromValue(m(r.tc)), QDateTime(QDate(2025, 1, 5), QTime(9, 0))});
        // No actOKExecute() before the first comparison: the page runs its query by itself when it
        // opens.
        auto w = open<TRpt_CzXsTcfrm>();
        // No date ticked at opening: every recorded commission, negative ones too.
        QCOMPARE(texts(w->MainData, "vouCode"), QStringList({QStringLiteral("Z1"), QStringLiteral("Z4")}));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("TcMoney")), QStringLiteral("3.00"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("SalePnl")), QStringLiteral("行数：2"));
        // The start day alone is enough as a condition: the rows are of January 2025 and lie
        // before it.
        setDate(*w, "edtOneBegDate", D1);
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
    }

    // A top-up through the top-up save records the workstation that wrote it: "操作设备"
    // finds the row by this workstation's name and not by another's.
    void topUpCommissionByWorkstation()
    {
        // The next three statements make the top-up earn a commission: the card type pays one from
        // 100 upwards and the member has a seller. The list leaves out top-ups with no seller or a
        // commission of 0, so without them the row would not appear whatever the workstation.
        db().run(QStringLiteral("UPDATE HY_CardType SET isTopUpTc = 'y' WHERE CardTypeCode = 'K1'"));
        db().run(QStringLiteral("INSERT INTO HY_CardTypeTopUpTc (CardTypeCode, TopUpMoney, TcRate, TcMoney) VALUES ('K1', 100, 0.05, 0)"));
        db().run(QStringLiteral("UPDATE HY_Member SET SalePnl = 'S1', CardStatus = '1' WHERE CardCode = 'M1'"));
        db::members::topup::Request r;
        r.cardCode = QStringLiteral("M1");
        r.today = D1;
        r.userId = QStringLiteral("u1");
        r.wallet = db::members::topup::Request::Wallet{{{QStringLiteral("Cash"), QString(), m("200")}}, Money()};
        // Saved through the real writer and not by an insert, because the workstation name it
        // stores is what is being tested.
        const QString number = db::members::topup::save(db(), r).walletNumber;
        QCOMPARE(db::value::trimmed(db().scalar(QStringLiteral("SELECT MC_NM FROM HY_Cardio WHERE vouCode = ?"), {number})),
                 common::GetMachineName());
        auto w = open<TRpt_CzXsTcfrm>();
        setText(*w, "edtCZSB", common::GetMachineName());
        w->actOKExecute();
        QCOMPARE(texts(w->MainData, "vouCode"), QStringList{number});
        // One character longer than the stored name, so neither an exact nor a prefix comparison
        // can match it.
        setText(*w, "edtCZSB", common::GetMachineName() + QStringLiteral("X"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
    }

    // The day columns: 1 and 31 calendar days, a month end, from after to; 31 days apart refused.
    void dayColumns_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("days");
        QTest::addColumn<QString>("firstCaption");
        // The days column counts both ends of the range: 1 to 31 March is 30 days apart but 31
        // columns, and 27 February to 2 March 2026 is 27, 28, 1 and 2, which makes 4.
        QTest::newRow("one day") << D1 << D1 << 1 << "03-10";
        QTest::newRow("30 days apart") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 31 << "03-01";
        QTest::newRow("across a month end") << QDate(2026, 2, 27) << QDate(2026, 3, 2) << 4 << "02-27";
        // Not refused: the run succeeds with no day column at all.
        QTest::newRow("from after to") << QDate(2026, 3, 5) << QDate(2026, 3, 1) << 0 << "";
    }
    void dayColumns()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, days);
        QFETCH(QString, firstCaption);
        auto w = open<TRpt_XMXSDBfrm>();
        setDate(*w, "edtRptBegDate", from);
        setDate(*w, "edtRptEndDate", to);
        w->actOKExecute();
        // Checked for the reversed range too, where the result has its fixed columns only.
        QVERIFY(w->MainData->isActive());
        int shown = 0;
        // Counts the day columns by their name prefix, so one too many is noticed as well as one
        // missing.
        for (int i = 0; i < w->MainData->fieldCount(); ++i)
            if (w->MainData->field(i).name().startsWith(QLatin1String("ItemMoney"), Qt::CaseInsensitive))
                ++shown;
        QCOMPARE(shown, days);
        if (days) {
            // Columns are numbered from 1 with the first day of the range, and each is captioned
            // with its month and day.
            QCOMPARE(w->MainData->field(QStringLiteral("ItemMoney1")).label(), firstCaption);
            // The day of the lines has its sum (13 pieces) like every day column; zero shows empty.
            if (D1 >= from && D1 <= to)
                QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney%1").arg(from.daysTo(D1) + 1)), QStringLiteral("13.00"));
        }
        // Rebuilding the day columns must leave the fixed column and its caption in place.
        QCOMPARE(w->MainData->field(QStringLiteral("ItemName")).label(), QStringLiteral("项目"));
    }

    // A range without a sale still sums every day column (of amounts, as the procedure types
    // them) in the footer, like a range with sales; the business comparison has no footer.
    void dayColumnsOfAnEmptyRange()
    {
        auto w = open<TRpt_XMXSDBfrm>();
        setDate(*w, "edtRptBegDate", QDate(2025, 6, 1));
        setDate(*w, "edtRptEndDate", QDate(2025, 6, 3));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
        // With no row to look at, the kind can only come from the column itself; the footer
        // depends on it, because it sums amounts.
        for (const char *f : {"ItemMoney1", "ItemMoney2", "ItemMoney3"}) {
            QVERIFY2(w->MainData->field(QLatin1String(f)).kind() == common::FieldKind::Money, f);
            QVERIFY2(w->MainData->totalOf(QLatin1String(f)) == Money(), f);
        }
        // The height is checked because a footer that exists but has collapsed would show no sums.
        auto *footer = w->DataGrid->findChild<QWidget *>(QStringLiteral("footer"));
        QVERIFY(footer);
        QVERIFY(footer->height() > 0);
        // The same range again with a sale on its second day: the footer has its sum.
        setDate(*w, "edtRptBegDate", D1.addDays(-1));
        // The range is now 9 to 11 March, so the sales fall in column 2. The 13 pieces are A's 9
        // and B's 4; unlike the sales list, this report counts Lh with its NULL cancel mark and
        // leaves out the open Li.
        setDate(*w, "edtRptEndDate", D1.addDays(1));
        w->actOKExecute();
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney2")), QStringLiteral("13.00"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney1")), QString());
    }

    // Reuses one page for several runs, because columns or sums left over from an earlier run can
    // only show there.
    void dayColumnsRunAfterRun()
    {
        // Has to exist before the refused run, whose message it records.
        BoxRecorder boxes;
        auto w = open<TRpt_XMXSDBfrm>();
        // This choice sums list prices: A's 90 (La 20, Lb 10, Lc 10, Lh 10, Lt 30, Lu 10) and B's
        // 70 make the 160.00 expected below.
        w->findChild<QRadioButton *>(QStringLiteral("grpType1"))->setChecked(true);
        setDate(*w, "edtRptBegDate", QDate(2026, 3, 1));
        setDate(*w, "edtRptEndDate", QDate(2026, 3, 31));
        w->actOKExecute();
        QVERIFY(w->MainData->hasField(QStringLiteral("ItemMoney31")));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney10")), QStringLiteral("160.00"));
        // 31 days apart: refused with the message; the grid keeps the last run.
        setDate(*w, "edtRptEndDate", QDate(2026, 4, 1));
        w->actOKExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("日期跨度不能超过30天,请重新选择!"));
        QVERIFY(w->MainData->hasField(QStringLiteral("ItemMoney31")));
        // A shorter run leaves no column of the longer one; one sum per day column.
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", QDate(2026, 3, 11));
        // Run three times, because a sum added again with each run would show only on repetition;
        // the figure has to stay at 160.00.
        for (int run = 0; run < 3; ++run)
            w->actOKExecute();
        QVERIFY(!w->MainData->hasField(QStringLiteral("ItemMoney3")));
        QCOMPARE(w->MainData->field(QStringLiteral("ItemMoney2")).label(), QStringLiteral("03-11"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney1")), QStringLiteral("160.00"));
        // Column 31 is gone, and its sum must have gone with it.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney31")), QString());
        // Quantities and amounts after discount.
        w->findChild<QRadioButton *>(QStringLiteral("grpType0"))->setChecked(true);
        w->actOKExecute();
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney1")), QStringLiteral("13.00"));
        // Amounts after price changes and discounts: A gives 20 + 8 + 8 + 30 + 10 = 76 with
        // nothing for the gift Lh, B gives the 20 of Le, together 96.
        w->findChild<QRadioButton *>(QStringLiteral("grpType2"))->setChecked(true);
        w->actOKExecute();
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney1")), QStringLiteral("96.00"));
    }

    // This page has a row per figure and a column per day. Its item amount comes from the
    // checkouts inserted here and not from the order lines of the fixture, which is why it shows
    // 12 and 30.
    void businessComparison()
    {
        db().run(QStringLiteral("INSERT INTO SY_CheckOrder (vouCode, CheckOutDateTime, isCheckOut, ItemMoney) VALUES"
                                " ('C1', ?, 'y', 12), ('C2', ?, 'y', 30)"),
                 {QDateTime(D1, QTime(10, 0)), QDateTime(D1.addDays(1), QTime(10, 0))});
        auto w = open<TRpt_YYDBFXfrm>();
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D1.addDays(1));
        w->actOKExecute();
        // The number of rows is that of the report's figures and does not grow with the checkouts.
        QCOMPARE(w->MainData->rowCount(), 17);
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("ItemName")), QStringLiteral("项目金额"));
        QCOMPARE(w->MainData->row(0).money(QStringLiteral("ItemMoney1")), m("12"));
        QCOMPARE(w->MainData->row(0).money(QStringLiteral("ItemMoney2")), m("30"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney1")), QString()); // no footer here
    }

    // Follows one card through a range of five days, with movements before, inside and after it.
    void memberMonth()
    {
        struct Row { const char *vou; QDate day; const char *kind, *add, *bonus; };
        // J1 lies before the range and forms the opening balance of 100; J6 lies after it and must
        // not count. J2 holds 60 of which 10 is bonus, so it splits into 50 and 10. J3 is a
        // transfer of -20. J4 and J5 are spending, stored negative and shown positive on days 1
        // and 4.
        const Row rows[] = {
            {"J1", QDate(2026, 2, 20), "CZ", "100", "0"}, {"J2", QDate(2026, 3, 2), "CZ", "60", "10"}, {"J3", QDate(2026, 3, 3), "ZZ", "-20", "0"},
            {"J4", QDate(2026, 3, 1), "XF", "-15", "0"},  {"J5", QDate(2026, 3, 4), "XF", "-5", "0"},  {"J6", QDate(2026, 3, 9), "XF", "-7", "0"},
        };
        for (const Row &r : rows)
            db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, AddMoney, ZsMoney) VALUES (?, ?, ?, 'M1', ?, ?)"),
                     {QLatin1String(r.vou), r.day, QLatin1String(r.kind), QVariant::fromValue(m(r.add)), QVariant::fromValue(m(r.bonus))});
        auto w = open<TRpt_MemberMonthXFfrm>();
        setDate(*w, "edtRptBegDate", QDate(2026, 3, 1));
        setDate(*w, "edtRptEndDate", QDate(2026, 3, 5));
        setText(*w, "edtMemberCode", QStringLiteral("M1"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);
        const common::Record r = w->MainData->row(0);
        QStringList out;
        for (const char *f : {"LastYuE", "CzMoney", "ZsMoney", "ZzMoney", "XFMoney1", "XFMoney2", "XFMoney4", "XFMoneyTotal", "YuE"})
            out << r.money(QLatin1String(f)).toString(0);
        QCOMPARE(out.join(u' '), QStringLiteral("100 50 10 -20 15 0 5 20 120"));
        // The row has to balance in itself: 100 + 50 + 10 - 20 - 20 = 120. The bonus is added
        // separately because CzMoney no longer contains it.
        QCOMPARE(r.money(QStringLiteral("LastYuE")) + r.money(QStringLiteral("CzMoney")) + r.money(QStringLiteral("ZsMoney"))
                     + r.money(QStringLiteral("ZzMoney")) - r.money(QStringLiteral("XFMoneyTotal")),
                 r.money(QStringLiteral("YuE")));
        QCOMPARE(w->MainData->field(QStringLiteral("XFMoney5")).label(), QStringLiteral("03-05"));
        QCOMPARE(w->MainData->field(QStringLiteral("YuE")).label(), QStringLiteral("本期余额"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("LastYuE")), QStringLiteral("100.00"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("YuE")), QStringLiteral("120.00"));
        // A card number is not an amount, so its column has no footer text.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("CardCode")), QString());
        // The member condition: kind and name.
        setText(*w, "edtMemberCode", QString());
        // The card number was cleared first, as M1 is of kind 1 and both conditions together would
        // find nobody. M2 has no movement at all and is listed all the same.
        w->findChild<QRadioButton *>(QStringLiteral("grpMemType2"))->setChecked(true);
        w->actOKExecute();
        QCOMPARE(texts(w->MainData, "CardCode"), QStringList{QStringLiteral("M2")});
    }

    // A failing procedure: the new columns with no rows, and the message.
    void dayColumnsFailure()
    {
        BoxRecorder boxes;
        auto w = open<TRpt_YYDBFXfrm>();
        // Takes away a table the procedure reads, after the page is open, so the failure happens
        // in the run started here.
        db().run(QStringLiteral("ALTER TABLE SY_ChuWu RENAME TO SY_ChuWu_gone"));
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D1.addDays(2));
        w->actOKExecute();
        QCOMPARE(boxes.lastText(), QStringLiteral("查询失败!"));
        QVERIFY(w->MainData->isActive());
        QCOMPARE(w->MainData->rowCount(), 0);
        // Three days were asked for, so the third column shows that the columns were rebuilt for
        // this range before the procedure failed.
        QVERIFY(w->MainData->hasField(QStringLiteral("ItemMoney3")));
        db().run(QStringLiteral("ALTER TABLE SY_ChuWu_gone RENAME TO SY_ChuWu"));
    }
};

// The moc output has to be included below, because the Q_OBJECT class is defined in this source
// file and not in a header.
ZUR_TEST_MAIN(tst_itemlinereports)
#include "tst_itemlinereports.moc"
