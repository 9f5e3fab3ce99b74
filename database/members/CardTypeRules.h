#pragma once

#include "database/Database.h"

#include <QString>

// The rows a card type's deletion takes with it: its count-card deduction items
// (HY_CardTypeKouCiXF).
namespace db::members {

// Deletes the deduction items of a card type, in one transaction joining the caller's (the
// card type window's delete of its row).
void deleteCountDeductions(const db::Database &db, const QString &cardTypeCode);

} // namespace db::members
