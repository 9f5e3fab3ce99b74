/*
 * Changes single order lines of an open bill, and undoes the changes of a checkout that was not
 * saved. A caller reads a line with readLine and passes it to one of the changes, which opens a
 * transaction, has lockEditable test the bill and line again under lock, updates the row and
 * commits; setMemo alone goes without that test. The Line passed in is a snapshot, used for codes
 * and for the old values in memos and logs. Changes of price, number, gift or discount rewrite the
 * line's total after the update. The db::desk functions do the like for the checkout, sharing
 * lockEditable.
 */
#include "database/desk/LineChanges.h"

#include "database/Bills.h"
#include "database/MemberDiscounts.h"
#include "database/OrderLines.h"
#include "database/Staff.h"
#include "database/SysLog.h"
#include "database/TableColumns.h"
#include "database/Transaction.h"

#include <QSqlQuery>

namespace db::itemxd {

namespace {

// Null and blank both read as "n", so a line whose item is missing from Sp_ItemDetail, where the
// left join gives nulls, gets "n" for the item's flags.
QString flag(const QVariant &v)
{
    const QString f = db::value::trimmed(v);
    return f.isEmpty() ? QStringLiteral("n") : f;
}

// A line without timing has an invalid begin or end; it shows as an empty pair of brackets in the
// log.
QString hhmm(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

void lockLine(const db::Database &db, const Line &line)
{
    db::itemxd::lockEditable(db, line.billCode, line.lineCode);
}

// Gives the line's partner back to the club, unless another live line of the bill still has him.
void freeLinePartner(const db::Database &db, const Line &line)
{
    // The line's own code is left out of the search, so the answer is the same whether its row has
    // been changed yet or not. If the partner serves two live lines of the bill, cancelling one
    // keeps him busy and cancelling the other frees him.
    if (line.peiLPnl.isEmpty()
        || db.hasRows(QStringLiteral("SELECT 1 FROM SY_OrderDetail WHERE vouCode = ? AND kvouCode <> ? AND PeiLPnl = ? "
                                     "AND COALESCE(isCancel, 'n') = 'n'"),
                      {line.billCode, line.lineCode, line.peiLPnl}))
        return;
    db::staff::freePartner(db, line.peiLPnl, line.billCode);
}

// A venue opened on the bill itself, or named by another of its lines, stays with the bill when
// one of its lines is cancelled: it is freed when the bill ends.
bool billStillNamesVenue(const db::Database &db, const Line &line)
{
    // Either place is enough to keep the venue: the bill's own ChangDiCode, or another line that
    // is not cancelled.
    return db.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder WHERE vouCode = ? AND ChangDiCode = ?"), {line.billCode, line.venueCode})
        || db.hasRows(QStringLiteral("SELECT 1 FROM SY_OrderDetail WHERE vouCode = ? AND ChangDiCode = ? AND kvouCode <> ? "
                                     "AND COALESCE(isCancel, 'n') = 'n'"),
                      {line.billCode, line.venueCode, line.lineCode});
}

} // namespace

// Takes no lock, so the line may change before it is used; the changes below test its state again.
// Returns nothing when the code has no row.
std::optional<Line> readLine(const db::Database &db, const QString &lineCode)
{
    QSqlQuery q = db.run(QStringLiteral(
                             "SELECT d.kvouCode, d.vouCode, d.ItemCode, d.isGive, d.isCheckOut, i.isPriceRule, i.isGive, i.isEditPrice, "
                             "i.isChangDi, i.isSaleTc, i.isPeiL, d.ChangDiCode, d.SalePnl, d.PeiLPnl, d.price, d.number, d.ItemPrice, "
                             "d.BegDateTime, d.EndDateTime, d.MinsTotal "
                             "FROM SY_OrderDetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode WHERE d.kvouCode = ?"),
                         {lineCode});
    if (!q.next())
        return std::nullopt;
    // The values are taken by position, so a column added to the SELECT must go at the end or
    // shift the numbers here. The two isGive columns differ: 3 is whether this line is given, 6
    // the flag of its item.
    Line l;
    l.lineCode = db::value::trimmed(q.value(0));
    l.billCode = db::value::trimmed(q.value(1));
    l.itemCode = db::value::trimmed(q.value(2));
    l.isGive = flag(q.value(3));
    l.isCheckOut = flag(q.value(4));
    l.isPriceRule = flag(q.value(5));
    l.itemIsGive = flag(q.value(6));
    l.isEditPrice = flag(q.value(7));
    l.isChangDi = flag(q.value(8));
    l.isSaleTc = flag(q.value(9));
    l.isPeiL = flag(q.value(10));
    l.venueCode = db::value::trimmed(q.value(11));
    l.salePnl = db::value::trimmed(q.value(12));
    l.peiLPnl = db::value::trimmed(q.value(13));
    l.price = Money::fromVariantOrZero(q.value(14));
    l.number = Money::fromVariantOrZero(q.value(15));
    l.itemPrice = Money::fromVariantOrZero(q.value(16));
    // A null time becomes an invalid QDateTime, which hhmm turns into an empty text.
    l.begin = db::value::dateTime(q.value(17)).value_or(QDateTime());
    l.end = db::value::dateTime(q.value(18)).value_or(QDateTime());
    l.minutes = db::value::integer(q.value(19));
    return l;
}

QString settledMessage()
{
    return QStringLiteral("此单已结账,不允许减单,请用负值加单冲账!");
}

// Must be called inside the transaction that makes the change, otherwise the lock ends before the
// update. It throws NotOpen instead of returning a result, so the caller's update is never reached
// for a line that may not change.
void lockEditable(const db::Database &db, const QString &billCode, const QString &lineCode)
{
    // The bill row is locked before the line is read, so the line's state cannot be an answer from
    // before another desk's change under the same lock.
    const std::optional<db::bills::LockedBill> bill = db::bills::lockRow(db, billCode);
    QSqlQuery q = db.run(QStringLiteral("SELECT COALESCE(isCheckOut, 'n'), COALESCE(isCancel, 'n') FROM SY_OrderDetail "
                                        "WHERE kvouCode = ? AND vouCode = ?"),
                         {lineCode, billCode});
    const bool found = q.next();
    // Tested first, so a settled line gets the message that tells how to reverse it, even when its
    // bill is closed as well.
    if (found && db::value::trimmed(q.value(0)) == u"y")
        throw db::bills::NotOpen(settledMessage());
    // The rest share one message: the line is not on this bill, is cancelled, or its bill is
    // missing or no longer open.
    if (!found || db::value::trimmed(q.value(1)) == u"y" || !bill || !bill->open)
        throw db::bills::NotOpen(db::bills::closedMessage());
}

// The row stays and is only marked as cancelled, which is what the searches for other live lines
// look at. Venue and partner are freed in the same transaction, so neither can stay taken by a
// cancelled line.
void cancelLine(const db::Database &db, const Line &line, const QString &user, const QString &reason, const QDateTime &at)
{
    db::Transaction t(db);
    lockLine(db, line);
    // An empty reason is stored as NULL, not as an empty text.
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET isCancel = 'y', CancelUser = ?, CancelDateTime = ?, CancelReasonCode = ? "
                              "WHERE kvouCode = ?"),
               {user, at, reason.isEmpty() ? QVariant() : QVariant(reason), line.lineCode});
    if (!line.venueCode.isEmpty() && !billStillNamesVenue(db, line))
        db::bills::release(db, db::bills::Resource::Venue, line.venueCode, line.billCode);
    freeLinePartner(db, line);
    t.commit();
}

