#include "Procedures.h"

#include "../ModuleTables.h"
#include "../Transaction.h"

#include <optional>

namespace db::proc {

ResultSet Pro_ClearTableData(const Database &db, const QString &moduleCode)
{
    const QString code = moduleCode.trimmed();
    if (!modules::isModule(code))
        throw ProcedureError(QStringLiteral("Pro_ClearTableData: unknown module code %1").arg(code));
    // All of the module or nothing: a table that cannot be cleared rolls the others back.
    Transaction tx(db);
    // The declared order clears referring tables first; the declarations of several schema
    // files may come in either order, so a table another one still refers to is tried again
    // once the others are cleared (each attempt in a savepoint, so a refusal undoes only it).
    QList<modules::Table> pending = modules::tablesToClear(code);
    while (!pending.isEmpty()) {
        QList<modules::Table> refused;
        std::optional<QueryError> lastRefusal;
        for (const modules::Table &table : std::as_const(pending)) {
            db.run(QStringLiteral("SAVEPOINT clear_table"));
            try {
                if (table.keepWhere.isEmpty())
                    db.execute(QStringLiteral("DELETE FROM %1").arg(table.name));
                else
                    db.execute(QStringLiteral("DELETE FROM %1 WHERE CASE WHEN (%2) THEN 0 ELSE 1 END = 1")
                                   .arg(table.name, table.keepWhere));
            } catch (const QueryError &e) {
                db.run(QStringLiteral("ROLLBACK TO SAVEPOINT clear_table"));
                refused << table;
                lastRefusal = e;
            }
            db.run(QStringLiteral("RELEASE SAVEPOINT clear_table"));
        }
        if (refused.size() == pending.size())
            throw *lastRefusal; // no table could be cleared: a refusal of its own, not the order
        pending = refused;
    }
    tx.commit();
    return {};
}

} // namespace db::proc
