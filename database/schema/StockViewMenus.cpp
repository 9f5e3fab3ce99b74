// The stock windows of the goods hub: their menu rows and default list reports. Their tables
// came with the stock step.
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

void applyStockViewMenus(const StepContext &ctx)
{
    struct Row { int id; const char *name, *form; };
    const Row rows[] = {
        {400260, "商品库存", "Sp_stockfrm"},
        {400270, "库存预警", "Sp_stockWarnfrm"},
        {400280, "商品盘点", "Sp_TakeStockfrm"},
        {400290, "仓库月结", "Sp_MonthStockfrm"},
    };
    for (const Row &r : rows)
        insertListWindowMenu(ctx, r.id, r.name, r.form);
}

} // namespace db::schema