void giveLine(const db::Database &db, const Line &line, const QString &user, const QString &reason, const QDateTime &at)
{
    db::Transaction t(db);
    lockLine(db, line);
    // The whole quantity is given: GiveNum copies number, so a line of 3 gets GiveNum 3. Discount
    // goes back to 1, dropping an earlier rate.
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET isGive = 'y', Discount = 1, GiveNum = number, GiveUser = ?, GiveDateTime = ?, "
                              "GiveReasonCode = ? WHERE kvouCode = ?"),
               {user, at, reason.isEmpty() ? QVariant() : QVariant(reason), line.lineCode});
    // Has to follow the update, since it is given only the line's code and works from the stored
    // row.
    db::orderlines::writeMoneyTotal(db, line.lineCode);
    t.commit();
}

void withdrawGift(const db::Database &db, const Line &line)
{
    db::Transaction t(db);
    lockLine(db, line);
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET isGive = 'n', GiveNum = 0 WHERE kvouCode = ?"), {line.lineCode});
    t.commit();
}

// The old price in the memo and the log is the one in the snapshot, not one read again under the
// lock. From 50 to 45 the memo ends in [50]->[45].
void setPrice(const db::Database &db, const Line &line, Money price, const QString &user, const QDateTime &at)
{
    db::Transaction t(db);
    lockLine(db, line);
    // Discount is set to 1 together with the price, so an earlier rate does not stay beside a
    // price set by hand.
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET price = ?, Discount = 1, DiscountMemo = '手改单价', editPriceUser = ?, "
                              "editPriceDateTime = ?, editPriceMemo = ? WHERE kvouCode = ?"),
               {QVariant::fromValue(price), user, at,
                QStringLiteral("修改单价：[%1]->[%2]").arg(line.price.toPlain(), price.toPlain()), line.lineCode});
    db::orderlines::writeMoneyTotal(db, line.lineCode);
    WriteSysLogFor(db, user, QStringLiteral("修改单价"), QStringLiteral("6"),
                   QStringLiteral("单号[%1]项目编码[%2]修改单价[%3]->%4").arg(line.billCode, line.itemCode, line.price.toPlain(), price.toPlain()));
    t.commit();
}

