// The members' tables: the whole card record on top of the card and journal of step 2, the
// card types with their rules, the payment rows of top-ups, hobbies, photos, pre-issued cards,
// the maintenance journal, the points gifts and redemptions, leaves; the view the registers
// list cards through; the menu rows of the members hub.
//
// Journals and history (card journal and its payments, maintenance journal, redemptions,
// leaves) keep the card number without a foreign key: they outlive a deleted or re-keyed card.
#include "../CardNumberColumns.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// Cleared in the reverse order: the rules before their card types, the lines before their
// documents. HY_Member and HY_Cardio are step 2's.
const modules::Declaration memberTables{"HY", {
    {QStringLiteral("HY_CardType")},
    {QStringLiteral("HY_CardTypeTopUpGive")},
    {QStringLiteral("HY_CardTypeTopUpTc")},
    {QStringLiteral("HY_CardTypeItemTypeDiscount")},
    {QStringLiteral("HY_CardTypeItemSalePrice")},
    {QStringLiteral("HY_CardTypeKouCiXF")},
    {QStringLiteral("HY_PointRule")},
    {QStringLiteral("HY_CardioDetail")},
    {QStringLiteral("HY_AiHao")},
    {QStringLiteral("HY_Photo")},
    {QStringLiteral("HY_PreFaCard")},
    {QStringLiteral("HY_CardWeiHu")},
    {QStringLiteral("HY_Points")},
    {QStringLiteral("HY_PointRedemption")},
    {QStringLiteral("HY_PointRedemptionDetail")},
    {QStringLiteral("HY_Cardleave")},
}};

// The member tables' card numbers, carried along when a card is replaced. HY_PreFaCard keeps
// the numbers a batch issued, so it names the card as it now is; the members a card introduced
// name it by its new number.
const cardnumbers::Declaration memberCardNumbers{
    {QStringLiteral("HY_Member"), QStringLiteral("JSRCardNumber")},
    {QStringLiteral("HY_Cardio"), QStringLiteral("CardCode")},
    {QStringLiteral("HY_AiHao"), QStringLiteral("CardCode")},
    {QStringLiteral("HY_Photo"), QStringLiteral("CardCode")},
    {QStringLiteral("HY_PreFaCard"), QStringLiteral("CardCode")},
    {QStringLiteral("HY_CardWeiHu"), QStringLiteral("CardCode")},
    {QStringLiteral("HY_PointRedemption"), QStringLiteral("CardCode")},
    {QStringLiteral("HY_Cardleave"), QStringLiteral("CardCode")},
};

// What keeps a card type: tested in this order before a type is deleted, each refusal naming
// its list. The deduction items are not among them: they go with the type.
const codeusage::Declaration cardTypeUses{"CardType", {
    {QStringLiteral("HY_CardTypeTopUpGive"), QStringLiteral("CardTypeCode"), QStringLiteral("卡类型充值赠送资料")},
    {QStringLiteral("HY_CardTypeTopUpTc"), QStringLiteral("CardTypeCode"), QStringLiteral("卡类型充值销售提成")},
    {QStringLiteral("HY_CardTypeItemSalePrice"), QStringLiteral("CardTypeCode"), QStringLiteral("卡类型项目特价")},
    {QStringLiteral("HY_CardTypeItemTypeDiscount"), QStringLiteral("CardTypeCode"), QStringLiteral("卡类型项目类型折扣")},
    {QStringLiteral("HY_Member"), QStringLiteral("CardTypeCode"), QStringLiteral("会员资料")},
}};
const codeusage::Declaration itemUses{"Item", {
    {QStringLiteral("HY_CardType"), QStringLiteral("ItemCode"), QStringLiteral("会员卡类型")},
    {QStringLiteral("HY_CardTypeItemSalePrice"), QStringLiteral("ItemCode"), QStringLiteral("卡类型项目特价")},
    {QStringLiteral("HY_CardTypeKouCiXF"), QStringLiteral("ItemCode"), QStringLiteral("计次卡抵扣项目")},
}};
const codeusage::Declaration itemTypeUses{"ItemType", {
    {QStringLiteral("HY_CardTypeItemTypeDiscount"), QStringLiteral("ItemTypeCode"), QStringLiteral("卡类型项目类型折扣")},
}};
const codeusage::Declaration unitUses{"Unit", {
    {QStringLiteral("HY_Points"), QStringLiteral("UnitCode"), QStringLiteral("积分礼品")},
}};
const codeusage::Declaration shiftUses{"Shift", {
    {QStringLiteral("HY_CardWeiHu"), QStringLiteral("BanCiCode"), QStringLiteral("会员卡维护")},
}};
const codeusage::Declaration checkoutTypeUses{"CheckoutType", {
    {QStringLiteral("HY_CardioDetail"), QStringLiteral("CheckoutTypeCode"), QStringLiteral("会员卡流水明细")},
}};

