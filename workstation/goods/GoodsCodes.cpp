/*
 * Keeps a goods code from being deleted or renamed while other lists use it, and tells whether an
 * item has stock. Both refusal tests lock the code's row and then return the shared usage check's
 * answer, where true lets the write go on.
 */
#include "GoodsCodes.h"

#include "database/CodeUsage.h"
#include "workstation/admin/UntSys_CodeUsage.h"

#include <QSqlDatabase>

namespace workstation::goods {

bool lockCode(const db::Database &db, const QString &table, const QString &field, const QString &code)
{
    // Table and field come from the window's own declaration; the code is a parameter.
    return db.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, field) + db.dialect().forUpdate(), {code});
}

bool refuseUsedOnDelete(common::DataSet &ds, const QString &table, const QString &keyField, const QString &kind)
{
    const QString code = ds.current().text(keyField).trimmed();
    lockCode(ds.database(), table, keyField, code);
    return codeusage::refuseUsedCode(ds.database(), code, db::codeusage::usagesOf(kind));
}

bool refuseUsedOnCodeChange(common::DataSet &ds, const QString &table, const QString &keyField, const QString &kind)
{
    // A new row has no earlier code that others could hold, so only edits are tested.
    if (ds.state() != common::DataSet::State::Edit)
        return true;
    const QString old = db::value::trimmed(ds.oldValue(keyField));
    // Both sides are trimmed, so "A1" changed to "A1 " passes without a lock.
    if (old == ds.current().text(keyField).trimmed())
        return true;
    lockCode(ds.database(), table, keyField, old);
    return codeusage::refuseUsedCode(ds.database(), old, db::codeusage::usagesOf(kind));
}

bool hasStock(const db::Database &db, const QString &itemCode)
{
    // A null quantity counts as 0, while a negative one counts as stock.
    return db.hasRows(QStringLiteral("SELECT 1 FROM Sp_stock WHERE ItemCode = ? AND COALESCE(kcNumber, 0) <> 0"), {itemCode});
}

} // namespace workstation::goods
