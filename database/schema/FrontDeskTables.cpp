// The front desk's tables: the open bills and their order lines, the deposits, the locker
// rentals, the checkouts with their payments, and the venue bookings. Every front-desk
// window, the check-in screens and the venue screens read and write these; the rules of a
// bill (what "open" means, groups, the lock, resource states) are in database/Bills.h and
// the line rules in database/OrderLines.h.
#include "../Bills.h"
#include "../CardNumberColumns.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"
#include "../Schema.h"
#include "BookingTables.h"

namespace db::schema {

namespace {

// Bills before what refers to them, so that clearing takes lines, payments and rentals first.
const db::modules::Declaration frontDeskTables{"JS", {
    {QStringLiteral("SY_OpenOrder")},
    {QStringLiteral("SY_OrderDetail")},
    {QStringLiteral("SY_OrderDeposita")},
    {QStringLiteral("SY_OrderDepositaDetail")},
    {QStringLiteral("SY_ChuWu")},
    {QStringLiteral("SY_CheckOrder")},
    {QStringLiteral("SY_CheckDetail")},
    {QStringLiteral("SY_CheckRelease")},
    {QStringLiteral("SY_ChangDiOrder")},
}};

// The front desk's card numbers, carried along when a card is replaced.
const cardnumbers::Declaration frontDeskCardNumbers{
    {QStringLiteral("SY_OpenOrder"), QStringLiteral("CardCode")},
    {QStringLiteral("SY_ChuWu"), QStringLiteral("CardCode")},
    {QStringLiteral("SY_CheckOrder"), QStringLiteral("CardCode")},
    {QStringLiteral("SY_CheckDetail"), QStringLiteral("CardCode")},
    {QStringLiteral("SY_ChangDiOrder"), QStringLiteral("CardCode")},
};

// These captions stand above the usage declarations because objects of one source file are built
// from top to bottom; moved below them, the declarations would copy strings that are not built
// yet.
const QString kBills = QStringLiteral("开单信息");
const QString kLines = QStringLiteral("下单明细");
const QString kRentals = QStringLiteral("储物柜租用");
const QString kBookings = QStringLiteral("场地预订");
const QString kDeposits = QStringLiteral("押金明细");
const QString kCheckouts = QStringLiteral("结账明细");

// A resource is in use while an open bill, a running rental or an active booking names it.
const db::codeusage::Declaration shouPaiUses{"ShouPai", {{"SY_OpenOrder", "ShouPaiCode", kBills, bills::openBill()}}};
// Two things hold a locker: an open bill or a rental whose shUser is still blank. COALESCE turns
// NULL into '', so a rental with shUser NULL or '' counts, and one with a name in it does not.
const db::codeusage::Declaration chuWuGuiUses{"ChuWuGui", {
    {"SY_OpenOrder", "ChuWuGuiCode", kBills, bills::openBill()},
    {"SY_ChuWu", "ChuWuGuiCode", kRentals, QStringLiteral("COALESCE(shUser, '') = ''")},
}};
// A booking holds its venue in status '0' or '3' only. Status defaults to '0', so a row inserted
// without one counts at once; an explicit NULL matches neither value.
const db::codeusage::Declaration changDiUses{"ChangDi", {
    {"SY_OpenOrder", "ChangDiCode", kBills, bills::openBill()},
    {"SY_ChangDiOrder", "ChangDiCode", kBookings, QStringLiteral("Status IN ('0', '3')")},
}};
// No condition is given here, unlike for wristbands, lockers and venues: a settled or cancelled
// line still names its item.
const db::codeusage::Declaration itemUses{"Item", {{"SY_OrderDetail", "ItemCode", kLines}}};
// Gift and cancel reasons share one code space, so a reason's code has to be looked for in both
// columns of the lines as well as on the bills.
const db::codeusage::Declaration reasonUses{"Reason", {
    {"SY_OrderDetail", "GiveReasonCode", kLines},
    {"SY_OrderDetail", "CancelReasonCode", kLines},
    {"SY_OpenOrder", "CancelReasonCode", kBills},
}};
// Every table created below with a BanCiCode column has its row here; a new one needs its row too,
// or its shift codes go unnoticed.
const db::codeusage::Declaration shiftUses{"Shift", {
    {"SY_OpenOrder", "BanCiCode", kBills},
    {"SY_OrderDetail", "BanCiCode", kLines},
    {"SY_OrderDeposita", "BanCiCode", kDeposits},
    {"SY_ChuWu", "BanCiCode", kRentals},
    {"SY_CheckOrder", "BanCiCode", kCheckouts},
    {"SY_ChangDiOrder", "BanCiCode", kBookings},
}};
// Payment types are kept on the detail rows, not on the deposit or checkout they belong to, so the
// detail tables are the ones to search.
const db::codeusage::Declaration checkoutTypeUses{"CheckoutType", {
    {"SY_CheckDetail", "CheckoutTypeCode", QStringLiteral("结账方式")},
    {"SY_OrderDepositaDetail", "CheckoutTypeCode", kDeposits},
}};

// The words in braces are placeholders for column types, not SQL. CancelDateTime is text here, 19
// characters as in yyyy-MM-dd hh:mm:ss, while the order line's column of that name is {DATETIME};
// code that handles both must not treat them alike. isCheckOut has to hold exactly 'n' on an
// unsettled bill: the partial index IX_SY_OpenOrder_OpenBand leaves out a row with NULL there.
void createBills(const StepContext &ctx)
{
    // Flags start "n" where a bill is born with "n"; the lock's owner (LockUser, LockMC_NM,
    // LockDateTime) is kept beside isLock so that a desk can take back its own lock only.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_OpenOrder (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouDate {DATE},
        vouType VARCHAR(2),
        Status VARCHAR(1) DEFAULT '0',
        MergevouCode VARCHAR(16),
        isMainVouCode VARCHAR(1),
        SubShouPaiCode VARCHAR(2000),
        CardCode VARCHAR(16),
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        MemberName VARCHAR(30),
        ShouPaiCode VARCHAR(10),
        ChuWuGuiCode VARCHAR(10),
        ChangDiCode VARCHAR(10),
        BegDateTime {DATETIME},
        EndDateTime {DATETIME},
        NumOfPeople INTEGER,
        MC_NM VARCHAR(30),
        BanCiCode VARCHAR(2),
        CreateUser VARCHAR(8),
        CreateDateTime {DATETIME},
        Memo VARCHAR(2000),
        isCancel VARCHAR(1) DEFAULT 'n',
        CancelUser VARCHAR(8),
        CancelDateTime VARCHAR(19),
        CancelReasonCode VARCHAR(2),
        isCheckOut VARCHAR(1) DEFAULT 'n',
        CheckOutUser VARCHAR(8),
        CheckOutDateTime {DATETIME},
        CheckBanCiCode VARCHAR(2),
        ckvouCode VARCHAR(16),
        CheckTimes INTEGER DEFAULT 0,
        isLC VARCHAR(1) DEFAULT 'n',
        LCDateTime {DATETIME},
        isLeave VARCHAR(1),
        isLock VARCHAR(1) DEFAULT 'n',
        LockUser VARCHAR(8),
        LockMC_NM VARCHAR(30),
        LockDateTime {DATETIME},
        isTheCheckOut VARCHAR(1),
        isRCFree VARCHAR(1),
        RCFree {MONEY},
        RCKouCi INTEGER,
        RCKouShi INTEGER,
        HourCode VARCHAR(2),
        CourseCode VARCHAR(2),
        ItemCode VARCHAR(6)))"));
    // One arg() call fills both %1 marks, so CardCode gives IX_SY_OpenOrder_CardCode on
    // (CardCode). None of these indexes is unique, since the same wristband, card or locker comes
    // back on later bills.
    for (const char *column : {"ShouPaiCode", "CardCode", "MergevouCode", "ChuWuGuiCode", "ChangDiCode", "ckvouCode"})
        ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OpenOrder_%1 ON SY_OpenOrder (%1)").arg(QLatin1String(column)));
}

