/*
 * Turns one top-up request into journal rows, payment rows and card dates. The save tests the
 * request's amounts before it opens a transaction, then locks the card and tests its stored state.
 * Wallet, count and period parts follow in that order, and each posts its movement first because
 * the payment rows need the journal number that the post returns. The values read under the lock
 * stay unchanged in card for later decisions, while a copy, held, goes through the posts. The
 * start of validity comes last, since it depends on the end date a period part may have set.
 */
#include "CardTopUp.h"

#include "CardLookupPolicy.h"
#include "CardOperations.h"

#include "database/CardAccount.h"
#include "database/Errors.h"
#include "database/MemberRules.h"
#include "database/Transaction.h"

#include <QSqlQuery>

namespace db::members::topup {

using db::Money;

// An empty list gives zero. The amount test runs this first inside its try block, so a sum too
// large for Money becomes a refusal there.
Money sumOf(const QList<PaymentLine> &lines)
{
    Money sum;
    for (const PaymentLine &l : lines)
        sum += l.amount;
    return sum;
}

QDate periodEnd(const std::optional<QDate> &endDate, const std::optional<QDate> &issueDate, const QString &startSetting,
                const QDate &today, int months)
{
    QDate from = today;
    // An invalid date counts as none. With today 10 May, a stored end of 1 August and 3 months,
    // counting starts at 1 August; with a stored end of 2 May it starts at 10 May. An expired card
    // never falls back to its issue date, because this branch has already taken it.
    if (endDate && endDate->isValid())
        from = *endDate >= today ? *endDate : today;
    else if (startSetting.trimmed() == u"0" && issueDate && issueDate->isValid())
        from = *issueDate;
    return db::members::addMonths(from, months);
}

namespace {

// The defaults stand for a code with no type row: no commission mode, no validity and no bonus
// brackets.
struct CardType {
    bool found = false;
    QString commissionMode;  // isTopUpTc
    int validMonths = 0;
    QList<db::members::Bracket> bonus; // HY_CardTypeTopUpGive, by bound
};

// The card type with its bonus brackets, in one statement.
CardType cardType(const db::Database &db, const QString &code)
{
    CardType t;
    // The left join repeats the type's columns on each bracket row and still gives one row for a
    // type without brackets. That row has a null TopUpMoney, so it sets the type's fields but adds
    // no bracket.
    QSqlQuery q = db.run(QStringLiteral("SELECT t.isTopUpTc, t.ValidMonths, g.TopUpMoney, g.GiveRate, g.GiveMoney FROM HY_CardType t "
                                        "LEFT JOIN HY_CardTypeTopUpGive g ON g.CardTypeCode = t.CardTypeCode "
                                        "WHERE t.CardTypeCode = ? ORDER BY g.TopUpMoney"),
                         {code.trimmed()});
    while (q.next()) {
        t.found = true;
        t.commissionMode = db::value::trimmed(q.value(0));
        t.validMonths = db::value::integer(q.value(1));
        if (!q.value(2).isNull())
            t.bonus.append({db::value::money(q.value(2)), db::value::money(q.value(3)), db::value::money(q.value(4))});
    }
    return t;
}

// The statement is prepared once and run for each line, lines of 0 included; an empty list writes
// nothing.
void writePayments(const db::Database &db, const QString &number, const QList<PaymentLine> &lines)
{
    db::Statement insert = db.prepare(
        QStringLiteral("INSERT INTO HY_CardioDetail (vouCode, CheckoutTypeCode, CheckoutMoney) VALUES (?, ?, ?)"));
    for (const PaymentLine &l : lines)
        insert.run({number, l.methodCode, QVariant::fromValue(l.amount)});
}

// The amounts the dialogs refuse, refused again here for every caller: a line below 0 (a
// top-up only puts value on a card; a line of 0 may carry a bonus), a bonus below 0, a
// wallet part of nothing at all, and any amount or sum beyond what the columns keep.
QString amountRefusal(const Request &r)
{
    // The signs are tested before the sizes, so a negative line is named first. A typed bonus of 0
    // with payments of 0 is refused, while payments of 0 without a typed bonus pass, because the
    // last test needs a bonus.
    const auto refusal = [](const QList<PaymentLine> &lines, const std::optional<Money> &bonus) -> QString {
        for (const PaymentLine &l : lines)
            if (l.amount < Money())
                return QStringLiteral("结账金额必须大于0!");
        if (bonus && *bonus < Money())
            return QStringLiteral("赠送金额不能小于0!");
        const Money total = sumOf(lines) + bonus.value_or(Money());
        for (const PaymentLine &l : lines)
            if (!l.amount.fitsColumn())
                return Money::overflowMessage();
        // Lines that each fit the column can still add up to a total that does not.
        if (!total.fitsColumn())
            return Money::overflowMessage();
        if (bonus && total.isZero())
            return QStringLiteral("请增加充值金额或输入赠送金额!");
        return QString();
    };
    try {
        QString refused;
        // The parts are tested one by one and the first refusal is the one shown.
        if (r.wallet)
            refused = refusal(r.wallet->lines, r.wallet->bonus);
        if (refused.isEmpty() && r.count)
            refused = refusal(r.count->lines, std::nullopt);
        if (refused.isEmpty() && r.period)
            refused = refusal(r.period->lines, std::nullopt);
        return refused;
    } catch (const db::MoneyOverflow &) {
        return Money::overflowMessage();
    }
}

} // namespace

Saved save(const db::Database &db, const Request &r)
{
    namespace cards = db::cards;
    if (const QString refused = amountRefusal(r); !refused.isEmpty())
        throw cardops::Refused(refused);
    db::Transaction tx(db);
    const std::optional<cards::CardValues> card = cards::lockCard(db, r.cardCode.trimmed());
    if (!card)
        throw db::ProcedureError(QStringLiteral("no member card %1 to top up").arg(r.cardCode));
    // The card's state as stored now, under its lock: a card frozen, reported lost or refunded
    // at another desk since it was looked up takes nothing.
    const QString refusal = policyRefusal(CardLookupPolicy::topUpOfKind(card->memberType), card->cardStatus, card->endDate,
                                          card->cardCode, r.today);
    if (!refusal.isEmpty())
        throw cardops::Refused(refusal);
    const CardType type = cardType(db, card->cardTypeCode);
    // The commission test reads the journal before this save writes: both parts of one
    // save count as one top-up.
    const bool paidBefore = type.commissionMode == u"y" && db::members::commissionPaidBefore(db, card->cardCode);
    // Decided once for the whole save, so the row posted by the first part cannot take the
    // commission from the next.
    const bool due = db::members::commissionDue(type.commissionMode, card->salePnl, paidBefore);
    const QList<db::members::Bracket> tcBrackets =
        due ? db::members::commissionBrackets(db, card->cardTypeCode) : QList<db::members::Bracket>();
    // Nothing paid earns nothing: a bonus-only part (payments of 0) would otherwise take the
    // negative of the bracket at 0's fixed amount.
    const auto commission = [&](Money payments) {
        return due && !payments.isZero() ? db::members::bracketValue(tcBrackets, payments) : Money();
    };

    // Each part starts from a fresh movement, so the wallet's money and bonus cannot leak into a
    // count or period row.
    const auto movement = [&]() {
        cards::Movement m;
        m.kind = QStringLiteral("CZ");
        m.cardCode = card->cardCode;
        m.memberType = card->memberType;
        m.cardTypeCode = card->cardTypeCode;
        m.salePnl = card->salePnl;
        m.shiftCode = r.shiftCode;
        m.businessDate = r.today;
        return m;
    };

    Saved saved;
    cards::CardValues held = *card;
    if (r.wallet) {
        const Money paid = sumOf(r.wallet->lines);
        // A typed bonus replaces the type's rule even when it is 0. With 500 paid and 50 typed,
        // the card gains 550, the bonus is recorded as 50 and the commission is worked out on 500.
        Money bonus = r.wallet->bonus ? *r.wallet->bonus : db::members::bracketValue(type.bonus, paid);
        // A bracket's value can fall below 0, which would put less on the card than was paid.
        if (bonus < Money())
            bonus = Money();
        cards::Movement m = movement();
        m.money = paid + bonus;
        m.bonus = bonus;
        m.commission = commission(paid);
        m.totals = {{cards::Total::MoneyToppedUp, paid + bonus}};
        saved.walletNumber = cards::post(db, held, m, r.userId).number;
        writePayments(db, saved.walletNumber, r.wallet->lines);
    }
    if (r.count) {
        const Money fee = sumOf(r.count->lines);
        cards::Movement m = movement();
        // The payment is a fee and adds no wallet money: 10 counts for 200 post fees of 200 and
        // time of 10.
        m.fees = fee;
        m.feePaid = true;
        m.time = Money::fromWhole(r.count->counts);
        m.commission = commission(fee);
        m.totals = {{cards::Total::TimeToppedUp, Money::fromWhole(r.count->counts)}};
        saved.countNumber = cards::post(db, held, m, r.userId).number;
        writePayments(db, saved.countNumber, r.count->lines);
    }
    // Stays the stored end date unless a period part moves it; the first top-up rule below reads
    // the result.
    std::optional<QDate> endDate = card->endDate;
    if (r.period) {
        const Money fee = sumOf(r.period->lines);
        // Read again under the lock this transaction holds: the end date as stored now.
        const std::optional<QDate> issueDate =
            db::value::date(db.scalar(QStringLiteral("SELECT FkDate FROM HY_Member WHERE CardCode = ?"), {card->cardCode}));
        endDate = periodEnd(card->endDate, issueDate, r.startSetting, r.today, r.period->months);
        cards::Movement m = movement();
        m.fees = fee;
        m.feePaid = true;
        m.validity = cards::Movement::Validity{r.period->months, endDate};
        m.commission = commission(fee);
        saved.periodNumber = cards::post(db, held, m, r.userId).number;
        writePayments(db, saved.periodNumber, r.period->lines);
    }

    // The start of validity, on the dates stored when the save began.
    cards::Movement dates;
    dates.cardCode = card->cardCode;
    const bool noStart = !card->startDate || !card->startDate->isValid();
    if (r.startRule == StartRule::EverySave && noStart) {
        const std::optional<QDate> issueDate =
            db::value::date(db.scalar(QStringLiteral("SELECT FkDate FROM HY_Member WHERE CardCode = ?"), {card->cardCode}));
        dates.startDate = r.startSetting.trimmed() == u"0" && issueDate && issueDate->isValid() ? *issueDate : r.today;
    } else if (r.startRule == StartRule::FirstTopUp && noStart && r.startSetting == u"2") {
        dates.startDate = r.today;
        // An end date already stored, or just given by a period part, is kept; ValidMonths fills
        // in only a missing one.
        if (type.found && (!endDate || !endDate->isValid()) && type.validMonths > 0)
            dates.validity = cards::Movement::Validity{0, db::members::addMonths(r.today, type.validMonths)};
    }
    // Validity is set here only together with a start date, so testing the start date covers both.
    if (dates.startDate)
        cards::apply(db, dates);
    // A commit whose answer is lost is known done by a journal row it wrote.
    const QString written = !saved.walletNumber.isEmpty() ? saved.walletNumber
                            : !saved.countNumber.isEmpty() ? saved.countNumber : saved.periodNumber;
    // One row is proof enough for all parts, since they commit together.
    tx.setStoredCheck(QStringLiteral("SELECT 1 FROM HY_Cardio WHERE vouCode = ?"), {written});
    tx.commit();
    return saved;
}

// The left joins keep the journal row when a name is missing. The type's name follows the code
// stored in the journal row, not the member's present type.
QString receiptRowSql()
{
    return QStringLiteral("SELECT c.*, m.MemberName, t.CardTypeName, u.SU_NM FROM HY_Cardio c "
                          "LEFT JOIN HY_Member m ON m.CardCode = c.CardCode "
                          "LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode "
                          "LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser WHERE c.vouCode = ?");
}

// Ordering by ID gives the receipt's payment lines a fixed order.
QString receiptPaymentsSql()
{
    return QStringLiteral("SELECT d.vouCode, d.CheckoutTypeCode, t.CheckoutTypeName, d.CheckoutMoney FROM HY_CardioDetail d "
                          "LEFT JOIN Sys_CheckoutType t ON t.CheckoutTypeCode = d.CheckoutTypeCode "
                          "WHERE d.vouCode = ? ORDER BY d.ID");
}

} // namespace db::members::topup
