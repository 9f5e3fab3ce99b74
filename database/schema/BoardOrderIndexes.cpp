// The wristband and locker boards read every resource in display order on each refresh. Indexed
// in that order, the read walks the index instead of sorting all rows first.
#include "../Schema.h"

namespace db::schema {

void applyBoardOrderIndexes(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Bas_ShouPai_Order ON Bas_ShouPai (OrderID, ShouPaiCode)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_Bas_ChuWuGui_Order ON Bas_ChuWuGui (OrderID, ChuWuGuiCode)"));
}

} // namespace db::schema
