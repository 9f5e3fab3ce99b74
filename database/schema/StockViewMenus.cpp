// The stock windows of the goods hub: their menu rows and default list reports. Their tables
// came with the stock step.
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

struct MenuRow { int id; const char *name, *form; };

void insertMenus(const StepContext &ctx, std::initializer_list<MenuRow> rows)
{
    for (const MenuRow &r : rows)
        insertListWindowMenu(ctx, r.id, r.name, r.form);
}

} // namespace

void applyStockViewMenus(const StepContext &ctx)
{
    insertMenus(ctx, {
        {400260, "商品库存", "Sp_stockfrm"},
        {400270, "库存预警", "Sp_stockWarnfrm"},
        {400280, "商品盘点", "Sp_TakeStockfrm"},
        {400290, "仓库月结", "Sp_MonthStockfrm"},
    });
}

// The stock document windows of the goods hub: the stock-take loss and gain documents and
// the two sales lists.
void applyStockDocumentMenus(const StepContext &ctx)
{
    insertMenus(ctx, {
        {400190, "销售退货", "Sp_XSTHfrm"},
        {400200, "盘盈入库", "Sp_PYRKfrm"},
        {400230, "销售出库", "Sp_XSCKfrm"},
        {400240, "盘亏出库", "Sp_PKCKfrm"},
    });
}

// The purchase receipt and return, the transfer, the requisition and the return to stock:
// their menu rows (named by the goods hub's entries) and default list reports.
void applyPurchaseAndInternalDocumentMenus(const StepContext &ctx)
{
    insertMenus(ctx, {
        {400170, "采购入库", "Sp_CGRKfrm"},
        {400180, "退料入库", "Sp_TLRKfrm"},
        {400210, "退货出库", "Sp_CGTHfrm"},
        {400220, "领料出库", "Sp_LLCKfrm"},
        {400250, "仓库调拨", "Sp_CKDBfrm"},
    });
}

} // namespace db::schema
