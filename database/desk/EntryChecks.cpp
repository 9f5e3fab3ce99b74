/*
 * Looks up a member card by a typed code and decides whether it may enter, giving back the first
 * refusal met or nothing when entry is allowed. The lookup fills one EntryCard from a single
 * query, and the tests read that snapshot, going back to the database for open bills and leaves.
 * The card's own tests come before the leave test because only the latter can write. The balance
 * test stands apart from the entry tests and works on the snapshot alone.
 */
#include "database/desk/EntryChecks.h"

#include "database/Bills.h"
#include "database/procedures/MemberLeave.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace db::checkin {

namespace {

// Trimming here lets the callers compare flags and status codes exactly, even when the column pads
// its values.
QString field(const QSqlQuery &q, const char *name)
{
    return db::value::trimmed(q.value(QLatin1String(name)));
}

} // namespace

std::optional<EntryCard> findEntryCard(const db::Database &db, const QString &code)
{
    const QString typed = code.trimmed();
    // Blank input stops here; otherwise it could match a card whose stored ChipCode is empty.
    if (typed.isEmpty())
        return std::nullopt;
    // The left join keeps a card whose type has no row. One code can match the number of one card
    // and the chip of another; the sort then makes the lowest CardCode win, since only the first
    // row is read.
    QSqlQuery q = db.run(QStringLiteral("SELECT m.CardCode, m.ChipCode, m.CardStatus, m.MemberType, m.MemberTypeName, m.MemberName, "
                                        "m.CardTypeCode, m.CardTypeName, m.CardPwd, m.CardYuE, m.CardTime, m.isOverdraft, m.Overdraft, "
                                        "m.CardStartDate, m.CardEndDate, t.CardTypeCode AS TypeRow, t.ValidMonths, t.isBinding, "
                                        "t.ItemCode AS BindItemCode, t.PrintNum "
                                        "FROM HY_MemberView m LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode "
                                        "WHERE m.CardCode = ? OR m.ChipCode = ? ORDER BY m.CardCode"),
                         {typed, typed});
    if (!q.next())
        return std::nullopt;
    EntryCard c;
    c.cardCode = field(q, "CardCode");
    c.chipCode = field(q, "ChipCode");
    c.cardStatus = field(q, "CardStatus");
    c.memberType = field(q, "MemberType");
    c.memberTypeName = field(q, "MemberTypeName");
    c.memberName = field(q, "MemberName");
    c.cardTypeCode = field(q, "CardTypeCode");
    c.cardTypeName = field(q, "CardTypeName");
    c.cardPwd = field(q, "CardPwd");
    c.balance = db::value::money(q.value(QStringLiteral("CardYuE")));
    c.time = db::value::money(q.value(QStringLiteral("CardTime")));
    c.overdraftAllowed = field(q, "isOverdraft") == u"y";
    c.overdraft = db::value::money(q.value(QStringLiteral("Overdraft")));
    c.startDate = db::value::date(q.value(QStringLiteral("CardStartDate")));
    c.endDate = db::value::date(q.value(QStringLiteral("CardEndDate")));
    // TypeRow is the join's own copy of the type code, so it is empty when no type row matched,
    // even if the card itself names a type.
    c.typeExists = !field(q, "TypeRow").isEmpty();
    c.validMonths = db::value::integer(q.value(QStringLiteral("ValidMonths")));
    c.binding = field(q, "isBinding") == u"y";
    c.bindItemCode = field(q, "BindItemCode");
    c.printNum = std::max(0, db::value::integer(q.value(QStringLiteral("PrintNum"))));
    return c;
}

bool isInside(const db::Database &db, const QString &cardCode)
{
    // A null isCancel or isLC counts as 'n', so bills that never had these flags set still hold
    // the member inside.
    return db.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder WHERE CardCode = ? AND COALESCE(isCancel, 'n') = 'n' "
                                     "AND COALESCE(isLC, 'n') = 'n' AND Status = '0'"),
                      {cardCode});
}

int entriesOn(const db::Database &db, const QString &cardCode, const QDate &day)
{
    // Bills already left count too, unlike in isInside, so a member who came and went twice today
    // gives 2.
    return db::value::integer(db.scalar(QStringLiteral("SELECT COUNT(*) FROM SY_OpenOrder WHERE CardCode = ? "
                                                       "AND COALESCE(isCancel, 'n') = 'n' AND vouDate = ?"),
                                        {cardCode, day}));
}

