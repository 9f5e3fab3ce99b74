// The stock: stock levels per item, store and storage space, the movement journal behind
// them, the month-end rows, the stock documents with their lines, the stock-take headers
// with their lines; the number rules of the sales documents the checkout writes.
// Only the ledger (database/stock/Ledger.cpp) writes Sp_stock, Sp_stockMove and Sp_MonthStock.
#include "../Schema.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"

namespace db::schema {

namespace {

// Headers before their lines, so that clearing takes the lines first.
const db::modules::Declaration stockTables{"SP", {
    {QStringLiteral("Sp_stock")},
    {QStringLiteral("Sp_stockMove")},
    {QStringLiteral("Sp_MonthStock")},
    {QStringLiteral("Sp_mio")},
    {QStringLiteral("Sp_mioDetail")},
    {QStringLiteral("Sp_TakeStock")},
    {QStringLiteral("Sp_TakeStockDetail")},
}};

const QString kStock = QStringLiteral("商品库存");
const QString kDocuments = QStringLiteral("库存单据");
const QString kStockTake = QStringLiteral("盘点作业");
const QString kMonthStock = QStringLiteral("库存月结");
const db::codeusage::Declaration itemUses{"Item", {
    {"Sp_stock", "ItemCode", kStock},
    {"Sp_mioDetail", "ItemCode", kDocuments},
    {"Sp_TakeStockDetail", "ItemCode", kStockTake},
    {"Sp_MonthStock", "ItemCode", kMonthStock},
}};
const db::codeusage::Declaration storeUses{"Store", {
    {"Sp_stock", "storeCode", kStock},
    {"Sp_mio", "storeCode", kDocuments},
    {"Sp_mio", "storeCode1", kDocuments},
    {"Sp_TakeStock", "storeCode", kStockTake},
    {"Sp_MonthStock", "storeCode", kMonthStock},
}};
const db::codeusage::Declaration storeSpaceUses{"StoreSpace", {
    {"Sp_stock", "StoreSpaceCode", kStock},
    {"Sp_mio", "StoreSpaceCode", kDocuments},
    {"Sp_mio", "StoreSpaceCode1", kDocuments},
    {"Sp_TakeStock", "StoreSpaceCode", kStockTake},
    {"Sp_MonthStock", "StoreSpaceCode", kMonthStock},
}};

void createStockLevels(const StepContext &ctx)
{
    // A row without a storage space has the space "" (never NULL), so the key holds for it too.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_stock (
        ItemCode VARCHAR(6) NOT NULL,
        storeCode VARCHAR(4) NOT NULL,
        StoreSpaceCode VARCHAR(10) NOT NULL DEFAULT '',
        kcNumber NUMERIC(19,4) NOT NULL DEFAULT 0,
        kcMoney {MONEY} NOT NULL DEFAULT 0,
        kcPrice NUMERIC(19,4) NOT NULL DEFAULT 0,
        PRIMARY KEY (ItemCode, storeCode, StoreSpaceCode)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_stock_Place ON Sp_stock (storeCode, StoreSpaceCode)"));

    // One row per change applied to a stock row: "I" into stock, "O" out of it, with the signed
    // changes of quantity and value. A reversing row names the row it takes back (reverseOf)
    // and keeps its direction, so that an audit and its un-audit in one month cancel out.
    // srcKind is the document kind (bill_no) or "TK" for a stock-take, srcCode the document
    // number or the stock-take date.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_stockMove (
        MoveID {IDENTITY},
        moveTime {DATETIME} NOT NULL,
        ItemCode VARCHAR(6) NOT NULL,
        storeCode VARCHAR(4) NOT NULL,
        StoreSpaceCode VARCHAR(10) NOT NULL,
        direction VARCHAR(1) NOT NULL,
        qtyDelta NUMERIC(19,4) NOT NULL,
        moneyDelta {MONEY} NOT NULL,
        srcKind VARCHAR(2) NOT NULL,
        srcCode VARCHAR(16) NOT NULL,
        SU_ID VARCHAR(8),
        isReverse VARCHAR(1) NOT NULL DEFAULT 'n',
        reverseOf INTEGER))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_stockMove_Time ON Sp_stockMove (moveTime)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_stockMove_Row ON Sp_stockMove (ItemCode, storeCode, StoreSpaceCode)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_stockMove_Source ON Sp_stockMove (srcCode, srcKind)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_stockMove_Reverse ON Sp_stockMove (reverseOf)"));

