/*
 * Works one leave row through a small state machine: the row is read with the dialect's locking
 * clause, its audit and cancel columns decide whether the flag may proceed, and a conditional
 * update then changes its state. The leave is updated before the card's end date moves, so the
 * update's row count decides whether the card is touched at all. AddDays links the three
 * operations: the audit stores what it added, and the other two give back at most that.
 */
#include "MemberLeave.h"

#include "../CardAccount.h"
#include "../Transaction.h"

#include <QSqlQuery>
#include <algorithm>

namespace db::proc {

namespace {

ResultSet answer(const QString &message)
{
    return ResultSet{{QStringLiteral("Msg")}, {{message}}};
}

// Moves the card's end date by a number of days; an undated card keeps having none.
void moveEndDate(const Database &db, const cards::CardValues &card, int days)
{
    // Days are positive from an audit and negative from an un-audit or an early end; 0 posts no
    // movement at all.
    if (days == 0 || !card.endDate || !card.endDate->isValid())
        return;
    cards::Movement change;
    change.cardCode = card.cardCode;
    change.validity = cards::Movement::Validity{0, card.endDate->addDays(days)};
    cards::apply(db, change);
}

} // namespace

ResultSet pro_Memberlv(const Database &db, const QString &cardCode, const QString &leaveDay, const QString &userCode,
                       const QString &flag, std::optional<QDate> today)
{
    const QString card = cardCode.trimmed();
    // Text in another form gives an invalid date, which is refused after the query with the same
    // answer as a missing leave.
    const QDate day = QDate::fromString(leaveDay.trimmed(), QStringLiteral("yyyy-MM-dd"));
    const QString op = flag.trimmed();
    if (op != u"1" && op != u"2" && op != u"3")
        throw ProcedureError(QStringLiteral("pro_Memberlv: unknown flag %1").arg(op));
    const QDateTime now = db.serverNow();
    const QDate businessDay = today.value_or(now.date());
    // With a given day, the stamp joins that day to the server's time of day, so what is stored
    // agrees with the day the checks used.
    const QDateTime stamp = today ? QDateTime(*today, now.time()) : now;

    Transaction tx(db);
    const Dialect &d = db.dialect();
    QSqlQuery leave = db.run(QStringLiteral("SELECT lvDate, lvBegDate, lvEndDate, CancelDate, shUser, AddDays FROM HY_Cardleave "
                                            "WHERE CardCode = ? AND %1 = ? ORDER BY lvDate")
                                     .arg(d.dateOf(QStringLiteral("lvDate")))
                                 + d.forUpdate(),
                             {card, day});
    if (!day.isValid() || !leave.next()) {
        tx.commit();
        return answer(QStringLiteral("会员卡号[") + card + QStringLiteral("]在") + leaveDay.trimmed()
                      + QStringLiteral("没有请假,请查证!"));
    }
    // The search is by day, but the updates use the row's full lvDate; of several leaves on one
    // day the earliest is taken.
    const QVariant key = leave.value(0);
    const std::optional<QDate> begin = value::date(leave.value(1));
    const std::optional<QDate> end = value::date(leave.value(2));
    const bool ended = !leave.value(3).isNull();
    const bool audited = !value::trimmed(leave.value(4)).isEmpty();
    // The days an audit adds: the whole leave, for a card that has an end date.
    const int leaveDays = begin && end ? int(begin->daysTo(*end)) + 1 : 0;
    // The days the audit did add, as it recorded them; a leave audited before they were
    // recorded counts its whole length.
    const int added = leave.value(5).isNull() ? leaveDays : std::max(0, int(value::integer(leave.value(5))));
    leave.finish();
    // A refusal has written nothing: its commit keeps a caller's transaction usable.
    const auto refuse = [&tx](const QString &message) {
        tx.commit();
        return answer(message);
    };

    // The two keys are appended after the assignment values to match the order of the
    // placeholders, so the state condition must hold none of its own.
    const auto stillThere = [&](const QString &assignments, const QString &state, Params params) {
        params << card << key;
        return db.execute(QStringLiteral("UPDATE HY_Cardleave SET %1 WHERE CardCode = ? AND lvDate = ? AND %2").arg(assignments, state),
                          params)
            == 1;
    };
    // Null and empty both count as not audited, because the un-audit writes an empty string here.
    const QString registered = QStringLiteral("COALESCE(shUser, '') = ''");
    const QString running = QStringLiteral("COALESCE(shUser, '') <> '' AND CancelDate IS NULL");

    if (op == u"1") {
        if (audited)
            return refuse(QStringLiteral("此请假已审核!"));
        const std::optional<cards::CardValues> member = cards::lockCard(db, card);
        if (!member)
            return refuse(QStringLiteral("会员卡号[") + card + QStringLiteral("]不存在,请查证!"));
        if (!begin || !end || *end < *begin)
            return refuse(QStringLiteral("请假结束日期不能早于开始日期!"));
        const bool dated = member->endDate && member->endDate->isValid();
        // A leave from the 1st to the 10th adds 9 + 1 = 10 days; an undated card records 0, so
        // nothing is taken back later.
        const int adding = dated ? leaveDays : 0;
        if (!stillThere(QStringLiteral("shUser = ?, shdate = ?, MemberType = ?, AddDays = ?"), registered,
                        {userCode.trimmed(), stamp, member->memberType, adding}))
            return refuse(QStringLiteral("此请假已审核!"));
        moveEndDate(db, *member, adding);
        tx.commit();
        return answer(QStringLiteral("审核成功!"));
    }

    if (!audited)
        return refuse(QStringLiteral("此请假未审核!"));
    if (ended)
        return refuse(QStringLiteral("此请假已销假!"));
    const std::optional<cards::CardValues> member = cards::lockCard(db, card);
    if (op == u"2") {
        if (!stillThere(QStringLiteral("shUser = '', shdate = NULL, AddDays = NULL"), running, {}))
            return refuse(QStringLiteral("此请假未审核!"));
        // The leave is already reset here, even when its card no longer exists.
        if (member)
            moveEndDate(db, *member, -added);
        tx.commit();
        return answer(QStringLiteral("反审核成功!"));
    }

    if (!end || *end < businessDay)
        return refuse(QStringLiteral("此请假已到期,不能销假!"));
    // With 10 days added for the 1st to the 10th, ending on the 4th gives back 6 and keeps 4.
    // Ending before the leave begins would count more days than were added, hence the upper bound.
    const int back = std::clamp(int(businessDay.daysTo(*end)), 0, added);
    if (!stillThere(QStringLiteral("CancelDate = ?, AddDays = ?"), running, {stamp, added - back}))
        return refuse(QStringLiteral("此请假已销假!"));
    if (member)
        moveEndDate(db, *member, -back);
    tx.commit();
    return answer(QStringLiteral("销假成功!"));
}

} // namespace db::proc
