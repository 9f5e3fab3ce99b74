// The fields of the transfer and refund receipts: their default templates print the rows'
// own fields by label. A template a club has edited since is left as it is.
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

// Builds each receipt's template twice per roll width, once without sections, as
// applyReceiptTemplates stores it, and once with the listed fields. A stored template is replaced
// only where its bytes equal the first build. Titles and data set names must therefore match those
// in applyReceiptTemplates character for character, or the update finds no row.
void applyCardOperationReceipts(const StepContext &ctx)
{
    struct Receipt {
        const char *menu, *title, *dataSet;
        ReceiptSection section;
    };
    const QStringList tail{QStringLiteral("登记用户"), QStringLiteral("登记时间")};
    const QList<Receipt> receipts{
        {"900140", "会员卡转账", "会员转账",
         {QStringList{QStringLiteral("转账单号"), QStringLiteral("日期"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                      QStringLiteral("卡类型"), QStringLiteral("原卡中金额"), QStringLiteral("转账金额"),
                      QStringLiteral("现卡中金额"), QStringLiteral("备注")}
          + tail}},
        {"900150", "会员卡退卡", "会员退卡",
         {QStringList{QStringLiteral("退卡单号"), QStringLiteral("日期"), QStringLiteral("会员卡号"), QStringLiteral("会员姓名"),
                      QStringLiteral("卡类型"), QStringLiteral("原卡中金额"), QStringLiteral("原卡中会费"),
                      QStringLiteral("退卡金额"), QStringLiteral("折旧金额")}
          + tail}},
    };
    for (const Receipt &r : receipts) {
        const QString title = QString::fromUtf8(r.title);
        const QStringList dataSets{QString::fromUtf8(r.dataSet)};
        // Counts along receiptWidths() as applyReceiptTemplates does, so the 58 mm roll is "01"
        // and the 114 mm roll "04".
        int code = 1;
        for (const ReceiptWidth &w : receiptWidths()) {
            // A change to the layout in receiptTemplate changes these bytes too, and templates
            // stored with the earlier layout would then no longer match.
            const QByteArray shipped = receiptTemplate(title, dataSets, w.mm);
            const QByteArray filled = receiptTemplate(title, dataSets, w.mm, {{dataSets.first(), r.section}});
            ctx.db.execute(QStringLiteral("UPDATE Sys_Report SET RptFile = ? WHERE MN_ID = ? AND RptCode = ? AND RptFile = ?"),
                           {filled, QString::fromLatin1(r.menu), QString(QStringLiteral("0") + QString::number(code++)), shipped});
        }
    }
}

} // namespace db::schema
