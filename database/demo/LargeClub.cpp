// The large-club generator: the bulk of members, card journal and settled bills written in
// batches with the values the writers leave; stock and open bills through the writers.
#include "DemoClub.h"

#include "ClubRows.h"

#include "database/DemoData.h"
#include "database/Errors.h"
#include "database/Transaction.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>

#include <array>

namespace db::demo {

using namespace rows;

namespace {

// Both ends are included, so pick(random, 2, 6) gives 2, 3, 4, 5 or 6; from must not exceed to.
// One generator is passed by reference through the whole run, so adding, dropping or moving a draw
// changes the data made after it, even with the same seed.
int pick(std::mt19937 &random, int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); }

// Document numbers as Pro_Sys_GetBillNo draws them (code, day, five digits), counted per code
// and day; the counters go to Sys_billSerial at the end so that the desks number on after them.
class Numbers {
public:
    // The serial is padded to a fixed width: the third KD of a day ends in 00003. Counting stays
    // in memory, which spares a query per number; store hands the last serials over to the
    // database.
    QString next(const QString &code, const QDate &day)
    {
        const QString period = day.toString(QStringLiteral("yyyyMMdd"));
        // operator[] adds a missing pair with serial 0, and the reference lets the increment below
        // change the stored counter itself, so a pair starts at 1.
        int &serial = m_serials[{code, period}];
        // The 100000th document would need a sixth digit and break the fixed width, so the run
        // stops with an error instead.
        if (++serial > 99999)
            throw ProcedureError(QStringLiteral("more than 99999 documents of '%1' on %2: spread them over more days").arg(code, period));
        return code + period + QString::number(serial).rightJustified(5, u'0');
    }
    // Runs in a transaction of its own, once the last number of the bulk rows is drawn and before
    // the stock and open-bill writers start numbering.
    void store(const Database &db) const
    {
        Transaction tx(db);
        for (auto it = m_serials.constBegin(); it != m_serials.constEnd(); ++it) {
            // The larger serial wins: a stored 120 against a counted 80 stays 120, a stored 80
            // against a counted 120 becomes 120. A day's counter is thus not set back below a
            // number already given out.
            db.run(QStringLiteral("INSERT INTO Sys_billSerial (bill_no, Period, Serial) VALUES (?, ?, ?)"
                                  " ON CONFLICT (bill_no, Period) DO UPDATE SET Serial = CASE WHEN Sys_billSerial.Serial > excluded.Serial"
                                  " THEN Sys_billSerial.Serial ELSE excluded.Serial END"),
                   {it.key().first, it.key().second, it.value()});
        }
        tx.commit();
    }

private:
    // The key is the document code with the day as text; the value is the last number drawn, not
    // the next one free.
    QMap<std::pair<QString, QString>, int> m_serials;
};

// A card's stored values as its journal leaves them.
struct CardState {
    // These follow the movements as writeRow posts them; fee holds the latest fee charged, while
    // feesTotal below adds them up.
    Money balance, time, points, fee;
    // Uses are added as positive amounts and moneyToppedUp includes the bonus, so balance equals
    // moneyToppedUp less moneySpent, and time equals timeToppedUp less timeUsed.
    Money moneyToppedUp, moneySpent, timeToppedUp, timeUsed, pointsEarned, feesTotal;
    // Set for member type 3 alone, whose top-ups buy months; the other types leave both empty.
    std::optional<QDate> start, end;
    // Stays invalid until the first consumption, and the card row then gets a null.
    QDateTime lastUse;
};

// The order is a contract with writeRow, which builds its values by position: six heading values,
// then money with the bonus as a fourth value, fee, time, points, dates and the closing five. A
// column moved here must move there too.
QStringList journalColumns()
{
    return names("vouCode vouDate bill_no CardCode MemberType CardTypeCode lCardYuE AddMoney ZsMoney CardYuE lShipFree "
                 "AddShipFree ShipFreeTotal lCardTime AddTime CardTime lCardJiFen AddJiFen CardJiFen lCardEndDate "
                 "ZsDays CardEndDate SalePnl BanCiCode Memo CreateUser CreateDateTime");
}

// The thirteen added columns are filled by position from CardState in members, after the values of
// cardRow.
QStringList generatedCardColumns()
{
    return cardColumns() + names("CardYuE CardTime CardJiFen CardShipFree CZMoneyTotal XFMoneyTotal CZTimeTotal "
                                 "XFTimeTotal JiFenTotal ShipFreeTotal CardStartDate CardEndDate LastXFDateTime");
}

// An empty date becomes an invalid QVariant, Qt's form of a null.
QVariant optionalDate(const std::optional<QDate> &d) { return d ? QVariant(*d) : QVariant(); }

// The stored-value top-up bonus of the demo card type: 10 % from 1000, 15 % from 3000.
Money bonusOf(Money paid)
{
    // The higher step is tested first, since 3000 also passes the lower one. Paying 3000 earns 450
    // and paying 2500 earns 250; the rate applies to the whole payment, not just to the part above
    // the step.
    if (paid >= Money::fromWhole(3000))
        return paid.times(Money::fromUnits(1500));
    if (paid >= Money::fromWhole(1000))
        return paid.times(Money::fromUnits(1000));
    return Money();
}

// The journal of one card: rows as the top-up save and the desk's consumption write them.
class CardJournal {
public:
    // The inserts and the counters are kept by reference and must outlive this object; members
    // builds it after them, anew for each slice.
    CardJournal(BulkInsert &rows, BulkInsert &payments, Numbers &numbers) : m_rows(rows), m_payments(payments), m_numbers(numbers) {}

