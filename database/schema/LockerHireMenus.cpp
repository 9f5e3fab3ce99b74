// The menu rows of the front-desk hub's entries that had none: the quick checkout, the locker
// hire board and the hire list, so that rights can be given for them and they can be put in a
// quick menu; the list's default template.
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

void applyLockerHireMenus(const StepContext &ctx)
{
    struct Row { const char *id, *name, *form, *style; };
    const Row rows[] = {
        {"100285", "快速结账", "SY_KSJZ", "1"},
        {"100290", "储柜租用", "SY_CWGHire", "0"},
    };
    for (const Row &r : rows)
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {QString::fromLatin1(r.id), QString::fromUtf8(r.name), QString::fromLatin1(r.form),
                    QString::fromLatin1(r.style), QStringLiteral("n")});
    insertListWindowMenu(ctx, 100295, "租用查询", "SY_CWGHireLog");
}

} // namespace db::schema
