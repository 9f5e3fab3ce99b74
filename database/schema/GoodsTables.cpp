// The goods master data: the small dictionaries of the goods windows (reasons, supplier types,
// holidays), the item columns the item page adds, special prices and bound items per item,
// the billing rules with their slot, hour and remaining-minute rows, the stores with their
// storage spaces; and the menu rows of the goods hub's first pages.
#include "../Schema.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// Child rows of this step go with their item or rule: a special price, a bound item or a rule
// row has no meaning without it. Header before details, so that clearing takes details first.
const db::modules::Declaration goodsMasterTables{"SP", {
    {QStringLiteral("Sp_Reason")},
    {QStringLiteral("Sp_supType")},
    {QStringLiteral("Sp_Holidays")},
    {QStringLiteral("Sp_PriceRule")},
    {QStringLiteral("Sp_PriceRuleOfShiDuan")},
    {QStringLiteral("Sp_PriceRuleOfHour")},
    {QStringLiteral("Sp_MinuteRule")},
    {QStringLiteral("Sp_SpecialPrice")},
    {QStringLiteral("Sp_ItemBinding")},
    {QStringLiteral("Sp_store")},
    {QStringLiteral("Sp_storeSpace")},
}};

// Where codes of the goods dictionaries are kept. The items are the goods windows' own table
// (the resource step made it early for the venues), so their uses are declared here with the
// columns this step completes; so are the workstation's store and space, which this step's
// tables give a meaning.
const QString kItems = QStringLiteral("项目资料");
const db::codeusage::Declaration itemTypeUses{"ItemType", {{"Sp_ItemDetail", "ItemTypeCode", kItems}}};
const db::codeusage::Declaration unitUses{"Unit", {{"Sp_ItemDetail", "UnitCode", kItems}}};
const db::codeusage::Declaration priceRuleUses{"PriceRule", {{"Sp_ItemDetail", "PriceRuleCode", kItems}}};
const db::codeusage::Declaration itemUses{"Item", {{"Sp_ItemBinding", "BindItemCode", QStringLiteral("绑定赠送")}}};
const db::codeusage::Declaration storeUses{"Store", {
    {"Sp_storeSpace", "storeCode", QStringLiteral("仓位资料")},
    {"Sys_LocalConfig", "storeCode", QStringLiteral("本机参数")},
}};
const db::codeusage::Declaration storeSpaceUses{"StoreSpace", {{"Sys_LocalConfig", "StoreSpaceCode", QStringLiteral("本机参数")}}};

// "Price1" .. "Price8": Sunday to Saturday, then holidays.
QString priceColumns()
{
    QStringList columns;
    for (int i = 1; i <= 8; ++i)
        columns << QStringLiteral("Price%1 {MONEY}").arg(i);
    return columns.join(QStringLiteral(", "));
}

void createDictionaries(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("ALTER TABLE Sp_ItemDetail ADD COLUMN mnemonicCode VARCHAR(30)"));
    ctx.ddl(QStringLiteral("ALTER TABLE Sp_ItemDetail ADD COLUMN Memo VARCHAR(2000)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_ItemDetail_Type ON Sp_ItemDetail (ItemTypeCode, OrderID)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_ItemDetail_Unit ON Sp_ItemDetail (UnitCode)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_ItemDetail_Rule ON Sp_ItemDetail (PriceRuleCode)"));

    // Gift reasons ("1") and cancel reasons ("2") share one code space.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_Reason (
        ReasonCode VARCHAR(2) NOT NULL PRIMARY KEY,
        ReasonName VARCHAR(30) NOT NULL,
        ReasonType VARCHAR(1) NOT NULL,
        isStop VARCHAR(1),
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_supType (
        supTypeCode VARCHAR(2) NOT NULL PRIMARY KEY,
        supTypeName VARCHAR(20) NOT NULL,
        isStop VARCHAR(1),
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_Holidays (
        HolidaysDate {DATE} NOT NULL PRIMARY KEY,
        HolidaysName VARCHAR(30) NOT NULL,
        isStop VARCHAR(1)))"));
}

