// The card journal in the order of writing: two rows of one card written in the same second
// carry the same CreateDateTime, and a row that leaves a group unchanged fits anywhere in
// that second, so time alone cannot tell which came first. The card account numbers each
// card's rows (CardSeq) under the card's lock; the rows written before are numbered here in
// the order their time and number give.
#include "../Schema.h"

namespace db::schema {

void applyCardJournalSequence(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("ALTER TABLE HY_Cardio ADD COLUMN CardSeq INTEGER"));
    ctx.ddl(QStringLiteral("UPDATE HY_Cardio SET CardSeq = n.seq FROM (SELECT vouCode AS code, ROW_NUMBER() OVER "
                           "(PARTITION BY CardCode ORDER BY CASE WHEN CreateDateTime IS NULL THEN 0 ELSE 1 END, "
                           "CreateDateTime, vouCode) AS seq FROM HY_Cardio) n WHERE n.code = HY_Cardio.vouCode"));
    ctx.ddl(QStringLiteral("CREATE UNIQUE INDEX UX_HY_Cardio_Seq ON HY_Cardio (CardCode, CardSeq)"));
}

} // namespace db::schema
