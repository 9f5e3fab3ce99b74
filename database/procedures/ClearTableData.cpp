#include "Procedures.h"

#include "../ModuleTables.h"
#include "../Transaction.h"

namespace db::proc {

ResultSet Pro_ClearTableData(const Database &db, const QString &moduleCode)
{
    const QString code = moduleCode.trimmed();
    if (!modules::isModule(code))
        throw ProcedureError(QStringLiteral("Pro_ClearTableData: unknown module code %1").arg(code));
    // All of the module or nothing: a table that cannot be cleared rolls the others back.
    Transaction tx(db);
    for (const modules::Table &table : modules::tablesToClear(code)) {
        if (table.keepWhere.isEmpty())
            db.execute(QStringLiteral("DELETE FROM %1").arg(table.name));
        else
            db.execute(QStringLiteral("DELETE FROM %1 WHERE CASE WHEN (%2) THEN 0 ELSE 1 END = 1")
                           .arg(table.name, table.keepWhere));
    }
    tx.commit();
    return {};
}

} // namespace db::proc
