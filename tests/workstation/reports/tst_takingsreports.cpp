// The takings and card reports over one small fixture computed by hand: two days, the shifts
// "1" and "10", two cashiers, each payment method, an unsettled checkout and a cancelled line
// that never count, top-ups with bonus and fee, a refund, deposits taken and settled, a
// locker hire and a coaching purchase; the pages that show them, their footers and bands.
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/DatePicker.h"
#include "database/procedures/Takings.h"
#include "tests/support/Recorders.h"
#include "tests/support/ResultSets.h"
#include "tests/support/TestMain.h"
#include "tests/support/Workstation.h"
#include "workstation/reports/ReportForms.h"
#include "workstation/reports/UntRpt_CWSSPH.h"
#include "workstation/reports/UntRpt_CardTypeCzXf.h"
#include "workstation/reports/UntRpt_CardTypeSLBB.h"
#include "workstation/reports/UntRpt_MemberDayCz.h"
#include "workstation/reports/UntRpt_RYYSR.h"
#include "workstation/reports/UntRpt_SYJB.h"
#include "workstation/reports/UntRpt_XmShiShouFenXi.h"
#include "workstation/reports/UntRpt_YYHZ.h"
#include "workstation/reports/UntRpt_YYJCFX.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/Main.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace testsupport;
using namespace workstation;
using namespace workstation::reports;
using db::Money;
using db::proc::ResultSet;

namespace {

// Two neighbouring days. D1 carries shifts "1" and "10", D2 carries shift "1" with the refund, so
// a one-day query and the range D1 to D2 give different figures.
const QDate D1(2026, 3, 10), D2(2026, 3, 11);

// Turns a decimal literal into an exact amount without going through a double. The text has to be
// a valid amount, because the parse result is dereferenced at once.
Money m(const char *text) { return *Money::parse(QLatin1String(text)); }

// "code=amount;..." of a result in its order, amounts with 2 decimals.
QString pairs(const ResultSet &rs, const QString &code, const QString &amount)
{
    // Rows stay in result order, so a comparison with a fixed string checks the ordering of the
    // report as well as its amounts. Two decimals are forced, so 120 is written as "A=120.00". An
    // empty result gives an empty string.
    QStringList out;
    for (int r = 0; r < rs.rows.size(); ++r)
        out << rs.rows.at(r).at(columnOf(rs, code)).toString() + u'=' + moneyAt(rs, r, amount).toString(2);
    return out.join(u';');
}

} // namespace

// The tests share the signed-in workstation in s, and the expected figures are worked out from the
// rows the fixture methods insert. Changing an amount in one of those methods therefore moves
// figures in several tests: the 20 of deposit Y1 shows up in the shift takings, the day summary,
// the trial balance and the payment grids.
class tst_takingsreports : public QObject {
    Q_OBJECT
    std::unique_ptr<SignedIn> s;
    // Valid between init() and cleanup(). Qt Test calls the _data functions before init(), when s
    // is still null, so those functions must not use the database.
    const db::Database &db() { return s->db(); }
    static QDateTime at(const QDate &d, const char *time) { return QDateTime(d, QTime::fromString(QLatin1String(time), QStringLiteral("HH:mm"))); }

