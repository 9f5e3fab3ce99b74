#include "UserPasswords.h"

namespace common {

bool checkUserPassword(const db::Database &db, const QString &userId, const QString &stored, const QString &typed)
{
    switch (password::verify(stored, typed)) {
    case password::Verdict::Wrong:
        return false;
    case password::Verdict::RightLegacyClear:
        db.run(QStringLiteral("UPDATE Sys_user SET SU_PS = ? WHERE SU_ID = ? AND SU_PS = ?"),
               {password::hash(typed), userId, stored});
        return true;
    case password::Verdict::Right:
        return true;
    }
    return false;
}

} // namespace common
