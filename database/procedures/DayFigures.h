#pragma once

#include "../Database.h"
#include "../Money.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The sums the long-range takings reports read, kept per closed day and month.
//
// A day is closed from the day after tomorrow on: before that a checkout opened before
// midnight may still be saved on it. Each closed day (and each whole closed month) has, per
// source, its sums by key stored the first time a report reads it (SY_TakingsFigure), with
// the change count of its days at that moment (SY_TakingsPeriod). The database counts every
// later change of a summed row of a past day (SY_TakingsStamp, by triggers on the summed
// tables), so stored sums whose count differs are out of date: a report then sums that period
// from its rows, and stores it anew. The days not yet closed are always summed from the rows.
// What a report shows is therefore always the sum of the rows in its snapshot.
namespace db::proc::takings {

// What is summed, each with its keys and its values in order (a NULL value counts 0; the sums
// are exact to four decimals):
// - Checkouts: settled checkouts (SY_CheckOrder c, isCheckOut "y") by their CheckOutDateTime;
//   no key; ItemMoney, ItemMoneyisGive, ItemDiscountMoney, HWFTotal, TotalMoney,
//   TotalMoneyTotalDiscountMoney, LtGiveMoney, the amount due (TotalMoney −
//   TotalMoneyTotalDiscountMoney − LtGiveMoney), YaJiMoney, RealMoney, and the cent rounding:
//   per checkout, its ItemMoney less Σ ItemPrice × number of its lines (ckvouCode) and its
//   RealMoney less ItemMoney + HWFTotal − ItemMoneyisGive − ItemDiscountMoney −
//   TotalMoneyTotalDiscountMoney − LtGiveMoney − YaJiMoney, each where it is at most half a cent.
// - CheckoutPayments: their payments (SY_CheckDetail) by CheckoutTypeCode; CheckoutMoney.
// - TopUpPayments: the payments of "CZ" journal rows (HY_CardioDetail) by vouDate and
//   CheckoutTypeCode; CheckoutMoney.
// - DepositPayments: the deposits' payments (SY_OrderDepositaDetail) by the deposit's vouDate
//   and CheckoutTypeCode; CheckoutMoney.
// - TopUps: "CZ" journal rows by vouDate; AddMoney − ZsMoney, AddShipFree.
// - Deposits: deposits taken (SY_OrderDeposita) by vouDate; CheckoutMoney.
// - LockerHire: the rents charged to the cards, each on its own day: the "XF" journal rows of a
//   hire or renewal (lockerRentFrom()) by vouDate; −AddMoney.
// - Coaching: coaching purchases (SY_PrivateTeach) by vouDate; MoneyTotal.
// - Lines: settled, not cancelled order lines (SY_OrderDetail) by their CheckOutDateTime, keys
//   ItemCode and UnitCode; the item-line figures of itemSalesColumns() from "number" on.
enum class Source { Checkouts, CheckoutPayments, TopUpPayments, DepositPayments, TopUps, Deposits, LockerHire, Coaching, Lines };

// How finely the sums are wanted: one list for the whole range, or one per day.
enum class Grain { Range, Day };

struct FigureRow {
    QDate day; // Grain::Day only
    QString key1, key2;
    QList<Money> values;
};

// Stores the sums of the closed periods of from..to that are missing or out of date, for the
// sources, each period in a short write transaction of its own. Nothing happens while a
// transaction or a report's snapshot is open on the connection, and a period that cannot be
// stored now (another desk holds the write lock, or stores it at the same time) is left to be
// summed from its rows. Called before the report opens its snapshot.
void storeClosedPeriods(const Database &db, const QList<Source> &sources, const QDate &from, const QDate &to, Grain grain);

// The sums of a source over from..to, by key (and by day for Grain::Day, in day order): the
// stored sums of the closed periods that are up to date, the rest from the rows, all read in
// the caller's snapshot.
QList<FigureRow> figures(const Database &db, Source source, const QDate &from, const QDate &to, Grain grain);

// The stored periods whose sums are up to date but differ from their rows (a fault): one text
// per period and source, empty when all agree. The club's invariant check.
QStringList storedFiguresThatDisagree(const Database &db);

// The FROM text of the rents: the card journal row j of each charge and its hire w
// (SY_ChuWu, by the row's lvouCode). A hire and every renewal charge the card on their day;
// the hire's HireTotal sums them all on the day of the first.
QString lockerRentFrom();

// The expressions of the item-line figures over the line d, with their column names, in the
// order of itemSalesColumns() from "number" on.
struct ItemFigure {
    QString expression;
    const char *name;
};
const QList<ItemFigure> &itemFigures();

} // namespace db::proc::takings
