#include "../Schema.h"

namespace db::schema {

// The wristband board's card box finds a wristband by its chip code, and its timer frees the
// occupied wristbands that no bill holds: both read Bas_ShouPai by a column no index had.
void applyWristbandBoardIndexes(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Bas_ShouPai_ChipCode ON Bas_ShouPai (ShouPaiChipCode)"));
    ctx.ddl(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_Bas_ShouPai_Status ON Bas_ShouPai (Status)"));
}

} // namespace db::schema
