#pragma once

#include "Procedures.h"

#include <QDateTime>
#include <optional>

namespace db::proc {

// Prices the running timed lines of a bill, or of every non-cancelled bill of a group when
// mergeCode is not empty: the lines whose item has isPriceRule "y", with Status "1", neither
// cancelled nor settled. Each gets number 1 (one use), price and ItemPrice = the money of its
// billing rule from BegDateTime to its end (the line's EndDateTime when set and not later,
// else now), MinsTotal = the billed minutes, and MoneyTotal by the one rule of a line's money.
// In the caller's transaction, each line read under a row lock. Returns no rows.
ResultSet pro_CalPriceRuleItemMoney(const Database &db, const QString &billCode, const QString &mergeCode,
                                    std::optional<QDateTime> now = std::nullopt);

} // namespace db::proc