// The card record's columns beyond step 2's. Balances, counts, fees, points and totals are
// money columns that start at zero. Staff numbers are as wide as the staff record's number.
void extendCardRecord(const StepContext &ctx)
{
    const char *columns[] = {
        // Required; an upgraded card's chip code is its card number (as a visual card has it).
        "ChipCode VARCHAR(16) DEFAULT '' NOT NULL",
        "CardPwd VARCHAR(255)",
        "CardStatus VARCHAR(1) DEFAULT '1'",
        "FkDate {DATE}", "CardStartDate {DATE}", "CardEndDate {DATE}",
        "isOverdraft VARCHAR(1) DEFAULT 'n'", "Overdraft {MONEY} DEFAULT 0 NOT NULL",
        "QXDateTime {DATE}", "SXDateTime {DATE}",
        "CZMoneyTotal {MONEY} DEFAULT 0 NOT NULL", "XFMoneyTotal {MONEY} DEFAULT 0 NOT NULL",
        "CZTimeTotal {MONEY} DEFAULT 0 NOT NULL", "XFTimeTotal {MONEY} DEFAULT 0 NOT NULL",
        "JiFenTotal {MONEY} DEFAULT 0 NOT NULL",
        "CardShipFree {MONEY} DEFAULT 0 NOT NULL", "ShipFreeTotal {MONEY} DEFAULT 0 NOT NULL",
        "MemberName VARCHAR(30) DEFAULT '' NOT NULL",
        "Sex VARCHAR(1)", "Certificate_ID VARCHAR(1) DEFAULT '1'", "IDNumber VARCHAR(60)", "Birthday {DATE}",
        "MZ_Code VARCHAR(2) DEFAULT '01'",
        "MaritalStatus VARCHAR(1)", "PoliticsStatus VARCHAR(2)", "Education_ID VARCHAR(1)",
        "SX VARCHAR(2)", "XZ VARCHAR(2)", "XX VARCHAR(2)",
        "SG NUMERIC(19,4)", "TZ NUMERIC(19,4)",
        "ZYCode VARCHAR(2)", "ZWCode VARCHAR(3)", "ZJXYCode VARCHAR(2)",
        "HealthCardNumber VARCHAR(30)", "KQCardNumber VARCHAR(30)", "ChePai VARCHAR(30)",
        "Country_ID VARCHAR(10) DEFAULT 'CN'", "SF_Code VARCHAR(10)", "CS_Code VARCHAR(10)", "QY_Code VARCHAR(10)",
        "HJAddress VARCHAR(200)",
        "XJCountry_ID VARCHAR(10) DEFAULT 'CN'", "XJSF_Code VARCHAR(10)", "XJCS_Code VARCHAR(10)", "XJQY_Code VARCHAR(10)",
        "XJAddress VARCHAR(200)",
        "DianHua VARCHAR(30)", "DHFenJi VARCHAR(10)", "Mobile VARCHAR(60)",
        "ChuanZhen VARCHAR(30)", "CZFenJi VARCHAR(10)",
        "Email VARCHAR(30)", "QQ VARCHAR(30)", "WeiXin VARCHAR(30)", "WeiBo VARCHAR(30)",
        "JJLLRXM VARCHAR(30)", "JJLLRGX VARCHAR(10)", "JJLLRDH VARCHAR(30)", "JJLLRDZ VARCHAR(60)",
        "ConsultantPnl VARCHAR(10)", "TrainerPnl VARCHAR(10)", "SalePnl VARCHAR(10)",
        "JSRCardNumber VARCHAR(30)",
        "Memo1 VARCHAR(200)", "Memo2 VARCHAR(200)",
        "CreateUser VARCHAR(10)", "CreateDateTime {DATETIME}",
        "ZhiWen1 TEXT", "ZhiWen2 TEXT",
    };
    for (const char *c : columns)
        ctx.ddl(QStringLiteral("ALTER TABLE HY_Member ADD COLUMN ") + QString::fromLatin1(c));
    ctx.ddl(QStringLiteral("UPDATE HY_Member SET ChipCode = CardCode WHERE ChipCode = ''"));
    ctx.ddl(QStringLiteral("CREATE UNIQUE INDEX UX_HY_Member_ChipCode ON HY_Member (ChipCode)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Member_IDNumber ON HY_Member (IDNumber)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Member_Name ON HY_Member (MemberName)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Member_Mobile ON HY_Member (Mobile)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Member_Kind ON HY_Member (MemberType, CardStatus)"));

    const QString widen = ctx.db.dialect().widenColumn(QStringLiteral("HY_Cardio"), QStringLiteral("Memo"),
                                                       QStringLiteral("VARCHAR(2000)"));
    if (!widen.isEmpty())
        ctx.ddl(widen);
}

