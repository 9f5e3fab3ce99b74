/*
 * Adds a template row in one transaction: the menu's existing rows are read first, and from them
 * come both the free code and the default flag. A throw on the way leaves tx uncommitted, and its
 * destructor rolls back.
 */
#include "ReportTemplates.h"

#include "database/Errors.h"
#include "database/Transaction.h"

#include <QSet>

namespace db::admin {

namespace {

// The milliseconds of now as three digits, or the next code after them no template of the
// menu has.
QString freeTemplateCode(const QSet<QString> &taken, const QDateTime &now)
{
    const int start = now.time().msec();
    for (int i = 0; i < 1000; ++i) {
        // The count wraps at 1000: started at 998 with 998 and 999 taken, it gives "000".
        const QString code = QStringLiteral("%1").arg((start + i) % 1000, 3, 10, QLatin1Char('0'));
        if (!taken.contains(code))
            return code;
    }
    throw QueryError(QStringLiteral("every three-digit template code of the menu is taken"));
}

} // namespace

void addReportTemplate(const Database &db, const QString &menuCode, const QString &name, const QByteArray &document,
                       const QDateTime &now)
{
    Transaction tx(db);
    QSet<QString> codes;
    bool hasDefault = false;
    QSqlQuery menu = db.run(QStringLiteral("SELECT RptCode, isDefault FROM Sys_Report WHERE MN_ID = ?"), {menuCode});
    while (menu.next()) {
        codes.insert(value::trimmed(menu.value(0)));
        // One "y" among the rows is enough, and the new template then gets "n".
        hasDefault = hasDefault || value::trimmed(menu.value(1)) == u"y";
    }
    const QString code = codes.isEmpty() ? QStringLiteral("10") : freeTemplateCode(codes, now);
    db.run(QStringLiteral("INSERT INTO Sys_Report (MN_ID, RptName, RptCode, isDefault, RptFile) VALUES (?, ?, ?, ?, ?)"),
           {menuCode, name, code, hasDefault ? QStringLiteral("n") : QStringLiteral("y"), document});
    tx.commit();
}

} // namespace db::admin
