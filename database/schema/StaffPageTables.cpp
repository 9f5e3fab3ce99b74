// The staff page's menu row (first in the personnel hub) with its list report, and the lists
// that keep a staff number, so that an employee they still name is not deleted.
#include "../CodeUsage.h"
#include "../Schema.h"
#include "DefaultReports.h"

namespace db::schema {

namespace {

// The tables that keep a staff number; the venue and coaching tables declare theirs where
// they are made. Order lines, courses and timetable rows (a coach), stock documents (a
// requisitioner) and purchase orders (a buyer) are named here already: a table the database
// does not have yet is passed over.
const codeusage::Declaration employeeUses{"Employee", {
    {QStringLiteral("SY_OrderDetail"), QStringLiteral("SalePnl"), QStringLiteral("下单明细")},
    {QStringLiteral("SY_OrderDetail"), QStringLiteral("PeiLPnl"), QStringLiteral("下单明细")},
    {QStringLiteral("HR_perch"), QStringLiteral("pnl"), QStringLiteral("员工异动")},
    {QStringLiteral("HR_perrepu"), QStringLiteral("pnl"), QStringLiteral("员工奖惩")},
    {QStringLiteral("HR_perdi"), QStringLiteral("pnl"), QStringLiteral("员工离职")},
    {QStringLiteral("HR_perleave"), QStringLiteral("pnl"), QStringLiteral("员工请假")},
    {QStringLiteral("HY_Member"), QStringLiteral("ConsultantPnl"), QStringLiteral("会员资料")},
    {QStringLiteral("HY_Member"), QStringLiteral("TrainerPnl"), QStringLiteral("会员资料")},
    {QStringLiteral("HY_Member"), QStringLiteral("SalePnl"), QStringLiteral("会员资料")},
    {QStringLiteral("HY_Cardio"), QStringLiteral("SalePnl"), QStringLiteral("会员卡流水")},
    {QStringLiteral("Sys_Course"), QStringLiteral("pnl"), QStringLiteral("课程资料")},
    {QStringLiteral("SY_CourseScheduling"), QStringLiteral("pnl"), QStringLiteral("排课查询")},
    {QStringLiteral("Sp_mio"), QStringLiteral("Pnl"), QStringLiteral("库存单据")},
    {QStringLiteral("Sp_PO"), QStringLiteral("POPnl"), QStringLiteral("采购订单")},
}};

} // namespace

void applyStaffPageTables(const StepContext &ctx)
{
    const QString id = QStringLiteral("300100");
    const QString name = QStringLiteral("人事档案");
    ctx.insert(QStringLiteral("Sys_Menu"),
               {QStringLiteral("MN_ID"), QStringLiteral("MN_Name"), QStringLiteral("FormName"), QStringLiteral("FormStyle"),
                QStringLiteral("isPOSPrint")},
               {id, name, QStringLiteral("HR_Personfrm"), QStringLiteral("0"), QStringLiteral("n")});
    insertDefaultListReport(ctx, id, name);
}

} // namespace db::schema
