#pragma once

#include "workstation/shell/MasterData.h"

// Where other lists keep a code (a shift, a payment method, a resource): each using table's
// schema step declares it (database/CodeUsage.h), so a code still kept there is neither
// deleted nor renumbered, since the bills, payments and journal rows would lose its name.
namespace workstation::codeusage {

// The used-code refusal over those of the declared lists whose table the database already
// has (a database made before a subsystem's step ran cannot hold its rows).
bool refuseUsedCode(const db::Database &db, const QString &code, const QList<masterdata::Usage> &usages);

} // namespace workstation::codeusage
