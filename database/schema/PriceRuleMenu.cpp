// The billing-rule page of the goods hub: its menu row and default list report. Its tables
// came with the goods master data.
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

void applyPriceRuleMenu(const StepContext &ctx)
{
    const QString id = QStringLiteral("400150");
    const QString name = QStringLiteral("计费规则");
    ctx.insert(QStringLiteral("Sys_Menu"),
               {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                QStringLiteral("isPOSPrint")},
               {id, name, QStringLiteral("SP_PriceRulefrm"), QStringLiteral("0"), QStringLiteral("n")});
    insertDefaultListReport(ctx, id, name);
}

} // namespace db::schema