// Unlike setPrice this leaves price and Discount alone; only the quantity and the total that
// follows from it change.
void setNumber(const db::Database &db, const Line &line, Money number, const QString &user, const QDateTime &at)
{
    db::Transaction t(db);
    lockLine(db, line);
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET number = ?, editNumberUser = ?, editNumberDateTime = ?, editNumberMemo = ? "
                              "WHERE kvouCode = ?"),
               {QVariant::fromValue(number), user, at,
                QStringLiteral("修改数量：[%1]->[%2]").arg(line.number.toPlain(), number.toPlain()), line.lineCode});
    db::orderlines::writeMoneyTotal(db, line.lineCode);
    WriteSysLogFor(db, user, QStringLiteral("修改数量"), QStringLiteral("6"),
                   QStringLiteral("单号[%1]项目编码[%2]修改数量[%3]->%4").arg(line.billCode, line.itemCode, line.number.toPlain(), number.toPlain()));
    t.commit();
}

// The minutes are stored as the caller worked them out and are not checked against begin and end,
// so the three must be passed in agreement.
void setTiming(const db::Database &db, const Line &line, const QDateTime &begin, const QDateTime &end, int minutes,
               const QString &user)
{
    db::Transaction t(db);
    lockLine(db, line);
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET BegDateTime = ?, EndDateTime = ?, MinsTotal = ? WHERE kvouCode = ?"),
               {begin, end, minutes, line.lineCode});
    // The new times are logged with their date, while the old ones show only the hour and minute.
    const QString stamp = QStringLiteral("yyyy-MM-dd hh:mm");
    WriteSysLogFor(db, user, QStringLiteral("修改计时时间"), QStringLiteral("6"),
                   QStringLiteral("单号[%1]项目编码[%2]修改计时时间[%3][%4]->[%5][%6]")
                       .arg(line.billCode, line.itemCode, hhmm(line.begin), hhmm(line.end), begin.toString(stamp), end.toString(stamp)));
    t.commit();
}

