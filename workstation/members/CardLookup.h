#pragma once

#include "common/DataSet.h"
#include "database/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The one way a card dialog turns a typed or read code into one member card: HY_Member
// left-joined to HY_CardType where CardCode or ChipCode equals the code, then the dialog's
// rules (which kinds it finds, which states it refuses and in what order, whether it tests
// the end date, what it says when nothing is found). A code that names two cards (one
// card's number, another's chip code) is refused, so no dialog can act on the wrong card.
// Widget-free: the dialog shows the message, clears its boxes and places the focus.
namespace workstation::members {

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

struct CardLookupResult {
    enum class Outcome {
        NoCode,    // the box was empty: nothing looked up, no card, no message
        Accepted,
        Refused,   // not found, ambiguous, or refused by state or expiry: message says which
    };
    Outcome outcome = Outcome::NoCode;
    QString cardCode;  // the accepted card's CardCode (the card box shows it)
    QString message;   // the refusal to show

    bool accepted() const { return outcome == Outcome::Accepted; }
};

// Looks the code (trimmed) up into `card`: its query becomes the lookup with the dialog's
// columns (select-list items over HY_Member a and HY_CardType b, fixed by the dialog's code,
// never typed text) plus the ones the rules read. Accepted: `card` holds the one row. Any
// other outcome leaves `card` closed, so the boxes bound to it show nothing. A database
// error propagates (db::DbError) for the dialog's handler to show.
CardLookupResult lookupMemberCard(common::DataSet &card, const db::Database &db, const CardLookupPolicy &policy,
                                  const QStringList &columns, const QString &code, const QDate &today);

// The rules' refusal of a card in this state with this end date (none: valid), naming it by
// `code`; "" accepts it. The lookup uses it, and so does a write that tests the card again
// under its row lock.
QString policyRefusal(const CardLookupPolicy &policy, const QString &cardStatus, const std::optional<QDate> &endDate,
                      const QString &code, const QDate &today);

// "卡号[" + code + "]对应多张会员卡,请查证!"
QString ambiguousCardMessage(const QString &code);

} // namespace workstation::members