    // Walks the rows in time order, decides each movement and leaves the running balances to
    // writeRow. index is the card's place in the whole run and shifts its time of day; days is the
    // span left from first to the end of the history. With count 0 the state comes back empty.
    CardState write(const Card &card, int index, int count, const QDate &first, int days, std::mt19937 &random)
    {
        CardState s;
        for (int k = 0; k < count; ++k) {
            // Spreads the rows evenly: with 10 rows over 100 days, row 3 falls on day 30. The
            // product is taken in 64 bits so that long journals do not overflow.
            const int day = std::min(days - 1, int(qint64(k) * days / std::max(count, 1)));
            const QDate date = first.addDays(day);
            // Cards are set two minutes apart and a card's rows one second apart: index 361 and
            // row 3 give 08:02:03. The largest offset is 43179 seconds, or 19:59:39, so the time
            // does not run past the day.
            const QDateTime at(date, QTime(8, 0).addSecs((index % 360) * 120 + k % 100));
            const QString &kind = card.memberType;
            // Row 0 is a top-up for every type, so a card has value before it is used. The gaps
            // keep balances from going negative: a money card gains at least 1100 and then spends
            // at most 4 times 150, and type 4 gains 600 and uses at most 7 times 60.
            const bool topUp = kind == u"3" ? k % 12 == 0 : k % (kind == u"1" ? 5 : 8) == 0;
            Entry e;
            e.date = date;
            e.at = at;
            if (topUp) {
                e.kind = QStringLiteral("CZ");
                if (kind == u"1") {
                    // Payments run from 1000 to 3000 in steps of 500, so each one earns a bonus.
                    e.paid = Money::fromWhole(pick(random, 2, 6) * 500);
                    e.bonus = bonusOf(e.paid);
                    // The card is credited with payment and bonus together, while the payment row
                    // gets e.paid alone: 3000 paid puts 3450 on the card.
                    e.money = e.paid + e.bonus;
                    s.moneyToppedUp += e.money;
                } else {
                    e.fee = Money::fromWhole(kind == u"2" ? 600 : kind == u"3" ? 2400 : 3000);
                    e.paid = e.fee;
                    if (kind == u"3") {
                        e.months = 12;
                        if (!s.start)
                            s.start = date;
                        // A renewal in time runs on from the old end, so no paid days are lost; a
                        // lapsed card starts again from the day of payment.
                        const QDate from = s.end && *s.end >= date ? *s.end : date;
                        // Taken before the next line overwrites the end, because the journal shows
                        // the end before and after.
                        e.endBefore = s.end;
                        s.end = from.addMonths(12);
                    } else {
                        e.time = Money::fromWhole(kind == u"2" ? 20 : 600);
                        s.timeToppedUp += e.time;
                    }
                }
            } else {
                // A type 3 card matches neither branch below: its use is journalled as a row with
                // zero amounts and moves just the time of last use.
                e.kind = QStringLiteral("XF");
                s.lastUse = at;
                if (kind == u"1") {
                    const Money spent = Money::fromWhole(pick(random, 2, 30) * 5);
                    e.money = -spent;
                    // Integer division drops the fraction: one point per full 10 spent, so 145
                    // earns 14.
                    e.points = Money::fromWhole(spent.units() / Money::Scale / 10);
                    s.moneySpent += spent;
                    s.pointsEarned += e.points;
                } else if (kind == u"2" || kind == u"4") {
                    // Time used is a negative change for the journal; subtracting it below makes
                    // the total of used time grow.
                    e.time = Money::fromWhole(kind == u"2" ? -1 : -60);
                    s.timeUsed -= e.time;
                }
            }
            writeRow(card, e, s);
        }
        return s;
    }

private:
    // One movement before posting. money, time and points are signed changes, paid is what the
    // customer hands over, and what a movement does not touch stays at zero.
    struct Entry {
        QString kind;
        QDate date;
        QDateTime at;
        Money paid, bonus, money, fee, time, points;
        int months = 0;
        std::optional<QDate> endBefore;
    };