void createCardTypes(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_CardType (
        CardTypeCode VARCHAR(10) NOT NULL PRIMARY KEY,
        CardTypeName VARCHAR(20) NOT NULL,
        DiscountRate NUMERIC(19,4) DEFAULT 1 NOT NULL,
        ValidMonths INTEGER DEFAULT 12,
        isTopUpTc VARCHAR(1) DEFAULT 'n',
        isItemTypeDiscount VARCHAR(1) DEFAULT 'n',
        isItemPrice VARCHAR(1) DEFAULT 'n',
        isBinding VARCHAR(1),
        ItemCode VARCHAR(6),
        PrintNum INTEGER DEFAULT 1,
        CzTimes INTEGER,
        OrderID INTEGER DEFAULT 10,
        isStop VARCHAR(1) DEFAULT 'n',
        Memo VARCHAR(4000)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_CardType_Order ON HY_CardType (OrderID)"));

    // Brackets: a lower bound appears once per type. A rule row keeps its type from being
    // deleted even by a desk that checked a moment before.
    const QString references = QStringLiteral("CardTypeCode VARCHAR(10) NOT NULL REFERENCES HY_CardType (CardTypeCode)");
    const auto brackets = [&](const char *table, const char *rate, const char *amount) {
        ctx.ddl(QStringLiteral(R"(CREATE TABLE %1 (
            ID {IDENTITY},
            %2,
            TopUpMoney {MONEY} NOT NULL,
            %3 NUMERIC(19,4) DEFAULT 0,
            %4 {MONEY} DEFAULT 0,
            UNIQUE (CardTypeCode, TopUpMoney)))")
                    .arg(QLatin1StringView(table), references, QLatin1StringView(rate), QLatin1StringView(amount)));
    };
    brackets("HY_CardTypeTopUpGive", "GiveRate", "GiveMoney");
    brackets("HY_CardTypeTopUpTc", "TcRate", "TcMoney");
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_CardTypeItemTypeDiscount (
        ID {IDENTITY},
        %1,
        ItemTypeCode VARCHAR(10) NOT NULL,
        DiscountRate NUMERIC(19,4),
        UNIQUE (CardTypeCode, ItemTypeCode)))").arg(references));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_CardTypeItemSalePrice (
        ID {IDENTITY},
        %1,
        ItemCode VARCHAR(10) NOT NULL,
        Price {MONEY},
        DiscountRate NUMERIC(19,4) DEFAULT 1,
        UNIQUE (CardTypeCode, ItemCode)))").arg(references));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_CardTypeKouCiXF (
        ID {IDENTITY},
        %1,
        ItemCode VARCHAR(6) NOT NULL,
        Number INTEGER DEFAULT 1,
        UNIQUE (CardTypeCode, ItemCode)))").arg(references));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_CardTypeKouCiXF_Item ON HY_CardTypeKouCiXF (ItemCode)"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_PointRule (
        ID {IDENTITY},
        XFMoney {MONEY} NOT NULL UNIQUE,
        JiFen INTEGER))"));
}

