#include "../Schema.h"
#include "DefaultReports.h"

#include <QSqlQuery>

namespace db::schema {

// The quick checkout: its payment rows carry a memo ("快速结账"), and its receipt (menu
// "900160") prints every data set the quick-checkout dialog offers. A default template still
// as it was shipped is replaced; one a club has redesigned is left alone.
void applyQuickCheckoutTables(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("ALTER TABLE SY_CheckDetail ADD COLUMN Memo VARCHAR(100)"));
    const QString title = QStringLiteral("快速结账");
    const QStringList shipped{QStringLiteral("会员消费明细")};
    const QStringList offered{QStringLiteral("开单信息"), QStringLiteral("会员信息"), QStringLiteral("结账明细"),
                              QStringLiteral("下单明细"), QStringLiteral("结账方式"), QStringLiteral("会员消费明细")};
    for (const ReceiptWidth &w : receiptWidths()) {
        QSqlQuery q = ctx.db.run(QStringLiteral("SELECT RptCode, RptFile FROM Sys_Report WHERE MN_ID = '900160' AND PrintFormat = ?"),
                                 {QString::fromLatin1(w.code)});
        QStringList unchanged;
        while (q.next())
            if (q.value(1).toByteArray() == receiptTemplate(title, shipped, w.mm))
                unchanged << q.value(0).toString();
        for (const QString &code : unchanged)
            ctx.db.run(QStringLiteral("UPDATE Sys_Report SET RptFile = ? WHERE MN_ID = '900160' AND RptCode = ?"),
                       {receiptTemplate(title, offered, w.mm), code});
    }
}

} // namespace db::schema
