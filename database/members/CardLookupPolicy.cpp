/*
 * Builds the lookup rules of the card dialogs and applies them. The factory functions fill a
 * CardLookupPolicy from shared refusals, and policyRefusal walks these in list order before it
 * tests the end date, so the order in a list decides which message a card gets.
 */
#include "CardLookupPolicy.h"

#include "database/MemberRules.h"

namespace db::members {

namespace {

const QString kInvalid = QStringLiteral("无效的会员卡号,请重新输入!");

StateRefusal frozen() { return {{QStringLiteral("2")}, QStringLiteral("]已冻结,暂不能使用!")}; }
StateRefusal lost() { return {{QStringLiteral("3")}, QStringLiteral("]已挂失,暂不能使用!")}; }
StateRefusal refunded() { return {{QStringLiteral("5")}, QStringLiteral("]已退卡,暂不能使用!")}; }

CardLookupPolicy topUp(const char *kind, const QString &notFound)
{
    // Top-ups skip the expiry test, so a card past its end date can still be topped up.
    return {{QString::fromLatin1(kind)}, {frozen(), lost(), refunded()}, false, notFound};
}

CardLookupPolicy anyKind(QList<StateRefusal> refusals, bool testsExpiry)
{
    return {{}, std::move(refusals), testsExpiry, kInvalid};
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
    // Any other kind, an empty one included, gets the stored-value rules.
    return storedValueTopUp();
}
CardLookupPolicy CardLookupPolicy::transfer() { return anyKind({frozen(), lost(), refunded()}, true); }
CardLookupPolicy CardLookupPolicy::pointsRedemption() { return anyKind({frozen(), lost(), refunded()}, true); }
// The lost state and the end date are left out, so a lost or expired card can be replaced.
CardLookupPolicy CardLookupPolicy::replacement() { return anyKind({frozen(), refunded()}, false); }
CardLookupPolicy CardLookupPolicy::refund() { return anyKind({frozen(), lost(), refunded()}, true); }
CardLookupPolicy CardLookupPolicy::pointsAdjustment()
{
    return anyKind({{{QStringLiteral("2")}, QStringLiteral("]已冻结!")}, lost()}, true);
}

CardLookupPolicy CardLookupPolicy::maintenance(const QString &mode)
{
    // Refunded comes first for the sake of "JH": a card in state "5" is not among "2" and "3"
    // either, and would otherwise be told that it is already active.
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
        // A plain refusal hits when the state is listed, an unlessAmong one when it is not. For
        // "JH", state "1" gives false != true and is refused, while "2" gives true != true and
        // passes.
        if (r.states.contains(state) != r.unlessAmong)
            return QStringLiteral("会员卡号[") + code + r.suffix;
    }
    if (policy.testsExpiry)
        return expiryRefusal(code, endDate, today);
    return {};
}

} // namespace db::members