void createCardSideTables(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_CardioDetail (
        ID {IDENTITY},
        vouCode VARCHAR(16) NOT NULL,
        CheckoutTypeCode VARCHAR(20),
        CheckoutMoney {MONEY} DEFAULT 0))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_CardioDetail_vou ON HY_CardioDetail (vouCode)"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_AiHao (
        CardCode VARCHAR(16) NOT NULL,
        AiHaoTypeCode VARCHAR(2),
        AiHaoCode VARCHAR(3) NOT NULL,
        PRIMARY KEY (CardCode, AiHaoCode)))"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_Photo (
        CardCode VARCHAR(16) NOT NULL PRIMARY KEY,
        Photo1 {BLOB}, Photo2 {BLOB}, TwoCode {BLOB},
        ZhiWen1 {BLOB}, ZhiWen2 {BLOB},
        SubPhoto1 {BLOB}, SubPhoto2 {BLOB}, SubPhoto3 {BLOB}, SubPhoto4 {BLOB}))"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_PreFaCard (
        ChipCode VARCHAR(16) NOT NULL PRIMARY KEY,
        CardCode VARCHAR(16) NOT NULL,
        CardPwd VARCHAR(16),
        MemberType VARCHAR(1) NOT NULL,
        CardTypeCode VARCHAR(10) NOT NULL,
        CardStatus VARCHAR(1) DEFAULT '1',
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8),
        shDate {DATETIME}))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_PreFaCard_Card ON HY_PreFaCard (CardCode)"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_CardWeiHu (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouDate {DATE},
        bill_no VARCHAR(2),
        CardCode VARCHAR(16),
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        MemberName VARCHAR(64),
        CardYuE {MONEY} DEFAULT 0, CardShipFree {MONEY} DEFAULT 0,
        TkMoney {MONEY} DEFAULT 0, SyMoney {MONEY} DEFAULT 0,
        BanCiCode VARCHAR(2),
        isSend VARCHAR(1) DEFAULT 'n',
        Memo VARCHAR(2000),
        CreateUser VARCHAR(8),
        CreateDateTime {DATETIME}))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_CardWeiHu_Card ON HY_CardWeiHu (CardCode, CreateDateTime)"));

    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_Cardleave (
        lvDate {DATETIME} NOT NULL,
        CardCode VARCHAR(16) NOT NULL,
        lvBegDate {DATETIME},
        lvEndDate {DATETIME},
        CancelDate {DATETIME},
        shUser VARCHAR(8),
        shdate {DATETIME},
        Memo VARCHAR(200),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        MemberType VARCHAR(1),
        PRIMARY KEY (lvDate, CardCode)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Cardleave_Card ON HY_Cardleave (CardCode, lvEndDate)"));
}

void createPointsTables(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_Points (
        ItemCode VARCHAR(6) NOT NULL PRIMARY KEY,
        ItemName VARCHAR(30) NOT NULL,
        UnitCode VARCHAR(2) NOT NULL,
        price {MONEY},
        JiFen {MONEY} DEFAULT 0,
        StartDate {DATE},
        EndDate {DATE},
        isFanXian VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER DEFAULT 10,
        isStop VARCHAR(1) DEFAULT 'n'))"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_PointRedemption (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouDate {DATE},
        CardCode VARCHAR(16),
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        JiFenTotal {MONEY} DEFAULT 0,
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8),
        shdate {DATETIME},
        Memo VARCHAR(200)))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_PointRedemption_Card ON HY_PointRedemption (CardCode)"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_PointRedemptionDetail (
        vouCode VARCHAR(16) NOT NULL REFERENCES HY_PointRedemption (vouCode) ON DELETE CASCADE,
        ItemCode VARCHAR(6) NOT NULL,
        JiFen {MONEY} DEFAULT 0,
        number INTEGER DEFAULT 0,
        JiFenTotal {MONEY} DEFAULT 0,
        PRIMARY KEY (vouCode, ItemCode)))"));
}

