#pragma once

#include "common/DataSet.h"

// The "HH:mm" windows of the day that the goods lists keep (an item's special prices, a
// billing rule's slots): fields StartTime and EndTime, captioned "计费时段始" and "计费时段止".
namespace workstation::goods {

// Before a window row is saved: each time is kept without the blanks after it, must be filled
// in ("请输入计费时段始!") and must be a valid "HH:mm" (warning "起始时间格式" / "结束时间格式" +
// text + "错误"); false after the first refusal. An end earlier than the start runs across
// midnight and passes.
bool refuseBadTimeWindow(common::DataSet &ds);

} // namespace workstation::goods