    // Posts the entry to the running state and writes the row with the values before and after, so
    // rows must come in time order. The totals, except that of the fees, were already updated by
    // write.
    void writeRow(const Card &card, const Entry &e, CardState &s)
    {
        const QString number = m_numbers.next(e.kind, e.date);
        const bool wallet = e.kind == u"CZ" && card.memberType == u"1";
        const bool consumption = e.kind == u"XF";
        // The groups a movement sets; the others keep the table's defaults (0).
        const bool moneySet = wallet || (consumption && card.memberType == u"1");
        const bool timeSet = (e.kind == u"CZ" && (card.memberType == u"2" || card.memberType == u"4"))
                             || (consumption && (card.memberType == u"2" || card.memberType == u"4"));
        const bool pointsSet = consumption && card.memberType == u"1";
        const bool feeSet = e.kind == u"CZ" && card.memberType != u"1";
        // Copied before the state changes below; these become the "before" columns of the row.
        const Money balanceBefore = s.balance, timeBefore = s.time, pointsBefore = s.points, feesBefore = s.feesTotal;
        if (moneySet)
            s.balance += e.money;
        if (timeSet)
            s.time += e.time;
        if (pointsSet)
            s.points += e.points;
        if (feeSet) {
            s.feesTotal += e.fee;
            s.fee = e.fee;
        }
        // Gives before, change and after, or three zeros when the movement does not touch the
        // group. A visit on a type 3 card therefore shows zero fees even though its fee total is
        // 2400.
        const auto group = [](bool set, Money before, Money change, Money after) {
            return set ? QVariantList{bound(before), bound(change), bound(after)} : QVariantList{bound(Money()), bound(Money()), bound(Money())};
        };
        QVariantList row{number, e.date, e.kind, card.cardCode, card.memberType, card.cardTypeCode};
        row += group(moneySet, balanceBefore, e.money, s.balance);
        // Six heading values and the money group put the new balance at index 8; inserting there
        // sets the bonus between the change and the balance, as journalColumns has it. It has to
        // happen before more groups are appended or after them at this same index.
        row.insert(8, bound(moneySet ? e.bonus : Money()));
        row += group(feeSet, feesBefore, e.fee, s.feesTotal);
        row += group(timeSet, timeBefore, e.time, s.time);
        row += group(pointsSet, pointsBefore, e.points, s.points);
        // Only an entry that buys months carries end dates; the others store nulls there.
        row += QVariantList{e.months ? optionalDate(e.endBefore) : QVariant(), e.months, e.months ? optionalDate(s.end) : QVariant(),
                            e.kind == u"CZ" ? card.salePnl : QString(), shift(), QString(), user(), e.at};
        m_rows.add(row);
        // A payment belongs to a top-up; consumption is paid from the card and gets no row here.
        if (e.kind == u"CZ")
            m_payments.add({number, QStringLiteral("Cash"), bound(e.paid)});
    }

