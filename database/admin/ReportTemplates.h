#pragma once

#include "database/Database.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The report templates of the menus (Sys_Report) as the maintenance tool imports them; the
// workstation's template dialogs edit the rows themselves.
namespace db::admin {

// Adds the template document named name to the menu menuCode in one transaction. A menu's
// first template gets code "10"; a later one the milliseconds of now as three digits, or the
// next code after them that no template of the menu has. The template is the menu's default
// when it has none yet. Raises QueryError when every three-digit code of the menu is taken.
void addReportTemplate(const Database &db, const QString &menuCode, const QString &name, const QByteArray &document,
                       const QDateTime &now);

} // namespace db::admin
