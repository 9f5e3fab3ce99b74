#pragma once

#include "database/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

// The rights of the roles (SYS_PRIVILEGES): per role and menu, one "1"/"0" for each right of
// a page (open, add, edit ... print).
namespace db::admin {

// The right columns of a menu row, in the order the rights editor shows them.
const QStringList &rightColumns();

// A role being deleted takes its menu rights along, inside the caller's transaction (the
// role's delete), so that a later role with the same number starts with none.
void deleteRoleRights(const Database &db, const QString &roleId);

// The rights of one menu: its MN_ID and one "1"/"0" per right column (rightColumns order).
struct MenuRights {
    QString menuId;
    QStringList flags;
};
// The role's rights in the module (the menus whose MN_ID begins with moduleId) become these:
// the module's rows dropped, one row per menu written. Inside the caller's transaction when
// one is open (the editor's save writes its log row in the same one).
void saveModuleRights(const Database &db, const QString &roleId, const QString &moduleId, const QList<MenuRights> &menus);

} // namespace db::admin