    BulkInsert &m_rows;
    BulkInsert &m_payments;
    Numbers &m_numbers;
};

// One stage's share of the whole run, for the progress line.
struct Stage {
    const Progress &progress;
    int from, to;
    QString name;
    void report(qint64 done, qint64 total) const
    {
        // Halfway through a stage from 2 to 70 this reports 36. A total of 0 counts as finished,
        // which avoids a division by zero, and an empty callback is skipped.
        if (progress)
            progress(from + int((to - from) * (total > 0 ? double(done) / double(total) : 1.0)), name);
    }
};

// Writes cards, journal and top-up payments in slices with one transaction each, so a failure
// leaves the slices before it stored.
void members(const Database &db, const ClubSizes &sizes, Numbers &numbers, std::mt19937 &random, const Stage &stage)
{
    const QDate first = db.serverNow().date().addDays(-sizes.days);
    // The rows share out exactly: 1000 rows on 300 cards give 3 each, and the remainder of 100
    // gives the first 100 cards one more.
    const qint64 perCard = sizes.members > 0 ? sizes.journalRows / sizes.members : 0;
    const qint64 extra = sizes.members > 0 ? sizes.journalRows % sizes.members : 0;
    constexpr int Slice = 2000;
    for (int from = 0; from < sizes.members; from += Slice) {
        Transaction tx(db);
        BulkInsert cardRows(db, QStringLiteral("HY_Member"), generatedCardColumns());
        BulkInsert journal(db, QStringLiteral("HY_Cardio"), journalColumns());
        BulkInsert payments(db, QStringLiteral("HY_CardioDetail"), names("vouCode CheckoutTypeCode CheckoutMoney"));
        CardJournal writer(journal, payments, numbers);
        for (int i = from; i < std::min(from + Slice, sizes.members); ++i) {
            Card c;
            // Card numbers count in decimal and chip numbers in hexadecimal, so index 9 gives
            // 20000010 and 9000000A. generateClub builds the same codes again to find these cards,
            // so the two must agree.
            c.cardCode = QStringLiteral("2%1").arg(i + 1, 7, 10, QLatin1Char('0'));
            c.chipCode = QStringLiteral("9%1").arg(i + 1, 7, 16, QLatin1Char('0')).toUpper();
            // Of ten cards in a row six are type 1, two type 2, one type 3 and one type 4.
            // generateClub relies on this split when it picks cards by index.
            const int share = i % 10;
            c.memberType = share < 6 ? QStringLiteral("1") : share < 8 ? QStringLiteral("2") : share < 9 ? QStringLiteral("3") : QStringLiteral("4");
            c.cardTypeCode = cardTypeOf(c.memberType);
            // The cards were issued over the first third of the history, so that no day holds
            // more documents of a kind than its numbers have.
            const int issuedDay = int((qint64(i) * 7) % std::max(1, sizes.days / 3));
            c.issued = first.addDays(issuedDay);
            c.person = person(random);
            c.salePnl = QStringLiteral("HR000001");
            c.trainerPnl = i % 7 == 0 ? QStringLiteral("HR000002") : QString();
            const int count = int(perCard + (i < extra ? 1 : 0));
            // The journal comes first because the card row stores the balances it ends with. It
            // starts on the day of issue and gets just the days left.
            const CardState s = writer.write(c, i, count, c.issued, sizes.days - issuedDay, random);
            QVariantList row = cardRow(c);
            row += QVariantList{bound(s.balance),      bound(s.time),     bound(s.points),       bound(s.fee),
                                bound(s.moneyToppedUp), bound(s.moneySpent), bound(s.timeToppedUp), bound(s.timeUsed),
                                bound(s.pointsEarned), bound(s.feesTotal), optionalDate(s.start),
                                optionalDate(s.end), s.lastUse.isValid() ? QVariant(s.lastUse) : QVariant()};
            cardRows.add(row);
        }
        // The buffers are flushed before the commit so that the slice's rows go in with it.
        cardRows.flush();
        journal.flush();
        payments.flush();
        tx.commit();
        stage.report(std::min(from + Slice, sizes.members), sizes.members);
    }
}

// Settled bills: a wristband bill of a few service lines each, paid in one method and
// closed as the checkout closes it.
void settledBills(const Database &db, const ClubSizes &sizes, Numbers &numbers, std::mt19937 &random, const Stage &stage)
{
    // Read back from the database, so the master rows must be in place before this runs.
    QList<std::pair<QString, Money>> services;
    {
        QSqlQuery q = db.run(QStringLiteral("SELECT ItemCode, price FROM Sp_ItemDetail WHERE ItemTypeCode = '02' ORDER BY ItemCode"));
        while (q.next())
            services << std::pair{value::text(q.value(0)), value::money(q.value(1))};
    }
    // With no service there is nothing to put on a line, and pick would get an upper end below its
    // lower one.
    if (services.isEmpty() || sizes.billLines <= 0)
        return;
    const QDate first = db.serverNow().date().addDays(-sizes.days);
    const QStringList billColumns(names("vouCode vouDate vouType Status ShouPaiCode BegDateTime EndDateTime NumOfPeople "
                                        "MC_NM BanCiCode CreateUser CreateDateTime isCancel isCheckOut CheckOutUser "
                                        "CheckOutDateTime CheckBanCiCode ckvouCode CheckTimes isLC LCDateTime isLock"));
    const QStringList lineColumns(names("kvouCode vouCode ItemCode UnitCode number ItemPrice price CbPrice Discount "
                                        "MoneyTotal isGive isCancel isCheckOut CheckOutUser CheckOutDateTime "
                                        "CheckBanCiCode ckvouCode Status BegDateTime MC_NM BanCiCode CreateUser "
                                        "CreateDateTime"));
    const QStringList checkoutColumns(names("vouCode vouDate opvouCode ItemMoney ItemMoneyisDiscount TotalMoney "
                                            "RealMoney SSMoney ZLMoney HWFRate TotalMoneyDiscountRate CheckTimes "
                                            "BanCiCode Memo CheckOutUser CheckOutDateTime MC_NM CreateUser "
                                            "CreateDateTime isCheckOut"));
    static const char *const methods[] = {"Cash", "BankCard", "WeiXin"};
    // About five lines a bill, and at least one bill: 3 lines in total still make one bill of 3.
    const qint64 bills = std::max<qint64>(1, sizes.billLines / 5);
    constexpr int Slice = 2000;
    for (qint64 from = 0; from < bills; from += Slice) {
        Transaction tx(db);
        BulkInsert billRows(db, QStringLiteral("SY_OpenOrder"), billColumns);
        BulkInsert lineRows(db, QStringLiteral("SY_OrderDetail"), lineColumns);
        BulkInsert checkouts(db, QStringLiteral("SY_CheckOrder"), checkoutColumns);
        BulkInsert payments(db, QStringLiteral("SY_CheckDetail"), names("vouCode CheckoutTypeCode CheckoutMoney"));
        for (qint64 b = from; b < std::min<qint64>(from + Slice, bills); ++b) {
            const QDate date = first.addDays(int(b * sizes.days / bills));
            // Bills open between 09:00:00 and 20:59:59, 37 seconds apart until the offset wraps.
            // Closing comes one to three hours later, at 23:59:59 at the latest, so a bill ends on
            // its own day.
            const QDateTime open(date, QTime(9, 0).addSecs(int((b * 37) % (12 * 3600))));
            const QDateTime close = open.addSecs(3600 + pick(random, 0, 7200));
            const QString bill = numbers.next(QStringLiteral("KD"), date);
            const QString checkout = numbers.next(QStringLiteral("JZ"), date);
            // The lines share out exactly: about five a bill.
            const int lines = int((b + 1) * sizes.billLines / bills - b * sizes.billLines / bills);
            Money total;
            for (int l = 0; l < lines; ++l) {
                const auto &[item, price] = services[pick(random, 0, services.size() - 1)];
                const Money number = Money::fromWhole(pick(random, 1, 2));
                const Money amount = price.times(number);
                total += amount;
                // The line carries both the bill's and the checkout's number and is already marked
                // as checked out. Lines start a minute apart from the opening.
                lineRows.add({numbers.next(QStringLiteral("XD"), date), bill, item, QStringLiteral("02"), bound(number), bound(price),
                              bound(price), bound(Money()), bound(Money::fromWhole(1)), bound(amount), QStringLiteral("n"), QStringLiteral("n"), QStringLiteral("y"), user(), close,
                              shift(), checkout, QStringLiteral("0"), open.addSecs(60 * l), machine(), shift(), user(), open.addSecs(60 * l)});
            }
            // Wristbands are reused in turn: with 200 of them, bill 200 gets number 1 again.
            billRows.add({bill, date, QStringLiteral("SP"), QStringLiteral("0"), wristbandCode(int(b % std::max(sizes.wristbands, 1)) + 1),
                          open, close, 1, machine(), shift(), user(), open, QStringLiteral("n"), QStringLiteral("y"), user(), close,
                          shift(), checkout, 1, QStringLiteral("y"), close, QStringLiteral("n")});
            // The bill is paid in full without discount, so the amounts are the same total, the
            // change is zero and the rate is 1.
            checkouts.add({checkout, date, bill, bound(total), bound(total), bound(total), bound(total), bound(total), bound(Money()),
                           bound(Money()), bound(Money::fromWhole(1)), 1, shift(),
                           QString(), user(), close, machine(), user(), close, QStringLiteral("y")});
            // A single payment of the whole total keeps the payments equal to the checkout.
            payments.add({checkout, QString::fromLatin1(methods[pick(random, 0, 2)]), bound(total)});
        }
        billRows.flush();
        lineRows.flush();
        checkouts.flush();
        payments.flush();
        tx.commit();
        stage.report(std::min<qint64>(from + Slice, bills), bills);
    }
}

} // namespace

