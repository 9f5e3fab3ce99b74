#pragma once

#include "Procedures.h"

// One page of the lists the self-service terminal browses, so that it never loads a whole
// list: "XMMX" the items of one item type (stopped ones included), "KZJS" the card types on
// sale, "JLZL" the coaches and sparring partners who have not left. The rows come in a
// stable order (OrderID, then code); page 1 is the first. The filter is a value (the item
// type code of "XMMX"), never SQL. An unknown query type raises ProcedureError.
namespace db::proc {

ResultSet mulPageRows_pro(const Database &db, const QString &queryType, const QString &filter, int pageRows, int pageIndex);
// How many rows mulPageRows_pro pages through for the same query type and filter.
int countPageRows(const Database &db, const QString &queryType, const QString &filter);

} // namespace db::proc
