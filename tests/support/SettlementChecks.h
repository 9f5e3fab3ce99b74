#pragma once

#include "database/demo/Invariants.h"

#include <QStringList>

namespace testsupport {

// The club's invariants without the card-journal and stock-level checks: for fixtures whose
// cards and stock rows were given their balances by SQL, with no journal rows or movements.
// What is left holds a checkout to what it counted: payments add up, no bill or line settled
// twice, a deposit settled only by the checkout that counted it.
inline QStringList settlementFailures(const db::Database &db)
{
    QStringList failures = db::demo::checkInvariants(db).failures;
    failures.removeIf([](const QString &line) { return line.startsWith(u"卡[") || line.startsWith(u"库存["); });
    return failures;
}

} // namespace testsupport
