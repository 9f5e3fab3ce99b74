/*
 * Sets income headings side by side for the days of a range, using the day-columns base page. The
 * procedure needs nothing but the two dates it is handed, so its lambda captures nothing.
 */
#include "UntRpt_YYDBFX.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_YYDBFXfrm::TRpt_YYDBFXfrm(QWidget *owner) : TRpt_DayColumnsBase(QStringLiteral("TRpt_YYDBFXfrm"), owner)
{
    fixedDates(core.kit, QStringLiteral("结账日期"), "edtRptBegDate", "edtRptEndDate");
    leading = {{"ItemName", "项目", 90, false}};
    dayPrefix = QStringLiteral("ItemMoney");
    procedure = [](const QDate &from, const QDate &to) { return db::proc::pro_YYDuiBiFx(common::PubDM->AdoConn, from, to); };
    core.setup();
}

} // namespace workstation::reports
