#include "database/desk/QuickCheckout.h"

#include "database/Bills.h"
#include "database/CheckoutAmounts.h"
#include "database/OrderLines.h"
#include "database/Transaction.h"
#include "database/desk/EntryChecks.h"
#include "database/desk/OrderLineBuilder.h"

#include <QSqlQuery>

namespace db::checkin {

namespace {

using db::Money;

QVariant bindable(Money m)
{
    return QVariant::fromValue(m);
}

// The entry's line of the bound item, as a card entry builds it (no salesperson, no
// commission, no venue); its code, or none when the builder added no line. A line the swipe
// settles at once is marked as the card's: a count or period card's quantity counts as
// deducted by it. A stock or plain line has no start time. Its companions are not added: the
// checkout covers the bound item's price alone.
std::optional<QString> addQuickLine(const db::Database &db, const EntryPlan &plan, const QString &bill, const QuickItem &item,
                                    const QString &kind, bool settledNow)
{
    db::orderlines::TOrderLineBuilder builder(entryLineContext(db, plan, bill));
    const bool added = item.timed ? builder.AddTimedLine(item.code)
                       : item.stock ? builder.AddStockLine(item.code, Money::fromWhole(1))
                                    : builder.AddPlainLine(item.code, Money::fromWhole(1));
    if (!added)
        return std::nullopt;
    const QString line = builder.LastLineCode;
    if (!item.timed)
        db.run(QStringLiteral("UPDATE SY_OrderDetail SET BegDateTime = NULL WHERE kvouCode = ?"), {line});
    if (settledNow && (kind == u"2" || kind == u"3")) {
        db.run(QStringLiteral("UPDATE SY_OrderDetail SET %1 = number WHERE kvouCode = ?")
                   .arg(kind == u"2" ? QStringLiteral("JiCiNumber") : QStringLiteral("ShiDuanNumber")),
               {line});
        db::orderlines::writeMoneyTotal(db, line);
    }
    return line;
}

// The checkout's sums of the entry's bound line alone (none without one).
db::checkoutamounts::LineFigures boundLineFigures(const db::Database &db, const QString &bill, const QString &lineCode)
{
    if (lineCode.isEmpty())
        return {};
    QList<db::checkoutamounts::Line> lines = db::checkoutamounts::readUnsettledLines(db, bill, QString());
    lines.removeIf([&](const db::checkoutamounts::Line &l) { return l.key != lineCode; });
    return db::checkoutamounts::sumLines(lines);
}

struct LockedBalance {
    Money balance, overdraft;
    bool overdraftAllowed = false;
};

LockedBalance balanceOf(const db::Database &db, const QString &cardCode)
{
    LockedBalance b;
    QSqlQuery q = db.run(QStringLiteral("SELECT CardYuE, isOverdraft, Overdraft FROM HY_Member WHERE CardCode = ?"), {cardCode});
    if (q.next()) {
        b.balance = db::value::money(q.value(0));
        b.overdraftAllowed = db::value::trimmed(q.value(1)) == u"y";
        b.overdraft = db::value::money(q.value(2));
    }
    return b;
}

} // namespace

std::optional<QuickItem> findQuickItem(const db::Database &db, const QString &itemCode)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT ItemCode, ItemName, isPriceRule, isJRKC, isJiFen, price FROM Sp_ItemDetail WHERE ItemCode = ?"),
                         {itemCode.trimmed()});
    if (!q.next())
        return std::nullopt;
    QuickItem item;
    item.code = db::value::trimmed(q.value(0));
    item.name = db::value::trimmed(q.value(1));
    item.timed = db::value::trimmed(q.value(2)) == u"y";
    item.stock = db::value::trimmed(q.value(3)) == u"y";
    item.points = db::value::trimmed(q.value(4)) == u"y";
    item.price = db::value::money(q.value(5));
    return item;
}

QString quickCheckoutText(const QString &kind, const QString &cardCode, Money price, int counts, const QString &itemName)
{
    const QString item = QStringLiteral(",消费项目[") + itemName + QStringLiteral("]!");
    if (kind == u"1")
        return QStringLiteral("储值卡[") + cardCode + QStringLiteral("]刷卡入场,扣费[") + price.toPlain() + u']' + item;
    if (kind == u"2")
        return QStringLiteral("计次卡[") + cardCode + QStringLiteral("]刷卡入场,扣次[") + QString::number(counts) + u']' + item;
    return QStringLiteral("时段卡[") + cardCode + QStringLiteral("]刷卡入场") + item;
}