// By the formula below, price 20, number 5, JiCiNumber 2, ShiDuanNumber 0 and Discount 0.9 give 20
// x 3 x 0.9 = 54. JiCiNumber and ShiDuanNumber have no default, so a line inserted without them
// holds NULL, and SQL arithmetic on a NULL yields NULL, not zero. Discount starts at 1, the full
// price.
void createLines(const StepContext &ctx)
{
    // Quantities and rates are decimals, prices and totals money. MoneyTotal is written only
    // by db::orderlines (price x (number - JiCiNumber - ShiDuanNumber) x Discount).
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_OrderDetail (
        kvouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouCode VARCHAR(16) NOT NULL,
        ItemCode VARCHAR(6),
        UnitCode VARCHAR(2),
        number NUMERIC(19,4) DEFAULT 0,
        ItemPrice {MONEY} DEFAULT 0,
        price {MONEY} DEFAULT 0,
        CbPrice {MONEY} DEFAULT 0,
        Discount NUMERIC(19,4) DEFAULT 1,
        DiscountMemo VARCHAR(200),
        MoneyTotal {MONEY} DEFAULT 0,
        isGive VARCHAR(1) DEFAULT 'n',
        GiveNum NUMERIC(19,4) DEFAULT 0,
        GiveUser VARCHAR(8),
        GiveDateTime {DATETIME},
        GiveReasonCode VARCHAR(2),
        isCancel VARCHAR(1) DEFAULT 'n',
        CancelUser VARCHAR(8),
        CancelDateTime {DATETIME},
        CancelReasonCode VARCHAR(2),
        isCheckOut VARCHAR(1) DEFAULT 'n',
        CheckOutUser VARCHAR(8),
        CheckOutDateTime {DATETIME},
        CheckBanCiCode VARCHAR(2),
        ckvouCode VARCHAR(16),
        Status VARCHAR(1) DEFAULT '0',
        BegDateTime {DATETIME},
        EndDateTime {DATETIME},
        MinsTotal INTEGER,
        ChangDiCode VARCHAR(10),
        SalePnl VARCHAR(10),
        TcMoney {MONEY} DEFAULT 0,
        PeiLPnl VARCHAR(10),
        PLTcMoney {MONEY} DEFAULT 0,
        editPriceUser VARCHAR(8),
        editPriceDateTime {DATETIME},
        editPriceMemo VARCHAR(200),
        editNumberUser VARCHAR(8),
        editNumberDateTime {DATETIME},
        editNumberMemo VARCHAR(200),
        JiCiNumber NUMERIC(19,4),
        ShiDuanNumber NUMERIC(19,4),
        Memo VARCHAR(200),
        MC_NM VARCHAR(30),
        BanCiCode VARCHAR(2),
        CreateUser VARCHAR(8),
        CreateDateTime {DATETIME}))"));
    // With the time as second column, the lines of one bill can be read in order of entry without
    // a sort. vouCode has no foreign key, so the database neither refuses a line without a bill
    // nor removes lines along with their bill.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OrderDetail_vouCode ON SY_OrderDetail (vouCode, CreateDateTime)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OrderDetail_ckvouCode ON SY_OrderDetail (ckvouCode)"));
    // Serves the item usage declared above; without it, looking for one item's lines means reading
    // the whole table.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OrderDetail_ItemCode ON SY_OrderDetail (ItemCode)"));
}

