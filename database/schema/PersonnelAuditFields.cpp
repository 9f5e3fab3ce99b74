// The staff fields a position change's audit moved, named on the document (shFields), so that
// its un-audit restores exactly those, a field that was empty emptied again. Changes audited
// before keep NULL: their un-audit restores only the before-values they know, as it did.
#include "../Schema.h"

namespace db::schema {

void applyPersonnelAuditFields(const StepContext &ctx)
{
    ctx.ddl(QStringLiteral("ALTER TABLE HR_perch ADD COLUMN shFields VARCHAR(40)"));
}

} // namespace db::schema
