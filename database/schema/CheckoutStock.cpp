#include "../Schema.h"

namespace db::schema {

// The sales document that took a bill line out of stock: the checkout's stock procedure
// writes it on the lines it posts and never posts a line that has one; a reverse of the
// checkout returns exactly those lines and empties it again.
void applyCheckoutStockMarks(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("ALTER TABLE SY_OrderDetail ADD COLUMN StockvouCode VARCHAR(16)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_SY_OrderDetail_StockvouCode ON SY_OrderDetail (StockvouCode)"));
}

} // namespace db::schema