void createDepositsAndRentals(const StepContext &ctx)
{
    // isCheckout has no default here, unlike the flag of bills and lines: a deposit inserted
    // without it holds NULL, which a test for = 'n' does not match.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_OrderDeposita (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        opvouCode VARCHAR(16),
        vouDate {DATE},
        MC_NM VARCHAR(30),
        BanCiCode VARCHAR(2),
        Memo VARCHAR(200),
        CreateUser VARCHAR(8),
        CreateDateTime {DATETIME},
        CheckoutMoney {MONEY} DEFAULT 0,
        isCheckout VARCHAR(1),
        CheckOutUser VARCHAR(8),
        CheckOutDateTime {DATETIME},
        CheckBanCiCode VARCHAR(2),
        ckvouCode VARCHAR(16)))"));
    // Not unique, so several deposits can carry the same opvouCode, each under its own vouCode.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OrderDeposita_opvouCode ON SY_OrderDeposita (opvouCode)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OrderDeposita_ckvouCode ON SY_OrderDeposita (ckvouCode)"));
    // The key is a running ID, so one deposit may have several rows, even two of the same payment
    // type. A deposit of 100 can be split into 60 and 40; nothing in the database compares that
    // sum with the CheckoutMoney of the header.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_OrderDepositaDetail (
        ID {IDENTITY},
        vouCode VARCHAR(16) NOT NULL,
        CheckoutTypeCode VARCHAR(20),
        CheckoutMoney {MONEY} DEFAULT 0))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OrderDepositaDetail_vouCode ON SY_OrderDepositaDetail (vouCode)"));

    // shUser starts as NULL, so a new rental holds its locker from the moment it is inserted.
    // EndDate plays no part in that test: a rental past its last day keeps the locker until shUser
    // is filled.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_ChuWu (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouDate {DATE},
        opvouCode VARCHAR(16),
        ChuWuGuiCode VARCHAR(10),
        CardCode VARCHAR(16),
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        HireType VARCHAR(2),
        BegDate {DATE},
        EndDate {DATE},
        HireMoney {MONEY} DEFAULT 0,
        HireTotal {MONEY} DEFAULT 0,
        Memo VARCHAR(200),
        MC_NM VARCHAR(30),
        BanCiCode VARCHAR(2),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8),
        shDate {DATETIME}))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_ChuWu_opvouCode ON SY_ChuWu (opvouCode)"));
    // Not unique, because rentals of a locker that have shUser filled can stand beside its running
    // one.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_ChuWu_ChuWuGuiCode ON SY_ChuWu (ChuWuGuiCode)"));
}

