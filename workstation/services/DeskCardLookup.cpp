#include "DeskCardLookup.h"

#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/MemberRules.h"

namespace workstation::services {

members::CardLookupPolicy deskCardPolicy()
{
    return members::CardLookupPolicy::transfer();
}

members::CardLookupResult lookupDeskCard(common::DataSet &card, const db::Database &db, const QStringList &columns,
                                         const QString &code, const QDate &today, const QString &refusedCardCode,
                                         const QString &sameCardRefusal)
{
    members::CardLookupPolicy policy = deskCardPolicy();
    if (sameCardRefusal.isEmpty())
        return members::lookupMemberCard(card, db, policy, columns, code, today);

    // The same-card rule sits between the state tests and the end date.
    policy.testsExpiry = false;
    members::CardLookupResult result = members::lookupMemberCard(card, db, policy, columns, code, today);
    if (!result.accepted())
        return result;
    const QString typed = code.trimmed();
    const auto refuse = [&](const QString &message) {
        card.close();
        result.outcome = members::CardLookupResult::Outcome::Refused;
        result.cardCode.clear();
        result.message = message;
        return result;
    };
    if (result.cardCode == refusedCardCode.trimmed())
        return refuse(QStringLiteral("会员卡号[") + typed + sameCardRefusal);
    const common::Record row = card.current();
    const std::optional<QDate> end = row.isNull(QStringLiteral("CardEndDate"))
        ? std::nullopt
        : std::optional<QDate>(row.date(QStringLiteral("CardEndDate")));
    const QString expired = db::members::expiryRefusal(typed, end, today);
    if (!expired.isEmpty())
        return refuse(expired);
    return result;
}

members::PointsCardBox *deskCardBox(TBase_frm *form, QLineEdit *box, QPushButton *readButton, QStringList columns,
                                    std::function<QString()> refusedCardCode, QString sameCardRefusal)
{
    auto *cardBox = new members::PointsCardBox(form, box, readButton, deskCardPolicy(), columns);
    cardBox->setLookup([columns, refusedCardCode, sameCardRefusal](common::DataSet &card, const QString &code) {
        return lookupDeskCard(card, common::PubDM->AdoConn, columns, code, common::clock::today(),
                              refusedCardCode ? refusedCardCode() : QString(), sameCardRefusal);
    });
    return cardBox;
}

} // namespace workstation::services