// The card with the names of its codes; every join is a left join, so that a card whose codes
// name nothing is still listed.
void createMemberView(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE VIEW HY_MemberView AS
        SELECT a.*,
               t.CardTypeName,
               CASE a.CardStatus WHEN '1' THEN '使用' WHEN '2' THEN '冻结' WHEN '3' THEN '挂失'
                                 WHEN '4' THEN '预发' WHEN '5' THEN '退卡' ELSE '' END AS CardStatusName,
               CASE a.MemberType WHEN '1' THEN '储值卡' WHEN '2' THEN '计次卡' WHEN '3' THEN '时段卡'
                                 WHEN '4' THEN '课时卡' ELSE '' END AS MemberTypeName,
               CASE a.Sex WHEN '1' THEN '男' WHEN '2' THEN '女' ELSE '' END AS SexName,
               c.Certificate_Nm, m.MZ_Name, n.Country_Nm,
               sf.SF_Name, cs.CS_Name AS Cs_Name, qy.QY_Name,
               xsf.SF_Name AS XJSF_Name, xcs.CS_Name AS XJCs_Name, xqy.QY_Name AS XJQY_Name,
               zy.ZYName, zw.ZWName, zj.ZJXYName,
               tr.pname AS TrainerPname, co.pname AS ConsultantPame, sa.pname AS SalePname
        FROM HY_Member a
        LEFT JOIN HY_CardType t ON t.CardTypeCode = a.CardTypeCode
        LEFT JOIN sys_certificate c ON c.Certificate_ID = a.Certificate_ID
        LEFT JOIN sys_MinZu m ON m.MZ_Code = a.MZ_Code
        LEFT JOIN sys_country n ON n.Country_ID = a.Country_ID
        LEFT JOIN sys_ShengFen sf ON sf.SF_Code = a.SF_Code
        LEFT JOIN sys_ChengShi cs ON cs.CS_Code = a.CS_Code
        LEFT JOIN sys_QuYu qy ON qy.QY_Code = a.QY_Code
        LEFT JOIN sys_ShengFen xsf ON xsf.SF_Code = a.XJSF_Code
        LEFT JOIN sys_ChengShi xcs ON xcs.CS_Code = a.XJCS_Code
        LEFT JOIN sys_QuYu xqy ON xqy.QY_Code = a.XJQY_Code
        LEFT JOIN Sys_ZY zy ON zy.ZYCode = a.ZYCode
        LEFT JOIN Sys_ZW zw ON zw.ZWCode = a.ZWCode
        LEFT JOIN Sys_ZJXY zj ON zj.ZJXYCode = a.ZJXYCode
        LEFT JOIN HR_Personnel tr ON tr.pnl = a.TrainerPnl
        LEFT JOIN HR_Personnel co ON co.pnl = a.ConsultantPnl
        LEFT JOIN HR_Personnel sa ON sa.pnl = a.SalePnl)"));
}

// The members hub's entries in its navigation order, then the designed captions two of its
// pages look their rights up under. FormStyle "0" a page, "1" a modal dialog.
void insertHubMenus(const StepContext &ctx)
{
    struct Row { const char *name, *form, *style; };
    const Row rows[] = {
        {"储值卡会员", "HY_Memberfrm", "0"},     {"计次卡会员", "HY_JiCiCardfrm", "0"},
        {"时段卡会员", "HY_ShiDuanCardfrm", "0"}, {"课时卡会员", "HY_KeShiCardfrm", "0"},
        {"挂账客户", "", "0"},                   {"会员卡预售", "HY_YuFaKa", "0"},
        {"会员字典", "HY_JiChuZLfrm", "0"},      {"积分礼品", "HY_Pointsfrm", "0"},
        {"会卡查询", "HY_CardQuery", "0"},       {"会卡充值", "HY_CardTopUp", "0"},
        {"会卡维护", "HY_CardWeiHu", "0"},       {"会卡转账", "HY_CardTransfer", "0"},
        {"会卡退卡", "HY_CardTK", "0"},          {"会员请假", "HY_leavefrm", "0"},
        {"积分兑换", "HY_JFDHfrm", "0"},         {"积分增减", "HY_JiFenZJ", "0"},
        {"预警信息", "Sys_EarlyWarningDlg", "1"},
        {"会员查询", "HY_CardQuery", "0"},       {"会员基础资料", "HY_JiChuZLfrm", "0"},
    };
    const int hubEntries = 17;
    int id = 200100;
    for (int i = 0; i < int(std::size(rows)); ++i, id += 10) {
        const Row &r = rows[i];
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {QString::number(id), QString::fromUtf8(r.name), QString::fromLatin1(r.form),
                    QString::fromLatin1(r.style), QStringLiteral("n")});
        // A page prints its hub entry's default template (the hub renames the page to it).
        if (i < hubEntries && QByteArray(r.style) == "0" && *r.form)
            insertDefaultListReport(ctx, QString::number(id), QString::fromUtf8(r.name));
    }
}

} // namespace

void applyMemberTables(const StepContext &ctx)
{
    extendCardRecord(ctx);
    createCardTypes(ctx);
    createCardSideTables(ctx);
    createPointsTables(ctx);
    createMemberView(ctx);
    insertHubMenus(ctx);
}

// The days a leave's audit added to its card's end date, so that an un-audit or an early end
// gives back those days and no more (a card undated at the audit had none added). Leaves
// audited before keep NULL: their whole length counts, as it did.
void applyLeaveAddedDays(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("ALTER TABLE HY_Cardleave ADD COLUMN AddDays INTEGER"));
}

} // namespace db::schema
