// The menu rows of the four personnel document pages, between the staff page and the
// departments in the order of the personnel hub, each with its list report.
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

void applyPersonnelDocumentMenus(const StepContext &ctx)
{
    insertListWindowMenu(ctx, 300110, "员工请假", "HR_leavefrm");
    insertListWindowMenu(ctx, 300120, "员工离职", "HR_dimissfrm");
    insertListWindowMenu(ctx, 300130, "员工奖惩", "HR_repufrm");
    insertListWindowMenu(ctx, 300140, "人事异动", "HR_perchfrm");
}

} // namespace db::schema