    // The month as "yyyy-MM": brought forward (l), received (i), issued (o), closing (s).
    QStringList figures;
    for (const char *p : {"l", "i", "o", "s"})
        figures << QStringLiteral("%1Number NUMERIC(19,4), %1Money {MONEY}, %1price NUMERIC(19,4)").arg(QLatin1String(p));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_MonthStock (
        yymm VARCHAR(7) NOT NULL,
        storeCode VARCHAR(4) NOT NULL,
        StoreSpaceCode VARCHAR(10) NOT NULL,
        ItemCode VARCHAR(6) NOT NULL,
        %1,
        PRIMARY KEY (yymm, storeCode, StoreSpaceCode, ItemCode)))").arg(figures.join(QStringLiteral(", "))));
}

void createDocuments(const StepContext &ctx)
{
    // One number space over all kinds. srcVouCode: the front-desk bill a sales document comes from.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_mio (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        bill_no VARCHAR(2) NOT NULL,
        vouDate {DATE},
        storeCode VARCHAR(4),
        StoreSpaceCode VARCHAR(10) DEFAULT '',
        storeCode1 VARCHAR(4),
        StoreSpaceCode1 VARCHAR(10),
        supCode VARCHAR(10),
        POvouCode VARCHAR(16),
        Pnl VARCHAR(10),
        SecCode VARCHAR(6),
        PayMoney {MONEY},
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8) DEFAULT '',
        shdate {DATETIME},
        Memo VARCHAR(200),
        srcVouCode VARCHAR(16)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_mio_Kind ON Sp_mio (bill_no, vouDate)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_mio_Source ON Sp_mio (srcVouCode)"));
    // Lines go with their header, also when its number changes.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_mioDetail (
        vouCode VARCHAR(16) NOT NULL REFERENCES Sp_mio (vouCode) ON UPDATE CASCADE ON DELETE CASCADE,
        ItemCode VARCHAR(6) NOT NULL,
        price {MONEY},
        number NUMERIC(19,4),
        payMoney {MONEY},
        Memo VARCHAR(200),
        PRIMARY KEY (vouCode, ItemCode)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Sp_mioDetail_Item ON Sp_mioDetail (ItemCode)"));
}

void createStockTake(const StepContext &ctx)
{
    // One stock-take per store and day, whatever the storage space.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_TakeStock (
        tkDate {DATE} NOT NULL,
        storeCode VARCHAR(4) NOT NULL,
        StoreSpaceCode VARCHAR(10) NOT NULL,
        CreateUser VARCHAR(8),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8) DEFAULT '',
        shdate {DATETIME},
        Memo VARCHAR(200),
        PRIMARY KEY (tkDate, storeCode)))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sp_TakeStockDetail (
        tkDate {DATE} NOT NULL,
        storeCode VARCHAR(4) NOT NULL,
        StoreSpaceCode VARCHAR(10) NOT NULL,
        ItemCode VARCHAR(6) NOT NULL,
        bookKcNumber NUMERIC(19,4),
        tkNumber NUMERIC(19,4),
        bookKcMoney {MONEY},
        tkMoney {MONEY},
        PRIMARY KEY (tkDate, storeCode, StoreSpaceCode, ItemCode),
        FOREIGN KEY (tkDate, storeCode) REFERENCES Sp_TakeStock (tkDate, storeCode) ON UPDATE CASCADE ON DELETE CASCADE))"));
}

void insertSalesNumberRules(const StepContext &ctx)
{
    const QStringList columns{QStringLiteral("bill_Type"), QStringLiteral("bill_no"), QStringLiteral("bill_nm"),
                              QStringLiteral("bill_l"), QStringLiteral("bill_r"), QStringLiteral("OrderID")};
    ctx.insert(QStringLiteral("Sys_bill"), columns,
               {QString(), QStringLiteral("XS"), QStringLiteral("销售出库"), 4, QStringLiteral("12"), 280});
    ctx.insert(QStringLiteral("Sys_bill"), columns,
               {QString(), QStringLiteral("XT"), QStringLiteral("销售退货"), 4, QStringLiteral("12"), 290});
}

} // namespace

void applyStockTables(const StepContext &ctx)
{
    createStockLevels(ctx);
    createDocuments(ctx);
    createStockTake(ctx);
    insertSalesNumberRules(ctx);
}

} // namespace db::schema
