// The purchase orders of the goods module (a header per order and a line per item) and the
// menu rows of the order window and of the payables list that reads the audited orders.
#include "../Schema.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// Header before lines, so that clearing takes the lines first.
const db::modules::Declaration purchaseOrderTables{"SP", {
    {QStringLiteral("Sp_PO")},
    {QStringLiteral("Sp_PODetail")},
}};

// An item and a settlement method are kept by the order lines and orders naming them.
const db::codeusage::Declaration itemUses{"Item", {{"Sp_PODetail", "ItemCode", QStringLiteral("采购订单")}}};
const db::codeusage::Declaration checkoutUses{"CheckoutType", {{"Sp_PO", "CheckoutTypeCode", QStringLiteral("采购订单")}}};

void createTables(const StepContext &ctx)
{
    // payMoney is written by the audit (the sum of the lines) and the un-audit (0) only.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_PO (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        supCode VARCHAR(10) NOT NULL REFERENCES Sp_Supplier (supCode),
        CheckoutTypeCode VARCHAR(20),
        PODate {DATE} NOT NULL,
        POPnl VARCHAR(10),
        DeliveryDate {DATE},
        DeliveryPoints VARCHAR(200),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8) DEFAULT '',
        shdate {DATETIME},
        Memo VARCHAR(200),
        payMoney {MONEY} DEFAULT 0))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_PO_Sup ON Sp_PO (supCode, PODate)"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_PODetail (
        vouCode VARCHAR(16) NOT NULL REFERENCES Sp_PO (vouCode) ON DELETE CASCADE,
        ItemCode VARCHAR(6) NOT NULL REFERENCES Sp_ItemDetail (ItemCode) ON DELETE CASCADE,
        price {MONEY},
        number NUMERIC(19,4),
        payMoney {MONEY},
        PRIMARY KEY (vouCode, ItemCode)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_PODetail_Item ON Sp_PODetail (ItemCode)"));
}

void insertMenus(const StepContext &ctx)
{
    insertListWindowMenu(ctx, 400160, "采购订单", "Sp_PurchaseOrderfrm");
    insertListWindowMenu(ctx, 400300, "应付账务", "SP_YFAccfrm");
}

} // namespace

void applyPurchaseOrderTables(const StepContext &ctx)
{
    createTables(ctx);
    insertMenus(ctx);
}

} // namespace db::schema
