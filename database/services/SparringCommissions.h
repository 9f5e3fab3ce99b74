#pragma once

#include "database/Database.h"

#include <QString>

// The commission rules of the sparring partners (HY_PeiLianItemTc): per partner level and
// sparring item a rate and a sum. The rules window edits them; a new level starts with a rule
// of 0 for every sparring item.
namespace db::services {

// A rule of 0 (rate and sum) for the item at the level, in its own transaction.
void addZeroCommission(const Database &db, const QString &levelCode, const QString &itemCode);

} // namespace db::services
