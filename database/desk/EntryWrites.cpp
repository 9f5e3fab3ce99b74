/*
 * Writes a member card's entry and takes it back, each as one transaction. writeEntry locks the
 * card, tests it, draws a bill number and then stores the bill, wristband, charge, visit, bound
 * item and booking in turn; a refusal thrown on the way leaves before the commit. cancelEntry
 * locks the open bill, refunds the amounts stored on it and frees what it held. The two meet in
 * the bill's charge columns and in the journal rows entryCharge selects, so a change to how a
 * charge is recorded concerns both. entryOfClass and giveBackClass tie an entry to its class
 * booking.
 */
#include "database/desk/EntryWrites.h"

#include "database/Bills.h"
#include "database/CardAccount.h"
#include "database/Transaction.h"
#include "database/desk/EntryChecks.h"
#include "database/desk/OrderLineBuilder.h"
#include "database/desk/WristbandBoard.h"
#include "database/procedures/Procedures.h"

#include <QSqlQuery>

namespace db::checkin {

namespace {

using db::Money;

// The locked card with what the entry needs of its member and card type. The defaults stand when
// the member row is not found: no name, no type, nothing bound.
struct LockedCard {
    db::cards::CardValues values;
    QString memberName{};
    bool typeExists = false;
    int validMonths = 0;
    bool binding = false;
    QString bindItemCode{};
};

// Takes the lock before the second read, so the member and type fields are read while the card is
// already held. It must run inside the caller's transaction, or the lock would not last until the
// charge.
LockedCard lockEntryCard(const db::Database &db, const QString &cardCode)
{
    const auto values = db::cards::lockCard(db, cardCode);
    if (!values)
        throw EntryRefused{QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]不存在!")};
    LockedCard c;
    c.values = *values;
    QSqlQuery q = db.run(QStringLiteral("SELECT m.MemberName, t.CardTypeCode, t.ValidMonths, t.isBinding, "
                                        "t.ItemCode FROM HY_Member m LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode "
                                        "WHERE m.CardCode = ?"),
                         {cardCode});
    if (q.next()) {
        c.memberName = db::value::trimmed(q.value(0));
        // The code is read from the type table, not from the member: the left join leaves it null
        // when the member names a type that has no row, and then no validity is computed from it.
        c.typeExists = !db::value::trimmed(q.value(1)).isEmpty();
        c.validMonths = db::value::integer(q.value(2));
        c.binding = db::value::trimmed(q.value(3)) == u"y";
        c.bindItemCode = db::value::trimmed(q.value(4));
    }
    return c;
}

// A number as the refusals write it: a plain decimal without trailing zeros (10, 12.5).
// The card journal rows under alias j that an entry bill's charge wrote (lvouCode the bill,
// an SQL expression): a merge moves or clears the bill's card, never the card of these rows.
QString entryCharge(const QString &bill)
{
    // Returns a table, its alias and an open WHERE, so a caller puts its SELECT in front and may
    // append further AND conditions. The argument goes into the SQL as text: pass "?" or a column
    // such as e.vouCode, never a value.
    return QStringLiteral("HY_Cardio j WHERE j.lvouCode = %1").arg(bill);
}

QString plain(Money m)
{
    return m.toPlain();
}

} // namespace

db::orderlines::OrderLineContext entryLineContext(const db::Database &db, const EntryPlan &plan, const QString &bill)
{
    db::orderlines::OrderLineContext ctx;
    ctx.db = db;
    ctx.billCode = bill;
    ctx.machine = plan.machine;
    ctx.shift = plan.shift;
    ctx.user = plan.user;
    ctx.storeCode = plan.storeCode;
    ctx.storeSpaceCode = plan.storeSpaceCode;
    // The clock is frozen at the plan's moment, so lines built through this context carry the same
    // time as the bill.
    ctx.now = [now = plan.now] { return now; };
    ctx.pickVenue = [](const QDateTime &, const QDateTime &, int) { return std::optional<db::orderlines::VenuePick>(); };
    ctx.entryLines = true;
    return ctx;
}

QString writeEntry(const db::Database &db, const EntryPlan &plan)
{
    // The empty function means no bound item step; the longer overload tests for it before
    // calling.
    return writeEntry(db, plan, {});
}

// The order matters: tests that need only the card come before the bill number is drawn, while the
// wristband and the booking can still refuse after rows were written. Those late refusals rely on
// the transaction to take the bill and the charge away again.
QString writeEntry(const db::Database &db, const EntryPlan &plan, const std::function<void(const QString &bill)> &boundItem)
{
    const bool quick = !plan.quickCheckoutNumber.isEmpty();
    db::Transaction tx(db);
    // The card under its lock: a second desk swiping the same card waits here, then finds
    // the first desk's bill.
    const LockedCard card = lockEntryCard(db, plan.cardCode);
    const db::cards::CardValues &v = card.values;
    const QString x = v.cardCode;
    const QString named = QStringLiteral("会员卡号[") + x;
    if (v.cardStatus == u"2")
        throw EntryRefused{named + QStringLiteral("]已冻结!")};
    if (v.cardStatus == u"3")
        throw EntryRefused{named + QStringLiteral("]已挂失!")};
    if (v.cardStatus == u"5")
        throw EntryRefused{named + QStringLiteral("]已退卡!")};
    if (isInside(db, x))
        throw EntryRefused{named + QStringLiteral("]已入场!")};
    const QString kind = v.memberType;
    // Only a stored-value card with a fee above 0 is tested here. balanceCovers is given the
    // overdraft fields too, so a balance below the fee is not by itself a refusal.
    if (kind == u"1" && plan.fee > Money()) {
        EntryCard covered;
        covered.balance = v.balance;
        covered.overdraftAllowed = v.isOverdraft == u"y";
        covered.overdraft = v.overdraft;
        if (!balanceCovers(covered, plan.fee))
            throw EntryRefused{named + QStringLiteral("]卡中余额[") + plain(v.balance) + QStringLiteral("]不足入场费用[")
                               + plain(plan.fee) + QStringLiteral("], 请及时充值!")};
    }
    // Counts are whole numbers but the card keeps them as Money, hence the conversion. With 3 to
    // deduct, a card holding 2 is refused and one holding 3 passes and ends at 0.
    if (kind == u"2" && plan.counts > 0 && v.time < Money::fromWhole(plan.counts))
        throw EntryRefused{QStringLiteral("计次卡->会员卡号[") + x + QStringLiteral("]卡中次数[") + plain(v.time)
                           + QStringLiteral("]小余1, 请及时充值!")};
    if (kind == u"4" && plan.minutes > 0 && v.time < Money::fromWhole(plan.minutes))
        throw EntryRefused{QStringLiteral("卡余时[") + plain(v.time) + QStringLiteral("]不足扣减课时[")
                           + QString::number(plan.minutes) + QStringLiteral("],请先充值!")};

    // At most one of these three is true, since each asks for a different kind and an amount above
    // 0. The bill's columns, the journal row and the last-use stamp below all follow them.
    const bool feeCharged = kind == u"1" && plan.fee > Money();
    const bool countsCharged = kind == u"2" && plan.counts > 0;
    const bool lessonCharged = kind == u"4" && plan.minutes > 0;
    const QString bill = db::proc::Pro_Sys_GetBillNo(db, QStringLiteral("KD"));
    // Only the amount that is really charged is stored and the others are 0: a count card entering
    // for 1 count gets RCFree 0, RCKouCi 1, RCKouShi 0. cancelEntry reads these three columns back
    // as the refund, so they must agree with the charge posted below.
    db.execute(QStringLiteral("INSERT INTO SY_OpenOrder (vouCode, vouDate, vouType, Status, CardCode, MemberName, MemberType, "
                              "CardTypeCode, isRCFree, RCFree, ItemCode, RCKouCi, RCKouShi, HourCode, CourseCode, ShouPaiCode, "
                              "ChuWuGuiCode, ChangDiCode, NumOfPeople, MC_NM, BanCiCode, CreateUser, CreateDateTime, isCancel, isLC, "
                              "isCheckOut) VALUES (?, ?, 'SP', '0', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', 1, ?, ?, ?, ?, "
                              "'n', 'n', 'n')"),
               {bill, plan.today, x, card.memberName, kind, v.cardTypeCode,
                feeCharged || countsCharged || lessonCharged || (quick && kind == u"1") ? QStringLiteral("y") : QStringLiteral("n"),
                QVariant::fromValue(feeCharged ? plan.fee : Money()), feeCharged ? plan.feeItem : QString(),
                countsCharged ? plan.counts : 0, lessonCharged ? plan.minutes : 0, plan.hourCode, plan.courseCode, plan.wristband,
                plan.machine, plan.shift, plan.user, plan.now});
    // Without a wristband the first test is false and nothing is occupied. Otherwise the take
    // itself is the test: when it fails the throw also undoes the bill just inserted.
    if (!plan.wristband.isEmpty()
        && !db::bills::occupyIfFree(db, db::bills::Resource::Wristband, plan.wristband, QStringLiteral("ZY")))
        throw EntryRefused{QStringLiteral("手牌号[") + plan.wristband + QStringLiteral("]已使用!")};

    // The charge and its journal row, from the card as stored under the lock.
    db::cards::Movement charge;
    charge.kind = QStringLiteral("XF");
    charge.cardCode = x;
    // A check-in's journal row names the bill, which is how a later cancel finds the card that
    // paid. A quick checkout's row names the checkout number instead.
    charge.sourceNumber = quick ? plan.quickCheckoutNumber : bill;
    charge.memberType = kind;
    charge.cardTypeCode = v.cardTypeCode;
    charge.shiftCode = plan.shift;
    charge.businessDate = plan.today;
    charge.stampLastUse = true;
    if (feeCharged) {
        // The movement is signed from the card's side and the running total from the spending
        // side: a fee of 30 posts money -30 and MoneySpent +30. cancelEntry posts the same pair
        // with the signs turned.
        charge.money = -plan.fee;
        charge.totals = {{db::cards::Total::MoneySpent, plan.fee}};
        charge.memo = QStringLiteral("刷卡入场扣减金额");
    } else if (countsCharged || lessonCharged) {
        const Money time = Money::fromWhole(countsCharged ? plan.counts : plan.minutes);
        charge.time = -time;
        charge.totals = {{db::cards::Total::TimeUsed, time}};
        charge.memo = !countsCharged ? QStringLiteral("刷卡入场扣减课时")
                      : quick        ? QStringLiteral("快速结账扣减次数")
                                     : QStringLiteral("刷卡入场扣减次数");
    }
    if (feeCharged || countsCharged || lessonCharged) {
        // v is a const reference into the locked card, so post works on a copy; the tests of the
        // start and end dates below still see the card as it was read.
        db::cards::CardValues held = v;
        db::cards::post(db, held, charge, plan.user);
    }

    // The last visit, and the card's first entry starts its validity.
    db::cards::Movement visit;
    visit.cardCode = x;
    // A posted charge has already stamped the last use, so this movement does so only for an entry
    // that charged nothing.
    visit.stampLastUse = !(feeCharged || countsCharged || lessonCharged);
    if (plan.activate && !v.startDate) {
        visit.startDate = plan.today;
        // An end date already on the card is kept, and a card without a type row gets a start but
        // no end. Otherwise the end is today plus the type's months; addMonths stays within the
        // month, so 31 January plus 1 month gives the last day of February.
        if (card.typeExists && !v.endDate)
            visit.validity = db::cards::Movement::Validity{0, plan.today.addMonths(card.validMonths)};
    }
    // A charged entry of a card that is not being activated has nothing left to write here.
    if (visit.stampLastUse || visit.startDate)
        db::cards::apply(db, visit);

    // The card type's bound item, as an unpaid line of the entry.
    if (quick) {
        if (boundItem)
            boundItem(bill);
    } else if (card.binding && !card.bindItemCode.isEmpty()) {
        // Uses the same connection, so the line belongs to this transaction and disappears with
        // the bill if the booking below refuses.
        db::orderlines::TOrderLineBuilder(entryLineContext(db, plan, bill)).AddLine(card.bindItemCode, Money::fromWhole(1));
    }
    // The booked class is attended now: the card's booking of today's class the entry names. A
    // booking another desk took or cancelled meanwhile refuses.
    if (!plan.bookingVouCode.isEmpty()
        && db.execute(QStringLiteral("UPDATE SY_CourseOrder SET Status = '1' WHERE vouCode = ? AND Status = '0' AND CardCode = ? "
                                     "AND vouDate = ? AND HourCode = ? AND CourseCode = ?"),
                      {plan.bookingVouCode, x, plan.today, plan.hourCode, plan.courseCode})
               != 1)
        throw EntryRefused{QStringLiteral("无预约课程!")};
    tx.commit();
    return bill;
}

// The bill is locked first, then the card, and nothing is written before the open test and the
// board's refusal have passed. The log function is called with the transaction open, so a log row
// it writes on this connection is undone if a later step throws.
void cancelEntry(const db::Database &db, const EntryCancel &cancel, const std::function<void(const QString &memo)> &log)
{
    db::Transaction tx(db);
    // The open test and the row lock are one statement: an entry already cancelled or checked out
    // gives no row and is refused, which keeps its charge from being refunded twice.
    QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, ShouPaiCode, RCFree, RCKouCi, RCKouShi FROM SY_OpenOrder WHERE vouCode = ? "
                                        "AND COALESCE(isCancel, 'n') = 'n' AND COALESCE(isCheckOut, 'n') = 'n'")
                             + db.dialect().forUpdate(),
                         {cancel.vouCode});
    if (!q.next())
        throw EntryRefused{QStringLiteral("操作失败!")};
    const QString band = db::value::trimmed(q.value(1));
    const Money fee = db::value::money(q.value(2));
    const Money counts = db::value::money(q.value(3)), minutes = db::value::money(q.value(4));
    // The refund goes to the card the entry charged, which a merge may have taken off the bill.
    QString cardCode = db::value::trimmed(q.value(0));
    // The values needed are copied by now; finishing the query frees its result before the next
    // statements use the connection.
    q.finish();
    // MIN always returns one row, null when the bill has no journal row. That reads as empty, and
    // the card on the bill is kept, as for an entry that charged nothing.
    if (const QString charged = db::value::trimmed(db.scalar(QStringLiteral("SELECT MIN(j.CardCode) FROM ") + entryCharge(QStringLiteral("?")),
                                                             {cancel.vouCode}));
        !charged.isEmpty())
        cardCode = charged;
    // As at the board: neither an unpaid line nor a deposit no checkout has offset.
    if (const QString refusal = wristbandboard::cancelRefusal(db, cancel.vouCode); !refusal.isEmpty())
        throw EntryRefused{refusal};
    if (log)
        log(QStringLiteral("单号[") + cancel.vouCode + QStringLiteral("]") + QStringLiteral("会员卡号[") + cardCode + QStringLiteral("]")
            + QStringLiteral("取消原因[") + cancel.reason + QStringLiteral("]"));

    // The refund by the kind the card has now, journaled even when it is 0.
    if (const auto card = db::cards::lockCard(db, cardCode)) {
        db::cards::Movement refund;
        refund.kind = QStringLiteral("XF");
        refund.cardCode = card->cardCode;
        refund.sourceNumber = cancel.vouCode;
        refund.memberType = card->memberType;
        refund.cardTypeCode = card->cardTypeCode;
        refund.shiftCode = cancel.shift;
        refund.businessDate = cancel.now.date();
        bool refunds = true;
        if (card->memberType == u"1") {
            // The reverse of the entry's pair: a fee of 30 comes back as money +30 and MoneySpent
            // -30, so both the balance and the total end where they were before the entry.
            refund.money = fee;
            refund.totals = {{db::cards::Total::MoneySpent, -fee}};
            refund.memo = QStringLiteral("刷卡入场取消返还金额");
        } else if (card->memberType == u"2") {
            refund.time = counts;
            refund.totals = {{db::cards::Total::TimeUsed, -counts}};
            refund.memo = QStringLiteral("刷卡入场取消返还次数");
        } else if (card->memberType == u"4") {
            refund.time = minutes;
            refund.totals = {{db::cards::Total::TimeUsed, -minutes}};
            refund.memo = QStringLiteral("刷卡入场取消返还课时");
        } else {
            // Other kinds are not charged by writeEntry, so they get no refund and no journal row.
            refunds = false;
        }
        if (refunds)
            db::cards::post(db, refund, cancel.actingUser);
    }
    db.execute(QStringLiteral("UPDATE SY_OpenOrder SET isCancel = 'y', CancelUser = ?, CancelDateTime = ?, CancelReasonCode = ? "
                              "WHERE vouCode = ?"),
               {cancel.actingUser, cancel.now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), cancel.reason, cancel.vouCode});
    wristbandboard::endCancelledRentals(db, cancel.vouCode, cancel.actingUser, cancel.now);
    db::bills::releaseWristband(db, band, cancel.vouCode);
    db::bills::releaseVenuesAndPartners(db, cancel.vouCode);
    giveBackClass(db, cancel.vouCode);
    tx.commit();
}