void createCheckouts(const StepContext &ctx)
{
    // The amounts differ in name only, so their definitions are built as a list; each starts at 0,
    // which lets sums over checkouts do without a NULL test.
    QStringList money;
    for (const char *column : {"ItemMoney", "ItemChengBen", "ItemMoneyisDiscount", "ItemDiscountMoney", "ItemMoneyisHWF",
                               "HWFMoney", "HWFTotal", "ItemMoneyisGive", "TotalMoney", "TotalMoneyDiscountMoney",
                               "TotalMoneyTotalDiscountMoney", "LtGiveMoney", "DiscountTotal", "YaJiMoney", "RealMoney",
                               "SSMoney", "ZLMoney"})
        money << QStringLiteral("%1 {MONEY} DEFAULT 0").arg(QLatin1String(column));
    // The joined list has commas between its entries only, and the template adds the one after %1;
    // an empty list would leave a stray comma and break the statement. The two rates have no
    // default and stay NULL unless written.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_CheckOrder (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouDate {DATE},
        opvouCode VARCHAR(16),
        CardCode VARCHAR(16),
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        %1,
        HWFRate NUMERIC(19,4),
        TotalMoneyDiscountRate NUMERIC(19,4),
        CheckTimes INTEGER,
        BanCiCode VARCHAR(2),
        Memo VARCHAR(2000),
        CheckOutUser VARCHAR(8),
        CheckOutDateTime {DATETIME},
        MC_NM VARCHAR(30),
        CreateUser VARCHAR(8),
        CreateDateTime {DATETIME},
        isCheckOut VARCHAR(1)))").arg(money.join(QStringLiteral(", "))));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_CheckOrder_opvouCode ON SY_CheckOrder (opvouCode)"));
    // Lets a day or a range of days be read without going through every checkout.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_CheckOrder_vouDate ON SY_CheckOrder (vouDate)"));
    // Each payment row has its own card columns, so one checkout can be paid from several cards,
    // whatever card its header names. CheckoutTime is an integer, not a date or time column.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_CheckDetail (
        ID {IDENTITY},
        vouCode VARCHAR(16) NOT NULL,
        CheckoutTypeCode VARCHAR(20),
        CheckoutMoney {MONEY} DEFAULT 0,
        CardCode VARCHAR(16),
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        CheckoutTime INTEGER))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_CheckDetail_vouCode ON SY_CheckDetail (vouCode)"));
}

// BookingDeposit::Kept gives this table the Deposita column.
void createVenueBookings(const StepContext &ctx)
{
    // One row per (booking, venue): every status change touches exactly one row.
    createBookingTable(ctx, QStringLiteral("SY_ChangDiOrder"), QStringLiteral("ChangDiCode"), BookingDeposit::Kept);
    // Venue and status are compared for equality and come first; the start time comes last, so
    // that a range of times stays one stretch of the index per status. It is made here because
    // createBookingTable adds no index of its own.
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_ChangDiOrder_Venue ON SY_ChangDiOrder (ChangDiCode, Status, BegDateTime)"));
}

} // namespace

// Stands outside the unnamed namespace so that other schema steps can call it for their own
// resource. Table and column names go into the SQL as they are, so they must be plain identifiers.
// The resource column is part of the primary key: a booking of two venues is two rows with one
// vouCode, and the same venue cannot appear twice in it.
void createBookingTable(const StepContext &ctx, const QString &table, const QString &resourceColumn, BookingDeposit deposit)
{
    // The deposit text brings its own trailing comma, so the statement is well formed either way:
    // the comma after QxDate leads to Deposita or straight to PRIMARY KEY. vouDate is {DATETIME}
    // here but {DATE} in the bills, so comparing it with a bare day would match midnight only.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE %1 (
        vouCode VARCHAR(16) NOT NULL,
        vouDate {DATETIME},
        %2 VARCHAR(10) NOT NULL,
        Status VARCHAR(1) DEFAULT '0',
        CardCode VARCHAR(16),
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        OrderClient VARCHAR(60),
        Phone VARCHAR(30),
        BegDateTime {DATETIME},
        EndDateTime {DATETIME},
        MC_NM VARCHAR(30),
        Memo VARCHAR(200),
        BanCiCode VARCHAR(2),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        QxUser VARCHAR(8),
        QxDate {DATETIME},%3
        PRIMARY KEY (vouCode, %2)))")
                .arg(table, resourceColumn,
                     deposit == BookingDeposit::Kept ? QStringLiteral("\n        Deposita NUMERIC(19,4),") : QString()));
}

// The statements are plain CREATEs without IF NOT EXISTS, so a second run on the same database
// fails at the first table. No table here references another by foreign key, so the database does
// not depend on the order of these calls.
void applyFrontDeskTables(const StepContext &ctx)
{
    createBills(ctx);
    createLines(ctx);
    createDepositsAndRentals(ctx);
    createCheckouts(ctx);
    createVenueBookings(ctx);
}

} // namespace db::schema