void CloseQuickCheckoutBill(const db::Database &db, const QString &bill, const QString &checkoutNumber, const EntryPlan &plan,
                            const db::checkout::CloseSettings &settings)
{
    const QDateTime now = plan.now;
    db.run(QStringLiteral("UPDATE SY_OrderDetail SET isCheckOut = 'y', CheckOutUser = ?, CheckOutDateTime = ?, CheckBanCiCode = ?, "
                          "ckvouCode = ? WHERE vouCode = ? AND COALESCE(isCancel, 'n') = 'n'"),
           {plan.user, now, plan.shift, checkoutNumber, bill});
    const bool leaves = settings.isCheckOutLC == u"1";
    const int closed = db.execute(
        QStringLiteral("UPDATE SY_OpenOrder SET isCheckOut = 'y', CheckOutUser = ?, CheckOutDateTime = ?, CheckBanCiCode = ?, "
                       "ckvouCode = ?, CheckTimes = COALESCE(CheckTimes, 0) + 1, "
                       "isLC = CASE WHEN COALESCE(CardCode, '') = '' OR ? = 'y' THEN 'y' ELSE 'n' END, "
                       "LCDateTime = CASE WHEN COALESCE(CardCode, '') = '' OR ? = 'y' THEN ? ELSE LCDateTime END "
                       "WHERE vouCode = ? AND COALESCE(isCheckOut, 'n') = 'n' AND COALESCE(isCancel, 'n') = 'n'"),
        {plan.user, now, plan.shift, checkoutNumber, leaves ? QStringLiteral("y") : QStringLiteral("n"),
         leaves ? QStringLiteral("y") : QStringLiteral("n"), now, bill});
    if (closed != 1)
        throw db::checkout::Refusal(db::checkout::alreadySettledMessage(), db::checkout::Refusal::Box::Warning);
    const QString wristband =
        db::value::trimmed(db.scalar(QStringLiteral("SELECT ShouPaiCode FROM SY_OpenOrder WHERE vouCode = ?"), {bill}));
    const bool freed = db::bills::releaseWristband(db, wristband, bill);
    db::checkout::noteClose(db, checkoutNumber, bill, leaves ? db::checkout::VisitNote::Ended : db::checkout::VisitNote::GoesOn,
                            freed ? wristband : QString());
}

