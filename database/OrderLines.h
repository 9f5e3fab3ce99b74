#pragma once

#include "Database.h"

#include <QDateTime>
#include <QList>
#include <optional>

// The order lines of the front desk's bills (SY_OrderDetail): the item as a line reads it,
// the special price of a time window, the sales commission, the one rule of a line's charged
// money and the insert of a new line. No widgets: the builders of the ordering dialog
// (database/desk/OrderLineBuilder.h), the check-in and the quick checkout use them.
namespace db::orderlines {

// ---- MoneyTotal ----
// The charged money of a line: price x (number - JiCiNumber - ShiDuanNumber) x Discount, a
// missing value counting 0. The one rule everywhere: every writer of number, price,
// Discount, JiCiNumber or ShiDuanNumber calls writeMoneyTotal() for the line afterwards.
Money moneyTotal(Money price, Money number, Money jiCiNumber, Money shiDuanNumber, Money discount);
// Recomputes MoneyTotal of one line from its row, read under a row lock, and writes it.
void writeMoneyTotal(const Database &db, const QString &lineCode);
// The same for every line of a bill.
void writeMoneyTotals(const Database &db, const QString &billCode);

// ---- deductions ----
// Which card deducts a line's units: a count card (JiCiNumber) or a period card (ShiDuanNumber).
enum class DeductedBy { CountCard, PeriodCard };
// Sets the deducted quantity of an unsettled line and its MoneyTotal, in one transaction
// joining the caller's; a settled line is left as it is.
void writeDeducted(const Database &db, const QString &lineCode, DeductedBy by, Money quantity);

// ---- the item ----
// An item as the builders read it, with its unit and billing-rule names; flags are "y"/"n"
// ("n" for a missing flag).
struct Item {
    QString code, name, unitCode, unitName;
    Money price;
    QString isPriceRule, priceRuleCode, priceRuleName;
    QString isJRKC, isSpecialPrice, isSaleTc, isChangDi, isGive, isPeiL, isBinding;
    Money saleTcRate, saleTcMoney;
};
// The item when it is in force (isStop exactly "n"); none otherwise.
std::optional<Item> findItem(const Database &db, const QString &itemCode);
// The same, and only when Sp_stock has a row for it at the store and space (its quantity is
// not read).
std::optional<Item> findStockItem(const Database &db, const QString &itemCode, const QString &storeCode,
                                  const QString &storeSpaceCode);

// Which builder an item's flags choose.
enum class LineKind { Timed, Stock, Plain };
LineKind kindOf(const QString &isPriceRule, const QString &isJRKC);

// ---- prices ----
// One special-price window of an item: "HH:mm" texts and Price1 (Sunday) .. Price8 (holiday).
struct SpecialWindow {
    QString start, end;
    QList<Money> prices; // 8 values
};
// The window that applies at a time of day ("HH:mm"): of those that hold it (half open, a
// start later than the end running across midnight, equal start and end holding nothing),
// the one with the latest start, then the latest end; -1 when none does.
int applyingWindow(const QList<SpecialWindow> &windows, const QString &time);
// The special price of an item at a moment: the applying window's holiday price on a
// holiday, else its weekday price; none when no window in force holds the time.
std::optional<Money> specialPrice(const Database &db, const QString &itemCode, const QDateTime &at);
// The sales commission per unit: SaleTcMoney + list price x SaleTcRate.
Money commission(const Item &item);

// ---- a new line ----
// The values of a line as the builders set them; the rest keep their column defaults.
struct NewLine {
    QString lineCode;  // "XD" number
    QString billCode;
    QString itemCode, unitCode;
    Money number, itemPrice, price, cbPrice;
    Money discount = Money::fromWhole(1);
    Money tcMoney;
    QString status = QStringLiteral("0"); // "1" timed
    QDateTime begin;
    QDateTime end;      // venue or timed use only
    int minutes = 0;    // with end
    QString venueCode;
    QString machine, shift, user;
    QDateTime created;
};
// Inserts the line with its MoneyTotal (in the caller's transaction).
void insertLine(const Database &db, const NewLine &line);

// ---- venues ----
// Takes a venue for a bill's line: the venue "ZY" with the bill, by a conditional update,
// and the booking taken over (when bookingCode is set) done ("1"). false when the venue is
// no longer free (nor booked); then nothing is written. Runs in the caller's transaction.
bool takeVenue(const Database &db, const QString &venueCode, const QString &billCode, const QString &bookingCode);

} // namespace db::orderlines
