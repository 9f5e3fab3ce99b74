// The menu rows of the front-desk hub's entries that had none: the quick checkout, the locker
// hire board and the hire list, so that rights can be given for them and they can be put in a
// quick menu; the list's default template.
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

void applyLockerHireMenus(const StepContext &ctx)
{
    insertMenuRow(ctx, 100285, "快速结账", "SY_KSJZ", "1");
    insertMenuRow(ctx, 100290, "储柜租用", "SY_CWGHire", "0");
    insertListWindowMenu(ctx, 100295, "租用查询", "SY_CWGHireLog");
}

} // namespace db::schema
