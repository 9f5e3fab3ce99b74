/*
 * Replaces or removes a role's rows in SYS_PRIVILEGES. Both writers open a Transaction, which
 * joins the caller's when one is open, so a failure part-way through undoes the delete together
 * with the inserts. rightColumns() fixes the column order that the insert and the flags of each
 * menu share.
 */
#include "Rights.h"

#include "database/Transaction.h"

namespace db::admin {

const QStringList &rightColumns()
{
    static const QStringList fields{
        QStringLiteral("Pri_Open"), QStringLiteral("Pri_Add"),   QStringLiteral("Pri_Edit"),   QStringLiteral("Pri_Del"),
        QStringLiteral("Pri_Cancel"), QStringLiteral("Pri_Save"), QStringLiteral("Pri_Query"), QStringLiteral("Pri_SH"),
        QStringLiteral("Pri_FSH"),  QStringLiteral("Pri_Design"), QStringLiteral("Pri_Export"), QStringLiteral("Pri_Print")};
    return fields;
}

void deleteRoleRights(const Database &db, const QString &roleId)
{
    Transaction tx(db);
    db.run(QStringLiteral("DELETE FROM SYS_PRIVILEGES WHERE SR_ID = ?"), {roleId});
    tx.commit();
}

void saveModuleRights(const Database &db, const QString &roleId, const QString &moduleId, const QList<MenuRights> &menus)
{
    QStringList placeholders(rightColumns().size(), QStringLiteral("?"));
    const QString insert = QStringLiteral("INSERT INTO SYS_PRIVILEGES (SR_ID, MK_ID, MN_ID, ") + rightColumns().join(QStringLiteral(", "))
                           + QStringLiteral(") VALUES (?, ?, ?, ") + placeholders.join(QStringLiteral(", ")) + u')';
    Transaction tx(db);
    // Compares the first three characters, so moduleId must be exactly three long: "101" clears
    // "10102".
    db.run(QStringLiteral("DELETE FROM SYS_PRIVILEGES WHERE SR_ID = ? AND substr(MN_ID, 1, 3) = ?"), {roleId, moduleId});
    for (const MenuRights &menu : menus) {
        db::Params values{roleId, moduleId, menu.menuId};
        // flags must hold one entry per right column, or the values do not match the placeholders.
        for (const QString &flag : menu.flags)
            values << flag;
        db.run(insert, values);
    }
    tx.commit();
}

} // namespace db::admin
