#pragma once

#include "database/Database.h"

#include <QString>

// The resources of the front desk as the administration keeps them: venues, lockers and
// wristbands (Bas_ChangDi, Bas_ChuWuGui, Bas_ShouPai). Their lists edit the rows; this is the
// delete that no desk may race.
namespace db::admin {

// Deletes the resource code of table (its code column codeField) while freeCondition (the
// list's SQL condition of a resource no desk holds) holds for it, in one conditional
// statement, so that a desk cannot take it between a check and the delete. The number of
// rows deleted: 0 when it is held or gone.
int deleteFreeResource(const Database &db, const QString &table, const QString &codeField, const QString &freeCondition,
                       const QString &code);

} // namespace db::admin
