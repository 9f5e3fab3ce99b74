// Sparring partners: their levels and the commission rule of each level and sparring item,
// with the menu rows of the sparring pages.
#include "../CodeUsage.h"
#include "../DemoData.h"
#include "../ModuleTables.h"
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// The rules name their level, so they are cleared first.
const db::modules::Declaration sparringTables{"HR", {
    {QStringLiteral("HR_PeiLianType")},
    {QStringLiteral("HY_PeiLianItemTc")},
}};

void insertDemoLevels(const Database &db)
{
    db.run(QStringLiteral("INSERT INTO HR_PeiLianType (plTypeCode, plTypeName, OrderID) VALUES ('01', '初级陪练', 10)"));
}
const demo::Declaration demoLevels{76, "sparring levels", insertDemoLevels};

} // namespace

void applySparringTables(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HR_PeiLianType (
        plTypeCode VARCHAR(2) NOT NULL PRIMARY KEY,
        plTypeName VARCHAR(60) NOT NULL,
        OrderID INTEGER))"));
    // TcRate is a fraction of the line's list price; TcMoney a fixed amount per unit.
    ctx.ddl(QStringLiteral(R"(CREATE TABLE HY_PeiLianItemTc (
        plTypeCode VARCHAR(2) NOT NULL,
        ItemCode VARCHAR(6) NOT NULL,
        TcRate {MONEY} DEFAULT 0,
        TcMoney {MONEY} DEFAULT 0,
        PRIMARY KEY (plTypeCode, ItemCode)))"));
}

void applySparringMenus(const StepContext &ctx)
{
    // Both level pages carry the caption "陪练等级": one rights string for their toolbars.
    insertListWindowMenu(ctx, 700160, "陪练等级", "SY_PLTcRulefrm");
    insertListWindowMenu(ctx, 700162, "陪练提成", "SY_PLTcDetailfrm");
    const auto menu = [&ctx](const char *id, const char *name, const char *form, const char *style) {
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(form), QString::fromLatin1(style),
                    QStringLiteral("n")});
    };
    // The board has no list to print.
    menu("700161", "陪练员状态", "SY_PeiLStatus", "0");
    // The classes hub's entries of the sparring pages, so that a role can be given each of
    // them; never offered in the quick menu (the pages' own rows are).
    menu("700163", "陪练员提成", "SY_PLTcDetailfrm", "2");
    menu("700164", "陪练员等级", "SY_PLDJfrm", "2");
    menu("700165", "提成规则", "SY_PLTcRulefrm", "2");
}

} // namespace db::schema
