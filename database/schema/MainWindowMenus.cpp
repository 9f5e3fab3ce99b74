// The menu rows of the main window's front-desk entries and of its counter sale, so that
// rights can be given for them.
#include "../Schema.h"

namespace db::schema {

void applyMainWindowMenus(const StepContext &ctx)
{
    struct Row { const char *id, *name, *form, *style; };
    const Row rows[] = {
        {"100200", "刷卡入场", "SY_KRRC", "0"},
        {"100210", "手牌开单", "SY_ShouPaiKaiDan", "0"},
        {"100220", "场地开单", "SY_ChangDiKaiDan", "0"},
        {"100230", "超市销售", "SY_ItemXDDlg", "1"},
    };
    for (const Row &r : rows)
        ctx.insert(QStringLiteral("Sys_Menu"),
                   {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                    QStringLiteral("isPOSPrint")},
                   {QString::fromLatin1(r.id), QString::fromUtf8(r.name), QString::fromLatin1(r.form),
                    QString::fromLatin1(r.style), QStringLiteral("n")});
}

} // namespace db::schema
