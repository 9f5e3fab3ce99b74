/*
 * Checks db::demo::checkInvariants from two sides: data left by the program's own writers must
 * give no failures, and data broken on purpose must give a failure line naming what broke. Apart
 * from the numbering test, which upgrades a database that stops short of a schema step, each test
 * builds its own SmallClub and moves cards through move() or the desk operations. The damage tests
 * first assert an empty report and only then run their UPDATE, so a failure found afterwards comes
 * from that damage. Expected texts are compared as prefixes, since bill numbers and figures are
 * known only at run time.
 */
#include "SmallClub.h"
#include "database/CardAccount.h"
#include "database/Checkout.h"
#include "database/members/CardOperations.h"
#include "database/members/PointsAccount.h"
#include "database/services/PrivateCoaching.h"
#include "database/Schema.h"
#include "database/desk/DeskChanges.h"
#include "database/desk/EntryWrites.h"
#include "database/desk/OrderLineBuilder.h"
#include "database/desk/WristbandOpening.h"
#include "tests/support/TestMain.h"

#include <QtTest>
#include <atomic>

using db::Money;
namespace cards = db::cards;
namespace rows = db::demo::rows;

namespace {

// The expected failure lines hold Chinese text, so the literals are decoded as UTF-8; fromLatin1
// would turn each of their bytes into a character of its own and no line would match.
QString s(const char *text) { return QString::fromUtf8(text); }

// A movement of the card account on card with the given changes (unset when nullopt).
cards::Posted move(const db::Database &d, const QString &card, const char *kind, std::optional<int> money,
                   std::optional<int> time = std::nullopt, std::optional<int> points = std::nullopt)
{
    // No transaction is opened here. chainsFollowTheOrderOfWriting wraps several calls in one of
    // its own, the other tests call this bare.
    cards::Movement m;
    m.kind = QString::fromLatin1(kind);
    m.cardCode = card;
    // The member type comes from the stored card, so a test names only the card and cannot pass a
    // type that disagrees with it.
    m.memberType = d.scalar(QStringLiteral("SELECT MemberType FROM HY_Member WHERE CardCode = ?"), {card}).toString();
    // An unset optional leaves the movement's field as constructed, which is not the same as
    // passing 0: a points-only row is made by leaving money and time out altogether.
    if (money)
        m.money = Money::fromWhole(*money);
    if (time)
        m.time = Money::fromWhole(*time);
    if (points)
        m.points = Money::fromWhole(*points);
    return cards::post(d, m, QStringLiteral("admin"));
}

} // namespace

