// Indexes that keep the desk's frequent paths on their few rows whether or not the planner
// has statistics of the table yet.
#include "../Schema.h"

namespace db::schema {

void applyDeskPathIndexes(const StepContext &ctx)
{
    // The stock rows by store and space name the item too. Every stock row of a club usually
    // lies in one store and space, so an index of those two alone matches every row: a
    // planner without statistics yet (PostgreSQL on a table just filled) took it for the
    // ledger's lookup of one row by its key and read the whole store for each line. With the
    // item in it, either index finds the one row; the lists by store read it as before.
    ctx.ddl(QStringLiteral("DROP INDEX IF EXISTS IX_Sp_stock_Place"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_stock_Place ON Sp_stock (storeCode, StoreSpaceCode, ItemCode)"));
    // The bills not yet settled, by wristband: a handful among a year's settled bills. The
    // boards read them and free a wristband no open bill holds; without it both walk every
    // bill the club ever opened (or every bill of each wristband).
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OpenOrder_OpenBand ON SY_OpenOrder (ShouPaiCode) WHERE isCheckOut = 'n'"));
}

} // namespace db::schema
