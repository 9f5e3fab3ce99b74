#pragma once

#include "Procedures.h"

// The stock side of a points redemption: a gift that is a stock item leaves the desk's store.
namespace db::proc {

// Books `quantity` of the stock item `itemCode` out of the store and space ("" for none) as
// one audited stock-out document of the points-gift kind ("F4", numbered from "LP") dated
// `date` ("yyyy-MM-dd"), with the amount given (the quantity at the item's list price) and
// the stock moved at cost through the stock ledger. Runs in the caller's transaction, so a
// later refusal of the caller takes the stock back with it; negative stock is allowed.
// One row whose first column is "OK", or the refusal ("仓库编码[code]不存在,请查证!",
// "仓位编码[code]不存在,请查证!", "项目编码[code]不存在,请查证!" for an item that is not
// stock-kept), which changes nothing. A malformed date or a quantity not above 0 raises.
ResultSet pro_JFTakeStock(const Database &db, const QString &date, const QString &storeCode, const QString &spaceCode,
                          const QString &itemCode, const QVariant &quantity, const QVariant &amount, const QString &userId);

// The kind of a points-gift stock-out document (Sp_mio.bill_no) and its number code.
inline QString pointsGiftStockKind() { return QStringLiteral("F4"); }
inline QString pointsGiftStockNumberCode() { return QStringLiteral("LP"); }

} // namespace db::proc
