/*
 * Checks the typed passwords of staff users and member cards against the stored values, and stores
 * new card passwords. Both user lookups share findEnabledUser(), which picks the candidates in SQL
 * and compares passwords in C++; of its two policies only Login goes through checkUserPassword(),
 * which may write to the database. The two check functions follow one pattern: a verdict from
 * password::verify(), then an UPDATE if a clear value matched.
 */
#include "UserPasswords.h"

#include <QSqlQuery>

namespace common {

namespace {

enum class Policy { Login, VerifyOnly };

std::optional<QString> findEnabledUser(const db::Database &db, const QString &name, const QString &password, Policy policy)
{
    // The left join keeps a user without a role: r.isDisabled is then NULL, and COALESCE turns it
    // into 'n'.
    QSqlQuery q = db.run(QStringLiteral(
        "SELECT u.SU_ID, u.SU_PS FROM Sys_user u LEFT JOIN Sys_Roles r ON r.SR_ID = u.SR_ID "
        "WHERE (u.SU_ID = ? OR u.SU_CardNo = ?) AND COALESCE(u.isDisabled, 'n') <> 'y' "
        "AND COALESCE(r.isDisabled, 'n') <> 'y' ORDER BY u.SU_ID"), {name, name});
    // The rows are read out before the first check, since a check may run its own UPDATE on the
    // same db.
    QList<std::pair<QString, QString>> rows;
    while (q.next())
        rows.append({db::value::text(q.value(0)), db::value::text(q.value(1))});
    // A name can hit one user by number and another by card number; the lowest SU_ID whose
    // password matches wins.
    for (const auto &[id, stored] : rows) {
        const bool right = policy == Policy::Login ? checkUserPassword(db, id, stored, password)
                                                   : !stored.isEmpty() && password::matches(stored, password);
        if (right)
            return id;
    }
    return std::nullopt;
}

} // namespace

bool checkUserPassword(const db::Database &db, const QString &userId, const QString &stored, const QString &typed)
{
    switch (password::verify(stored, typed)) {
    case password::Verdict::Wrong:
        return false;
    case password::Verdict::RightLegacyClear:
        // The old value in the condition keeps a password changed in the meantime from being
        // overwritten.
        db.run(QStringLiteral("UPDATE Sys_user SET SU_PS = ? WHERE SU_ID = ? AND SU_PS = ?"),
               {password::hash(typed), userId, stored});
        return true;
    case password::Verdict::Right:
        return true;
    }
    return false;
}

std::optional<QString> findLoginUser(const db::Database &db, const QString &name, const QString &password)
{
    return findEnabledUser(db, name, password, Policy::Login);
}

std::optional<QString> findStaffToVerify(const db::Database &db, const QString &name, const QString &password)
{
    return findEnabledUser(db, name, password, Policy::VerifyOnly);
}

bool checkCardPassword(const db::Database &db, const QString &cardCode, const QString &stored, const QString &typed)
{
    switch (password::verify(stored, typed)) {
    case password::Verdict::Wrong:
        return false;
    case password::Verdict::RightLegacyClear:
        db.run(QStringLiteral("UPDATE HY_Member SET CardPwd = ? WHERE CardCode = ? AND CardPwd = ?"),
               {password::hash(typed), cardCode, stored});
        return true;
    case password::Verdict::Right:
        return true;
    }
    return false;
}

bool setCardPassword(const db::Database &db, const QString &cardCode, const QString &clear)
{
    const QString stored = clear.isEmpty() ? QString() : password::hash(clear);
    return db.execute(QStringLiteral("UPDATE HY_Member SET CardPwd = ? WHERE CardCode = ?"), {stored, cardCode}) > 0;
}

} // namespace common
