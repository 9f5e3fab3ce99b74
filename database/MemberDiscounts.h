#pragma once

#include "Database.h"

#include <QStringList>

// The discounts a member card type brings to the unsettled lines of a checkout, and their
// removal. A line's discount by a card is marked in DiscountMemo: "卡折扣" (the card's
// rate), "卡项目类型折扣" (the rate of the line's item type), "会员价" (the member price).
// Only lines not given, not cancelled and not settled, of items with isDiscount "y", are
// touched; MoneyTotal follows by the one rule of a line's money. No widgets.
namespace db::memberdiscounts {

// The bills of a checkout: the non-cancelled bills of the group when mergeCode is set,
// else the one bill.
QStringList checkoutBills(const Database &db, const QString &billCode, const QString &mergeCode);

// Writes the card type's discounts into the lines of the bills: the card rate on every such
// line, then the item-type rates (isItemTypeDiscount "y"), then the member prices
// (isItemPrice "y", Discount 1), each later one winning on the lines it touches. false
// (nothing written) when the card type does not exist. One transaction.
bool apply(const Database &db, const QStringList &bills, const QString &cardTypeCode);

// Takes every card discount off the lines of the bills: price back to the special price of
// the line's time of ordering (an item with isSpecialPrice "y" that had one then), else the
// line's ItemPrice; Discount 1; DiscountMemo emptied. The number of lines reset.
int reset(const Database &db, const QStringList &bills);

// Whether a line's DiscountMemo is one a card writes.
bool isCardDiscount(const QString &memo);

} // namespace db::memberdiscounts
