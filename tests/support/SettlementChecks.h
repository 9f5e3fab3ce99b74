#pragma once

#include "database/demo/Invariants.h"

#include <QStringList>

namespace testsupport {

// The club's invariants without the card-journal, stock-level and resource-holder checks: for
// fixtures whose cards, stock rows and resources were given their values and states by SQL,
// with no journal rows, movements or holders. What is left holds a checkout to what it
// counted: payments add up, no bill or line settled twice, a deposit settled only by the
// checkout that counted it, nothing left unpaid on a closed bill.
inline QStringList settlementFailures(const db::Database &db)
{
    QStringList failures = db::demo::checkInvariants(db).failures;
    failures.removeIf([](const QString &line) {
        for (const char16_t *prefix : {u"卡[", u"库存[", u"手牌[", u"储物柜[", u"场地[", u"陪练[", u"课程预约"})
            if (line.startsWith(QStringView(prefix)))
                return true;
        return false;
    });
    return failures;
}

} // namespace testsupport
