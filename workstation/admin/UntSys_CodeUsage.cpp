/*
 * Drops the usages whose table the connected database lacks, comparing names in lower case on both
 * sides, then passes the rest to the shared refusal and returns its answer.
 */
#include "UntSys_CodeUsage.h"

#include <QSqlDatabase>

namespace workstation::codeusage {

bool refuseUsedCode(const db::Database &db, const QString &code, const QList<masterdata::Usage> &usages)
{
    QStringList tables = db.handle().tables();
    for (QString &t : tables)
        t = t.toLower();
    QList<masterdata::Usage> present;
    for (const masterdata::Usage &u : usages)
        if (tables.contains(u.table.toLower()))
            present << u;
    return masterdata::refuseUsedCode(db, code, present);
}

} // namespace workstation::codeusage
