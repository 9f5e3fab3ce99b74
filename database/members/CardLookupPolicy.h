#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The rules of a card dialog's lookup: which kinds of card it finds, which states it refuses
// and in what order, whether it tests the end date, what it says when nothing is found. The
// dialogs' lookup (workstation/members/CardLookup.h) applies them to the card found, and a
// writer applies them again to the card as stored under its row lock.
namespace db::members {

// A card whose CardStatus is among `states` (or, with `unlessAmong`, is not among them) is
// refused with "会员卡号[" + the typed code + suffix.
struct StateRefusal {
    QStringList states;
    QString suffix;
    bool unlessAmong = false;
};

struct CardLookupPolicy {
    QStringList kinds;               // the MemberType values found; empty: every kind
    QList<StateRefusal> refusals;    // tested in this order
    bool testsExpiry = false;        // after the states: an end date before today refuses
    QString notFound;                // the message when no card of the kinds has the code
    bool chipCodeOnly = false;       // match ChipCode alone (a masked card box typed by hand)

    // The rows of the card dialogs.
    static CardLookupPolicy storedValueTopUp();   // kind "1"
    static CardLookupPolicy countTopUp();         // kind "2"
    static CardLookupPolicy lessonTopUp();        // kind "4"
    static CardLookupPolicy timePeriodTopUp();    // kind "3"
    static CardLookupPolicy topUpOfKind(const QString &memberType);  // the top-up row of that kind
    static CardLookupPolicy transfer();
    static CardLookupPolicy pointsRedemption();
    static CardLookupPolicy replacement();
    static CardLookupPolicy pointsAdjustment();
    static CardLookupPolicy refund();
    // The maintenance dialog by its action: "DJ" freeze, "JH" activate, "GS" report lost,
    // "XQ" renew.
    static CardLookupPolicy maintenance(const QString &mode);
};

// The rules' refusal of a card in this state with this end date (none: valid), naming it by
// `code`; "" accepts it. The lookup uses it, and so does a write that tests the card again
// under its row lock.
QString policyRefusal(const CardLookupPolicy &policy, const QString &cardStatus, const std::optional<QDate> &endDate,
                      const QString &code, const QDate &today);

} // namespace db::members