// The order matters: master rows first, because the bills read the services; then the bulk rows;
// then the counters; last the stock and open bills. The stages commit separately, so a failed run
// leaves the finished ones stored.
void generateClub(const Database &db, const ClubSizes &sizes, const Progress &progress)
{
    std::mt19937 random(sizes.seed);
    Numbers numbers;
    const int services = 50;
    {
        const Stage stage{progress, 0, 2, QStringLiteral("master rows")};
        stage.report(0, 1);
        Transaction tx(db);
        fillAll(db);
        masterRows(db, {sizes.goods, services, sizes.wristbands, sizes.lockers, sizes.venues}, random);
        tx.commit();
    }
    members(db, sizes, numbers, random, {progress, 2, 70, QStringLiteral("members and card journal")});
    settledBills(db, sizes, numbers, random, {progress, 70, 92, QStringLiteral("settled bills")});
    // Has to come after both bulk stages and before the writers below, which would otherwise start
    // from counters that lack the bulk rows.
    numbers.store(db);
    {
        const Stage stage{progress, 92, 98, QStringLiteral("stock receipts")};
        QStringList goods;
        for (int i = 1; i <= sizes.goods; ++i)
            goods << goodsCode(i);
        constexpr int PerDocument = 200;
        // Goods are handed over 2000 at a time with 200 to a document, which lets the progress
        // line move between calls.
        for (int from = 0; from < goods.size(); from += PerDocument * 10) {
            receiveGoods(db, goods.mid(from, PerDocument * 10), PerDocument, db.serverNow().date().addDays(-sizes.days), random);
            stage.report(std::min<qint64>(from + PerDocument * 10, goods.size()), goods.size());
        }
    }
    {
        const Stage stage{progress, 98, 100, QStringLiteral("open bills, courses")};
        QStringList bands, lockers, items;
        // The count is capped by the wristbands, so the list names just codes that were created.
        for (int i = 1; i <= std::min(sizes.openBills, sizes.wristbands); ++i)
            bands << wristbandCode(i);
        for (int i = 1; i <= std::min(sizes.openBills / 2, sizes.lockers); ++i)
            lockers << lockerCode(i);
        for (int i = 1; i <= std::min(sizes.goods, 20); ++i)
            items << goodsCode(i);
        for (int i = 1; i <= 10; ++i)
            items << serviceCode(i);
        QList<Card> cards;
        // Looks at the first 40 members and keeps the type 1 cards, 24 of them when there are that
        // many members.
        for (int i = 0; i < std::min(sizes.members, 40); ++i) {
            Card c;
            c.cardCode = QStringLiteral("2%1").arg(i + 1, 7, 10, QLatin1Char('0'));
            c.chipCode = QStringLiteral("9%1").arg(i + 1, 7, 16, QLatin1Char('0')).toUpper();
            const int share = i % 10;
            if (share >= 6)
                continue; // stored-value cards only
            c.memberType = QStringLiteral("1");
            c.cardTypeCode = cardTypeOf(c.memberType);
            cards << c;
        }
        QList<Card> lessonCards;
        // Indexes 9, 19, 29 and so on are the type 4 cards by the split in members; up to 400
        // members give at most 40 of them.
        for (int i = 9; i < std::min(sizes.members, 400); i += 10) {
            Card c;
            c.cardCode = QStringLiteral("2%1").arg(i + 1, 7, 10, QLatin1Char('0'));
            c.memberType = QStringLiteral("4");
            c.cardTypeCode = cardTypeOf(c.memberType);
            lessonCards << c;
        }
        Transaction tx(db);
        openBills(db, bands, lockers, cards, items, random);
        courses(db, lessonCards, random);
        tx.commit();
        stage.report(1, 1);
    }
    // The statistics a club's server keeps by itself (its autovacuum analyses a table within a
    // minute of a large change), taken at once, so that the club is planned as in use from
    // its first statement.
    if (db.engine() == Engine::PostgreSQL)
        db.execute(QStringLiteral("ANALYZE"));
}

} // namespace db::demo
