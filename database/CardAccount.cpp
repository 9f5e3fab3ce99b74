/*
 * Turns a movement into a journal row in HY_Cardio and the matching update of HY_Member, both
 * inside one transaction. The card row is locked and read into a CardValues, the new values are
 * computed in memory, the journal row is inserted with the figures before and after, and the card
 * is then updated from the same figures. One post() locks the card itself, the other continues
 * from values the caller already holds under its lock, and apply() changes the card without a
 * journal row. An exception on the way leaves the transaction uncommitted.
 */
#include "CardAccount.h"

#include "CardLedger.h"
#include "WorkstationName.h"
#include "Transaction.h"
#include "procedures/Procedures.h"

#include <QSqlQuery>

namespace db::cards {

namespace {

// Must name the column of the very field totalOf() returns for the same Total: writeCard() pairs
// the two, and a mismatch would store one total in another's column. The names go into the SQL
// text unquoted, so they stay fixed literals.
const char *totalColumn(Total t)
{
    switch (t) {
    case Total::MoneyToppedUp: return "CZMoneyTotal";
    case Total::MoneySpent: return "XFMoneyTotal";
    case Total::TimeToppedUp: return "CZTimeTotal";
    case Total::TimeUsed: return "XFTimeTotal";
    case Total::PointsEarned: return "JiFenTotal";
    case Total::FeesTotal: return "ShipFreeTotal";
    }
    return "";
}

// Returns a reference, so applied() can add to the chosen total in place.
Money &totalOf(CardValues &v, Total t)
{
    switch (t) {
    case Total::MoneyToppedUp: return v.moneyToppedUp;
    case Total::MoneySpent: return v.moneySpent;
    case Total::TimeToppedUp: return v.timeToppedUp;
    case Total::TimeUsed: return v.timeUsed;
    case Total::PointsEarned: return v.pointsEarned;
    case Total::FeesTotal: return v.feesTotal;
    }
    return v.feesTotal;
}

QVariant bindable(Money m) { return QVariant::fromValue(m); }
// An absent or invalid date becomes a null QVariant and is stored as NULL.
QVariant bindable(const std::optional<QDate> &d) { return d && d->isValid() ? QVariant(*d) : QVariant(); }

// For callers that cannot go on without the card: the nullopt of lockCard() becomes an exception,
// raised before anything is written.
CardValues lockedOrRaise(const Database &db, const QString &cardCode)
{
    std::optional<CardValues> card = lockCard(db, cardCode);
    if (!card)
        throw ProcedureError(QStringLiteral("no member card %1 to move").arg(cardCode));
    return *card;
}

// The card's values once the movement is applied.
CardValues applied(const CardValues &before, const Movement &m)
{
    // The sums are taken as they come, without looking at isOverdraft or overdraft; a caller that
    // must keep a limit compares before posting.
    CardValues after = before;
    if (m.money)
        after.balance += *m.money;
    // With fee 10 and feesTotal 50, a movement of 20 gives fee 20 and feesTotal 70 when feePaid is
    // set; otherwise fee becomes 30 and feesTotal stays 50.
    if (m.fees && m.feePaid) {
        after.fee = *m.fees;
        after.feesTotal += *m.fees;
    } else if (m.fees) {
        after.fee += *m.fees;
    }
    if (m.time)
        after.time += *m.time;
    if (m.points)
        after.points += *m.points;
    // A validity without an end date leaves the card's stored date as it is.
    if (m.validity && m.validity->endDate)
        after.endDate = m.validity->endDate;
    if (m.startDate)
        after.startDate = m.startDate;
    for (const auto &[total, change] : m.totals)
        totalOf(after, total) += change;
    return after;
}

// Writes the card's new values whole, for the groups the movement set.
void writeCard(const Database &db, const Movement &m, CardValues after)
{
    QStringList sets;
    Params params;
    // Adds the assignment and its value together, so the placeholders and the bound values stay in
    // the same order.
    const auto set = [&](const char *column, const QVariant &v) {
        sets << QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << v;
    };
    if (m.applyToCard) {
        if (m.money)
            set("CardYuE", bindable(after.balance));
        if (m.fees)
            set("CardShipFree", bindable(after.fee));
        if (m.fees && m.feePaid)
            set("ShipFreeTotal", bindable(after.feesTotal));
        if (m.time)
            set("CardTime", bindable(after.time));
        if (m.points)
            set("CardJiFen", bindable(after.points));
        if (m.validity && m.validity->endDate)
            set("CardEndDate", bindable(after.endDate));
        if (m.startDate)
            set("CardStartDate", bindable(after.startDate));
        // A total may appear only once in the list, and FeesTotal not together with a paid fee:
        // the column would stand twice in the SET list, which PostgreSQL rejects.
        for (const auto &[total, change] : m.totals)
            set(totalColumn(total), bindable(totalOf(after, total)));
    }
    // Independent of applyToCard, so a movement that leaves the balances alone can still stamp the
    // visit. The time is an SQL expression and takes no parameter.
    if (m.stampLastUse)
        sets << QStringLiteral("LastXFDateTime = ") + db.dialect().now();
    // An UPDATE with an empty SET list would be invalid SQL.
    if (sets.isEmpty())
        return;
    // Bound last, because the placeholder of the WHERE clause follows all those of the SET list.
    params << after.cardCode;
    db.run(QStringLiteral("UPDATE HY_Member SET %1 WHERE CardCode = ?").arg(sets.join(QStringLiteral(", "))), params);
}

// The movement written onto the card's values as the caller's transaction holds them.
Posted postOnto(const Database &db, CardValues &held, const Movement &m, const QString &userId)
{
    Posted out;
    out.before = held;
    out.after = applied(out.before, m);
    out.number = proc::Pro_Sys_GetBillNo(db, journalNumberCode(m.kind));

    const Dialect &d = db.dialect();
    QStringList columns, marks;
    Params params;
    // Keeps columns, marks and params in step; addSql() below adds no parameter, since its
    // expression is evaluated by the database.
    const auto add = [&](const char *column, const QVariant &v) {
        columns << QString::fromLatin1(column);
        marks << QStringLiteral("?");
        params << v;
    };
    const auto addSql = [&](const char *column, const QString &expression) {
        columns << QString::fromLatin1(column);
        marks << expression;
    };
    add("vouCode", out.number);
    // The card's next place in its journal, taken under the card's lock by the insert itself:
    // the order in which its rows were written, whatever their clocks say.
    columns << QStringLiteral("CardSeq");
    // A card without rows gets 1, as MAX yields NULL there; after 7 comes 8. This placeholder
    // needs its own value, pushed right here between those of vouCode and the columns that follow.
    marks << QStringLiteral("(SELECT COALESCE(MAX(CardSeq), 0) + 1 FROM HY_Cardio WHERE CardCode = ?)");
    params << out.before.cardCode;
    if (m.businessDate)
        add("vouDate", *m.businessDate);
    else
        addSql("vouDate", d.today());
    add("bill_no", m.kind.trimmed());
    add("lvouCode", m.sourceNumber);
    // The code as stored on the card, the same one the CardSeq subquery counts by, not the
    // spelling the caller passed.
    add("CardCode", out.before.cardCode);
    add("MemberType", m.memberType);
    add("CardTypeCode", m.cardTypeCode);
    // The balance is the journal's figure: a movement of counts or points alone shows it too,
    // unchanged, as a money movement of 0 would.
    add("lCardYuE", bindable(out.before.balance));
    add("AddMoney", bindable(m.money.value_or(Money())));
    add("ZsMoney", bindable(m.bonus));
    add("CardYuE", bindable(out.after.balance));
    // For a paid fee of 20 on fees of 50 so far, the row reads 50, 20, 70.
    if (m.fees) {
        add("lShipFree", bindable(m.feePaid ? out.before.feesTotal : out.before.fee));
        add("AddShipFree", bindable(*m.fees));
        add("ShipFreeTotal", bindable(m.feePaid ? out.after.feesTotal : out.after.fee));
    }
    if (m.time) {
        add("lCardTime", bindable(out.before.time));
        add("AddTime", bindable(*m.time));
        add("CardTime", bindable(out.after.time));
    }
    if (m.points) {
        add("lCardJiFen", bindable(out.before.points));
        add("AddJiFen", bindable(*m.points));
        add("CardJiFen", bindable(out.after.points));
    }
    if (m.validity) {
        add("lCardEndDate", bindable(out.before.endDate));
        add("ZsDays", m.validity->months);
        add("CardEndDate", bindable(m.validity->endDate));
    }
    // Either one being given writes both columns.
    if (!m.salePnl.trimmed().isEmpty() || !m.commission.isZero()) {
        add("SalePnl", m.salePnl.trimmed());
        add("TcMoney", bindable(m.commission));
    }
    add("BanCiCode", m.shiftCode.trimmed() == u"n" ? QStringLiteral("") : m.shiftCode.trimmed());
    add("isSend", QStringLiteral("n"));
    // The workstation that wrote the row: the commission lists filter by it.
    add("MC_NM", workstationName());
    add("CreateUser", userId.trimmed());
    // The journal is read in the order of this time: the moment of writing, after the lock.
    addSql("CreateDateTime", d.statementNow());
    add("Memo", m.memo.left(2000));
    db.run(QStringLiteral("INSERT INTO HY_Cardio (%1) VALUES (%2)").arg(columns.join(u','), marks.join(u',')), params);

    writeCard(db, m, out.after);
    // Assigned only after both writes succeeded, so a failure leaves the caller's values
    // untouched. The next movement starts here: a balance of 100 less 30 leaves 70, which becomes
    // the next row's lCardYuE.
    held = out.after;
    return out;
}

} // namespace

std::optional<CardValues> lockCard(const Database &db, const QString &cardCode)
{
    // The values are read by position below, so a column added or moved here shifts the indexes.
    QSqlQuery q = db.run(QStringLiteral("SELECT CardCode, ChipCode, MemberType, CardTypeCode, CardStatus, SalePnl, CardYuE, "
                                        "CardShipFree, CardTime, CardJiFen, CZMoneyTotal, XFMoneyTotal, CZTimeTotal, XFTimeTotal, "
                                        "JiFenTotal, ShipFreeTotal, CardStartDate, CardEndDate, isOverdraft, Overdraft "
                                        "FROM HY_Member WHERE CardCode = ?")
                             + db.dialect().forUpdate(),
                         {cardCode});
    if (!q.next())
        return std::nullopt;
    CardValues v;
    v.cardCode = value::text(q.value(0));
    v.chipCode = value::text(q.value(1));
    v.memberType = value::text(q.value(2));
    v.cardTypeCode = value::text(q.value(3));
    v.cardStatus = value::text(q.value(4));
    v.salePnl = value::text(q.value(5));
    // In the order of columns 6 to 15 of the SELECT: entry 4, moneyToppedUp, takes column 10,
    // CZMoneyTotal.
    Money *money[] = {&v.balance, &v.fee, &v.time, &v.points, &v.moneyToppedUp, &v.moneySpent,
                      &v.timeToppedUp, &v.timeUsed, &v.pointsEarned, &v.feesTotal};
    for (int i = 0; i < 10; ++i)
        *money[i] = value::money(q.value(6 + i));
    v.startDate = value::date(q.value(16));
    v.endDate = value::date(q.value(17));
    v.isOverdraft = value::trimmed(q.value(18));
    v.overdraft = value::money(q.value(19));
    return v;
}

Posted post(const Database &db, const Movement &m, const QString &userId)
{
    Transaction tx(db);
    // Read after the transaction is open, so the lock lasts until the outermost transaction ends.
    CardValues held = lockedOrRaise(db, m.cardCode);
    Posted out = postOnto(db, held, m, userId);
    tx.commit();
    return out;
}

// Needs an enclosing transaction: if this one were the outermost, no earlier lock could still be
// in force and held might be stale. The card codes are compared without regard to case.
Posted post(const Database &db, CardValues &held, const Movement &m, const QString &userId)
{
    Transaction tx(db);
    // Only a transaction that locked the card before knows its values without reading them.
    if (tx.isOutermost() || held.cardCode.isEmpty() || held.cardCode.compare(m.cardCode.trimmed(), Qt::CaseInsensitive) != 0)
        throw ProcedureError(QStringLiteral("card %1 moved without its lock").arg(m.cardCode));
    Posted out = postOnto(db, held, m, userId);
    tx.commit();
    return out;
}

CardValues apply(const Database &db, const Movement &changes)
{
    Transaction tx(db);
    // Draws no document number and writes no journal row; applyToCard and stampLastUse still
    // count, as writeCard() reads them.
    const CardValues after = applied(lockedOrRaise(db, changes.cardCode), changes);
    writeCard(db, changes, after);
    tx.commit();
    return after;
}

} // namespace db::cards