bool balanceCovers(const EntryCard &card, db::Money amount)
{
    // With balance 50 and limit 100, an amount of 150 passes and 151 does not. A negative balance
    // without overdraft refuses even an amount of 0.
    if (amount <= card.balance)
        return true;
    if (!card.overdraftAllowed)
        return false;
    return card.overdraft.isZero() || amount <= card.balance + card.overdraft;
}

std::optional<EntryRefusal> checkEntry(const db::Database &db, const std::optional<EntryCard> &card, const QString &typed,
                                       const QDate &today, const QDate &businessDay, const QString &leaveSetting,
                                       const QString &userId)
{
    if (auto refusal = checkCard(db, card, typed, today))
        return refusal;
    // The card has a value here, as checkCard refuses an empty one. Running this last also means a
    // card refused for another reason keeps its leave open.
    return checkLeave(db, *card, today, businessDay, leaveSetting, userId);
}

std::optional<EntryRefusal> checkCard(const db::Database &db, const std::optional<EntryCard> &card, const QString &typed,
                                      const QDate &today)
{
    using Step = EntryRefusal::Step;
    // The bracket opened here is closed by each message that uses it.
    const QString named = QStringLiteral("会员卡号[") + typed;
    if (!card)
        return EntryRefusal{Step::NotFound, named + QStringLiteral("]不存在!")};
    if (card->cardStatus == u"2")
        return EntryRefusal{Step::State, named + QStringLiteral("]已冻结!")};
    if (card->cardStatus == u"3")
        return EntryRefusal{Step::State, named + QStringLiteral("]已挂失!")};
    if (card->cardStatus == u"5")
        return EntryRefusal{Step::State, named + QStringLiteral("]已退卡!")};
    // From here on the stored number is used, since bills are keyed by it and the typed code may
    // be a chip number.
    const QString x = card->cardCode;
    if (isInside(db, x))
        return EntryRefusal{Step::Inside, QStringLiteral("会员卡号[") + x + QStringLiteral("]已入场!")};
    if (card->memberType == u"3" && !card->startDate)
        return EntryRefusal{Step::NotStarted, QStringLiteral("时段卡->会员卡号[") + x + QStringLiteral("]未启用,请先时段充值!")};
    // The end date itself is still valid: a card ending today passes and is refused tomorrow. A
    // card without an end date does not expire.
    if (card->endDate && *card->endDate < today)
        return EntryRefusal{Step::Expired, QStringLiteral("会员卡号[") + x + QStringLiteral("]已过卡有效期[")
                                               + card->endDate->toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("]!")};
    return std::nullopt;
}

std::optional<EntryRefusal> checkLeave(const db::Database &db, const EntryCard &card, const QDate &today,
                                       const QDate &businessDay, const QString &leaveSetting, const QString &userId)
{
    const QString x = card.cardCode;
    QSqlQuery leave = db.run(QStringLiteral("SELECT lvDate FROM HY_Cardleave WHERE CardCode = ? AND COALESCE(shUser, '') <> '' "
                                            "AND CancelDate IS NULL AND ")
                                 + db.dialect().dateOf(QStringLiteral("lvEndDate")) + QStringLiteral(" >= ? ORDER BY lvDate"),
                             {x, businessDay});
    if (leave.next()) {
        // Any setting other than "0", an empty one included, refuses and leaves the leave as it
        // is.
        if (leaveSetting != u"0")
            return EntryRefusal{EntryRefusal::Step::OnLeave, QStringLiteral("会员卡号[") + x
                                                   + QStringLiteral("]处于请假状态,如需入场请先到[会员请假]界面执行销假!")};
        // The entry ends the leave: saved at once, and it stays ended whatever follows.
        const QString leaveDay = db::value::dateText(leave.value(0));
        db::proc::pro_Memberlv(db, x, leaveDay, userId, QStringLiteral("3"), today);
    }
    // Reached both when no leave was open and when one was just ended; the caller gets the same
    // empty result for either.
    return std::nullopt;
}

} // namespace db::checkin
