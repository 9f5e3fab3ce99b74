// The payment methods with their five fixed rows, and the menu rows of every entry of the
// administration hub, so that rights, quick menus and report templates can name them.
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

void createCheckoutTypes(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral(R"(CREATE TABLE Sys_CheckoutType (
        CheckoutTypeCode VARCHAR(20) NOT NULL PRIMARY KEY,
        CheckoutTypeName VARCHAR(20),
        isDefault VARCHAR(1) DEFAULT 'n',
        isStop VARCHAR(1) DEFAULT 'n',
        OrderID INTEGER DEFAULT 10,
        Memo VARCHAR(300)))"));

    // The codes the program writes or tests by value: system rows that cannot be renamed or
    // deleted.
    struct Row { const char *code, *name; int order; };
    const Row rows[] = {
        {"Cash", "现金", 1},  {"CzCard", "充值卡", 2},  {"GuaZhang", "挂账", 3},
        {"JiCiCard", "次卡抵扣", 4},  {"ShiDuanCard", "时段卡抵扣", 5},
    };
    for (const Row &r : rows)
        ctx.insert(QStringLiteral("Sys_CheckoutType"),
                   {QStringLiteral("CheckoutTypeCode"), QStringLiteral("CheckoutTypeName"), QStringLiteral("isDefault"),
                    QStringLiteral("isStop"), QStringLiteral("OrderID"), QStringLiteral("Memo")},
                   {QString::fromLatin1(r.code), QString::fromUtf8(r.name), QStringLiteral("y"), QStringLiteral("n"),
                    r.order, QStringLiteral("")});
}

void insertHubMenus(const StepContext &ctx)
{
    // In the hub's order; FormStyle "0" a page, "1" a modal dialog.
    struct Row { const char *name, *form, *style; };
    const Row rows[] = {
        {"系统参数", "Sys_GSZL", "0"},          {"本机参数", "Sys_LocalConfigfrm", "1"},
        {"角色资料", "Sys_QunZQuanXfrm", "0"},  {"用户资料", "Sys_YongHQuanXfrm", "0"},
        {"快捷菜单", "Sys_UserMenufrm", "0"},   {"修改密码", "LockScreen_frm", "1"},
        {"操作日志", "Sys_RiZChaXfrm", "0"},    {"系统初始化", "Sys_Init", "0"},
        {"系统字典", "Sys_JiChuZLfrm", "0"},    {"单据规则", "Sys_DanJuGuiZefrm", "0"},
        {"手牌资料", "Sys_ShouPaifrm", "0"},    {"场地资料", "Sys_ChangDifrm", "0"},
        {"储柜资料", "Sys_ChuWuGuifrm", "0"},   {"班次资料", "Sys_BanCiZLfrm", "0"},
        {"结账方式", "Sys_CheckoutTypefrm", "0"}, {"通用信息", "Sys_TongYongfrm", "0"},
    };
    int id = 600100;
    for (const Row &r : rows) {
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {QString::number(id), QString::fromUtf8(r.name), QString::fromLatin1(r.form),
                    QString::fromLatin1(r.style), QStringLiteral("n")});
        // Every list window prints its menu's default template.
        if (QByteArray(r.style) == "0")
            insertDefaultListReport(ctx, QString::number(id), QString::fromUtf8(r.name));
        id += 10;
    }
}

} // namespace

void applyAdminHubTables(const StepContext &ctx)
{
    createCheckoutTypes(ctx);
    insertHubMenus(ctx);
}

} // namespace db::schema
