// The menu rows of the settled-bill page and the leave pages, so that rights can be given for
// them and the clear-all swipe page can be put in a quick menu.
#include "../Schema.h"

namespace db::schema {

void applyLeavePageMenus(const StepContext &ctx)
{
    struct Row { const char *id, *name, *form; };
    const Row rows[] = {
        {"100240", "刷卡离场", "SY_KRLC"},
        {"100250", "未离清场", "SY_KRWLC"},
        {"100260", "全部清场", "SY_KRQC"},
        {"100270", "账单查询", "SY_TheCheckOutfrm"},
    };
    for (const Row &r : rows)
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {QString::fromLatin1(r.id), QString::fromUtf8(r.name), QString::fromLatin1(r.form), QStringLiteral("0"),
                    QStringLiteral("n")});
}

} // namespace db::schema