    // The cards divide by issue date. M2 and M4 are issued on D1 and count as new in the range D1
    // to D2, while M1, M3, M5 and M6 are older. M2 is the one card of kind 2, which the kind
    // filter relies on. M6 ends on D1, inside the range, so it is alive at the start and gone at
    // the end.
    void cards()
    {
        // Three types with one clear role each in the card reports: K1 has both old and new cards,
        // K2 has just the new card M2, and K3 has just M3, which is refunded on D2.
        db().run(QStringLiteral("INSERT INTO HY_CardType (CardTypeCode, CardTypeName, isStop, OrderID) VALUES"
                                " ('K1', '金卡', 'n', 1), ('K2', '次卡', 'n', 2), ('K3', '银卡', 'n', 3)"));
        struct Card { const char *code, *name, *kind, *type, *issued, *end; };
        const Card rows[] = {
            {"M1", "张三", "1", "K1", "2026-01-01", nullptr}, {"M2", "李四", "2", "K2", "2026-03-10", nullptr},
            {"M3", "王五", "1", "K3", "2026-01-10", nullptr}, {"M4", "张六", "1", "K1", "2026-03-10", nullptr},
            {"M5", "赵七", "1", "K1", "2026-01-05", nullptr}, {"M6", "钱八", "1", "K1", "2026-01-05", "2026-03-10"},
        };
        // The card code doubles as the chip code. A null end date is bound as an empty QVariant,
        // which is stored as NULL and means here that the card has no end.
        for (const Card &c : rows)
            db().run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberName, MemberType, CardTypeCode, FkDate, CardEndDate)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {QLatin1String(c.code), QLatin1String(c.code), QString::fromUtf8(c.name), QLatin1String(c.kind), QLatin1String(c.type),
                      QDate::fromString(QLatin1String(c.issued), Qt::ISODate),
                      c.end ? QVariant(QDate::fromString(QLatin1String(c.end), Qt::ISODate)) : QVariant()});
    }
    // Must run as a whole and in this order, since the order lines at the end read their checkout
    // time back from the checkouts inserted first.
    void checkouts()
    {
        // The amounts of a row hang together. For C1, total is 100 - 10 - 5 + 8 = 93. Taking off
        // the bill discount 3 and the rounding 0.5 leaves 89.5, and the deposits of 20 bring the
        // amount due to 69.5. Keep these sums intact when changing a row, because the reports are
        // checked at each of these stages.
        struct Checkout {
            const char *vou, *when, *shift, *user, *settled;
            const char *item, *give, *disc, *fee, *total, *billDisc, *rounding, *deposits, *due;
        };
        // due: RealMoney, the amount due with the deduction money, as the checkout save writes it.
        const Checkout rows[] = {
            {"C1", "2026-03-10 10:00", "1", "u1", "y", "100", "10", "5", "8", "93", "3", "0.5", "20", "69.5"},
            {"C2", "2026-03-10 15:00", "10", "u2", "y", "50", "0", "0", "0", "50", "0", "0", "0", "50"},
            {"C3", "2026-03-11 09:00", "1", "u1", "y", "40", "0", "0", "0", "40", "0", "0", "0", "40"},
            {"C4", "2026-03-10 11:00", "1", "u1", "n", "999", "0", "0", "0", "999", "0", "0", "0", "999"},
        };
        // C4 gets a checkout time like the others although it is not settled, so isCheckOut = 'n'
        // is what keeps it out of the takings. Its 999 would stand out in any sum that let it in.
        for (const Checkout &c : rows)
            db().run(QStringLiteral("INSERT INTO SY_CheckOrder (vouCode, vouDate, CheckOutDateTime, BanCiCode, CheckOutUser, isCheckOut,"
                                    " ItemMoney, ItemMoneyisGive, ItemDiscountMoney, HWFTotal, TotalMoney, TotalMoneyTotalDiscountMoney,"
                                    " LtGiveMoney, YaJiMoney, RealMoney) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QLatin1String(c.vou), QDateTime::fromString(QLatin1String(c.when), QStringLiteral("yyyy-MM-dd HH:mm")).date(),
                      QDateTime::fromString(QLatin1String(c.when), QStringLiteral("yyyy-MM-dd HH:mm")), QLatin1String(c.shift),
                      QLatin1String(c.user), QLatin1String(c.settled), QVariant::fromValue(m(c.item)), QVariant::fromValue(m(c.give)),
                      QVariant::fromValue(m(c.disc)), QVariant::fromValue(m(c.fee)), QVariant::fromValue(m(c.total)),
                      QVariant::fromValue(m(c.billDisc)), QVariant::fromValue(m(c.rounding)), QVariant::fromValue(m(c.deposits)),
                      QVariant::fromValue(m(c.due))});
        // The methods of a checkout add up to its amount due: C1 49.5 + 20 = 69.5, C2 30 + 10 + 5
        // + 5 = 50, C3 15 + 10 + 5 + 5 + 5 = 40. The trial balance needs this to come out even.
        db().run(QStringLiteral("INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES"
                                " ('C1', 'Cash', 49.5), ('C1', 'CzCard', 20),"
                                " ('C2', 'BankCard', 30), ('C2', 'GuaZhang', 10), ('C2', 'JiCiCard', 5), ('C2', 'ShiDuanCard', 5),"
                                " ('C3', 'CreditCard', 15), ('C3', 'CashCoupon', 10), ('C3', 'Cheque', 5), ('C3', 'QianDan', 5),"
                                " ('C3', 'WX', 5), ('C4', 'Cash', 999)"));
        // WX is paid with in C3 but gets no row here. Payment reports must still list its 5, and
        // the trial balance expects an empty name for it.
        db().run(QStringLiteral("INSERT INTO Sys_CheckoutType (CheckoutTypeCode, CheckoutTypeName, isDefault, OrderID) VALUES"
                                " ('BankCard', '银行卡', 'n', 20), ('CreditCard', '信用卡', 'n', 21), ('CashCoupon', '代金券', 'n', 22),"
                                " ('Cheque', '支票', 'n', 23), ('QianDan', '签单', 'n', 24)"));
        // The lines: L5 is cancelled, L6 belongs to the unsettled checkout.
        db().run(QStringLiteral("INSERT INTO Sp_ItemType (ItemTypeCode, ItemTypeName) VALUES ('T1', '饮料'), ('T2', '服务')"));
        db().run(QStringLiteral("INSERT INTO Sp_Unit (UnitCode, UnitName) VALUES ('01', '瓶'), ('02', '次')"));
        db().run(QStringLiteral("INSERT INTO Sp_ItemDetail (ItemTypeCode, ItemCode, ItemName, UnitCode) VALUES"
                                " ('T1', 'A', '矿泉水', '01'), ('T2', 'B', '按摩', '02')"));
        // The item amounts of the checkouts are these lines at list price: for C1, L1 gives 10 x 8
        // = 80 and L2 gives 10 x 2 = 20, together 100. The line total is what remains to pay: L1
        // is 9 x 8 x 0.9 = 64.8, and L2 is 10 because one of its two units is given away.
        struct Line { const char *kvou, *ck, *item, *unit, *listPrice, *price, *number, *discount, *total, *give, *cancel, *settled; };
        // L5 is marked settled and points to the settled C1, so the cancel flag is the sole thing
        // that separates it from L1. L6 is not cancelled and is held back by its settled flag.
        const Line lines[] = {
            {"L1", "C1", "A", "01", "10", "9", "8", "0.9", "64.8", "0", "n", "y"},
            {"L2", "C1", "B", "02", "10", "10", "2", "1", "10", "1", "n", "y"},
            {"L3", "C2", "B", "02", "25", "25", "2", "1", "50", "0", "n", "y"},
            {"L4", "C3", "A", "01", "10", "10", "4", "1", "40", "0", "n", "y"},
            {"L5", "C1", "A", "01", "10", "10", "5", "1", "50", "0", "y", "y"},
            {"L6", "C4", "A", "01", "999", "999", "1", "1", "999", "0", "n", "n"},
        };
        for (const Line &l : lines) {
            // The line takes its time from its checkout, so a line and its checkout fall on the
            // same day in every report. An unknown checkout code would leave the line without a
            // time.
            const QVariant when = db().scalar(QStringLiteral("SELECT CheckOutDateTime FROM SY_CheckOrder WHERE vouCode = ?"), {QLatin1String(l.ck)});
            db().run(QStringLiteral("INSERT INTO SY_OrderDetail (kvouCode, vouCode, ItemCode, UnitCode, ItemPrice, price, number, Discount,"
                                    " MoneyTotal, GiveNum, isGive, isCancel, isCheckOut, ckvouCode, CheckOutDateTime)"
                                    " VALUES (?, 'B1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QLatin1String(l.kvou), QLatin1String(l.item), QLatin1String(l.unit), QVariant::fromValue(m(l.listPrice)),
                      QVariant::fromValue(m(l.price)), QVariant::fromValue(m(l.number)), QVariant::fromValue(m(l.discount)),
                      QVariant::fromValue(m(l.total)), QVariant::fromValue(m(l.give)),
                      QString(QLatin1String(l.give) == u"0" ? QStringLiteral("n") : QStringLiteral("y")), QLatin1String(l.cancel),
                      QLatin1String(l.settled), QLatin1String(l.ck), when});
        }
    }
    // Y1 is taken and settled on D1 in shift 1, and its 20 is the deposit deducted in C1. Y2 stays
    // open, with the settlement columns NULL. On D1 that makes 50 taken, 20 settled and 30 still
    // held.
    void deposits()
    {
        db().run(QStringLiteral("INSERT INTO SY_OrderDeposita (vouCode, vouDate, BanCiCode, CreateUser, CheckoutMoney, isCheckout,"
                                " CheckOutDateTime, CheckBanCiCode, CheckOutUser) VALUES"
                                " ('Y1', ?, '1', 'u1', 20, 'y', ?, '1', 'u1'), ('Y2', ?, '10', 'u2', 30, 'n', NULL, NULL, NULL)"),
                 {D1, at(D1, "10:00"), D1});
        // The payment rows repeat the deposit amounts by method. The cash 20 and the bank card 30
        // come back in the deposit grid and on the debit side of the trial balance.
        db().run(QStringLiteral("INSERT INTO SY_OrderDepositaDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES"
                                " ('Y1', 'Cash', 20), ('Y2', 'BankCard', 30)"));
        db().run(QStringLiteral("INSERT INTO SY_ChuWu (vouCode, vouDate, CardCode, HireMoney, HireTotal, BanCiCode, CreateUser)"
                                " VALUES ('H1', ?, 'M9', 15, 15, '1', 'u1')"),
                 {D1});
        // P1 is sold on the card of M1, but no consumption row goes with it in the journal. The
        // balance of M1 therefore ends at 135, while the trial balance takes the 200 from this
        // table.
        db().run(QStringLiteral("INSERT INTO SY_PrivateTeach (vouCode, vouDate, CardCode, MoneyTotal, BanCiCode, CreateUser)"
                                " VALUES ('P1', ?, 'M1', 200, '10', 'u2')"),
                 {D1});
    }
    // The card journal: earlier top-ups, the range's top-ups (bonus, fee), consumption, a refund.
    void journal()
    {
        struct Row { const char *vou; QDate day; const char *kind, *card, *type, *memberKind, *add, *bonus, *fee, *shift, *user, *source; };
        // J01 and J02 lie before D1 and form the opening balances: 50 on M1 and 35 on M3. R1
        // empties M3 again and refers through its source to the refund document W1.
        const Row rows[] = {
            {"J01", QDate(2026, 2, 1), "CZ", "M1", "K1", "1", "50", "0", "0", "1", "u1", nullptr},
            {"J02", QDate(2026, 1, 15), "CZ", "M3", "K3", "1", "35", "0", "0", "1", "u1", nullptr},
            {"T1", D1, "CZ", "M1", "K1", "1", "110", "10", "0", "1", "u1", nullptr},
            {"T2", D1, "CZ", "M2", "K2", "2", "0", "0", "50", "10", "u2", nullptr},
            {"T3", D1, "CZ", "M4", "K1", "1", "40", "0", "0", "10", "u2", nullptr},
            {"X1", D2, "XF", "M1", "K1", "1", "-25", "0", "0", "1", "u1", nullptr},
            {"X2", D2, "XF", "M4", "K1", "1", "-10", "0", "0", "1", "u1", nullptr},
            {"R1", D2, "TK", "M3", "K3", "1", "-35", "0", "0", "1", "u1", "W1"},
            // The card charge of the locker hire H1, as the rental writes it (a card not
            // registered here, so that the card reports are left as they are).
            {"X3", D1, "XF", "M9", "K1", "1", "-15", "0", "0", "1", "u1", "H1"},
        };
        for (const Row &r : rows)
            db().run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, vouDate, bill_no, CardCode, CardTypeCode, MemberType, AddMoney, ZsMoney,"
                                    " AddShipFree, BanCiCode, CreateUser, lvouCode, SalePnl, CreateDateTime)"
                                    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QLatin1String(r.vou), r.day, QLatin1String(r.kind), QLatin1String(r.card), QLatin1String(r.type),
                      QLatin1String(r.memberKind), QVariant::fromValue(m(r.add)), QVariant::fromValue(m(r.bonus)),
                      QVariant::fromValue(m(r.fee)), QLatin1String(r.shift), QLatin1String(r.user),
                      r.source ? QVariant(QLatin1String(r.source)) : QVariant(), QStringLiteral("S1"), QDateTime(r.day, QTime(9, 0))});
        // What was paid for the top-ups of D1, fee included and bonus left out: T1 60 + 40 = 100,
        // T2 50, T3 40, together 190. The bonus of 10 has no payment behind it.
        db().run(QStringLiteral("INSERT INTO HY_CardioDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES"
                                " ('T1', 'Cash', 60), ('T1', 'BankCard', 40), ('T2', 'CreditCard', 50), ('T3', 'Cash', 40)"));
        // The 35 taken off M3 by R1 splits into 30 paid back and 5 kept as gain. The reports show
        // the two parts in separate columns, so they must go on adding up to the amount in the
        // journal.
        db().run(QStringLiteral("INSERT INTO HY_CardWeiHu (vouCode, vouDate, bill_no, CardCode, TkMoney, SyMoney, BanCiCode, CreateUser)"
                                " VALUES ('W1', ?, '06', 'M3', 30, 5, '1', 'u1')"),
                 {D2});
    }
    void fixture()
    {
        cards();
        checkouts();
        deposits();
        journal();
    }
    // The caller owns the page and has to drop it before cleanup() takes down the workstation; the
    // tests do so by holding it in a local variable. A page that is not exposed in time gives a
    // warning and the test goes on, so figures can still be checked where no window appears.
    template <class Page>
    std::unique_ptr<Page> open()
    {
        std::unique_ptr<Page> w(createForm<Page>());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get()))
            qWarning("page not exposed");
        return w;
    }
    // With ticked false the picker keeps its date but is meant not to filter. The tick is set
    // after the date, so the requested state is the final one.
    static void setDate(QWidget &page, const char *name, const QDate &d, bool ticked = true)
    {
        auto *p = page.findChild<common::DatePicker *>(QLatin1String(name));
        // QVERIFY2 returns from this helper only. The test is marked as failed with the name of
        // the missing control, yet the calling test function carries on.
        QVERIFY2(p, name);
        p->setDate(d);
        p->setChecked(ticked);
    }
    static void setText(QWidget &page, const char *name, const QString &text)
    {
        auto *box = page.findChild<QLineEdit *>(QLatin1String(name));
        QVERIFY2(box, name);
        box->setText(text);
    }