QuickCheckout runQuickCheckout(const db::Database &db, const EntryPlan &plan)
{
    QuickCheckout out;
    const QString number = plan.quickCheckoutNumber;
    QString kind;
    int counts = 0;
    Money pointsBase;
    QString lineCode; // the bound item's line
    bool goOn = true, shortBalance = false;

    // The entry with the bound item's line; settledNow marks the line as the card's. The
    // line's own price is what the checkout charges (a special price included); the balance
    // is read under the card's lock.
    const auto entry = [&](const EntryPlan &entryPlan, bool settledNow) {
        return writeEntry(db, entryPlan, [&](const QString &bill) {
            QSqlQuery q = db.run(QStringLiteral("SELECT m.MemberType, m.RCKouCi, t.isBinding, t.ItemCode FROM SY_OpenOrder m "
                                                "LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode WHERE m.vouCode = ?"),
                                 {bill});
            q.next();
            kind = db::value::trimmed(q.value(0));
            counts = db::value::integer(q.value(1));
            const bool binding = db::value::trimmed(q.value(2)) == u"y";
            const QString itemCode = db::value::trimmed(q.value(3));
            if (!binding || itemCode.isEmpty())
                return;
            const std::optional<QuickItem> item = findQuickItem(db, itemCode);
            if (!item)
                return;
            out.price = item->price;
            out.itemName = item->name;
            const std::optional<QString> line = addQuickLine(db, entryPlan, bill, *item, kind, settledNow);
            goOn = line.has_value();
            lineCode = line.value_or(QString());
            if (line)
                out.price = db::value::money(db.scalar(QStringLiteral("SELECT price FROM SY_OrderDetail WHERE kvouCode = ?"), {*line}));
            if (item->timed)
                out.price = Money();
            pointsBase = item->points ? out.price : Money();
            if (settledNow && kind == u"1" && !(out.price < Money())) {
                const LockedBalance b = balanceOf(db, plan.cardCode);
                EntryCard covered;
                covered.balance = b.balance;
                covered.overdraftAllowed = b.overdraftAllowed;
                covered.overdraft = b.overdraft;
                out.balance = b.balance;
                if (!balanceCovers(covered, out.price))
                    goOn = shortBalance = true;
            }
        });
    };

    // The whole swipe is one unit: a settlement that fails (a database error, a refused
    // charge) takes the entry back with it, so no unpaid entry keeps the member inside.
    db::Transaction tx(db);
    out.bill = entry(plan, true);
    // A short balance is told even when the item added no line.
    if (shortBalance) {
        tx.commit();
        out.result = QuickCheckout::Result::Short;
        return out;
    }
    if (!goOn) {
        tx.commit();
        out.result = QuickCheckout::Result::NoLine;
        return out;
    }

    // The settlement: stock, checkout, payment, charge and closing, all or nothing.
    db::checkout::Request request;
    request.vouCode = out.bill;
    request.bills = {out.bill};
    request.userId = plan.user;
    request.machine = plan.machine;
    request.shift = plan.shift;
    request.vouDate = plan.today;
    request.preparedAt = plan.now;
    request.storedValue = db::checkout::StoredValueCard{plan.cardCode, plan.cardCode, pointsBase};
    const db::checkout::CloseSettings settings = db::checkout::CloseSettings::of(db, plan.machine);
    try {
        if (!(out.price < Money()))
            db::checkout::alterBillStock(db, request, settings.stock);
    } catch (const db::checkout::Refusal &r) {
        // The stock cannot go out: the swipe is taken back whole and the member enters with
        // the item as an unpaid line for the checkout, charged nothing for it yet: a count
        // card keeps its counts and the line carries no deduction mark, so the checkout that
        // settles it charges it once.
        tx.rollback();
        EntryPlan unpaid = plan;
        unpaid.counts = 0;
        db::Transaction again(db);
        out.bill = entry(unpaid, false);
        again.commit();
        out.result = QuickCheckout::Result::StockRefused;
        out.refusal = r;
        return out;
    }
    const Money p = out.price;
    // The item money is the line's list price, as the checkout books it; what the swipe
    // charges below it (a special or member price) is its item discount, so the checkout's
    // figures come to what it charged and agree with its line.
    const db::checkoutamounts::LineFigures bound = boundLineFigures(db, out.bill, lineCode);
    const Money itemMoney = bound.itemMoney.rounded(2);
    db.run(QStringLiteral(
               "INSERT INTO SY_CheckOrder (vouCode, vouDate, opvouCode, CardCode, MemberType, CardTypeCode, ItemMoney, "
               "ItemMoneyisDiscount, ItemDiscountMoney, ItemMoneyisHWF, HWFRate, HWFMoney, HWFTotal, ItemMoneyisGive, TotalMoney, "
               "TotalMoneyDiscountRate, TotalMoneyDiscountMoney, LtGiveMoney, DiscountTotal, RealMoney, SSMoney, ZLMoney, CheckTimes, "
               "BanCiCode, Memo, CheckOutUser, CheckOutDateTime, MC_NM, CreateUser, CreateDateTime, isCheckOut) "
               "VALUES (?, ?, ?, '', '', '', ?, ?, ?, 0, 0, 0, 0, 0, ?, 1, 0, 0, 0, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?, ?, 'y')"),
           {number, plan.today, out.bill, bindable(itemMoney), bindable(bound.discountable.rounded(2)), bindable(itemMoney - p),
            bindable(p), bindable(p), bindable(p), plan.shift,
            quickCheckoutText(kind, plan.cardCode, p, counts, out.itemName), plan.user, plan.now, plan.machine, plan.user,
            plan.now});
    const QString method = kind == u"1" ? QStringLiteral("CzCard")
                           : kind == u"2" ? QStringLiteral("JiCiCard")
                           : kind == u"3" ? QStringLiteral("ShiDuanCard")
                                          : QString();
    if (method.isEmpty()) // a lesson card has no payment method of its own
        throw db::DbError(QStringLiteral("no quick-checkout payment method for card kind ") + kind);
    if (kind == u"1") {
        try {
            db::checkout::chargeMemberCard(db, number, request, plan.cardCode, p, QStringLiteral("快速结账支付"));
        } catch (const db::checkout::Refusal &r) {
            tx.rollback();
            out.bill.clear(); // taken back with the settlement
            out.result = QuickCheckout::Result::ChargeRefused;
            out.refusal = r;
            return out;
        }
    }
    const std::optional<db::cards::CardValues> card = db::cards::lockCard(db, plan.cardCode);
    db.run(QStringLiteral("INSERT INTO SY_CheckDetail (vouCode, CheckoutTypeCode, CheckoutMoney, CardCode, MemberType, CardTypeCode, "
                          "CheckoutTime, Memo) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
           {number, method, bindable(p), plan.cardCode, kind, card ? card->cardTypeCode : QString(), kind == u"2" ? counts : 0,
            QStringLiteral("快速结账")});
    try {
        CloseQuickCheckoutBill(db, out.bill, number, plan, settings);
    } catch (const db::checkout::Refusal &r) {
        tx.rollback();
        out.bill.clear(); // taken back with the settlement
        out.result = QuickCheckout::Result::ChargeRefused;
        out.refusal = r;
        return out;
    }
    tx.commit();
    out.result = QuickCheckout::Result::CheckedOut;
    return out;
}

} // namespace db::checkin