void createPriceTables(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_SpecialPrice (
        ItemCode VARCHAR(6) NOT NULL REFERENCES Sp_ItemDetail (ItemCode) ON UPDATE CASCADE ON DELETE CASCADE,
        StartTime VARCHAR(5) NOT NULL,
        EndTime VARCHAR(5) NOT NULL,
        %1,
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER,
        PRIMARY KEY (ItemCode, StartTime)))").arg(priceColumns()));
    // The bound item is refused deletion while an item gives it (its use is declared above);
    // the key stands behind that check.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_ItemBinding (
        ItemCode VARCHAR(6) NOT NULL REFERENCES Sp_ItemDetail (ItemCode) ON UPDATE CASCADE ON DELETE CASCADE,
        BindItemCode VARCHAR(6) NOT NULL REFERENCES Sp_ItemDetail (ItemCode),
        UnitCode VARCHAR(2),
        Number INTEGER,
        Memo VARCHAR(2000),
        isStop VARCHAR(1) DEFAULT 'n',
        PRIMARY KEY (ItemCode, BindItemCode)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_ItemBinding_Bind ON Sp_ItemBinding (BindItemCode)"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_PriceRule (
        PriceRuleCode VARCHAR(2) NOT NULL PRIMARY KEY,
        PriceRuleName VARCHAR(30) NOT NULL,
        PriceRuleMode VARCHAR(1) NOT NULL,
        DelayMinute INTEGER,
        LowerMoney {MONEY},
        HighMoney {MONEY},
        CalMinuteMode VARCHAR(1),
        isStop VARCHAR(1),
        OrderID INTEGER))"));
    const QString rule = QStringLiteral(
        "PriceRuleCode VARCHAR(2) NOT NULL REFERENCES Sp_PriceRule (PriceRuleCode) ON UPDATE CASCADE ON DELETE CASCADE");
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_PriceRuleOfShiDuan (
        %1,
        StartTime VARCHAR(5) NOT NULL,
        EndTime VARCHAR(5) NOT NULL,
        %2,
        PRIMARY KEY (PriceRuleCode, StartTime)))").arg(rule, priceColumns()));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_PriceRuleOfHour (
        %1,
        StartHour INTEGER NOT NULL,
        EndHour INTEGER NOT NULL,
        %2,
        PRIMARY KEY (PriceRuleCode, StartHour)))").arg(rule, priceColumns()));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_MinuteRule (
        %1,
        RemainingMin INTEGER NOT NULL,
        CalMin INTEGER NOT NULL,
        PRIMARY KEY (PriceRuleCode, RemainingMin)))").arg(rule));
}

void createStores(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_store (
        storeCode VARCHAR(4) NOT NULL PRIMARY KEY,
        storeName VARCHAR(20) NOT NULL,
        Memo VARCHAR(200),
        isStop VARCHAR(1),
        OrderID INTEGER))"));
    // A space code alone names its space (and so its store).
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_storeSpace (
        storeCode VARCHAR(4) NOT NULL REFERENCES Sp_store (storeCode),
        StoreSpaceCode VARCHAR(10) NOT NULL PRIMARY KEY,
        StoreSpaceName VARCHAR(30) NOT NULL,
        Memo VARCHAR(200),
        isStop VARCHAR(1),
        OrderID INTEGER))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_storeSpace_Store ON Sp_storeSpace (storeCode, OrderID)"));
}

void insertGoodsMenus(const StepContext &ctx)
{
    // The goods hub's entries are numbered from 400100 in steps of 10 in the hub's order; a
    // page is named by its hub entry, so that rights, log rows and templates have one row.
    struct Row { int id; const char *name, *form; };
    const Row rows[] = {
        {400100, "项目字典", "SP_JCZLfrm"},
        {400110, "仓库资料", "Sp_Storefrm"},
        {400140, "商品资料", "SP_ItemDetailfrm"},
    };
    for (const Row &r : rows)
        insertListWindowMenu(ctx, r.id, r.name, r.form);
}

} // namespace

void applyGoodsMasterTables(const StepContext &ctx)
{
    createDictionaries(ctx);
    createPriceTables(ctx);
    createStores(ctx);
    insertGoodsMenus(ctx);
}

} // namespace db::schema