// Returns false, with nothing changed, when the new venue cannot be taken. With the venue the line
// already has, nothing is released or taken and only the times are written.
bool setVenue(const db::Database &db, const Line &line, const QString &venueCode, const QString &bookingCode, const QDateTime &begin,
              const QDateTime &end, int minutes)
{
    db::Transaction t(db);
    lockLine(db, line);
    // The old venue is let go before the new one is tried. Moving from A to B frees A first; if B
    // is refused, the rollback below gives A back to the bill.
    if (!line.venueCode.isEmpty() && line.venueCode != venueCode)
        db::bills::release(db, db::bills::Resource::Venue, line.venueCode, line.billCode);
    // As the line builder takes one: free or booked, a booking picked taken over.
    if (line.venueCode != venueCode && !db::orderlines::takeVenue(db, venueCode, line.billCode, bookingCode)) {
        // Needed before the return, since the release above has already been written.
        t.rollback();
        return false;
    }
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET ChangDiCode = ?, BegDateTime = ?, EndDateTime = ?, MinsTotal = ? "
                              "WHERE kvouCode = ?"),
               {venueCode, begin, end, minutes, line.lineCode});
    t.commit();
    return true;
}

void setSalesperson(const db::Database &db, const Line &line, const QString &pnl)
{
    db::Transaction t(db);
    lockLine(db, line);
    // An empty choice clears the salesperson to NULL.
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET SalePnl = ? WHERE kvouCode = ?"),
               {pnl.isEmpty() ? QVariant() : QVariant(pnl), line.lineCode});
    t.commit();
}

Money partnerCommission(const db::Database &db, const QString &pnl, const QString &itemCode, Money itemPrice)
{
    // The commission rules of the partners' levels live in their own table; a club without it
    // (or without a rule for the level and item) pays none.
    if (db::tableColumns(db, QStringLiteral("HY_PeiLianItemTc")).isEmpty())
        return Money();
    // The rule is found through the partner's level: his plTypeCode in HR_Personnel picks the rate
    // and the fixed sum for the item. One row is read, so one rule for each level and item is
    // expected.
    QSqlQuery q = db.run(QStringLiteral("SELECT r.TcRate, r.TcMoney FROM HY_PeiLianItemTc r JOIN HR_Personnel p ON p.plTypeCode = r.plTypeCode "
                                        "WHERE p.pnl = ? AND r.ItemCode = ?"),
                         {pnl, itemCode});
    if (!q.next())
        return Money();
    const Money rate = Money::fromVariantOrZero(q.value(0));
    // A share of the item's price plus a fixed sum: at a price of 200 with rate 0.1 and a fixed 5,
    // the commission is 25. A null in either column counts as 0.
    return itemPrice.times(rate) + Money::fromVariantOrZero(q.value(1));
}

// Returns false when the partner is not free, and the line then keeps what it had. A null status
// counts as free.
bool setPartner(const db::Database &db, const Line &line, const QString &pnl)
{
    db::Transaction t(db);
    lockLine(db, line);
    // Taken by a conditional update: two desks choosing the same free partner, one wins.
    if (db.execute(QStringLiteral("UPDATE HR_Personnel SET plStatus = 'ZY', vouCode = ? WHERE pnl = ? AND COALESCE(plStatus, 'KX') = 'KX'"),
                   {line.billCode, pnl})
        != 1) {
        t.rollback();
        return false;
    }
    // The commission is computed from the snapshot's itemPrice, not from the line's price, so a
    // price changed by hand does not alter it.
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET PeiLPnl = ?, PLTcMoney = ? WHERE kvouCode = ?"),
               {pnl, QVariant::fromValue(partnerCommission(db, pnl, line.itemCode, line.itemPrice)), line.lineCode});
    t.commit();
    return true;
}

// The commission goes to 0 with the partner, so none is left on a line that names nobody.
void clearPartner(const db::Database &db, const Line &line)
{
    db::Transaction t(db);
    lockLine(db, line);
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET PeiLPnl = NULL, PLTcMoney = 0 WHERE kvouCode = ?"), {line.lineCode});
    // The row no longer names the partner; his code comes from the snapshot, which still has it.
    freeLinePartner(db, line);
    t.commit();
}

void setMemo(const db::Database &db, const Line &line, const QString &memo)
{
    db::Transaction t(db);
    // A remark changes no money: a settled line takes one too.
    db.execute(QStringLiteral("UPDATE SY_OrderDetail SET Memo = ? WHERE kvouCode = ?"), {memo, line.lineCode});
    t.commit();
}

} // namespace db::itemxd

