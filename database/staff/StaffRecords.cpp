/*
 * Runs bound SQL writes on the staff tables, each function opening a Transaction and committing it
 * as its last database step. The functions share no state, and only the blacklist pair reports
 * back, from the count of rows changed.
 */
#include "StaffRecords.h"

#include "database/Transaction.h"

#include <QSet>

namespace db::staff {

void deleteHobbiesAndPhoto(const Database &db, const QString &pnl)
{
    Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM HR_AiHao WHERE pnl = ?"), {pnl});
    db.execute(QStringLiteral("DELETE FROM HR_Photo WHERE pnl = ?"), {pnl});
    tx.commit();
}

void writeHobbies(const Database &db, const QString &pnl, const QString &oldPnl, const QList<Hobby> &ticked)
{
    Transaction tx(db);
    // The set folds equal numbers into one delete; an empty old number is skipped.
    for (const QString &number : QSet<QString>{pnl, oldPnl})
        if (!number.isEmpty())
            db.execute(QStringLiteral("DELETE FROM HR_AiHao WHERE pnl = ?"), {number});
    for (const Hobby &hobby : ticked)
        db.execute(QStringLiteral("INSERT INTO HR_AiHao (pnl, AiHaoTypeCode, AiHaoCode) VALUES (?, ?, ?)"),
                   {pnl, hobby.typeCode, hobby.code});
    tx.commit();
}

bool blacklist(const Database &db, const QString &pnl)
{
    Transaction tx(db);
    // Testing didate inside the update leaves no gap between check and write. Someone already
    // marked 'y' still matches, so repeating the call returns true.
    const int changed =
        db.execute(QStringLiteral("UPDATE HR_Personnel SET isBlacklist = 'y' WHERE pnl = ? AND didate IS NOT NULL"), {pnl});
    tx.commit();
    return changed == 1;
}

bool unblacklist(const Database &db, const QString &pnl)
{
    Transaction tx(db);
    // No didate condition here, so the mark also comes off someone without a leaving date.
    const int changed = db.execute(QStringLiteral("UPDATE HR_Personnel SET isBlacklist = 'n' WHERE pnl = ?"), {pnl});
    tx.commit();
    return changed == 1;
}

void nameRootDepartment(const Database &db, const QString &clubName)
{
    Transaction tx(db);
    // A NULL or '' parent counts as root, and every such row is renamed. NULL <> ? is not true in
    // SQL, so an unnamed root needs the IS NULL test.
    db.execute(QStringLiteral("UPDATE HR_Sec SET secName = ?"
                              " WHERE COALESCE(parentSecCode, '') = '' AND (secName IS NULL OR secName <> ?)"),
               {clubName, clubName});
    tx.commit();
}

} // namespace db::staff
