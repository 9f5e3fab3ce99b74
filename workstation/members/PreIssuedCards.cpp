#include "PreIssuedCards.h"

namespace workstation::members {

bool takeUpPreIssuedCard(const db::Database &db, const QString &chipCode, const QString &userId)
{
    return db.execute(QStringLiteral("UPDATE HY_PreFaCard SET CardStatus = '2', shUser = ?, shDate = %1 "
                                     "WHERE ChipCode = ? AND CardStatus = '1'")
                          .arg(db.dialect().now()),
                      {userId, chipCode.trimmed()})
        > 0;
}

} // namespace workstation::members
