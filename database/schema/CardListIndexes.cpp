// The member registers and the statistics drill read their cards a page at a time in card-number
// order. The cards of a kind and state, and of a card type, are indexed in that order, so that a
// page of a large group is read without sorting the whole group first.
#include "../Schema.h"

namespace db::schema {

void applyCardListIndexes(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("DROP INDEX IX_HY_Member_Kind"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Member_Kind ON HY_Member (MemberType, CardStatus, CardCode)"));
    ctx.ddl(QStringLiteral("DROP INDEX IX_HY_Member_CardTypeCode"));
    ctx.ddl(QStringLiteral("CREATE INDEX IX_HY_Member_CardTypeCode ON HY_Member (CardTypeCode, CardCode)"));
}

} // namespace db::schema
