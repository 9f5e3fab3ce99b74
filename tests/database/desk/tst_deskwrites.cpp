/*
 * Runs the front desk's write operations against a database and checks what they leave in the
 * tables. A test builds a fresh Desk, seeds bills, lockers, cards or wristbands, calls the
 * function in db::desk and reads the rows back with SQL. Refusals are expected as DeskRefusal
 * carrying the exact message in many cases, and the tables are then read again to show that
 * nothing was stored or moved. Slots ending in _data feed the slot of the same name one row at a
 * time, so tests share nothing but the engine setup and the constant writer.
 */
#include "DeskClub.h"
#include "DeskRows.h"
#include "database/desk/DeskChanges.h"
#include "tests/support/TestMain.h"

#include <QRegularExpression>
#include <QtTest>

using db::Money;

namespace {

// The parse result is dereferenced unchecked, so the text has to be a valid amount; it is meant
// for literals.
Money money(const char *text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// The three values end up in the CreateUser, MC_NM and BanCiCode columns, which the first deposit
// test reads back as DESK-A, 01 and admin.
const db::desk::Writer kWriter{QStringLiteral("admin"), QStringLiteral("DESK-A"), QStringLiteral("01")};

// Bills on wristbands, lockers, member cards: the front desk in small.
using Desk = DeskRows<DeskClub>;

// Codes and wristbands are plain ASCII here, but the third field holds Chinese such as 无, so it is
// decoded as UTF-8; Latin-1 would garble it. The order of the list is kept, and the merge tests
// depend on that.
QList<db::desk::GroupBill> bills(std::initializer_list<std::tuple<const char *, const char *, const char *>> list)
{
    QList<db::desk::GroupBill> out;
    for (const auto &[code, band, third] : list)
        out.append({QString::fromLatin1(code), QString::fromLatin1(band), QString::fromUtf8(third)});
    return out;
}

} // namespace

// The desk's changes on the engine alone: deposits, locker rentals, merge and split, the
// wristband change.
class tst_deskwrites : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot once before the first test, so the engine is set up before any Desk
    // is built.
    void initTestCase() { ZUR_INIT_ENGINE(); }

    // ---- deposits ----
    void aDepositWritesItsLinesAndTheirSum()
    {
        Desk d;
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"));
        // Two of the three lines use the same payment method on purpose, to show that equal
        // methods are not folded into one line.
        const QString number = db::desk::saveDeposit(d.db(), QStringLiteral("KD1"),
                                                 {{QStringLiteral("Cash"), QStringLiteral("现金"), money("50")},
                                                  {QStringLiteral("Cash"), QStringLiteral("现金"), money("20.5")},
                                                  {QStringLiteral("WX"), QStringLiteral("微信"), money("0.25")}},
                                                 QStringLiteral("押金"), kWriter);
        QVERIFY(number.startsWith(QStringLiteral("YJ")));
        // Three rows, not two: both Cash lines are stored separately under the returned number.
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDepositaDetail WHERE vouCode = ?"), {number}), 3);
        // The header holds the sum of the lines: 50 + 20.5 + 0.25 = 70.75.
        QCOMPARE(db::value::money(d.db().scalar(QStringLiteral("SELECT CheckoutMoney FROM SY_OrderDeposita WHERE vouCode = ?"), {number})),
                 money("70.75"));
        // Joining the columns checks all four at once, and a NULL in one of them would make the
        // whole result NULL and fail the compare. No WHERE is needed because this Desk holds a
        // single deposit.
        QCOMPARE(d.text(QStringLiteral("SELECT opvouCode || MC_NM || BanCiCode || CreateUser FROM SY_OrderDeposita")),
                 QStringLiteral("KD1DESK-A01admin"));
    }

