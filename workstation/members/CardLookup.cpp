#include "CardLookup.h"

#include "database/MemberRules.h"

namespace workstation::members {

namespace {

const QString kInvalid = QStringLiteral("无效的会员卡号,请重新输入!");

StateRefusal frozen() { return {{QStringLiteral("2")}, QStringLiteral("]已冻结,暂不能使用!")}; }
StateRefusal lost() { return {{QStringLiteral("3")}, QStringLiteral("]已挂失,暂不能使用!")}; }
StateRefusal refunded() { return {{QStringLiteral("5")}, QStringLiteral("]已退卡,暂不能使用!")}; }

CardLookupPolicy topUp(const char *kind, const QString &notFound)
{
    return {{QString::fromLatin1(kind)}, {frozen(), lost(), refunded()}, false, notFound};
}

CardLookupPolicy anyKind(QList<StateRefusal> refusals, bool testsExpiry)
{
    return {{}, std::move(refusals), testsExpiry, kInvalid};
}

// The bare column name of a select-list item ("a.CardCode" → "cardcode", "x AS Y" → "y").
QString columnName(const QString &item)
{
    QString name = item.trimmed();
    const int as = name.lastIndexOf(QLatin1String(" AS "), -1, Qt::CaseInsensitive);
    if (as >= 0)
        name = name.mid(as + 4);
    const int dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name = name.mid(dot + 1);
    return name.trimmed().toLower();
}

} // namespace

CardLookupPolicy CardLookupPolicy::storedValueTopUp() { return topUp("1", QStringLiteral("无效的储值会员卡号,请重新输入!")); }
CardLookupPolicy CardLookupPolicy::countTopUp() { return topUp("2", QStringLiteral("无效的计次会员卡号,请重新输入!")); }
CardLookupPolicy CardLookupPolicy::lessonTopUp() { return topUp("4", kInvalid); }
CardLookupPolicy CardLookupPolicy::timePeriodTopUp() { return topUp("3", QStringLiteral("无效的时段会员卡号,请重新输入!")); }
CardLookupPolicy CardLookupPolicy::topUpOfKind(const QString &memberType)
{
    const QString kind = memberType.trimmed();
    if (kind == u"2")
        return countTopUp();
    if (kind == u"3")
        return timePeriodTopUp();
    if (kind == u"4")
        return lessonTopUp();
    return storedValueTopUp();
}
CardLookupPolicy CardLookupPolicy::transfer() { return anyKind({frozen(), lost(), refunded()}, true); }
CardLookupPolicy CardLookupPolicy::pointsRedemption() { return anyKind({frozen(), lost(), refunded()}, true); }
CardLookupPolicy CardLookupPolicy::replacement() { return anyKind({frozen(), refunded()}, false); }
CardLookupPolicy CardLookupPolicy::refund() { return anyKind({frozen(), lost(), refunded()}, true); }
CardLookupPolicy CardLookupPolicy::pointsAdjustment()
{
    return anyKind({{{QStringLiteral("2")}, QStringLiteral("]已冻结!")}, lost()}, true);
}

CardLookupPolicy CardLookupPolicy::maintenance(const QString &mode)
{
    QList<StateRefusal> refusals{refunded()};
    if (mode == QLatin1String("DJ") || mode == QLatin1String("XQ"))
        refusals << frozen() << lost();
    else if (mode == QLatin1String("GS"))
        refusals << lost();
    else if (mode == QLatin1String("JH"))
        refusals << StateRefusal{{QStringLiteral("2"), QStringLiteral("3")}, QStringLiteral("]已是激活状态!"), true};
    return anyKind(refusals, false);
}

QString policyRefusal(const CardLookupPolicy &policy, const QString &cardStatus, const std::optional<QDate> &endDate,
                      const QString &code, const QDate &today)
{
    const QString state = cardStatus.trimmed();
    for (const StateRefusal &r : policy.refusals) {
        if (r.states.contains(state) != r.unlessAmong)
            return QStringLiteral("会员卡号[") + code + r.suffix;
    }
    if (policy.testsExpiry)
        return db::members::expiryRefusal(code, endDate, today);
    return {};
}

QString ambiguousCardMessage(const QString &code)
{
    return QStringLiteral("卡号[") + code + QStringLiteral("]对应多张会员卡,请查证!");
}

CardLookupResult lookupMemberCard(common::DataSet &card, const db::Database &db, const CardLookupPolicy &policy,
                                  const QStringList &columns, const QString &code, const QDate &today)
{
    card.close();
    CardLookupResult result;
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return result;

    // The columns the rules read come first; the dialog's own follow unless already there.
    QStringList select{QStringLiteral("a.CardCode"), QStringLiteral("a.ChipCode"), QStringLiteral("a.MemberType"),
                       QStringLiteral("a.CardStatus"), QStringLiteral("a.CardEndDate")};
    QStringList names;
    for (const QString &item : select)
        names << columnName(item);
    for (const QString &item : columns) {
        if (!names.contains(columnName(item))) {
            select << item;
            names << columnName(item);
        }
    }
    // Every kind is read, so that a code naming a card of another kind as well is still seen
    // as naming two cards.
    card.setQuery(db,
                  QStringLiteral("SELECT ") + select.join(QStringLiteral(", "))
                      + QStringLiteral(" FROM HY_Member a LEFT JOIN HY_CardType b ON b.CardTypeCode = a.CardTypeCode")
                      + (policy.chipCodeOnly ? QStringLiteral(" WHERE a.ChipCode = ?")
                                                              : QStringLiteral(" WHERE a.CardCode = ? OR a.ChipCode = ?")),
                  policy.chipCodeOnly ? db::Params{typed} : db::Params{typed, typed});
    card.open();

    const auto refuse = [&](const QString &message) {
        card.close();
        result.outcome = CardLookupResult::Outcome::Refused;
        result.message = message;
        return result;
    };
    if (card.rowCount() > 1)
        return refuse(ambiguousCardMessage(typed));
    const common::Record row = card.current();
    if (card.isEmpty() || (!policy.kinds.isEmpty() && !policy.kinds.contains(row.text(QStringLiteral("MemberType")).trimmed())))
        return refuse(policy.notFound);

    const std::optional<QDate> end = row.isNull(QStringLiteral("CardEndDate"))
        ? std::nullopt
        : std::optional<QDate>(row.date(QStringLiteral("CardEndDate")));
    const QString why = policyRefusal(policy, row.text(QStringLiteral("CardStatus")), end, typed, today);
    if (!why.isEmpty())
        return refuse(why);
    result.outcome = CardLookupResult::Outcome::Accepted;
    result.cardCode = row.text(QStringLiteral("CardCode")).trimmed();
    return result;
}

} // namespace workstation::members
