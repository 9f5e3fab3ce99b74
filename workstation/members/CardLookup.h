#pragma once

#include "common/DataSet.h"
#include "database/Database.h"
#include "database/members/CardLookupPolicy.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

// The one way a card dialog turns a typed or read code into one member card: HY_Member
// left-joined to HY_CardType where CardCode or ChipCode equals the code, then the dialog's
// rules (database/members/CardLookupPolicy.h). A code that names two cards (one card's
// number, another's chip code) is refused, so no dialog can act on the wrong card.
// Widget-free: the dialog shows the message, clears its boxes and places the focus.
namespace workstation::members {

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
CardLookupResult lookupMemberCard(common::DataSet &card, const db::Database &db,
                                  const db::members::CardLookupPolicy &policy, const QStringList &columns,
                                  const QString &code, const QDate &today);

// "卡号[" + code + "]对应多张会员卡,请查证!"
QString ambiguousCardMessage(const QString &code);

} // namespace workstation::members