// The aliases are pasted in as SQL text. For "e" and "SY_CourseOrder" the card test becomes
// e.CardCode = SY_CourseOrder.CardCode, or a journal row with lvouCode = e.vouCode and the
// booking's card; the last AND fits because entryCharge ends inside its WHERE.
QString entryOfClass(const QString &entry, const QString &booking)
{
    return QStringLiteral("%1.HourCode = %2.HourCode AND %1.CourseCode = %2.CourseCode AND %1.vouDate = %2.vouDate "
                          "AND (%1.CardCode = %2.CardCode OR EXISTS (SELECT 1 FROM %3 AND j.CardCode = %2.CardCode))")
        .arg(entry, booking, entryCharge(entry + QStringLiteral(".vouCode")));
}

void giveBackClass(const db::Database &db, const QString &billCode)
{
    const QString booking = QStringLiteral("SY_CourseOrder");
    // One statement finds and resets the booking, addressed by its table name because the UPDATE
    // gives it no alias. The bill number is bound twice: once to name the cancelled entry and once
    // to leave it out of the search for another one. If two live entries stand for one class,
    // cancelling the first changes nothing and cancelling the second sets Status back to '0'.
    db.execute(QStringLiteral("UPDATE SY_CourseOrder SET Status = '0' WHERE Status = '1' AND EXISTS (SELECT 1 FROM SY_OpenOrder e "
                              "WHERE e.vouCode = ? AND %1) AND NOT EXISTS (SELECT 1 FROM SY_OpenOrder o WHERE o.vouCode <> ? "
                              "AND COALESCE(o.isCancel, 'n') = 'n' AND %2)")
                   .arg(entryOfClass(QStringLiteral("e"), booking), entryOfClass(QStringLiteral("o"), booking)),
               {billCode, billCode});
}

} // namespace db::checkin
