/*
 * Writes one SYS_LOG row with bound values, each cut first; the user id is trimmed before its cut.
 */
#include "SysLog.h"

void WriteSysLogFor(const db::Database &db, const QString &userId, const QString &operation,
                    const QString &actionCode, const QString &memo)
{
    db.run(QStringLiteral("INSERT INTO SYS_LOG (SU_ID, MA_NM, DO_TH, Memo) VALUES (?, ?, ?, ?)"),
           {userId.trimmed().left(8), operation.left(40), actionCode.left(1), memo.left(200)});
}
