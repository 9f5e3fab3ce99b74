#pragma once

#include "workstation/shell/MasterData.h"

// Where the documents of the other subsystems keep a shift or a payment method: a code still
// kept there cannot be deleted, since the bills, payments and journal rows would lose its name.
namespace workstation::codeusage {

// Bills, bill lines, checkouts, deposits and card journal rows (their BanCiCode).
QList<masterdata::Usage> shiftUsages();
// Payment lines of checkouts, deposits and card journal rows; purchase orders and supplier
// price lists (their CheckoutTypeCode).
QList<masterdata::Usage> checkoutTypeUsages();

// The used-code refusal over those of the lists whose table the database already has (the
// subsystems that create the others may not be installed yet: their rows cannot exist).
bool refuseUsedCode(const db::Database &db, const QString &code, const QList<masterdata::Usage> &usages);

} // namespace workstation::codeusage