// The club's invariants: exact on what the writers leave, and naming each break a test writes
// on purpose.
class tst_clubinvariants : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ZUR_INIT_ENGINE(); }

    // A club written through the writers holds every invariant.
    void aClubOfTheWritersHolds()
    {
        SmallClub club;
        const db::demo::InvariantReport r = db::demo::checkInvariants(club.db());
        QVERIFY2(r.ok(), qPrintable(r.failures.join(u'\n')));
        // The counts keep the empty failure list from passing on an empty club: all eight cards
        // must have been looked at, the fixture's one top-up for each gives at least eight journal
        // rows, and the goods receipt must have left stock rows.
        QCOMPARE(r.cards, qint64(SmallClub::kCards));
        QVERIFY(r.journalRows >= SmallClub::kCards);
        QVERIFY(r.stockRows > 0);
    }

    // A lesson entry's charge and its refund on cancel show the card's balance unchanged in the money
    // columns, as a money movement of 0 would; each row takes the card's next sequence.
    void aCountMovementShowsTheBalance()
    {
        SmallClub club;
        const db::Database &d = club.db();
        // Index 3 gives card M4 of kind 3 % 4 + 1 = 4, which the fixture topped up with 600
        // minutes against a fee and no wallet money.
        const QString card = SmallClub::cardCode(3);  // a lesson card
        // The card needs a money balance other than 0. Otherwise a minutes row that shows the
        // balance unchanged could not be told from one that leaves the money columns at zero.
        move(d, card, "CZ", 100);
        db::checkin::EntryPlan plan;
        plan.cardCode = card;
        plan.minutes = 60;
        plan.machine = SmallClub::machine(0);
        plan.shift = rows::shift();
        plan.user = rows::user();
        plan.storeCode = rows::frontStore();
        plan.today = d.serverNow().date();
        plan.now = d.serverNow();
        try {
            const QString bill = db::checkin::writeEntry(d, plan);
            // The cancel takes the bill number that writeEntry returned, so the 60 minutes it
            // gives back belong to the same entry that charged them.
            db::checkin::cancelEntry(d, {bill, rows::user(), QString(), rows::shift(), d.serverNow()}, {});
        } catch (const db::checkin::EntryRefused &r) {
            QFAIL(qPrintable(r.message));
        }

        // Sorting by CardSeq makes the comparison below cover both things at once: the figures of
        // each row and the place the card account gave it.
        QSqlQuery q = d.run(QStringLiteral("SELECT lCardYuE, AddMoney, CardYuE, lCardTime, AddTime, CardTime, CardSeq FROM HY_Cardio "
                                           "WHERE CardCode = ? ORDER BY CardSeq"),
                            {card});
        QStringList journal;
        while (q.next()) {
            QStringList row;
            // Columns 0 to 5 are before, added and after for money and then for counts; column 6
            // is the sequence, set behind the '#'. The entry's row reads 100|0|100|600|-60|540#3:
            // money 100 + 0 = 100, minutes 600 - 60 = 540.
            for (int i = 0; i < 6; ++i)
                row << db::value::money(q.value(i)).toPlain();
            // The money row #2 shows 0|0|0 for the counts although the card holds 600, so the
            // count chain runs from row #1 (after 600) to row #3 (before 600) and passes over row
            // #2.
            journal << row.join(u'|') + u'#' + QString::number(db::value::integer(q.value(6)));
        }
        // the top-up of the fixture, the money, the entry's minutes and their refund
        QCOMPARE(journal, QStringList({QStringLiteral("0|0|0|0|600|600#1"), QStringLiteral("0|100|100|0|0|0#2"),
                                       QStringLiteral("100|0|100|600|-60|540#3"), QStringLiteral("100|0|100|540|60|600#4")}));
        QVERIFY2(club.failures().isEmpty(), qPrintable(club.failures()));
    }

    // Rows of every kind written at once, in an order their numbers do not keep (XF before CZ
    // before JF, points rows that leave the balance as it is): the chains read in the order of
    // writing hold.
    void chainsFollowTheOrderOfWriting()
    {
        SmallClub club;
        const db::Database &d = club.db();
        const QString card = SmallClub::cardCode(0);
        {
            // All six movements share one transaction, so each one has to start from the balance
            // the one before it left, although nothing is committed yet.
            db::Transaction tx(d);
            move(d, card, "XF", -30, std::nullopt, 3);
            // A points row between two money rows must not disturb the money chain: the charge
            // before it leaves 300 - 30 = 270, and the top-up after it has to start at 270.
            move(d, card, "JF", std::nullopt, std::nullopt, -2);
            move(d, card, "CZ", 50);
            move(d, card, "JF", std::nullopt, std::nullopt, 7);
            move(d, card, "XF", -20);
            move(d, card, "ZZ", -1);
            tx.commit();
        }
        QVERIFY2(club.failures().isEmpty(), qPrintable(club.failures()));
        // The stored balance must equal the sum of the money movements alone, 299. The two JF rows
        // change only points, by -2 and 7, and do not enter into it.
        QCOMPARE(db::value::money(d.scalar(QStringLiteral("SELECT CardYuE FROM HY_Member WHERE CardCode = ?"), {card})),
                 Money::fromWhole(300 - 30 + 50 - 20 - 1));
    }

    // A journal or card value changed behind the card account's back is reported, naming the
    // card and the row.
    void aBrokenJournalIsReported_data()
    {
        QTest::addColumn<QString>("damage");   // {card}, {row}: the card, the middle row's number
        QTest::addColumn<QString>("expected"); // the start of the failure's line
        // Before and after are both raised by 1, so the row still adds up within itself. Only its
        // link to the previous row breaks, and that is the failure expected here.
        QTest::newRow("before off") << "UPDATE HY_Cardio SET lCardYuE = lCardYuE + 1, CardYuE = CardYuE + 1 WHERE vouCode = '{row}'"
                                    << s("卡[{card}] 流水[{row}] 余额: 上笔[");
        // Only the added counts change, so this row no longer satisfies before + added = after. It
        // is the opposite case to the one above, where the sum holds and the link fails.
        QTest::newRow("sum off") << "UPDATE HY_Cardio SET AddTime = AddTime + 1 WHERE vouCode = '{row}'" << s("卡[{card}] 流水[{row}] 次数: ");
        // The journal is left whole and only the card's own figure is changed, so the failure has
        // to come from comparing the card with its journal. The next row does the same for the
        // counts.
        QTest::newRow("card off") << "UPDATE HY_Member SET CardJiFen = CardJiFen - 1 WHERE CardCode = '{card}'"
                                  << s("卡[{card}] 积分: 卡上");
        QTest::newRow("counts off") << "UPDATE HY_Member SET CardTime = CardTime + 1 WHERE CardCode = '{card}'"
                                    << s("卡[{card}] 次数: 卡上");
    }
    // Three movements put the damaged row in the middle, with a row before it and a row after it,
    // so both of its links can be tested. The middle one carries points only.
    void aBrokenJournalIsReported()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        SmallClub club;
        const db::Database &d = club.db();
        const QString card = SmallClub::cardCode(0);
        move(d, card, "XF", std::nullopt, -1);
        const QString middle = move(d, card, "JF", std::nullopt, std::nullopt, 5).number;
        move(d, card, "XF", std::nullopt, -2, 1);
        // Without this check a failure already present before the damage could satisfy the search
        // below.
        QVERIFY2(club.failures().isEmpty(), qPrintable(club.failures()));
        // The text is taken by value because QString::replace changes the string it is called on;
        // damage and expected themselves stay as fetched.
        const auto fill = [&](QString text) { return text.replace(QStringLiteral("{card}"), card).replace(QStringLiteral("{row}"), middle); };
        d.run(fill(damage));
        const QStringList failures = db::demo::checkInvariants(d).failures;
        // One damage may break several rules, so it is enough that one line starts with the
        // expected text. The lines go on with figures that the data rows do not spell out.
        QVERIFY2(std::any_of(failures.begin(), failures.end(), [&](const QString &f) { return f.startsWith(fill(expected)); }),
                 qPrintable(failures.join(u'\n')));
    }

    // Seven desks move one card at the same moments, each its own way (charge, top-up,
    // transfer out and in, refund, points, coaching): its journal chains in the order of
    // writing and the card holds its last row.
    void sevenDesksMoveOneCard()
    {
        SmallClub club;
        // Indexes 0 and 4 are both of kind 1 (0 % 4 + 1 and 4 % 4 + 1), so both cards are wallets
        // holding 300 from the fixture and can transfer to each other.
        const QString card = SmallClub::cardCode(0), other = SmallClub::cardCode(4);
        namespace ops = db::members::cardops;
        const auto journalRows = [&] {
            return db::value::integer(club.db().scalar(QStringLiteral("SELECT COUNT(*) FROM HY_Cardio WHERE CardCode = ?"), {card}));
        };
        // Counted after the fixture's top-up, so the final comparison covers only what the desks
        // add.
        const qint64 rowsBefore = journalRows();
        // Each movement written adds one row to the card's journal; which are refused depends
        // on the order the desks come in (after a refund the card is empty for a while).
        std::atomic<int> written{0};
        const QStringList errors = club.database->runDesks(7, [&](const db::Database &d, int desk) {
            for (int round = 0; round < 12; ++round) {
                const QDate today = d.serverNow().date();
                try {
                    switch (desk) {
                    case 0: {
                        db::checkout::Request r;
                        r.userId = rows::user();
                        r.shift = rows::shift();
                        r.storedValue = db::checkout::StoredValueCard{card, card, Money::fromWhole(10)};
                        // The commit comes after the charge, so a Refusal thrown by
                        // chargeMemberCard leaves this block without reaching either the commit or
                        // the counter below.
                        db::Transaction tx(d);
                        db::checkout::chargeMemberCard(d, QStringLiteral("JZPROBE%1").arg(round), r, card, Money::fromWhole(3));
                        tx.commit();
                        break;
                    }
                    case 1: SmallClub::topUp(d, card, QStringLiteral("1")); break;
                    case 2: ops::transfer(d, {card, other, Money::fromWhole(2), today, rows::shift(), rows::user()}); break;
                    // Desk 3 takes at most 12 * 5 = 60 from the other card, which starts at 300
                    // and only gains from desk 2. That is why the transfers in can be counted as
                    // never refused.
                    case 3: ops::transfer(d, {other, card, Money::fromWhole(5), today, rows::shift(), rows::user()}); break;
                    case 4:
                        // Desk 4 refunds in rounds 3, 7 and 11 only. The continue belongs to the
                        // round loop, not to the switch, so the skipped rounds do not reach
                        // ++written.
                        if (round % 4 != 3)
                            continue;
                        // Mode "1" leaves the card in use with nothing on it, so the other desks
                        // can go on with it afterwards; a mode that ends the card would turn the
                        // rest of their work into refusals.
                        ops::refund(d, {card, Money(), QStringLiteral("0"), QStringLiteral("1"), today, rows::shift(), rows::user()});
                        break;
                    case 5: {
                        db::members::Adjustment a;
                        a.card = {card, QStringLiteral("1"), rows::cardTypeOf(QStringLiteral("1"))};
                        a.points = 2;
                        a.typed = QStringLiteral("2");
                        a.userId = rows::user();
                        a.today = today;
                        db::members::adjustPoints(d, a);
                        break;
                    }
                    case 6: {
                        db::services::coaching::PurchaseEntry e;
                        e.cardCode = card;
                        e.vouDate = today;
                        e.pnl = QStringLiteral("HR000002");
                        e.price = Money::fromWhole(4);
                        e.number = Money::fromWhole(1);
                        e.userId = rows::user();
                        db::services::coaching::savePurchase(d, e);
                        break;
                    }
                    }
                    // Reached only when the operation returned without a refusal, and it adds one
                    // whatever the operation. A transfer also writes to the other card, but
                    // journalRows counts only the rows of this one.
                    ++written;
                } catch (const db::checkout::Refusal &) {
                    // a charge the balance does not cover after a refund: nothing written
                } catch (const ops::Refused &) {
                } catch (const db::services::coaching::Refused &) {
                }
            }
        });
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        const db::demo::InvariantReport r = db::demo::checkInvariants(club.db());
        // The lower bound is 12 top-ups, 12 transfers in, 12 points changes and 3 refunds, 39 in
        // all. Charges, transfers out and coaching purchases come on top as far as the balance
        // allowed them.
        QVERIFY2(r.ok(), qPrintable(r.failures.join(u'\n')));
        // the top-ups, transfers in, points and refunds are never refused
        QVERIFY2(written >= 3 * 12 + 3, qPrintable(QString::number(written)));
        QCOMPARE(journalRows(), rowsBefore + written);
        // and the journal's rows are numbered 1..n without a gap
        QCOMPARE(db::value::integer(club.db().scalar(QStringLiteral("SELECT MAX(CardSeq) - COUNT(*) FROM HY_Cardio WHERE CardCode = ?"), {card})),
                 0);
    }

    // Counts given back twice for one charge (a reverse and a cancel both returning it) are
    // reported although every row chains.
    void aChargeReturnedTwiceIsReported()
    {
        SmallClub club;
        const db::Database &d = club.db();
        // Card M2 is of kind 2 and got 10 counts from the fixture. The movements take it to 9,
        // back to 10 and then to 11, one more than was ever brought in.
        const QString card = SmallClub::cardCode(1);
        move(d, card, "XF", std::nullopt, -1);
        move(d, card, "XF", std::nullopt, 1);
        // One charge and one return add up to 0 and are in order. This fixes the limit: only the
        // second return makes the sum positive.
        QVERIFY2(club.failures().isEmpty(), qPrintable(club.failures()));
        move(d, card, "XF", std::nullopt, 1);
        // move() sets no bill number, so the rows fall under an empty one and the failure line
        // shows empty brackets.
        QVERIFY2(club.failures().startsWith(QStringLiteral("卡[%1] 单据[] 消费流水合计").arg(card)), qPrintable(club.failures()));
    }

    // An existing journal is numbered by the step in the order of its times, the numbers
    // within each card; the card account goes on from the last.
    void theStepNumbersAnExistingJournal()
    {
        auto t = testsupport::TestDatabase::createBefore(122);
        const db::Database &d = t->db();
        // The rows go in with the later one of card A first (10:00:02 before 10:00:01), so
        // numbering by order of insertion would give a different result. Card B's only row has no
        // time at all and must still get number 1.
        d.run(QStringLiteral("INSERT INTO HY_Member (CardCode, ChipCode, MemberType, CardYuE) VALUES ('A', 'XA', '1', 30), ('B', 'XB', '1', 0)"));
        d.run(QStringLiteral("INSERT INTO HY_Cardio (vouCode, bill_no, CardCode, lCardYuE, AddMoney, CardYuE, CreateDateTime) VALUES "
                             "('XF1', 'XF', 'A', 50, -20, 30, '2026-01-05 10:00:02'), ('CZ9', 'CZ', 'A', 0, 50, 50, '2026-01-05 10:00:01'), "
                             "('CZ1', 'CZ', 'B', 0, 0, 0, NULL)"));
        db::schema::upgrade(d);
        QSqlQuery q = d.run(QStringLiteral("SELECT vouCode, CardSeq FROM HY_Cardio ORDER BY CardCode, CardSeq"));
        QStringList order;
        while (q.next())
            order << db::value::text(q.value(0)) + u'#' + db::value::text(q.value(1));
        // Each card starts again at 1. For A the top-up of 0 + 50 = 50 comes before the charge of
        // 50 - 20 = 30, which is also the order in which the balances chain.
        QCOMPARE(order, QStringList({QStringLiteral("CZ9#1"), QStringLiteral("XF1#2"), QStringLiteral("CZ1#1")}));
        cards::Movement m;
        m.kind = QStringLiteral("XF");
        m.cardCode = QStringLiteral("A");
        m.money = Money::fromWhole(-5);
        // The upgrade gave card A the numbers 1 and 2, so the next row posted must take 3;
        // starting again at 1 would collide with a numbered row.
        const QString number = cards::post(d, m, QStringLiteral("admin")).number;
        QCOMPARE(db::value::integer(d.scalar(QStringLiteral("SELECT CardSeq FROM HY_Cardio WHERE vouCode = ?"), {number})), 3);
        // Two rows of one card cannot share a place.
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.run(QStringLiteral("UPDATE HY_Cardio SET CardSeq = 1 WHERE vouCode = 'XF1'")));
    }

    // Who holds a resource, and what a closed bill keeps: each break written on purpose on a
    // club of two open bills (the first with a locker) is named.
    void aBrokenHolderIsReported_data()
    {
        // Two kinds of placeholder are used: %1 and %2 are filled here with codes already known,
        // while {first} and {second} wait until the test has opened its bills and knows their
        // numbers.
        QTest::addColumn<QString>("damage");   // {first}, {second}: the two bills
        QTest::addColumn<QString>("expected"); // the start of one failure's line
        // In the test w1 and w2 each carry an open bill and w3 none; g1 is hired with the first
        // bill; g2 and v1 are free. Each damage below contradicts one of these facts.
        const QString w1 = rows::wristbandCode(1), w2 = rows::wristbandCode(2), w3 = rows::wristbandCode(3);
        const QString g1 = rows::lockerCode(1), g2 = rows::lockerCode(2), v1 = rows::venueCode(1);
        QTest::newRow("wristband freed under its bill")
            << QStringLiteral("UPDATE Bas_ShouPai SET Status = 'KX' WHERE ShouPaiCode = '%1'").arg(w1)
            << QStringLiteral("手牌[%1]: 空闲, 未结开单[%2]").arg(w1, QStringLiteral("{first}"));
        QTest::newRow("wristband held by nobody") << QStringLiteral("UPDATE Bas_ShouPai SET Status = 'ZY' WHERE ShouPaiCode = '%1'").arg(w3)
                                                  << QStringLiteral("手牌[%1]: 状态 ZY, 无未结开单").arg(w3);
        // This row and the next run the same UPDATE. Moving the second bill to w1 has two results,
        // two bills on w1 and none on the still occupied w2, and each row looks for one of them.
        QTest::newRow("two bills on one wristband")
            << QStringLiteral("UPDATE SY_OpenOrder SET ShouPaiCode = '%1' WHERE vouCode = '{second}'").arg(w1)
            << QStringLiteral("手牌[%1]: 未结开单[").arg(w1);
        QTest::newRow("second wristband left held") << QStringLiteral("UPDATE SY_OpenOrder SET ShouPaiCode = '%1' WHERE vouCode = '{second}'")
                                                           .arg(w1)
                                                    << QStringLiteral("手牌[%1]: 状态 ZY").arg(w2);
        QTest::newRow("locker freed, bill kept")
            << QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'KX' WHERE ChuWuGuiCode = '%1'").arg(g1)
            << QStringLiteral("储物柜[%1]: 空闲, 仍记单号[%2]").arg(g1, QStringLiteral("{first}"));
        // Unlike the case above, the bill number is cleared too, so the locker's own row looks
        // consistent and only the hire that still runs gives the damage away.
        QTest::newRow("locker freed, hire running")
            << QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'KX', vouCode = '' WHERE ChuWuGuiCode = '%1'").arg(g1)
            << QStringLiteral("储物柜[%1]: 空闲, 租用[").arg(g1);
        QTest::newRow("locker held by nobody")
            << QStringLiteral("UPDATE Bas_ChuWuGui SET Status = 'LZ', vouCode = '%2' WHERE ChuWuGuiCode = '%1'").arg(g2, QStringLiteral("{second}"))
            << QStringLiteral("储物柜[%1]: 状态 LZ 记单号[%2]").arg(g2, QStringLiteral("{second}"));
        QTest::newRow("venue reset, number kept")
            << QStringLiteral("UPDATE Bas_ChangDi SET Status = 'KX', vouCode = '%2' WHERE ChangDiCode = '%1'").arg(v1, QStringLiteral("{second}"))
            << QStringLiteral("场地[%1]: 空闲, 仍记单号[%2]").arg(v1, QStringLiteral("{second}"));
        QTest::newRow("venue held for a bill not on it")
            << QStringLiteral("UPDATE Bas_ChangDi SET Status = 'ZY', vouCode = '%2' WHERE ChangDiCode = '%1'").arg(v1, QStringLiteral("{second}"))
            << QStringLiteral("场地[%1]: 使用中记单号[%2]").arg(v1, QStringLiteral("{second}"));
        QTest::newRow("venue booked for a bill not on it")
            << QStringLiteral("UPDATE Bas_ChangDi SET Status = 'YD', vouCode = '%2' WHERE ChangDiCode = '%1'").arg(v1, QStringLiteral("{second}"))
            << QStringLiteral("场地[%1]: 预订记未结开单[%2]").arg(v1, QStringLiteral("{second}"));
        // The link is broken from the bill's side: the bill names the venue, while the venue's row
        // still says free. The three cases before it change the venue's row instead.
        QTest::newRow("venue free under its bill")
            << QStringLiteral("UPDATE SY_OpenOrder SET ChangDiCode = '%1' WHERE vouCode = '{second}'").arg(v1)
            << QStringLiteral("场地[%1]: 空闲, 未结开单[%2]").arg(v1, QStringLiteral("{second}"));
        QTest::newRow("partner freed, number kept") << "UPDATE HR_Personnel SET plStatus = 'KX', vouCode = '{first}' WHERE pnl = 'PL01'"
                                                    << s("陪练[PL01]: 空闲, 仍记单号[{first}]");
        QTest::newRow("partner busy without a line") << "UPDATE HR_Personnel SET plStatus = 'ZY', vouCode = '{first}' WHERE pnl = 'PL02'"
                                                     << s("陪练[PL02]: 陪练中记单号[{first}]");
        QTest::newRow("partner free on an open line") << "UPDATE SY_OrderDetail SET PeiLPnl = 'PL01' WHERE vouCode = '{first}'"
                                                      << s("陪练[PL01]: 空闲, 未结明细[");
        // The first bill carries order lines. Settling it by flag alone leaves them behind, and
        // the next row adds the let-out flag, which must change the wording of the failure.
        QTest::newRow("line left on a settled bill") << "UPDATE SY_OpenOrder SET isCheckOut = 'y' WHERE vouCode = '{first}'"
                                                     << s("开单[{first}]: 已结账, 下单明细[");
        QTest::newRow("line left on a let-out bill") << "UPDATE SY_OpenOrder SET isCheckOut = 'y', isLC = 'y' WHERE vouCode = '{first}'"
                                                     << s("开单[{first}]: 已离场, 下单明细[");
        QTest::newRow("deposit left on a cancelled bill") << "UPDATE SY_OpenOrder SET isCancel = 'y' WHERE vouCode = '{second}'"
                                                          << s("开单[{second}]: 已取消, 押金[");
        // The booking's number is not known here, so the subquery picks the lowest one and the
        // expected text stops at the opening bracket.
        QTest::newRow("booking attended without entry")
            << "UPDATE SY_CourseOrder SET Status = '1' WHERE vouCode = (SELECT MIN(vouCode) FROM SY_CourseOrder)"
            << s("课程预约[");
    }
    void aBrokenHolderIsReported()
    {
        QFETCH(QString, damage);
        QFETCH(QString, expected);
        SmallClub club;
        const db::Database &d = club.db();
        const db::spkd::Desk desk{SmallClub::machine(0), rows::shift(), rows::user(), d.serverNow().date()};
        // The first bill takes wristband 1 together with locker 1. The second, below, passes an
        // empty locker code, so just one hire is running.
        const QString first = db::spkd::openBands(d, desk, {{rows::wristbandCode(1), rows::lockerCode(1)}}, rows::wristbandCode(1),
                                                  std::nullopt, QString(), d.serverNow())
                                  .lastBill();
        const QString second =
            db::spkd::openBands(d, desk, {{rows::wristbandCode(2), QString()}}, rows::wristbandCode(2), std::nullopt, QString(), d.serverNow())
                .lastBill();
        QVERIFY(!first.isEmpty() && !second.isEmpty());
        // This line is what the settled, let-out and partner cases need on the first bill; the
        // deposit of 50 below is what the cancelled case needs on the second.
        db::orderlines::TOrderLineBuilder(rows::deskLineContext(d, first, [&d] { return d.serverNow(); }))
            .AddLine(SmallClub::sparringItem(), Money::fromWhole(1));
        db::desk::saveDeposit(d, second, {{QStringLiteral("Cash"), QStringLiteral("现金"), Money::fromWhole(50)}}, QString(),
                              {rows::user(), SmallClub::machine(0), rows::shift()});
        QVERIFY2(club.failures().isEmpty(), qPrintable(club.failures()));

        const auto fill = [&](QString text) {
            return text.replace(QStringLiteral("{first}"), first).replace(QStringLiteral("{second}"), second);
        };
        d.run(fill(damage));
        const QStringList failures = db::demo::checkInvariants(d).failures;
        const QString line = fill(expected);
        QVERIFY2(std::any_of(failures.begin(), failures.end(), [&](const QString &f) { return f.startsWith(line); }),
                 qPrintable(line + QStringLiteral(" not in:\n") + failures.join(u'\n')));
    }
};

ZUR_TEST_GUILESS_MAIN(tst_clubinvariants)
#include "tst_clubinvariants.moc"