    void aDepositIsRefused_data()
    {
        // The state is a SET fragment pasted into an UPDATE; an empty one leaves the bill open, so
        // that the amount alone causes the refusal.
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("settled") << "isCheckOut = 'y'" << "10" << "此单已结账或已取消,不能收押金!";
        QTest::newRow("cancelled") << "isCancel = 'y'" << "10" << "此单已结账或已取消,不能收押金!";
        QTest::newRow("left") << "isLC = 'y'" << "10" << "此单已结账或已取消,不能收押金!";
        QTest::newRow("zero") << "" << "0" << "押金金额必须大于0!";
        QTest::newRow("negative") << "" << "-5" << "押金金额必须大于0!";
    }
    void aDepositIsRefused()
    {
        QFETCH(QString, state);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        Desk d;
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"));
        // The UPDATE has no WHERE clause and needs none, as KD1 is the sole bill in this Desk.
        if (!state.isEmpty())
            d.exec(QStringLiteral("UPDATE SY_OpenOrder SET ") + state);
        try {
            db::desk::saveDeposit(d.db(), QStringLiteral("KD1"), {{QStringLiteral("Cash"), QStringLiteral("现金"), *Money::parse(amount)}},
                              QString(), kWriter);
            // QFAIL ends the test here, so the counts further down are reached after a refusal and
            // not after a wrongly accepted deposit.
            QFAIL("saved");
        } catch (const db::desk::DeskRefusal &r) {
            QCOMPARE(r.message, message);
        }
        // Header and lines are counted separately, so that a refusal which left either one behind
        // would be noticed.
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDeposita")), 0);
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDepositaDetail")), 0);
    }

    // What the columns cannot keep is refused alike on both engines, with the reason: SQLite
    // would store an over-long memo whole and PostgreSQL refuse the statement.
    void aDepositBeyondItsColumnsIsRefused_data()
    {
        QTest::addColumn<QStringList>("amounts");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("message");
        // One character over the limit; the accepted case at exactly 200 is saved at the end of
        // the test itself.
        QTest::newRow("memo over 200 characters") << QStringList{"10"} << QString(201, u'押') << "备注不能超过200个字符!";
        QTest::newRow("memo with a control character") << QStringList{"10"} << "押金\x01" << "备注不能包含控制字符!";
        QTest::newRow("amount beyond the columns") << QStringList{"100000000000"} << "" << Money::overflowMessage();
        // 99999999999 + 1 = 100000000000, the very amount the row above refuses as a single line,
        // so the limit has to hold for the total as well.
        QTest::newRow("sum beyond the columns") << QStringList{"99999999999", "1"} << "" << Money::overflowMessage();
        // Both amounts must still parse, because the test dereferences each Money::parse result
        // before saveDeposit sees it. Their sum is 1800000000000000.
        QTest::newRow("sum beyond the count") << QStringList{"900000000000000", "900000000000000"} << "" << Money::overflowMessage();
    }
    void aDepositBeyondItsColumnsIsRefused()
    {
        QFETCH(QStringList, amounts);
        QFETCH(QString, memo);
        QFETCH(QString, message);
        Desk d;
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"));
        QList<db::desk::DepositLine> lines;
        for (const QString &amount : amounts)
            lines.append({QStringLiteral("Cash"), QStringLiteral("现金"), *Money::parse(amount)});
        try {
            db::desk::saveDeposit(d.db(), QStringLiteral("KD1"), lines, memo, kWriter);
            QFAIL("saved");
        } catch (const db::desk::DeskRefusal &r) {
            QCOMPARE(r.message, message);
        }
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_OrderDeposita")), 0);
        // A memo of exactly the width is kept whole.
        lines = {{QStringLiteral("Cash"), QStringLiteral("现金"), Money::largest()}};
        // Both limits are inclusive: 200 characters and Money::largest() go through. Using the
        // same bill also shows that the refusal before it left KD1 able to take a deposit.
        const QString number = db::desk::saveDeposit(d.db(), QStringLiteral("KD1"), lines, QString(200, u'押'), kWriter);
        QCOMPARE(d.text(QStringLiteral("SELECT Memo FROM SY_OrderDeposita WHERE vouCode = ?"), {number}), QString(200, u'押'));
        QCOMPARE(db::value::money(d.db().scalar(QStringLiteral("SELECT CheckoutMoney FROM SY_OrderDeposita WHERE vouCode = ?"), {number})),
                 Money::largest());
    }

