#include "StampedDocuments.h"

#include "database/Transaction.h"

#include <QSqlQuery>

namespace db::stamping {

namespace {

// What became of a conditional update that changed nothing, read in the same transaction.
Outcome whyUnchanged(const db::Database &db, const DocumentTables &t, const QString &number, bool auditing)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT COALESCE(shUser, '') FROM %1 WHERE %2 = ?").arg(t.header, t.number), {number});
    if (!q.next())
        return Outcome::Gone;
    const bool audited = !q.value(0).toString().trimmed().isEmpty();
    if (auditing)
        return audited ? Outcome::AlreadyAudited : Outcome::NoLines;
    return audited ? Outcome::Gone : Outcome::NotAudited; // audited yet unchanged cannot happen
}

QString also(const QString &assignments)
{
    return assignments.isEmpty() ? QString() : QStringLiteral(", ") + assignments;
}

} // namespace

Outcome audit(const db::Database &db, const DocumentTables &t, const QString &number, const QString &userId)
{
    db::Transaction tx(db);
    // The row is locked first, so that the update's own statement reads the lines as a line
    // saved meanwhile on another desk (under the same lock) left them.
    lockAudited(db, t, number);
    const int changed = db.execute(
        QStringLiteral("UPDATE %1 SET shUser = ?, shdate = %2%3 WHERE %4 = ? AND COALESCE(shUser, '') = '' "
                       "AND EXISTS (SELECT 1 FROM %5 WHERE %5.%4 = %1.%4)")
            .arg(t.header, db.dialect().now(), also(t.auditAlso), t.number, t.lines),
        {userId, number});
    const Outcome outcome = changed > 0 ? Outcome::Done : whyUnchanged(db, t, number, true);
    tx.commit();
    return outcome;
}

Outcome unaudit(const db::Database &db, const DocumentTables &t, const QString &number)
{
    db::Transaction tx(db);
    if (!t.unauditBlocker.isEmpty()) {
        // The row first: a writer that tests the document's stamp under the same lock sees
        // either the un-audit or the blocker's row.
        if (lockAudited(db, t, number) && db.hasRows(t.unauditBlocker, {number})) {
            tx.commit();
            return Outcome::Blocked;
        }
    }
    const int changed = db.execute(
        QStringLiteral("UPDATE %1 SET shUser = '', shdate = NULL%2 WHERE %3 = ? AND COALESCE(shUser, '') <> ''")
            .arg(t.header, also(t.unauditAlso), t.number),
        {number});
    const Outcome outcome = changed > 0 ? Outcome::Done : whyUnchanged(db, t, number, false);
    tx.commit();
    return outcome;
}

std::optional<bool> lockAudited(const db::Database &db, const DocumentTables &t, const QString &number)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT COALESCE(shUser, '') FROM %1 WHERE %2 = ?").arg(t.header, t.number)
                             + db.dialect().forUpdate(),
                         {number});
    if (!q.next())
        return std::nullopt;
    return !q.value(0).toString().trimmed().isEmpty();
}

void deleteLines(const db::Database &db, const DocumentTables &t, const QString &number)
{
    db::Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.lines, t.number), {number});
    tx.commit();
}

} // namespace db::stamping
