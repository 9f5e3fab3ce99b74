/*
 * Looks up a member card for the desk dialogs and applies their extra rules. deskCardBox ties
 * lookupDeskCard to an input box, so typed and read codes take the same path. Without extra rules
 * the shared lookup does the whole job; otherwise its expiry test is switched off and the
 * same-card and end-date tests run here, in that order.
 */
#include "DeskCardLookup.h"

#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/MemberRules.h"

namespace workstation::services {

db::members::CardLookupPolicy deskCardPolicy()
{
    return db::members::CardLookupPolicy::transfer();
}

DeskCardWording venueCardWording()
{
    return {QStringLiteral("]!"), true, true};
}

DeskCardWording coachingCardWording()
{
    return {QStringLiteral("],暂不能使用!"), true, false};
}

members::CardLookupResult lookupDeskCard(common::DataSet &card, const db::Database &db, const QStringList &columns,
                                         const QString &code, const QDate &today, const QString &refusedCardCode,
                                         const QString &sameCardRefusal, const DeskCardWording &wording)
{
    db::members::CardLookupPolicy policy = deskCardPolicy();
    // The data set is closed first, so a card from an earlier lookup cannot stay behind an emptied
    // box.
    if (wording.refuseEmpty && code.trimmed().isEmpty()) {
        card.close();
        members::CardLookupResult none;
        none.outcome = members::CardLookupResult::Outcome::Refused;
        none.message = policy.notFound;
        return none;
    }
    const DeskCardWording plain;
    // With the default wording and no same-card rule, the policy's own expiry test is enough.
    if (sameCardRefusal.isEmpty() && wording.expirySuffix == plain.expirySuffix && !wording.emptyEndDateExpired)
        return members::lookupMemberCard(card, db, policy, columns, code, today);

    // The same-card rule sits between the state tests and the end date.
    policy.testsExpiry = false;
    members::CardLookupResult result = members::lookupMemberCard(card, db, policy, columns, code, today);
    if (!result.accepted())
        return result;
    const QString typed = code.trimmed();
    // Closing the data set and clearing cardCode undo the accepted lookup, so the caller is left
    // with no card.
    const auto refuse = [&](const QString &message) {
        card.close();
        result.outcome = members::CardLookupResult::Outcome::Refused;
        result.cardCode.clear();
        result.message = message;
        return result;
    };
    // The comparison uses the card number that was found, not the typed text, so entering the same
    // card by its chip code is caught too. The message still shows what was typed.
    if (!sameCardRefusal.isEmpty() && result.cardCode == refusedCardCode.trimmed())
        return refuse(QStringLiteral("会员卡号[") + typed + sameCardRefusal);
    const common::Record row = card.current();
    const std::optional<QDate> end = row.isNull(QStringLiteral("CardEndDate"))
        ? std::nullopt
        : std::optional<QDate>(row.date(QStringLiteral("CardEndDate")));
    // A missing and an invalid end date are treated alike. With the coaching wording, code 8001
    // without an end date gives "会员卡号[8001]已过有效期[],暂不能使用!".
    const bool noEnd = !end || !end->isValid();
    if (db::members::isExpired(end, today) || (noEnd && wording.emptyEndDateExpired))
        return refuse(QStringLiteral("会员卡号[") + typed + QStringLiteral("]已过有效期[")
                      + (noEnd ? QString() : end->toString(Qt::ISODate)) + wording.expirySuffix);
    return result;
}

members::PointsCardBox *deskCardBox(TBase_frm *form, QLineEdit *box, QPushButton *readButton, QStringList columns,
                                    std::function<QString()> refusedCardCode, QString sameCardRefusal,
                                    DeskCardWording wording)
{
    auto *cardBox = new members::PointsCardBox(form, box, readButton, deskCardPolicy(), columns);
    // The lambda holds copies because it outlives this call, and it asks for today's date at each
    // lookup.
    cardBox->setLookup([columns, refusedCardCode, sameCardRefusal, wording](common::DataSet &card, const QString &code) {
        return lookupDeskCard(card, common::PubDM->AdoConn, columns, code, common::clock::today(),
                              refusedCardCode ? refusedCardCode() : QString(), sameCardRefusal, wording);
    });
    return cardBox;
}

} // namespace workstation::services