    // ---- locker rental ----
    void aRentalChargesTheCard_data()
    {
        // The overdraft column is the card's y/n flag and the limit says how far below zero the
        // balance may go. The last column tells whether the rental is expected to be saved.
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("overdraft");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QString>("rent");
        QTest::addColumn<bool>("saved");
        // A rent of zero is saved even on an empty card, and later checks expect no card journal
        // row for it.
        QTest::newRow("rent 0") << "0" << "n" << "0" << "0" << true;
        QTest::newRow("rent within balance") << "100" << "n" << "0" << "30" << true;
        QTest::newRow("rent equal to balance") << "30" << "n" << "0" << "30" << true;
        QTest::newRow("above balance") << "20" << "n" << "0" << "30" << false;
        // Balance 20 plus limit 10 makes exactly the rent of 30, so the boundary is inclusive. In
        // the next row 20 + 5 = 25 falls short of 30 and is refused.
        QTest::newRow("within overdraft") << "20" << "y" << "10" << "30" << true;
        QTest::newRow("above overdraft") << "20" << "y" << "5" << "30" << false;
        // With the overdraft flag set, a limit of 0 means no ceiling rather than no overdraft: the
        // balance goes from 0 to -500.
        QTest::newRow("overdraft without limit") << "0" << "y" << "0" << "500" << true;
    }
    void aRentalChargesTheCard()
    {
        QFETCH(QString, balance);
        QFETCH(QString, overdraft);
        QFETCH(QString, limit);
        QFETCH(QString, rent);
        QFETCH(bool, saved);
        Desk d;
        d.locker(QStringLiteral("G1"));
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"));
        d.card(QStringLiteral("C1"), balance.toLatin1().constData(), overdraft.toLatin1().constData(), limit.toLatin1().constData());
        // The leading false makes this a first rental, not a renewal. CW1 is the rental's own
        // number, KD1 the bill it hangs on, and LZ the status the locker is expected to take.
        db::desk::Rental r{false, QStringLiteral("CW1"), QStringLiteral("KD1"), QStringLiteral("G1"), QStringLiteral("C1"), QStringLiteral("LZ"),
                       QDate(2026, 1, 5), QDate(2026, 1, 5), *Money::parse(rent), QString()};
        try {
            db::desk::saveRental(d.db(), r, kWriter);
            // A row that should be refused but is saved fails here, and the check in the handler
            // covers the opposite mistake.
            QVERIFY(saved);
        } catch (const db::desk::DeskRefusal &refusal) {
            QVERIFY(!saved);
            // The message quotes the rent and not the balance, so the refused rows read [30].
            QCOMPARE(refusal.message, QStringLiteral("卡中余额不足[") + rent + QStringLiteral("],请及时充值!"));
            QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu")), 0);
            // The locker must still be free (KX); a refusal over money may not leave it occupied.
            QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ChuWuGui")), QStringLiteral("KX"));
            return;
        }
        const Money charged = *Money::parse(rent);
        // The journal gets one row for a real charge and none for a zero rent.
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), charged.isZero() ? 0 : 1);
        QCOMPARE(db::value::money(d.db().scalar(QStringLiteral("SELECT CardYuE FROM HY_Member"))), *Money::parse(balance) - charged);
        // Points grow one for one with the rent. The total is compared, not the increase, so the
        // check relies on the card starting without points.
        QCOMPARE(db::value::money(d.db().scalar(QStringLiteral("SELECT CardJiFen FROM HY_Member"))), charged);
        if (!charged.isZero()) {
            QSqlQuery j = d.db().run(QStringLiteral("SELECT lCardYuE, AddMoney, CardYuE, AddJiFen, Memo, bill_no FROM HY_Cardio"));
            QVERIFY(j.next());
            // Within a journal row the old balance plus the signed change equals the new balance,
            // as in 100 + (-30) = 70. A charge is therefore stored as a negative AddMoney, while
            // the points added stay positive.
            QCOMPARE(db::value::money(j.value(0)) + db::value::money(j.value(1)), db::value::money(j.value(2)));
            QCOMPARE(db::value::money(j.value(1)), -charged);
            QCOMPARE(db::value::money(j.value(3)), charged);
            QCOMPARE(db::value::text(j.value(4)), QStringLiteral("储物柜租用"));
            QCOMPARE(db::value::text(j.value(5)), QStringLiteral("XF"));
        }
        // The locker takes the rental's LZ as its status and records the bill KD1, not the rental
        // number CW1.
        QCOMPARE(d.text(QStringLiteral("SELECT Status || vouCode FROM Bas_ChuWuGui")), QStringLiteral("LZKD1"));
        QCOMPARE(d.text(QStringLiteral("SELECT ChuWuGuiCode || CardCode FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("G1C1"));
    }

    void aRenewalAddsToTheTotalAndTheCardGoesOntoTheMainBill()
    {
        Desk d;
        d.locker(QStringLiteral("G1"));
        // KD1 is the main bill of group BD1 and KD2 a sub bill. The rental is made on the sub
        // bill, so the test can tell which of the two receives the card and which the locker.
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"), QStringLiteral("BD1"), true);
        d.bill(QStringLiteral("KD2"), QStringLiteral("S2"), QStringLiteral("BD1"));
        d.card(QStringLiteral("C1"), "100");
        db::desk::Rental r{false, QStringLiteral("CW1"), QStringLiteral("KD2"), QStringLiteral("G1"), QStringLiteral("C1"), QStringLiteral("LZ"),
                       QDate(2026, 1, 5), QDate(2026, 1, 5), money("10"), QString()};
        db::desk::saveRental(d.db(), r, kWriter);
        // The same rental number is saved again as a renewal, so its rent is added to the existing
        // rental's total.
        r.renewal = true;
        // A renewal at zero rent is accepted but must leave no journal row, which is why the count
        // below is 2 after three saves.
        r.rent = money("0");
        db::desk::saveRental(d.db(), r, kWriter);
        r.rent = money("15");
        r.endDate = QDate(2026, 2, 5);
        db::desk::saveRental(d.db(), r, kWriter);
        // The total accumulates over the three saves: 10 + 0 + 15 = 25. The card pays the same
        // sum, from 100 down to 75.
        QCOMPARE(db::value::money(d.db().scalar(QStringLiteral("SELECT HireTotal FROM SY_ChuWu"))), money("25"));
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 2);
        // Descending order puts the latest journal row first, so the memo compared is that of the
        // renewal over 15 and not that of the first rental.
        QCOMPARE(d.text(QStringLiteral("SELECT Memo FROM HY_Cardio ORDER BY vouCode DESC")), QStringLiteral("储物柜续租"));
        QCOMPARE(db::value::money(d.db().scalar(QStringLiteral("SELECT CardYuE FROM HY_Member"))), money("75"));
        // The card is written to the group's main bill, while the sub bill keeps an empty card and
        // the locker code. COALESCE lets NULL and an empty string count alike as no card.
        QCOMPARE(d.text(QStringLiteral("SELECT COALESCE(CardCode, '') FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("C1"));
        QCOMPARE(d.text(QStringLiteral("SELECT COALESCE(CardCode, '') FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QString());
        QCOMPARE(d.text(QStringLiteral("SELECT ChuWuGuiCode FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("G1"));
    }

    void twoDesksRentingOneLockerGetOneRental()
    {
        Desk d;
        d.locker(QStringLiteral("G1"));
        d.card(QStringLiteral("C1"), "100");
        d.card(QStringLiteral("C2"), "100");
        // A second connection to the same database plays the other desk, so the refusal has to
        // come from stored state.
        const db::Database other = d.database->connect(QStringLiteral("DeskB"));
        // The bill code is empty: this locker is rented for a month on its own, with status CZ.
        db::desk::Rental a{false, QStringLiteral("CW1"), QString(), QStringLiteral("G1"), QStringLiteral("C1"), QStringLiteral("CZ"),
                       QDate(2026, 1, 5), QDate(2026, 2, 5), money("10"), QString()};
        // The copy gets its own number and a card with enough money, so the locker is the one
        // thing the two rentals compete for.
        db::desk::Rental b = a;
        b.vouCode = QStringLiteral("CW2");
        b.cardCode = QStringLiteral("C2");
        db::desk::saveRental(d.db(), a, kWriter);
        try {
            db::desk::saveRental(other, b, kWriter);
            QFAIL("a taken locker was rented again");
        } catch (const db::desk::DeskRefusal &r) {
            QVERIFY(r.message.contains(QStringLiteral("G1")));
        }
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_ChuWu")), 1);
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio")), 1);
        // The second desk's card must keep its full 100; a refused rental may not charge it.
        QCOMPARE(db::value::money(d.db().scalar(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = 'C2'"))), money("100"));
    }

    void theRentalLookupRefusesUnusableCards_data()
    {
        // The update is a SET fragment for the card under test. An empty message marks the row
        // where the lookup is expected to succeed.
        QTest::addColumn<QString>("update");
        QTest::addColumn<QString>("message");
        QTest::newRow("frozen") << "CardStatus = '2'" << "会员卡号[XC1]已冻结,暂不能使用!";
        QTest::newRow("lost") << "CardStatus = '3'" << "会员卡号[XC1]已挂失,暂不能使用!";
        QTest::newRow("refunded") << "CardStatus = '5'" << "会员卡号[XC1]已退卡,暂不能使用!";
        QTest::newRow("expired") << "CardEndDate = '2026-01-04'" << "会员卡号[XC1]已过有效期[2026-01-04],暂不能使用!";
        // The end date itself is still valid: with the lookup made for 2026-01-05, a card ending
        // that day passes and one ending on 2026-01-04 is refused.
        QTest::newRow("ends today") << "CardEndDate = '2026-01-05'" << "";
    }
    void theRentalLookupRefusesUnusableCards()
    {
        QFETCH(QString, update);
        QFETCH(QString, message);
        Desk d;
        d.card(QStringLiteral("C1"), "10");
        d.exec(QStringLiteral("UPDATE HY_Member SET ") + update);
        try {
            // The day is passed in, so the result does not depend on the clock. The refusal
            // messages quote the code as typed, XC1, and not the card code C1.
            const db::desk::RentalCard card = db::desk::lookupRentalCard(d.db(), QStringLiteral("XC1"), QDate(2026, 1, 5));
            // Reaching this line means the card was accepted, so a row that expects a refusal
            // fails here on its non-empty message. A null QString compares equal to an empty one.
            QCOMPARE(message, QString());
            QCOMPARE(card.cardCode, QStringLiteral("C1"));  // the chip code typed gives the card code
            QCOMPARE(card.cardTypeName, QStringLiteral("金卡"));
        } catch (const db::desk::DeskRefusal &r) {
            QCOMPARE(r.message, message);
        }
    }

    // ---- merge and split ----
    void mergeBuildsTheGroup()
    {
        // A single bill merging two singles: a new group, the bands in the order chosen.
        {
            Desk d;
            d.bill(QStringLiteral("KD1"), QStringLiteral("A"));
            d.bill(QStringLiteral("KD2"), QStringLiteral("B"));
            d.bill(QStringLiteral("KD3"), QStringLiteral("C"));
            // An empty group code says that KD1 is a single bill. It is not offered to itself,
            // which leaves two candidates.
            const auto offered = db::desk::mergeCandidates(d.db(), QStringLiteral("KD1"), QString(), QStringLiteral("DESK-A"));
            QCOMPARE(offered.size(), 2);
            // KD3 is chosen before KD2, so the expected sub list C;B proves that the order of
            // choice counts and not the order of the codes.
            const QString group = db::desk::mergeBills(d.db(), QStringLiteral("KD1"), QString(),
                                                   bills({{"KD3", "C", "无"}, {"KD2", "B", "无"}}), QStringLiteral("DESK-A"));
            QVERIFY(group.startsWith(QStringLiteral("BD")));
            // The row reads as group, main flag and sub wristbands, separated by bars. The bill
            // that started the merge becomes the main one; the others get the group but an empty
            // list.
            QCOMPARE(d.row(QStringLiteral("KD1")), group + QStringLiteral("|y|C;B"));
            QCOMPARE(d.row(QStringLiteral("KD2")), group + QStringLiteral("|n|"));
            QCOMPARE(d.row(QStringLiteral("KD3")), group + QStringLiteral("|n|"));
        }
        // A group G (M, S) takes group H (P, Q, R) and single X.
        {
            Desk d;
            d.bill(QStringLiteral("KD1"), QStringLiteral("M"), QStringLiteral("G"), true);
            d.bill(QStringLiteral("KD2"), QStringLiteral("S"), QStringLiteral("G"));
            // The main bill keeps its sub wristbands as separate text joined by semicolons, so the
            // test has to seed it in step with the group's bills.
            d.exec(QStringLiteral("UPDATE SY_OpenOrder SET SubShouPaiCode = 'S' WHERE vouCode = 'KD1'"));
            d.bill(QStringLiteral("KD3"), QStringLiteral("P"), QStringLiteral("H"), true);
            d.bill(QStringLiteral("KD4"), QStringLiteral("Q"), QStringLiteral("H"));
            d.bill(QStringLiteral("KD5"), QStringLiteral("R"), QStringLiteral("H"));
            d.exec(QStringLiteral("UPDATE SY_OpenOrder SET SubShouPaiCode = 'Q;R' WHERE vouCode = 'KD3'"));
            d.bill(QStringLiteral("KD6"), QStringLiteral("X"));
            d.bill(QStringLiteral("KD7"), QStringLiteral("Y"));
            d.exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockMC_NM = 'DESK-B' WHERE vouCode = 'KD7'"));
            // The merge starts from the sub bill KD2, yet the result must gather under KD1, the
            // main bill of G.
            const auto offered = db::desk::mergeCandidates(d.db(), QStringLiteral("KD2"), QStringLiteral("G"), QStringLiteral("DESK-A"));
            QCOMPARE(offered.size(), 2);  // H's main and X; Y is locked by another desk
            QCOMPARE(offered.first().third, QStringLiteral("Q;R"));
            QCOMPARE(db::desk::mergeBills(d.db(), QStringLiteral("KD2"), QStringLiteral("G"), offered, QStringLiteral("DESK-A")),
                     QStringLiteral("G"));
            // The existing S stays in front, then each chosen bill adds its own wristband followed
            // by its subs: P;Q;R for group H, then X.
            QCOMPARE(d.row(QStringLiteral("KD1")), QStringLiteral("G|y|S;P;Q;R;X"));
            // KD4 and KD5 were not in the offered list, but they follow their main bill KD3 into
            // G. KD3 also loses its main flag and its sub list.
            for (const char *b : {"KD3", "KD4", "KD5", "KD6"})
                QCOMPARE(d.row(QLatin1String(b)), QStringLiteral("G|n|"));
        }
    }

    void mergeKeepsOneCardAndIsAllOrNothing()
    {
        Desk d;
        d.bill(QStringLiteral("KD1"), QStringLiteral("A"));
        d.bill(QStringLiteral("KD2"), QStringLiteral("B"), QString(), false, QStringLiteral("C2"));
        d.bill(QStringLiteral("KD3"), QStringLiteral("C"), QString(), false, QStringLiteral("C3"));
        // A failure after the writes leaves every bill as it was.
        try {
            // The callback receives the log messages and throws from inside mergeBills, so the
            // bills can be unchanged afterwards only if the transaction is rolled back.
            db::desk::mergeBills(d.db(), QStringLiteral("KD1"), QString(), bills({{"KD2", "B", "无"}, {"KD3", "C", "无"}}), QStringLiteral("DESK-A"),
                             [](const QString &) { throw db::DbError(QStringLiteral("log failed")); });
            QFAIL("merged");
        } catch (const db::DbError &) {
        }
        for (const char *b : {"KD1", "KD2", "KD3"})
            QCOMPARE(d.row(QLatin1String(b)), QStringLiteral("|n|"));
        QCOMPARE(d.text(QStringLiteral("SELECT CardCode FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("C2"));
        // A bill another desk locked since the list was read is refused.
        d.exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockMC_NM = 'DESK-B' WHERE vouCode = 'KD3'"));
        // The locked bill is second in the list, so the unchanged KD2 shows that a refusal on a
        // later bill also spares the ones before it.
        QVERIFY_THROWS_EXCEPTION(db::desk::DeskRefusal, db::desk::mergeBills(d.db(), QStringLiteral("KD1"), QString(),
                                                                     bills({{"KD2", "B", "无"}, {"KD3", "C", "无"}}), QStringLiteral("DESK-A")));
        QCOMPARE(d.row(QStringLiteral("KD2")), QStringLiteral("|n|"));
        // LockMC_NM still names DESK-B; clearing isLock alone is enough for the merge to go ahead.
        d.exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'n' WHERE vouCode = 'KD3'"));
        QStringList log;
        db::desk::mergeBills(d.db(), QStringLiteral("KD1"), QString(), bills({{"KD2", "B", "无"}, {"KD3", "C", "无"}}), QStringLiteral("DESK-A"),
                         [&](const QString &m) { log << m; });
        // The main bill had no card, so it takes the first one in the order chosen, C2. The sub
        // bills are cleared, which leaves one card in the whole group, and the dropped C3 is
        // mentioned in the log.
        QCOMPARE(d.text(QStringLiteral("SELECT CardCode FROM SY_OpenOrder WHERE vouCode = 'KD1'")), QStringLiteral("C2"));
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE COALESCE(CardCode, '') <> ''")), 1);
        QCOMPARE(log.size(), 2);
        QVERIFY(log.last().contains(QStringLiteral("C3")));
    }

    void splitCases_data()
    {
        // A group of four: KD1 main (M), KD2..KD4 subs (S2..S4); out is the split-out list in
        // order, its last entry focused.
        QTest::addColumn<QStringList>("out");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("outBill");
        QTest::addColumn<bool>("newGroup");
        QTest::addColumn<QStringList>("rows");  // KD1..KD4 afterwards; "N" stands for the new group
        // A single sub leaves on its own and is reported as the bill to settle; the group goes on
        // with S3;S4.
        QTest::newRow("one sub") << QStringList{"KD2"} << "拆分后手牌号[S2]将先独立结帐,确定拆分吗？" << "KD2" << false
                                 << QStringList{"G|y|S3;S4", "|n|", "G|n|", "G|n|"};
        // Taking out just the main bill dissolves the group, so all four end as single bills.
        QTest::newRow("the main") << QStringList{"KD1"} << "拆分主单后,所有子单将独立结帐,确定要拆分吗？" << "KD1" << false
                                  << QStringList{"|n|", "|n|", "|n|", "|n|"};
        // Here the bills split out keep the old group G, while the ones left behind, KD3 and KD4,
        // become single. No new group is made.
        QTest::newRow("main and a sub") << QStringList{"KD1", "KD2"} << "拆分主单先结账后,剩下的手牌将独立结帐,确定要拆分吗？" << "" << false
                                        << QStringList{"G|y|S2", "G|n|", "|n|", "|n|"};
        // Several subs without the main form a new group. Its main bill is the last one in the
        // list, KD3, so the new sub list is S2.
        QTest::newRow("two subs") << QStringList{"KD2", "KD3"} << "拆分出的多个手牌号将重新并单结帐,主手牌号为[S3],确定拆分吗？" << ""
                                  << true << QStringList{"G|y|S4", "N|n|", "N|y|S2", "G|n|"};
        // KD1 would be the last bill in G, and a group of one is not kept: it loses its group code
        // and its main flag.
        QTest::newRow("three subs leave the main alone") << QStringList{"KD2", "KD3", "KD4"}
                                                          << "拆分出的多个手牌号将重新并单结帐,主手牌号为[S4],确定拆分吗？" << "" << true
                                                          << QStringList{"|n|", "N|n|", "N|n|", "N|y|S2;S3"};
    }
    void splitCases()
    {
        QFETCH(QStringList, out);
        QFETCH(QString, question);
        QFETCH(QString, outBill);
        QFETCH(bool, newGroup);
        QFETCH(QStringList, rows);
        Desk d;
        d.bill(QStringLiteral("KD1"), QStringLiteral("M"), QStringLiteral("G"), true);
        // mid(2) drops the KD, so KD2 wears S2, KD3 wears S3 and KD4 wears S4, matching the sub
        // list seeded below.
        for (const char *b : {"KD2", "KD3", "KD4"})
            d.bill(QLatin1String(b), QStringLiteral("S") + QLatin1String(b).mid(2), QStringLiteral("G"));
        d.exec(QStringLiteral("UPDATE SY_OpenOrder SET SubShouPaiCode = 'S2;S3;S4' WHERE vouCode = 'KD1'"));
        // The whole group is locked by the same desk that splits it, as during a checkout; a lock
        // left over would show in the final count.
        d.exec(QStringLiteral("UPDATE SY_OpenOrder SET isLock = 'y', LockMC_NM = 'DESK-A'"));
        QList<db::desk::GroupBill> split;
        for (const db::desk::GroupBill &b : db::desk::groupForSplit(d.db(), QStringLiteral("G")))
            if (out.contains(b.vouCode))
                split.append(b);
        // The bills were collected in the order the query gave them. Sorting by position in out
        // restores the order of choice, which matters because split.last() is used as the focused
        // bill.
        std::sort(split.begin(), split.end(), [&](const auto &a, const auto &b) { return out.indexOf(a.vouCode) < out.indexOf(b.vouCode); });
        QCOMPARE(db::desk::splitQuestion(split, split.last().wristband), question);
        const db::desk::SplitResult result =
            db::desk::splitBills(d.db(), QStringLiteral("G"), split, split.last().vouCode, QStringLiteral("KD1"), QStringLiteral("DESK-A"));
        QCOMPARE(result.outVouCode, outBill);
        // Without a new group the returned code must not begin with BD, so this one comparison
        // covers both outcomes.
        QCOMPARE(result.outMergevouCode.startsWith(QStringLiteral("BD")), newGroup);
        for (int i = 0; i < 4; ++i) {
            QString expected = rows[i];
            // The new group's code is known only after the split, so a leading N in the expected
            // row is replaced by it. The pattern is anchored and case-sensitive, which leaves the
            // n of the main flag alone.
            if (newGroup)
                expected.replace(QRegularExpression(QStringLiteral("^N")), result.outMergevouCode);
            QCOMPARE(d.row(QStringLiteral("KD%1").arg(i + 1)), expected);
        }
        // Every lock the checkout held on the group is released, in every case.
        QCOMPARE(d.count(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE isLock = 'y'")), 0);
    }

    // ---- wristband change ----
    void aWristbandChange()
    {
        Desk d;
        // The three wristbands worn on the bills start as ZY, in use; N1 and N2 are added without
        // a status and serve as the free ones.
        for (const char *b : {"S1", "S2", "S3"})
            d.wristband(QLatin1String(b), QStringLiteral("ZY"));
        d.wristband(QStringLiteral("N1"));
        d.wristband(QStringLiteral("N2"));
        d.bill(QStringLiteral("KD1"), QStringLiteral("S1"), QStringLiteral("G"), true);
        d.bill(QStringLiteral("KD2"), QStringLiteral("S2"), QStringLiteral("G"));
        d.bill(QStringLiteral("KD3"), QStringLiteral("S3"), QStringLiteral("G"));
        d.exec(QStringLiteral("UPDATE SY_OpenOrder SET SubShouPaiCode = 'S2;S3' WHERE vouCode = 'KD1'"));
        // Changing a sub bill's wristband touches four places: the bill, the old wristband, the
        // new one, and the sub list on the group's main bill.
        db::desk::changeWristband(d.db(), QStringLiteral("KD2"), QStringLiteral("S2"), QStringLiteral("N1"));
        QCOMPARE(d.text(QStringLiteral("SELECT ShouPaiCode || Memo FROM SY_OpenOrder WHERE vouCode = 'KD2'")), QStringLiteral("N1备原手牌[S2]"));
        QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'S2'")), QStringLiteral("KX"));
        QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'N1'")), QStringLiteral("ZY"));
        // N1 takes the exact place of S2 in the main bill's list, so S2;S3 becomes N1;S3.
        QCOMPARE(d.row(QStringLiteral("KD1")), QStringLiteral("G|y|N1;S3"));
        // A bill that no longer holds the old wristband: the whole change rolls back.
        QVERIFY_THROWS_EXCEPTION(db::desk::DeskRefusal,
                                 db::desk::changeWristband(d.db(), QStringLiteral("KD3"), QStringLiteral("S2"), QStringLiteral("N2")));
        // N2 must be free again: a half-finished change would leave it marked as in use with no
        // bill wearing it.
        QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'N2'")), QStringLiteral("KX"));
        QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'S2'")), QStringLiteral("KX"));
        QCOMPARE(d.text(QStringLiteral("SELECT ShouPaiCode FROM SY_OpenOrder WHERE vouCode = 'KD3'")), QStringLiteral("S3"));
        // A wristband taken meanwhile is refused and nothing moves.
        QVERIFY_THROWS_EXCEPTION(db::desk::DeskRefusal,
                                 db::desk::changeWristband(d.db(), QStringLiteral("KD3"), QStringLiteral("S3"), QStringLiteral("N1")));
        // N1 has been worn by KD2 since the first change. The refusal must come before S3 is given
        // up, or be undone, so S3 stays in use.
        QCOMPARE(d.text(QStringLiteral("SELECT Status FROM Bas_ShouPai WHERE ShouPaiCode = 'S3'")), QStringLiteral("ZY"));
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so its generated moc code has to be
// included here, after the class definition.
ZUR_TEST_MAIN(tst_deskwrites)
#include "tst_deskwrites.moc"