private Q_SLOTS:
    // Runs once before the first test. The registrations last for the whole run, whereas the
    // workstation and its data are made anew for each test and each data row.
    void initTestCase()
    {
        ZUR_INIT_ENGINE();
        registerShellForms();
        registerReportForms();
    }
    // Qt Test calls this before every test function and every data row, so rows that one test
    // inserts, such as the 300 checkouts of exactSums, do not reach another.
    void init()
    {
        s = std::make_unique<SignedIn>();
        fixture();
    }
    void cleanup() { s.reset(); }

    // 收银交班 and 营业收入 agree heading by heading; the shift and user are trimmed and equal.
    void shiftTakings_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("user");
        // The 17 figures are separated by single blanks and stand in field order. Field50 is the
        // total, Field80 the net takings, Field90 to Field110 the deposits taken, settled and
        // open, Field120 the locker hire, Field130 the coaching, Field140 the top-ups without
        // bonus, Field150 the fee, Field160 the refund and Field170 its gain.
        QTest::addColumn<QString>("figures"); // Field10 .. Field170
        QTest::newRow("day 1, shift 1") << D1 << "1" << "" << "100 10 5 8 93 3 0.5 89.5 20 20 0 15 0 100 0 0 0";
        // Shift "10" must not be drawn in by "1", nor the reverse. Of the top-ups, T3 gives the 40
        // in Field140 and T2 the 50 in Field150.
        QTest::newRow("day 1, shift 10") << D1 << "10" << "" << "50 0 0 0 50 0 0 50 30 0 30 0 200 40 50 0 0";
        // Without a shift the figures are the sums of the two rows above: net takings 89.5 + 50 =
        // 139.5, deposits taken 20 + 30 = 50, top-ups 100 + 40 = 140.
        QTest::newRow("day 1, every shift") << D1 << "" << "" << "150 10 5 8 143 3 0.5 139.5 50 20 30 15 200 140 50 0 0";
        QTest::newRow("trailing blank, cashier u1") << D1 << "" << "u1 " << "100 10 5 8 93 3 0.5 89.5 20 20 0 15 0 100 0 0 0";
        QTest::newRow("shift with blanks") << D1 << " 1 " << "" << "100 10 5 8 93 3 0.5 89.5 20 20 0 15 0 100 0 0 0";
        QTest::newRow("day 2, refund") << D2 << "1" << "u1" << "40 0 0 0 40 0 0 40 0 0 0 0 0 0 0 30 5";
        // A filter that matches nothing still gives one row of zeros, not an empty result.
        QTest::newRow("unknown cashier") << D1 << "" << "u9" << "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0";
    }
    void shiftTakings()
    {
        QFETCH(QDate, day);
        QFETCH(QString, shift);
        QFETCH(QString, user);
        QFETCH(QString, figures);
        const QStringList expected = figures.split(u' ');
        const ResultSet syjb = db::proc::pro_SYJB(db(), day, shift, user);
        QCOMPARE(syjb.rows.size(), 1);
        QCOMPARE(syjb.rows.at(0).at(0).toDate(), day);
        const ResultSet income = db::proc::pro_YYRiShouRu(db(), day, day, shift, user);
        QCOMPARE(income.rows.size(), 17);
        // Index i stands for heading (i + 1) * 10, so i = 7 is Field80. The shift report holds the
        // headings as columns of one row and the income report as rows, and this loop ties both to
        // the same expected figure.
        for (int i = 0; i < 17; ++i) {
            const QString field = QStringLiteral("Field%1").arg((i + 1) * 10);
            QCOMPARE(moneyAt(syjb, 0, field), m(expected.at(i).toLatin1().constData()));
            QCOMPARE(income.rows.at(i).at(columnOf(income, QStringLiteral("ItemCode"))).toString(), QString::number((i + 1) * 10));
            QCOMPARE(moneyAt(income, i, QStringLiteral("ItemMoney")), moneyAt(syjb, 0, field));
        }
        QCOMPARE(income.rows.at(0).at(columnOf(income, QStringLiteral("ItemName"))).toString(), QStringLiteral("项目金额"));
        QCOMPARE(income.rows.at(16).at(columnOf(income, QStringLiteral("ItemName"))).toString(), QStringLiteral("损益金额"));
    }

    void shiftPayments_data()
    {
        using S = db::proc::takings::PaymentSource;
        // The enum travels as an int, a type Qt Test can already store in a column, and is cast
        // back in the test.
        QTest::addColumn<int>("source");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("shift");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("totals");
        QTest::newRow("checkouts, shift 1") << int(S::Checkouts) << D1 << "1" << "" << "Cash=49.50;CzCard=20.00";
        QTest::newRow("checkouts, shift 10") << int(S::Checkouts) << D1 << "10" << ""
                                             << "BankCard=30.00;GuaZhang=10.00;JiCiCard=5.00;ShiDuanCard=5.00";
        QTest::newRow("checkouts, the whole day") << int(S::Checkouts) << D1 << "" << ""
                                                  << "BankCard=30.00;Cash=49.50;CzCard=20.00;GuaZhang=10.00;JiCiCard=5.00;ShiDuanCard=5.00";
        // WX has no entry among the payment methods inserted by the fixture, and its 5 must still
        // appear. Dropping it would leave the methods of D2 at 35 against the 40 due.
        QTest::newRow("checkouts, deleted method") << int(S::Checkouts) << D2 << "" << ""
                                                   << "CashCoupon=10.00;Cheque=5.00;CreditCard=15.00;QianDan=5.00;WX=5.00";
        QTest::newRow("top-ups, shift 1") << int(S::TopUps) << D1 << "1" << "" << "BankCard=40.00;Cash=60.00";
        QTest::newRow("top-ups, cashier u2") << int(S::TopUps) << D1 << "" << "u2 " << "Cash=40.00;CreditCard=50.00";
        QTest::newRow("deposits, shift 10") << int(S::Deposits) << D1 << "10" << "" << "BankCard=30.00";
        QTest::newRow("deposits, whole day") << int(S::Deposits) << D1 << "" << "" << "BankCard=30.00;Cash=20.00";
    }
    void shiftPayments()
    {
        QFETCH(int, source);
        QFETCH(QDate, day);
        QFETCH(QString, shift);
        QFETCH(QString, user);
        QFETCH(QString, totals);
        const db::proc::takings::Statement st =
            db::proc::takings::paymentTotals(db(), db::proc::takings::PaymentSource(source), {day, day, shift, user});
        // Column 0 is the method code and column 2 the amount. The joined string also fixes the
        // order of the rows, which the expected values give sorted by code.
        QSqlQuery q = db().run(st.sql, st.params);
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + u'=' + Money::fromVariantOrZero(q.value(2)).toString(2);
        QCOMPARE(out.join(u';'), totals);
    }

    // The page: the top grid and the three payment grids with their footers.
    void shiftPage()
    {
        auto w = open<TRpt_SYJBfrm>();
        QCOMPARE(w->windowTitle(), QStringLiteral("收银交班报表"));
        setDate(*w, "edtRptBegDate", D1);
        setText(*w, "edtRptBanCiCode", QStringLiteral("1"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);
        // Field80 is the net takings before the deposit is deducted, 93 - 3 - 0.5 = 89.5. The
        // payment footer below it shows 69.50, because 20 of that was already paid as a deposit.
        QCOMPARE(w->MainData->current().money(QStringLiteral("Field80")), m("89.5"));
        QCOMPARE(w->MainData->field(QStringLiteral("Field120")).label(), QStringLiteral("储物柜租金"));
        QCOMPARE(w->qryDetail->rowCount(), 2);
        // Each footer sums its own source for shift 1: checkouts 49.5 + 20, top-ups 60 + 40, and
        // the one deposit of 20.
        QCOMPARE(w->DetailGrid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("69.50"));
        QCOMPARE(w->CzCheckGrid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("100.00"));
        QCOMPARE(w->YaJinGrid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("20.00"));
        QCOMPARE(w->qryYaJin->reportName(), QStringLiteral("押金收款方式"));
        QCOMPARE(w->qryCzCheckDetail->field(QStringLiteral("CheckoutTypeName")).label(), QStringLiteral("结账方式"));
        // The shift "10" is not taken in by "1"; an empty box takes every shift.
        setText(*w, "edtRptBanCiCode", QString());
        w->actOKExecute();
        // The 50 of C2 joins the 69.5 of C1. Running the page a second time also shows that the
        // footer is worked out afresh and not added to the earlier 69.50.
        QCOMPARE(w->DetailGrid->footerText(QStringLiteral("CheckoutMoney")), QStringLiteral("119.50"));
        QCOMPARE(w->MainData->current().money(QStringLiteral("Field130")), m("200"));
    }

    void businessSummary()
    {
        const ResultSet rs = db::proc::pro_YYShouRuHz(db(), D1, D2);
        QCOMPARE(rs.rows.size(), 2);
        // Field numbers mean something else here than in the shift report: the net takings are
        // Field90, not Field80. Field110 to Field160 break down Field170, so on D1 49.5 + 30 + 20
        // + 10 + 5 + 5 = 119.5, which is also the net 139.5 less the deposits of 20.
        const QString d1 = QStringLiteral("150 10 5 8 143 3 0.5 139.5 20 49.5 30 0 20 10 0 0 0 5 5 0 119.5");
        const QString d2 = QStringLiteral("40 0 0 0 40 0 0 40 0 0 0 15 0 0 10 5 5 0 0 5 40");
        const QStringList fields{"Field10", "Field20", "Field30", "Field40", "Field60", "Field70", "Field80", "Field90", "Field100",
                                 "Field110", "Field120", "Field130", "Field140", "Field150", "Field151", "Field152", "Field153",
                                 "Field154", "Field155", "Field160", "Field170"};
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(rs.rows.at(row).at(0).toDate(), row == 0 ? D1 : D2);
            const QStringList expected = (row == 0 ? d1 : d2).split(u' ');
            // The field name is the failure message, so a wrong figure among the 21 columns can be
            // found at once.
            for (int i = 0; i < fields.size(); ++i)
                QVERIFY2(moneyAt(rs, row, fields.at(i)) == m(expected.at(i).toLatin1().constData()), qPrintable(fields.at(i)));
        }
        // The page: one row per day, the row count and a sum under every shown amount.
        auto w = open<TRpt_YYHZfrm>();
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D2);
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 2);
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("CheckDate")), QStringLiteral("行数：2"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("Field10")), QStringLiteral("190.00"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("Field170")), QStringLiteral("159.50"));
        // Field90 is in the result and checked above, but the page hides it. Its footer is
        // therefore not tested.
        QVERIFY(!w->MainData->field(QStringLiteral("Field90")).isVisible());
        QCOMPARE(w->MainData->field(QStringLiteral("Field155")).label(), QStringLiteral("时段卡抵扣"));
    }

    void trialBalance()
    {
        const ResultSet rs = db::proc::Pro_CWSSPH(db(), D1, D2);
        // Both sides are summed over the full result, blank cells included. The debit is checkouts
        // 159.5, top-ups 190, deposits 50 and card charges 215, less the 30 refunded, which makes
        // 584.5.
        Money debit, credit;
        for (int r = 0; r < rs.rows.size(); ++r) {
            debit += moneyAt(rs, r, QStringLiteral("ItemMoney"));
            credit += moneyAt(rs, r, QStringLiteral("DF_ItemMoney"));
        }
        // The locker hire (15) and the coaching purchase (200) are charged to the card; the 30
        // paid back at the refund leaves both sides.
        QCOMPARE(debit, m("584.5"));
        QCOMPARE(credit, debit);
        // Cash is gathered from three sources: checkout C1 49.5, top-ups 60 + 40, and deposit Y1
        // 20. CzCard likewise is 20 from C1 plus the hire 15 and the coaching 200.
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("ItemCode"), QStringLiteral("Cash")), QStringLiteral("ItemMoney")), m("169.5"));
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("ItemCode"), QStringLiteral("CzCard")), QStringLiteral("ItemMoney")), m("235"));
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("DF_ItemCode"), QStringLiteral("CWG")), QStringLiteral("DF_ItemMoney")), m("15"));
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("DF_ItemCode"), QStringLiteral("SJ")), QStringLiteral("DF_ItemMoney")), m("200"));
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("DF_ItemCode"), QStringLiteral("FW")), QStringLiteral("DF_ItemMoney")), Money());
        // Item types are credited at list price, before discounts: T1 is 80 from L1 plus 40 from
        // L4. The deposit deducted in C1 stands as a negative credit, since its money is already
        // counted where the deposit was taken.
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("DF_ItemCode"), QStringLiteral("T1")), QStringLiteral("DF_ItemMoney")), m("120"));
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("DF_ItemCode"), QStringLiteral("YJCD")), QStringLiteral("DF_ItemMoney")), m("-20"));
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("ItemCode"), QStringLiteral("TK")), QStringLiteral("ItemMoney")), m("-30"));
        QCOMPARE(moneyAt(rs, rowWith(rs, QStringLiteral("DF_ItemCode"), QStringLiteral("TK")), QStringLiteral("DF_ItemMoney")), m("-30"));
        // The row must exist although the method has no name. Leaving it out would make the debit
        // 5 too low and the two sides unequal.
        const int wx = rowWith(rs, QStringLiteral("ItemCode"), QStringLiteral("WX"));
        QVERIFY(wx >= 0);
        QCOMPARE(rs.rows.at(wx).at(columnOf(rs, QStringLiteral("ItemName"))).toString(), QString());
        // The page shows the two names and amounts, the amounts red on the tooltip colour.
        auto w = open<TRpt_CWSSPHfrm>();
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D2);
        w->actOKExecute();
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemMoney")), QStringLiteral("584.50"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("DF_ItemMoney")), QStringLiteral("584.50"));
        QCOMPARE(w->DataGrid->columnColour(QStringLiteral("DF_ItemMoney")).first, QColor(Qt::red));
        QVERIFY(!w->MainData->field(QStringLiteral("ID")).isVisible());
        QVERIFY(!w->DataGrid->horizontalHeader()->sectionsMovable());
    }

    void topUpSummary()
    {
        auto w = open<TRpt_MemberDayCzfrm>();
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D2);
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 2);
        const common::Record r1 = w->MainData->row(0);
        QCOMPARE(r1.date(QStringLiteral("vouDate")), D1);
        // AddMoney includes the bonus: 110 + 0 + 40 = 150. ScMoney leaves out the 10 of bonus, and
        // ScTotalMoney adds the fee of 50 to reach 190, which is what the payment methods must add
        // up to.
        QCOMPARE(r1.money(QStringLiteral("AddMoney")), m("150"));
        QCOMPARE(r1.money(QStringLiteral("ScMoney")), m("140"));
        QCOMPARE(r1.money(QStringLiteral("ScTotalMoney")), m("190"));
        QCOMPARE(r1.money(QStringLiteral("Cash")), m("100"));
        QCOMPARE(r1.money(QStringLiteral("CreditCard")), m("50"));
        QCOMPARE(r1.money(QStringLiteral("JzTotalMoney")), m("190"));
        // The refund's day: its refund and gain, from the refund row, not from a top-up.
        const common::Record r2 = w->MainData->row(1);
        QCOMPARE(r2.money(QStringLiteral("TkMoney")), m("30"));
        QCOMPARE(r2.money(QStringLiteral("SyMoney")), m("5"));
        QCOMPARE(r2.money(QStringLiteral("AddMoney")), Money());
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("TkMoney")), QStringLiteral("30.00"));
        QCOMPARE(w->DataGrid->columnColour(QStringLiteral("ScTotalMoney")).first, QColor(Qt::red));

        // Ticks cleared: the dates still name a day without rows, yet no date is filtered.
        setDate(*w, "edtRptBegDate", QDate(2020, 1, 1), false);
        setDate(*w, "edtRptEndDate", QDate(2020, 1, 1), false);
        // The condition is examined directly as well as through the row count, so a date term that
        // slipped in would be reported as such and not just as a missing row.
        const db::reports::ProcedureCondition cleared = w->topUpCondition();
        for (const db::reports::ProcedureCondition::Term &t : cleared.terms())
            QVERIFY(t.column != u"a.vouDate");
        w->actOKExecute();
        // The four days are those of J02 and J01, then D1 and D2. Days are counted here, not
        // top-ups: D1 has three of them.
        QCOMPARE(w->MainData->rowCount(), 4); // the earlier top-ups' days too

        // One day, then the filters of the condition one by one.
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D1);
        // Part of a name is enough: the text matches M1 and M4, whose top-ups are 110 + 40 = 150.
        setText(*w, "edtMemberName", QStringLiteral("张"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);
        QCOMPARE(w->MainData->row(0).money(QStringLiteral("AddMoney")), m("150"));
        setText(*w, "edtMemberName", QString());
        // The name filter is emptied first, but from here on the filters pile up. Cashier u2
        // leaves T2 and T3, so 50 + 40 = 90. Kind 2 then leaves T2 alone, and type K1 on top
        // leaves nothing, because T2 belongs to K2.
        setText(*w, "edtDJYH", QStringLiteral("u2"));
        w->actOKExecute();
        QCOMPARE(w->MainData->row(0).money(QStringLiteral("ScTotalMoney")), m("90"));
        w->findChild<QRadioButton *>(QStringLiteral("grpMemType2"))->setChecked(true);
        w->actOKExecute();
        QCOMPARE(w->MainData->row(0).money(QStringLiteral("AddShipFree")), m("50"));
        QCOMPARE(w->MainData->row(0).money(QStringLiteral("AddMoney")), Money());
        setText(*w, "edtCardType", QStringLiteral("K1"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
    }

    void cardTypeTopUps()
    {
        // A condition without terms filters no card. M9 consumes 15 under type K1 in the journal
        // but has no card record, so it must not lower the K1 balance of 165.
        const ResultSet rs = db::proc::pro_CardTypeCzXf(db(), D1, D2, db::reports::ProcedureCondition(db::proc::takings::cardConditionColumns()));
        QCOMPARE(pairs(rs, QStringLiteral("CardTypeCode"), QStringLiteral("CardYueETotal")), QStringLiteral("K1=165.00;K2=0.00;K3=0.00"));
        const int k1 = 0;
        QCOMPARE(rs.rows.at(k1).at(columnOf(rs, QStringLiteral("NewCardNumber"))).toLongLong(), 1);
        // M4 is the new side of K1: 40 topped up, 10 consumed, 30 left. M1 is the old side: 50
        // before the range, 100 paid plus 10 bonus, 25 consumed, 135 left. The totals join both
        // sides, 40 + 110 = 150 and 10 + 25 = 35, and 30 + 135 gives the 165 above.
        const char *expected[][2] = {{"NewCardSsMoney", "40"}, {"NewCardZsMoney", "0"}, {"NewCardScMoney", "40"}, {"NewCardXfMoney", "10"},
                                     {"NewCardYuE", "30"}, {"OldCardLastYuE", "50"}, {"OldCardSsMoney", "100"}, {"OldCardZsMoney", "10"},
                                     {"OldCardScMoney", "110"}, {"OldCardXfMoney", "25"}, {"OldCardYuE", "135"},
                                     {"CardScMoneyTotal", "150"}, {"CardXfMoneyTotal", "35"}};
        for (const auto &e : expected)
            QVERIFY2(moneyAt(rs, k1, QLatin1String(e[0])) == m(e[1]), e[0]);
        // Without transfers: last balance + topped up - consumed = the balance now, per side.
        QCOMPARE(moneyAt(rs, k1, QStringLiteral("OldCardLastYuE")) + moneyAt(rs, k1, QStringLiteral("OldCardScMoney"))
                     - moneyAt(rs, k1, QStringLiteral("OldCardXfMoney")),
                 moneyAt(rs, k1, QStringLiteral("OldCardYuE")));
        QCOMPARE(moneyAt(rs, k1, QStringLiteral("NewCardScMoney")) - moneyAt(rs, k1, QStringLiteral("NewCardXfMoney")),
                 moneyAt(rs, k1, QStringLiteral("NewCardYuE")));

        // The page: bands, labels carrying the band, one sum per column after several runs.
        auto w = open<TRpt_CardTypeCzXffrm>();
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D2);
        // Footers and bands are set up around each run, so repeating it shows that nothing piles
        // up: the balance footer must stay 165.00 and not become 495.00.
        for (int run = 0; run < 3; ++run)
            w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 3);
        QCOMPARE(w->MainData->field(QStringLiteral("OldCardSsMoney")).label(), QStringLiteral("旧卡实收金额"));
        QCOMPARE(w->DataGrid->bandOf(QStringLiteral("OldCardSsMoney")), QStringLiteral("旧卡"));
        QCOMPARE(w->DataGrid->bandOf(QStringLiteral("CardYueETotal")), QStringLiteral("合计"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("CardYueETotal")), QStringLiteral("165.00"));
        // The new cards are M4 in K1 and M2 in K2. Counts are shown as whole numbers, without the
        // decimals of the amounts.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("NewCardNumber")), QStringLiteral("2"));
        QVERIFY(!w->MainData->field(QStringLiteral("CardTypeCode")).isVisible());
        // The card kind and type filter the cards: a type no card has gives no row.
        w->findChild<QRadioButton *>(QStringLiteral("grpMemType2"))->setChecked(true);
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 1);
        QCOMPARE(w->MainData->row(0).text(QStringLiteral("CardTypeCode")), QStringLiteral("K2"));
        // The kind is moved off 2 again before the type is set, so the unknown type alone accounts
        // for the empty result.
        w->findChild<QRadioButton *>(QStringLiteral("grpMemType0"))->setChecked(true);
        setText(*w, "edtCardType", QStringLiteral("ZZ"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 0);
    }

    void threeRates()
    {
        const ResultSet rs = db::proc::pro_CardTypeSanLv(db(), D1, D2, db::reports::ProcedureCondition(db::proc::takings::cardConditionColumns()));
        QCOMPARE(rs.rows.size(), 3);
        // Joins the six counts and then the three rates of one row, so a single comparison covers
        // the row. Rates are written with two decimals and counts as they come.
        const auto counts = [&](int row) {
            QStringList out;
            for (const char *c : {"qcNumber", "addNumber", "qmNumber", "xkNumber", "xmNumber", "lsNumber"})
                out << rs.rows.at(row).at(columnOf(rs, QLatin1String(c))).toString();
            for (const char *c : {"xkRate", "xmRate", "lsRate"})
                out << moneyAt(rs, row, QLatin1String(c)).toString(2);
            return out.join(u' ');
        };
        // K1 starts with M1, M5 and M6, gains M4 and loses M6, which gives 3 + 1 - 1 = 3 at the
        // end. The rates are taken on the 3 cards of the start, and 1 / 3 is 33.33.
        QCOMPARE(counts(rowWith(rs, QStringLiteral("CardTypeCode"), QStringLiteral("K1"))), QStringLiteral("3 1 3 1 1 1 33.33 33.33 33.33"));
        // A base of 0: no card alive at the start.
        QCOMPARE(counts(rowWith(rs, QStringLiteral("CardTypeCode"), QStringLiteral("K2"))), QStringLiteral("0 1 1 0 1 0 0.00 100.00 0.00"));
        // M3 has no end date. Its refund on D2 is what makes it a lost card, and with one card at
        // the start the loss is 100.00.
        QCOMPARE(counts(rowWith(rs, QStringLiteral("CardTypeCode"), QStringLiteral("K3"))), QStringLiteral("1 0 0 0 0 1 0.00 0.00 100.00"));

        auto w = open<TRpt_CardTypeSLBBfrm>();
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D2);
        w->actOKExecute();
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("CardTypeName")), QStringLiteral("行数：3"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("qcNumber")), QStringLiteral("4"));
        // Counts are summed, 3 + 0 + 1 = 4, but percentages with different bases have no
        // meaningful sum, so the rate column has an empty footer.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("xkRate")), QString());
    }

    void decisionAnalysis_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("figures"); // 项目金额: day, month, year, last day, last month, last year, growth
        // The last day of February is matched with the last day of February a year earlier, so the
        // 7 of 29 February 2024 is found. The month is 5 + 11 = 16 and the year 1 + 16 = 17
        // against 2 + 3 + 7 = 12, a growth of 5 / 12 = 41.67%.
        QTest::newRow("month end pairs with the leap day") << QDate(2025, 2, 28) << "11 16 17 7 10 12 41.67%";
        // In the other direction the leap day falls back to 28 February 2023, as there is no 29th.
        // The year grows from 4 to 12, which is 200.00%.
        QTest::newRow("leap day pairs with the month end") << QDate(2024, 2, 29) << "7 10 12 4 4 4 200.00%";
        // With nothing in the year before there is no base to divide by, and the growth is blank
        // instead of 0%. The blank at the end of the figures is needed: joining an empty last part
        // leaves one.
        QTest::newRow("nothing last year") << QDate(2023, 1, 10) << "0 0 0 0 0 0 ";
    }
    void decisionAnalysis()
    {
        QFETCH(QDate, day);
        QFETCH(QString, figures);
        // These checkouts lie in 2023 to 2025, clear of the fixture in 2026, so the figures come
        // from this table alone.
        const char *rows[][2] = {{"2023-02-28 10:00", "4"}, {"2024-01-05 10:00", "2"}, {"2024-02-10 10:00", "3"}, {"2024-02-29 10:00", "7"},
                                 {"2025-01-02 10:00", "1"}, {"2025-02-01 10:00", "5"}, {"2025-02-28 10:00", "11"}};
        int n = 0;
        for (const auto &r : rows)
            db().run(QStringLiteral("INSERT INTO SY_CheckOrder (vouCode, CheckOutDateTime, isCheckOut, ItemMoney) VALUES (?, ?, 'y', ?)"),
                     {QStringLiteral("Q%1").arg(++n), QDateTime::fromString(QLatin1String(r[0]), QStringLiteral("yyyy-MM-dd HH:mm")),
                      QVariant::fromValue(m(r[1]))});
        const ResultSet rs = db::proc::pro_YYJCFX(db(), day);
        QCOMPARE(rs.rows.size(), 17);
        QStringList out;
        for (const char *c : {"ItemMoney", "MonthItemMoney", "YearItemMoney", "LastItemMoney", "LastMonthItemMoney", "LastYearItemMoney"})
            out << moneyAt(rs, 0, QLatin1String(c)).toString(0);
        out << rs.rows.at(0).at(columnOf(rs, QStringLiteral("YearGrowthRate"))).toString();
        QCOMPARE(out.join(u' '), figures);
        // The inserted checkouts fill the item amount and no other, so the second heading is zero
        // in both years and its growth must be blank as well.
        QCOMPARE(rs.rows.at(1).at(columnOf(rs, QStringLiteral("YearGrowthRate"))).toString(), QString());
    }

    void decisionPage()
    {
        auto w = open<TRpt_YYJCFXfrm>();
        QVERIFY(!w->findChild<QWidget *>(QStringLiteral("edtRptEndDate")));
        setDate(*w, "edtRptBegDate", D1);
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 17);
        // Both settled checkouts of D1, 100 + 50. The 999 of C4 stays out although it has a time
        // on the same day.
        QCOMPARE(w->MainData->row(0).money(QStringLiteral("ItemMoney")), m("150"));
        QCOMPARE(w->DataGrid->bands().size(), 4);
        QCOMPARE(w->DataGrid->bandOf(QStringLiteral("LastMonthItemMoney")), QStringLiteral("上年度"));
        QCOMPARE(w->DataGrid->bandOf(QStringLiteral("YearItemMoney")), QStringLiteral("本年度"));
        QVERIFY(!w->DataGrid->bandRect(1).isEmpty());
        // Neighbouring bands may meet but must not overlap. Columns cannot be moved on this page,
        // since a column dragged elsewhere would no longer stand under its band.
        QVERIFY(w->DataGrid->bandRect(1).right() < w->DataGrid->bandRect(2).left() + 1);
        QVERIFY(!w->DataGrid->horizontalHeader()->sectionsMovable());
        QVERIFY(!w->MainData->field(QStringLiteral("ItemCode")).isVisible());
    }

    void incomePage()
    {
        auto w = open<TRpt_RYYSRfrm>();
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D1);
        setText(*w, "edtJZBC", QStringLiteral("10"));
        w->actOKExecute();
        QCOMPARE(w->MainData->rowCount(), 17);
        // Row 12 is the thirteenth heading, code 130, the coaching. P1 was sold in shift 10, so
        // the 200 also shows that the shift box reaches the query.
        QCOMPARE(w->MainData->row(12).money(QStringLiteral("ItemMoney")), m("200"));
        QVERIFY(!w->MainData->field(QStringLiteral("ItemCode")).isVisible());
        QVERIFY(w->findChild<QLineEdit *>(QStringLiteral("edtJZBCM")));
    }

    void itemNetIncome()
    {
        const ResultSet rs = db::proc::Pro_XmShiShouFenXi(db(), D1, D2);
        // Settled lines only: the cancelled line and the unsettled checkout's line are left out.
        QCOMPARE(pairs(rs, QStringLiteral("ItemCode"), QStringLiteral("ItemMoney")), QStringLiteral("A=120.00;B=70.00"));
        const int a = 0, b = 1;
        QCOMPARE(moneyAt(rs, a, QStringLiteral("number")), m("12"));
        // Both reductions come from L1 and are both 8. The discount is 0.1 of the list amount 80,
        // not of the 72 at the reduced price, which would give 7.2. The price difference is (10 -
        // 9) x 8.
        QCOMPARE(moneyAt(rs, a, QStringLiteral("zkMoney")), m("8"));
        QCOMPARE(moneyAt(rs, a, QStringLiteral("PriceMoney")), m("8"));
        QCOMPARE(moneyAt(rs, a, QStringLiteral("MoneyTotal")), m("104.8"));
        QCOMPARE(moneyAt(rs, b, QStringLiteral("GiveMoney")), m("10"));
        auto w = open<TRpt_XmShiShouFenXifrm>();
        setDate(*w, "edtRptBegDate", D1);
        setDate(*w, "edtRptEndDate", D2);
        w->actOKExecute();
        QCOMPARE(w->MainData->reportName(), QStringLiteral("项目销售明细"));
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("ItemTypeName")), QStringLiteral("行数：2"));
        // What is left to pay: A 64.8 + 40 = 104.8 and B 10 + 50 = 60, where the given unit of L2
        // no longer counts.
        QCOMPARE(w->DataGrid->footerText(QStringLiteral("MoneyTotal")), QStringLiteral("164.80"));
    }

    // Exact sums: many amounts whose floating-point sum drifts add up to the cent.
    void exactSums()
    {
        // The day lies outside the fixture, so these 300 rows are all there is to sum. They carry
        // no shift or cashier, which is why the report is asked for without either filter.
        for (int i = 0; i < 300; ++i)
            db().run(QStringLiteral("INSERT INTO SY_CheckOrder (vouCode, CheckOutDateTime, isCheckOut, ItemMoney) VALUES (?, ?, 'y', 0.1)"),
                     {QStringLiteral("E%1").arg(i), at(QDate(2027, 5, 5), "12:00")});
        const ResultSet rs = db::proc::pro_SYJB(db(), QDate(2027, 5, 5), QString(), QString());
        // 300 x 0.1 must be exactly 30. The value 0.1 has no exact binary form, so adding it up as
        // a double would miss the equality.
        QCOMPARE(moneyAt(rs, 0, QStringLiteral("Field10")), m("30"));
    }
};

// The test class with its Q_OBJECT is declared in this source file, so the moc output has to be
// included after it. Without that the meta-object code would be missing at link time.
ZUR_TEST_MAIN(tst_takingsreports)
#include "tst_takingsreports.moc"
