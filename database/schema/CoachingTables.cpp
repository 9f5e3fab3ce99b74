// Private coaching: the purchases of coaching hours paid from a member card and the
// consumptions that use them up, with the menu rows of the coaching pages. Remaining hours
// are never stored: NumberTotal - UseNumber, an empty value read as 0.
#include "../CardNumberColumns.h"
#include "../CodeUsage.h"
#include "../ModuleTables.h"
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// Consumptions before the purchases they name, so that clearing takes them first.
const db::modules::Declaration coachingTables{"JS", {
    {QStringLiteral("SY_PrivateTeachXF")},
    {QStringLiteral("SY_PrivateTeach")},
}};

// A replaced card keeps its paid hours and the consumptions that used them.
const cardnumbers::Declaration coachingCardNumbers{
    {QStringLiteral("SY_PrivateTeach"), QStringLiteral("CardCode")},
    {QStringLiteral("SY_PrivateTeachXF"), QStringLiteral("CardCode")},
};

const QString kPurchases = QStringLiteral("私教购买");
const QString kConsumptions = QStringLiteral("私教消费");

// A coach or a card named by a purchase or a consumption stays.
const db::codeusage::Declaration employeeUses{"Employee", {
    {QStringLiteral("SY_PrivateTeach"), QStringLiteral("pnl"), kPurchases},
    {QStringLiteral("SY_PrivateTeachXF"), QStringLiteral("pnl"), kConsumptions},
}};
const db::codeusage::Declaration shiftUses{"Shift", {
    {QStringLiteral("SY_PrivateTeach"), QStringLiteral("BanCiCode"), kPurchases},
    {QStringLiteral("SY_PrivateTeachXF"), QStringLiteral("BanCiCode"), kConsumptions},
}};

} // namespace

void applyCoachingTables(const StepContext &ctx)
{
    // The purchase's writer always fills the card's kind and type and the coach; the table
    // asks only for what identifies a purchase, as the terminal's readers expect.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_PrivateTeach (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        vouDate {DATE} NOT NULL,
        CardCode VARCHAR(16) NOT NULL,
        MemberType VARCHAR(1),
        CardTypeCode VARCHAR(10),
        pnl VARCHAR(10),
        Price {MONEY},
        Number {MONEY},
        GiveNumber {MONEY} DEFAULT 0,
        NumberTotal {MONEY},
        MoneyTotal {MONEY},
        UseNumber {MONEY},
        MC_NM VARCHAR(30),
        BanCiCode VARCHAR(2),
        Memo VARCHAR(200),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8),
        shdate {DATETIME}))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_PrivateTeach_CardCode ON SY_PrivateTeach (CardCode)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_PrivateTeach_pnl ON SY_PrivateTeach (pnl)"));
    ctx.ddl(QStringLiteral(R"(CREATE TABLE SY_PrivateTeachXF (
        vouCode VARCHAR(16) NOT NULL PRIMARY KEY,
        sjvouCode VARCHAR(16) NOT NULL,
        vouDate {DATE} NOT NULL,
        CardCode VARCHAR(16) NOT NULL,
        MemberType VARCHAR(1) NOT NULL,
        CardTypeCode VARCHAR(10) NOT NULL,
        pnl VARCHAR(10) NOT NULL,
        Number {MONEY},
        MC_NM VARCHAR(30),
        BanCiCode VARCHAR(2),
        Memo VARCHAR(200),
        CreateUser VARCHAR(10),
        CreateDateTime {DATETIME},
        shUser VARCHAR(8),
        shdate {DATETIME}))"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_PrivateTeachXF_sjvouCode ON SY_PrivateTeachXF (sjvouCode)"));

    insertListWindowMenu(ctx, 700140, "私教购买", "SY_PrivateTeachfrm");
    insertListWindowMenu(ctx, 700142, "私教消费明细", "SY_PrivateTeachXFfrm");
    insertListWindowMenu(ctx, 700143, "私教价格", "SY_SJJGfrm");
    // The consumption dialog opens modally.
    ctx.insert(QStringLiteral("Sys_Menu"),
               {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                QStringLiteral("isPOSPrint")},
               {QStringLiteral("700141"), QStringLiteral("私教消费"), QStringLiteral("SY_SJXFDlg"), QStringLiteral("1"),
                QStringLiteral("n")});
}

// The classes hub's entry of the consumption list carries a caption of its own ("消费明细"),
// so that a role is given it like every other entry; never offered in the quick menu (the
// page's own row is).
void applyCoachingHubMenus(const StepContext &ctx)
{
    insertMenuRow(ctx, 700145, "消费明细", "SY_PrivateTeachXFfrm", "2");
}

} // namespace db::schema
