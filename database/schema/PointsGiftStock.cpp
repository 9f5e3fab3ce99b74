// The number series of the stock-out documents that book redeemed points gifts out of the
// desk's store (kind "F4"); the documents themselves live in the stock tables.
#include "../Schema.h"

namespace db::schema {

void applyPointsGiftStock(const StepContext &ctx)
{
    ctx.insert(QStringLiteral("Sys_bill"),
               {QStringLiteral("bill_Type"), QStringLiteral("bill_no"), QStringLiteral("bill_nm"), QStringLiteral("bill_l"),
                QStringLiteral("bill_r"), QStringLiteral("OrderID")},
               {QString(), QStringLiteral("LP"), QStringLiteral("积分礼品出库"), 4, QStringLiteral("12"), 300});
}

} // namespace db::schema
