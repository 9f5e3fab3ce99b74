// The rights procedures: a user's rights text for a caption, his quick menu, and the menus
// of a module he may still add to it.
#include "Procedures.h"

namespace db::proc {

namespace {

// The twelve rights flags in the order of the rights text.
const QString privilegeFlags = QStringLiteral(
    "Pri_Open, Pri_Add, Pri_Edit, Pri_Del, Pri_Cancel, Pri_Save, Pri_Query, Pri_SH, Pri_FSH, "
    "Pri_Design, Pri_Export, Pri_Print");

struct UserRole {
    bool isSuper = false;
    QString roleId;
};

UserRole userRole(const Database &db, const QString &userId)
{
    UserRole u;
    QSqlQuery q = db.run(QStringLiteral("SELECT SU_ST, SR_ID FROM Sys_user WHERE SU_ID = ?"), {userId.trimmed()});
    if (q.next()) {
        u.isSuper = value::trimmed(q.value(0)) == u"y";
        u.roleId = value::trimmed(q.value(1));
    }
    return u;
}

// Keeps only the menus (aliased m) the user may open: all of them for a super user.
void restrictToOpenableMenus(const UserRole &u, QString &sql, Params &params)
{
    if (u.isSuper)
        return;
    sql += QStringLiteral("AND EXISTS (SELECT 1 FROM SYS_PRIVILEGES p WHERE p.SR_ID = ? AND p.MN_ID = m.MN_ID "
                          "AND p.Pri_Open = '1') ");
    params << u.roleId;
}

ResultSet rows(QSqlQuery &q, const QStringList &columns)
{
    ResultSet rs{columns, {}};
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row << q.value(i);
        rs.rows << row;
    }
    return rs;
}

} // namespace

ResultSet Pro_GetPopedom(const Database &db, const QString &userId, const QString &caption)
{
    const ResultSet none{{QStringLiteral("Popedom")}, {}};
    // One statement, for every window opened asks it: the caption's menus in order, each with
    // the user's state and the privilege row of his role (when he has one) for that menu.
    QSqlQuery q = db.run(QStringLiteral("SELECT u.SU_ST, p.SR_ID, ") + privilegeFlags +
                             QStringLiteral(" FROM Sys_Menu m LEFT JOIN Sys_user u ON u.SU_ID = ? "
                                            "LEFT JOIN SYS_PRIVILEGES p ON p.SR_ID = TRIM(u.SR_ID) AND TRIM(u.SR_ID) <> '' "
                                            "AND p.MN_ID = TRIM(m.MN_ID) "
                                            "WHERE m.MN_Name = ? ORDER BY m.MN_ID"),
                         {userId.trimmed(), caption});
    if (!q.next())
        return none; // not a window the database knows: the reader's default applies
    if (value::trimmed(q.value(0)) == u"y")
        return {{QStringLiteral("Popedom")}, {{QString(12, u'1')}}};

    // The first menu with a privilege row of the role gives the rights; without one nothing
    // is granted.
    QString text(12, u'0');
    do {
        if (!q.value(1).isNull()) {
            for (int i = 0; i < 12; ++i)
                text[i] = value::trimmed(q.value(2 + i)) == u"1" ? u'1' : u'0';
            break;
        }
    } while (q.next());
    return {{QStringLiteral("Popedom")}, {{text}}};
}

ResultSet pro_GetUserMenuPopedom(const Database &db, const QString &userId)
{
    // The entries the main window offers: not stopped, offered in quick menus at all, and
    // still open to the user (a super user may open every menu).
    const UserRole u = userRole(db, userId);
    QString sql = QStringLiteral(
        "SELECT m.MN_ID, m.MN_Name, m.FormName, m.FormStyle, um.ShortcutKey, um.OrderID "
        "FROM Sys_userMenu um JOIN Sys_Menu m ON m.MN_ID = um.MN_ID "
        "WHERE um.SU_ID = ? AND COALESCE(um.isStop, 'n') <> 'y' AND COALESCE(m.FormStyle, '') <> '2' ");
    Params params{userId.trimmed()};
    restrictToOpenableMenus(u, sql, params);
    sql += QStringLiteral("ORDER BY um.OrderID, m.MN_ID");
    QSqlQuery q = db.run(sql, params);
    return rows(q, {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"),
                    QStringLiteral("FormStyle"), QStringLiteral("ShortcutKey"), QStringLiteral("OrderID")});
}

ResultSet pro_GetMenuPopedom(const Database &db, const QString &userId, const QString &moduleId)
{
    const UserRole u = userRole(db, userId);
    QString sql = QStringLiteral(
        "SELECT m.MN_ID, m.MN_Name FROM Sys_Menu m "
        "WHERE substr(m.MN_ID, 1, 3) = ? AND COALESCE(m.FormStyle, '') <> '2' "
        "AND NOT EXISTS (SELECT 1 FROM Sys_userMenu um WHERE um.SU_ID = ? AND um.MN_ID = m.MN_ID) ");
    Params params{moduleId.trimmed(), userId.trimmed()};
    restrictToOpenableMenus(u, sql, params);
    sql += QStringLiteral("ORDER BY m.MN_ID");
    QSqlQuery q = db.run(sql, params);
    return rows(q, {QStringLiteral("MN_ID"), QStringLiteral("MN_Name")});
}

} // namespace db::proc
