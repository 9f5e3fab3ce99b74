// The card journal rows of a document (lvouCode): an entry's charge given back at its cancel,
// the checkout's charges found again at its reverse, a locker's rent summed with its hire.
// Without the index each of them reads the whole journal, millions of rows in a club's years.
#include "../Schema.h"

namespace db::schema {

void applyCardJournalSources(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Cardio_Source ON HY_Cardio (lvouCode)"));
}

} // namespace db::schema
