#pragma once

#include "Procedures.h"

#include "../Money.h"
#include "../ReportConditions.h"

#include <QDate>

// The procedures of the takings and card reports. Each reads one consistent snapshot (a
// read transaction of its own, or the caller's), binds every argument, and sums every amount
// exactly: each row's value rounded to 4 decimals and summed as ten-thousandths, never as a
// floating-point sum. Amounts come back as db::Money, counts as integers, days as QDate.
//
// Which rows count
// ----------------
// - A checkout counts when it is settled (SY_CheckOrder.isCheckOut "y"), on the day of its
//   CheckOutDateTime, for its shift BanCiCode and cashier CheckOutUser. A cancelled or open
//   bill has no settled checkout and never counts.
// - Journal figures (top-ups, refunds, deposits, locker hire, coaching purchases) count on
//   their vouDate, for their BanCiCode and CreateUser (a settled deposit: on the day of its
//   CheckOutDateTime, for CheckBanCiCode and CheckOutUser).
// - The trial balance, the item net income and the business summary read the days before
//   yesterday from the sums stored per closed day and month (DayFigures.h), which equal the
//   sums of those days' rows; the other days from the rows.
// - A shift or user argument is trimmed; empty means every shift or user, otherwise the
//   column must equal it (a shift "1" never takes in a shift "10").
//
// The income headings (pro_SYJB Field10..Field170, pro_YYRiShouRu and pro_YYJCFX rows, in
// this order; code = the number after "Field"):
//   10 项目金额 Σ ItemMoney            20 赠送金额 Σ ItemMoneyisGive      30 项目折扣 Σ ItemDiscountMoney
//   40 服务费   Σ HWFTotal             50 总金额   Σ TotalMoney           60 总额折扣 Σ TotalMoneyTotalDiscountMoney
//   70 抹零金额 Σ LtGiveMoney          80 应收金额 Σ (TotalMoney − TotalMoneyTotalDiscountMoney − LtGiveMoney)
//   90 收押金   deposits taken (SY_OrderDeposita.CheckoutMoney by vouDate)
//   100 已结押金 deposits settled (by CheckOutDateTime)  110 未结押金 deposits taken and not yet settled
//   120 储物柜租金 the rents charged to the cards (DayFigures.h, LockerHire), each by its own
//       journal row's vouDate, BanCiCode and CreateUser: a renewal on the renewal's day
//   130 私教购买 Σ SY_PrivateTeach.MoneyTotal
//   140 钱包充值金额 Σ (AddMoney − ZsMoney) of "CZ" journal rows (paid, bonus left out)
//   150 会费充值金额 Σ AddShipFree of "CZ" rows
//   160 退卡金额 Σ HY_CardWeiHu.TkMoney of refunds ("06")   170 损益金额 Σ SyMoney of refunds
//
// Payment methods by code: "Cash" 现金, "BankCard" 银行卡, "CreditCard" 信用卡, "CzCard" 充值卡,
// "GuaZhang" 挂账, "CashCoupon" 代金券, "Cheque" 支票, "QianDan" 签单, "JiCiCard" 次卡抵扣,
// "ShiDuanCard" 时段卡抵扣; a club's own methods under other codes count as 其他.
namespace db::proc {

namespace takings {

// The day range, shift and cashier of the figures.
struct Scope {
    QDate from, to;
    QString shift, user;
};

struct Heading {
    QString code; // "10" .. "170"
    QString name;
};
const QList<Heading> &incomeHeadings();
// The heading figures of a scope, in heading order.
QList<Money> incomeFigures(const Database &db, const Scope &scope);

// The item-line figures of the item sales reports over SY_OrderDetail d, each a sum over
// the group's lines (NULL quantities of deductions read as 0, any other term with a NULL
// factor drops out):
//   number Σ number; JiCinumber Σ JiCiNumber; ShiDuannumber Σ ShiDuanNumber;
//   ItemMoney Σ ItemPrice × number; GiveMoney Σ GiveNum × ItemPrice;
//   zkMoney Σ ItemPrice × number × (1 − Discount); PriceMoney Σ (ItemPrice − price) × number;
//   MoneyTotal Σ MoneyTotal; JCKMoneyTotal Σ ItemPrice × JiCiNumber;
//   SDKMoneyTotal Σ ItemPrice × ShiDuanNumber; XsMoneyTotal Σ ItemPrice × (JiCiNumber + ShiDuanNumber);
//   SsMoneyTotal Σ MoneyTotal of the lines not given (what was paid in money: MoneyTotal
//   already leaves the deducted units out; a given line is paid nothing).
// The statement groups by item type, item and unit (i item, t item type, u unit, o bill,
// m the bill's member card, ct its card type) and orders by item type code, then item code; where is
// the statement's WHERE text (program-written; values bound by the caller). from is the FROM
// text of the lines, itemLineFrom() when empty; a where that names the line d alone may
// pass " FROM SY_OrderDetail d".
QString itemSalesStatement(const Database &db, const QString &where, const QString &from = QString());
// Its columns in order: the six codes and names, then the figures above.
QStringList itemSalesColumns();
// The FROM text of the item-line reports: the line d with its item i, item type t, unit u,
// bill o, the bill's member card m and its card type ct.
QString itemLineFrom();

// The payment totals of the shift handover report, by method (CheckoutTypeCode,
// CheckoutTypeName, CheckoutMoney; a method deleted since keeps its total with an empty
// name): the settled checkouts' payments (by CheckOutDateTime, BanCiCode, CheckOutUser), the
// top-ups' payments (journal vouDate, BanCiCode, CreateUser) or the deposits' payments
// (vouDate, BanCiCode, CreateUser), under the scope's rule for shift and user.
enum class PaymentSource { Checkouts, TopUps, Deposits };
struct Statement {
    QString sql;
    Params params;
};
Statement paymentTotals(const Database &db, PaymentSource source, const Scope &scope);

// The columns a card condition (卡类型充值消费, 卡类型三率报表) may name, applied to the card rows.
QStringList cardConditionColumns();
// The columns of the top-up condition (充值收入汇总): a = the journal row, b = its member.
QStringList topUpConditionColumns();

} // namespace takings

// 营业收入报表: one row per income heading (OrderID, ItemCode = heading code, ItemName,
// ItemMoney) over the checkout days from..to for the shift and user.
ResultSet pro_YYRiShouRu(const Database &db, const QDate &from, const QDate &to, const QString &shift, const QString &user);

// 收银交班报表: one row, CheckDate and Field10..Field170 (the income headings) of one day.
ResultSet pro_SYJB(const Database &db, const QDate &day, const QString &shift, const QString &user);

// 营业汇总报表: one row per checkout day (CheckDate) with Field10 项目金额, Field20 赠送金额,
// Field30 项目折扣, Field40 服务费, Field60 总金额, Field70 总额折扣, Field80 零头赠送,
// Field90 应收金额, Field100 押金 (YaJiMoney), then the payments by method: Field110 Cash,
// Field120 BankCard, Field130 CreditCard, Field140 CzCard, Field150 GuaZhang,
// Field151 CashCoupon, Field152 Cheque, Field153 QianDan, Field154 JiCiCard,
// Field155 ShiDuanCard, Field160 other codes; Field170 = the sum of the payment columns.
ResultSet pro_YYShouRuHz(const Database &db, const QDate &from, const QDate &to);

// 营业决策分析: the income headings for the day (ItemMoney), the month to the day
// (MonthItemMoney), the year to the day (YearItemMoney) and the same three periods a year
// earlier (LastItemMoney, LastMonthItemMoney, LastYearItemMoney), ending on the same date a
// year back (the last day of the month when the day is its month's last: 2025-02-28 pairs
// with 2024-02-29, 2024-02-29 with 2023-02-28). YearGrowthRate = (year − last year) / last
// year × 100 as text with two decimals and "%", empty when last year's figure is 0.
ResultSet pro_YYJCFX(const Database &db, const QDate &day);

// 财务试算平衡: debit lines (ID, ItemCode, ItemName, ItemMoney) = the receipts by payment
// method of settled checkouts, top-ups and deposits taken, with the locker hire and coaching
// purchases under "CzCard" (the member's card pays them); credit lines (DF_ID, DF_ItemCode,
// DF_ItemName, DF_ItemMoney) = the settled lines' Σ ItemPrice × number by item type (lines
// by their checkout time, the checkout's own moment), the service fee, the gifts, item
// discounts, bill discounts and rounding of the checkouts and the deposits they settled
// (negative), the cent rounding "FW" (what rounding to cents leaves: per checkout at most half
// a cent of its item money against its lines and half a cent of its amount due, DayFigures.h),
// "JZCY" 结账差额 when not 0 (the rest of Σ RealMoney, the amount due to the cent with the
// deduction money, less the exact figures before it: checkouts whose figures disagree with
// their lines), the paid top-ups and fees, the deposits taken, the locker rents (each charge
// on its day) and the coaching purchases (Σ SY_PrivateTeach.MoneyTotal by vouDate), and
// "TK" 退卡金额 when not 0 (−Σ TkMoney of the refunds by vouDate; also a debit line after the
// payment methods: the money paid back). Row i pairs debit i with credit i.
// On the data the club's writers produce (a checkout's payments and the deposits it settles
// make its amount due) both sides agree to the cent for every day and every range, and no
// checkout leaves a 结账差额.
ResultSet Pro_CWSSPH(const Database &db, const QDate &from, const QDate &to);

// 充值收入汇总: one row per top-up day of the "CZ" rows under the condition (vouDate,
// AddMoney, ZsMoney, ScMoney = AddMoney − ZsMoney, AddShipFree, ScTotalMoney = ScMoney +
// AddShipFree, the payments of HY_CardioDetail as Cash, BankCard, CreditCard, CashCoupon,
// Cheque, QianDan and QiTa (every other code), JzTotalMoney = their sum), with TkMoney and
// SyMoney of the refunds ("TK" journal rows and their HY_CardWeiHu row) under the same
// condition. Only the condition's day terms limit the days: from and to name the panel's
// range and filter nothing by themselves.
ResultSet pro_CzShouRuTotal(const Database &db, const QDate &from, const QDate &to,
                            const db::reports::ProcedureCondition &condition);

// 卡类型充值消费: per card type with a card under the condition (OrderID, CardTypeCode,
// CardTypeName): new cards = issued from..to (FkDate, else CardStartDate, else the day of
// CreateDateTime), old = issued before; cards issued after the range are left out. Per side:
// 实收 Σ (AddMoney − ZsMoney + AddShipFree) of "CZ" rows in the range (what was paid, the fees
// of count, period and lesson-minute cards included, as 充值收入汇总 counts it: ScTotalMoney),
// 赠送 Σ ZsMoney of those rows, 实充 = 实收 + 赠送,
// 消费 = −Σ AddMoney of "XF" rows in the range, 现卡余额 = Σ AddMoney of the card's journal up
// to the range's end, 上期余额 (old cards) = the same before its start; 合计 = new + old.
ResultSet pro_CardTypeCzXf(const Database &db, const QDate &from, const QDate &to,
                           const db::reports::ProcedureCondition &condition);

// 卡类型三率报表: per card type with a card under the condition: qcNumber cards alive at the
// start (issued before from, not refunded before from, no end date or one on or after from),
// addNumber issued in the range, qmNumber alive at the end (issued by to, not refunded by to,
// no end date or one on or after to), xkNumber old cards topped up ("CZ") or renewed
// (HY_CardWeiHu "05") in the range, xmNumber cards alive at the end with no consumption
// ("XF") and no entry (an SY_OpenOrder bill) in the range, lsNumber cards refunded ("06") in
// the range or whose end date lies in from..to−1; xkRate = xk / qc, xmRate = xm / qm,
// lsRate = ls / qc, as percentages with two decimals, 0 when the base is 0.
ResultSet pro_CardTypeSanLv(const Database &db, const QDate &from, const QDate &to,
                            const db::reports::ProcedureCondition &condition);

// 项目实收分析: the item-line figures (takings::itemSalesStatement) of the settled, not
// cancelled lines checked out from..to.
ResultSet Pro_XmShiShouFenXi(const Database &db, const QDate &from, const QDate &to);

// --- the reports with a column per day ---------------------------------------------------
// Day n (from 1) is from + n − 1, for each calendar day from..to; none when from is after to.

// The columns of the day n fields: prefix + n ("ItemMoney1" ...).
QStringList dayColumns(const QString &prefix, const QDate &from, const QDate &to);

// 营业对比分析: one row per income heading (ItemName), ItemMoney1..n its figure of each day.
ResultSet pro_YYDuiBiFx(const Database &db, const QDate &from, const QDate &to);

// 项目销售对比: one row per item with a settled, not cancelled line checked out in the range
// (ItemCode, ItemName), ItemMoney1..n per checkout day: measure "0" Σ number, "1" Σ ItemPrice ×
// number (项目金额), "2" Σ MoneyTotal (应收金额, after discount). Raises for another measure.
ResultSet pro_XMXSDuiBiFx(const Database &db, const QDate &from, const QDate &to, const QString &measure);

// The columns the member condition of 会员消费月报 may name, applied to the card rows.
QStringList memberConditionColumns();

// 会员消费月报: one row per card under the condition, in card order: CardCode, MemberName,
// CardTypeName, LastYuE (Σ AddMoney of its journal before from), CzMoney (paid top-ups of the
// range, Σ AddMoney − ZsMoney of "CZ" rows), ZsMoney (their bonuses), ZzMoney (Σ AddMoney of
// "ZZ" rows), XFMoney1..n (each day's consumption, −Σ AddMoney of "XF" rows), XFMoneyTotal and
// YuE (Σ AddMoney of its journal up to to). Without refunds LastYuE + CzMoney + ZsMoney +
// ZzMoney − XFMoneyTotal = YuE.
ResultSet pro_MemberMonthXF(const Database &db, const QDate &from, const QDate &to,
                            const db::reports::ProcedureCondition &condition);

} // namespace db::proc
