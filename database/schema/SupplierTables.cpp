// The suppliers of the goods module and the price lists they quote (a header per list and a
// line per item), with the menu rows of their two windows.
#include "../Schema.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// Header before lines, so that clearing takes the lines first.
const db::modules::Declaration supplierTables{"SP", {
    {QStringLiteral("Sp_Supplier")},
    {QStringLiteral("Sp_SupPrice")},
    {QStringLiteral("Sp_SupPriceDetail")},
}};

// A supplier type is kept by its suppliers; a supplier by its price lists and by the purchase
// documents of the later steps (their tables are tested once they exist); an item by the
// lines of the price lists.
const db::codeusage::Declaration supplierTypeUses{"SupplierType", {{"Sp_Supplier", "supTypeCode", QStringLiteral("供应商资料")}}};
const db::codeusage::Declaration supplierUses{"Supplier", {
    {"Sp_SupPrice", "supCode", QStringLiteral("供应商报价")},
    {"Sp_PO", "supCode", QStringLiteral("采购订单")},
    {"Sp_mio", "supCode", QStringLiteral("出入库单据")},
}};
const db::codeusage::Declaration itemUses{"Item", {{"Sp_SupPriceDetail", "ItemCode", QStringLiteral("供应商报价")}}};

void createTables(const StepContext &ctx)
{
    // The type is tested by the supplier's save under a lock of the type row, and a type in
    // use is not deleted (the usage above), as the items keep their types.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_Supplier (
        supCode VARCHAR(10) NOT NULL PRIMARY KEY,
        supName VARCHAR(60) NOT NULL,
        supTypeCode VARCHAR(2) NOT NULL,
        supAddress VARCHAR(200),
        supLLR VARCHAR(20),
        Mobile VARCHAR(60),
        DianHua VARCHAR(30),
        DHFenJi VARCHAR(10),
        ChuanZhen VARCHAR(30),
        CZFenJi VARCHAR(10),
        Email VARCHAR(30),
        QQ VARCHAR(30),
        WeiXin VARCHAR(30),
        WeiBo VARCHAR(30),
        URL VARCHAR(30),
        BankName VARCHAR(60),
        BankCardName VARCHAR(20),
        BankCardCode VARCHAR(30),
        Memo VARCHAR(200),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_Supplier_Type ON Sp_Supplier (supTypeCode)"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_SupPrice (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        quoteDate {DATE} NOT NULL,
        supCode VARCHAR(10) NOT NULL REFERENCES Sp_Supplier (supCode),
        CheckoutTypeCode VARCHAR(20),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8) DEFAULT '',
        shdate {DATETIME},
        Memo VARCHAR(200)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_SupPrice_Sup ON Sp_SupPrice (supCode, quoteDate)"));

    // A line goes with its price list. The item window refuses to delete an item a line
    // names (the usage above); the cascade on the item serves the clearing of the module,
    // which deletes every item, whichever of the two tables it reaches first.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_SupPriceDetail (
        vouCode VARCHAR(16) NOT NULL REFERENCES Sp_SupPrice (vouCode) ON DELETE CASCADE,
        ItemCode VARCHAR(6) NOT NULL REFERENCES Sp_ItemDetail (ItemCode) ON DELETE CASCADE,
        price {MONEY},
        Minimum NUMERIC(19,4) DEFAULT 0,
        PRIMARY KEY (vouCode, ItemCode)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_SupPriceDetail_Item ON Sp_SupPriceDetail (ItemCode)"));
}

void insertMenus(const StepContext &ctx)
{
    struct Row { int id; const char *name, *form; };
    const Row rows[] = {
        {400120, "供应商资料", "Sp_Supplierfrm"},
        {400130, "供应商报价", "Sp_SupPricefrm"},
    };
    for (const Row &r : rows)
        insertListWindowMenu(ctx, r.id, r.name, r.form);
}

} // namespace

void applySupplierTables(const StepContext &ctx)
{
    createTables(ctx);
    insertMenus(ctx);
}

} // namespace db::schema