namespace db::desk {

// The checkout's form of setPrice. The old price is passed in for the memo and the log, and the
// time is the server's, not the caller's. lockEditable comes first, so a line settled at another
// desk meanwhile throws before anything is written.
void setCheckoutPrice(const db::Database &db, const CheckoutLine &line, Money oldPrice, Money price, const QString &user)
{
    db::Transaction tx(db);
    db::itemxd::lockEditable(db, line.billCode, line.lineCode);
    db.run(QStringLiteral("UPDATE SY_OrderDetail SET price = ?, Discount = 1, DiscountMemo = ?, editPriceUser = ?, "
                          "editPriceDateTime = ?, editPriceMemo = ? WHERE kvouCode = ?"),
           db::Params{QVariant::fromValue(price), QStringLiteral("手改单价"), user, db::canonicalDateTime(db.serverNow()),
                      QString(QStringLiteral("修改单价：[") + oldPrice.toPlain() + QStringLiteral("]->[") + price.toPlain() + QStringLiteral("]")),
                      line.lineCode});
    db::orderlines::writeMoneyTotal(db, line.lineCode);
    WriteSysLogFor(db, user, QStringLiteral("修改单价"), QStringLiteral("6"),
                   QStringLiteral("单号[") + line.billCode + QStringLiteral("]项目编码[") + line.itemCode + QStringLiteral("]修改单价[")
                       + oldPrice.toPlain() + QStringLiteral("]->") + price.toPlain());
    tx.commit();
}

// Writes the rate as given and leaves the price alone; 1 is the value the other changes use for no
// discount. The old rate serves only the log.
void setCheckoutDiscount(const db::Database &db, const CheckoutLine &line, Money oldDiscount, Money discount, const QString &user)
{
    db::Transaction tx(db);
    db::itemxd::lockEditable(db, line.billCode, line.lineCode);
    db.run(QStringLiteral("UPDATE SY_OrderDetail SET Discount = ?, DiscountMemo = ? WHERE kvouCode = ?"),
           {QVariant::fromValue(discount), QStringLiteral("手改折扣"), line.lineCode});
    db::orderlines::writeMoneyTotal(db, line.lineCode);
    WriteSysLogFor(db, user, QStringLiteral("修改折扣率"), QStringLiteral("6"),
                   QStringLiteral("单号[") + line.billCode + QStringLiteral("]项目编码[") + line.itemCode + QStringLiteral("]修改折扣率[")
                       + oldDiscount.toPlain() + QStringLiteral("]->") + discount.toPlain());
    tx.commit();
}

// Puts the lines of an abandoned checkout back: first the member discounts of its bills are reset,
// then the counts and time-slot numbers on unsettled lines. It is one transaction, so a failure on
// one bill leaves none of them half undone.
void undoUnsavedCheckout(const db::Database &db, const QString &billCode, const QString &mergeCode)
{
    db::Transaction tx(db);
    const QStringList bills = db::memberdiscounts::checkoutBills(db, billCode, mergeCode);
    db::memberdiscounts::reset(db, bills);
    for (const QString &bill : bills) {
        QStringList lines;
        // Settled lines keep their numbers. COALESCE makes a null number equal to 0, so lines with
        // nothing to undo are passed over and their totals are not rewritten here.
        QSqlQuery q = db.run(QStringLiteral("SELECT kvouCode FROM SY_OrderDetail WHERE vouCode = ? AND COALESCE(isCheckOut, 'n') = 'n' "
                                            "AND (COALESCE(JiCiNumber, 0) <> 0 OR COALESCE(ShiDuanNumber, 0) <> 0)"),
                             {bill});
        // The codes are gathered before the first update, so the query is not still being read
        // while the rows it selects are changed.
        while (q.next())
            lines << db::value::text(q.value(0));
        for (const QString &line : lines) {
            // Both numbers are cleared before the total is written, so that the total is worked
            // out without them.
            db.run(QStringLiteral("UPDATE SY_OrderDetail SET JiCiNumber = 0, ShiDuanNumber = 0 WHERE kvouCode = ?"), {line});
            db::orderlines::writeMoneyTotal(db, line);
        }
    }
    tx.commit();
}

} // namespace db::desk
