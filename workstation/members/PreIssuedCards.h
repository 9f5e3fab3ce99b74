#pragma once

#include "database/Database.h"

// Pre-issued cards (HY_PreFaCard) taken up by the member registers.
namespace workstation::members {

// Marks the pre-issued card of a chip code used ("2", by the user, now) in the caller's
// transaction, only while it is still pre-issued ("1"): false when no row changed, because
// another desk took it up first (or it is no pre-issued card). Several desks taking up one
// card at once: exactly one gets true.
bool takeUpPreIssuedCard(const db::Database &db, const QString &chipCode, const QString &userId);

} // namespace workstation::members
