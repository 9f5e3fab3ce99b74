#pragma once

#include "Database.h"

#include <QDate>
#include <QList>
#include <QString>

// The rules the member dialogs and the checkout share: top-up bonus and sales commission by
// the card type's brackets, points earned on a spend, validity in calendar months, the expiry
// test, and the one code space of card numbers and chip codes. Plain functions: the pure rules
// take their tables as values, the db:: overloads read them.
namespace db::members {

// One bracket of a card type's top-up rules (HY_CardTypeTopUpGive, HY_CardTypeTopUpTc):
// its lower bound, rate and fixed amount.
struct Bracket {
    Money bound;
    Money rate;
    Money amount;
};

// The value of the bracket with the greatest bound not above |total|; 0 without one. For a
// positive total: total × rate + amount; for zero or less the negative of what the same
// amount paid in gives. Exact to the four decimals of the money columns.
Money bracketValue(const QList<Bracket> &brackets, Money total);

// The top-up bonus of a card type for a total of payments.
QList<Bracket> bonusBrackets(const Database &db, const QString &cardTypeCode);
Money topUpBonus(const Database &db, const QString &cardTypeCode, Money total);

// Whether a top-up pays its salesperson a commission: only with a salesperson, and the card
// type's isTopUpTc "x" (every top-up) or "y" (while no earlier top-up of the card paid one).
bool commissionDue(const QString &isTopUpTc, const QString &salePnl, bool earlierCommissionPaid);
// Whether an earlier "CZ" journal row of the card paid a commission (the row numbered
// exceptNumber, the one being written, does not count).
bool commissionPaidBefore(const Database &db, const QString &cardCode, const QString &exceptNumber = QString());
QList<Bracket> commissionBrackets(const Database &db, const QString &cardTypeCode);
// The commission of a top-up of the card with payments (bonus not included): 0 when not due.
Money topUpCommission(const Database &db, const QString &cardCode, const QString &cardTypeCode,
                      const QString &salePnl, Money payments, const QString &exceptNumber = QString());

// A points tier (HY_PointRule): a spend of at least spend earns points.
struct PointTier {
    Money spend;
    Money points;
};
// Points earned on a base: with rule "0" the points of the tier with the greatest spend not
// above the base (none: 0); with any other rule rate × base.
Money pointsEarned(const QString &rule, Money rate, const QList<PointTier> &tiers, Money base);
QList<PointTier> pointTiers(const Database &db);
// The club's rule (sys_Parameter JiFenRule, JiFenRate) applied to a base.
Money pointsEarned(const Database &db, Money base);

// A date plus whole calendar months: the same day of the month, or the target month's last
// day when it is shorter (2024-01-31 + 1 = 2024-02-29).
QDate addMonths(const QDate &from, int months);

// The expiry test of the card dialogs: a card is usable through its end date; a card
// without an end date never expires.
bool isExpired(const std::optional<QDate> &endDate, const QDate &today);
// "会员卡号[" + the typed code + "]已过有效期[" + end date + "],暂不能使用!", or empty when the
// card is usable.
QString expiryRefusal(const QString &typedCode, const std::optional<QDate> &endDate, const QDate &today);

// Where a card code or chip code may already be taken.
enum class CodeSpace {
    Cards,                // card numbers and chip codes of HY_Member
    CardsAndPreIssued,    // and of the pre-issued cards not yet used
};
// Whether code is the card number or chip code of a card other than exceptCard (the card
// being saved), so that a swipe would name two cards. An empty code takes nothing.
bool codeTaken(const Database &db, const QString &code, const QString &exceptCard = QString(),
               CodeSpace space = CodeSpace::Cards);

} // namespace db::members
