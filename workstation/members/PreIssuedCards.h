#pragma once

#include "database/Database.h"

#include <QStringList>

namespace common {
class DataSet;
}

// Pre-issued cards (HY_PreFaCard): the rows the list and the picker show, and their taking
// up by the member registers.
namespace workstation::members {

// Marks the pre-issued card of a chip code used ("2", by the user, now) in the caller's
// transaction, only while it is still pre-issued ("1"): false when no row changed, because
// another desk took it up first (or it is no pre-issued card). Several desks taking up one
// card at once: exactly one gets true.
bool takeUpPreIssuedCard(const db::Database &db, const QString &chipCode, const QString &userId);

// The pre-issued cards p with their display columns, in CardCode order: ChipCode, CardCode,
// MemberTypeName, CardTypeCode, CardTypeName, CardStatusName, CreateUserName,
// CreateDateTime, shUserName, shDate, then the codes MemberType, CardStatus, CreateUser,
// shUser. `where` holds terms over p's columns joined with "and" (values bound by the caller).
QString preIssuedCardsSql(const QStringList &where);
// Labels the columns, hides the codes, masks the chip code and, unless `withIssue`, hides
// the issuing user and time.
void labelPreIssuedCards(common::DataSet &ds, bool withIssue);

} // namespace workstation::members
