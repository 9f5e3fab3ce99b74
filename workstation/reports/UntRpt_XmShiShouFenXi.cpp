/*
 * Shows what settled items brought in over a range of checkout dates, from list amount through
 * gifts, discounts and price changes to the amount due. The rows come from the procedure
 * Pro_XmShiShouFenXi, called with the two dates as they stand when the report runs. The
 * constructor describes the columns and totals and then calls core.setup().
 */
#include "UntRpt_XmShiShouFenXi.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_XmShiShouFenXifrm::TRpt_XmShiShouFenXifrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_XmShiShouFenXifrm"), owner)
{
    DataGrid = addMainGrid(*this);
    fixedDates(core.kit, QStringLiteral("结账日期"), "edtRptBegDate", "edtRptEndDate");
    core.main.procedure = [this] {
        return db::proc::Pro_XmShiShouFenXi(common::PubDM->AdoConn, pickedDate(core.kit, "edtRptBegDate"),
                                            pickedDate(core.kit, "edtRptEndDate"));
    };
    const auto money = common::FieldKind::Money;
    // The type, item and unit codes are kept as hidden columns beside their visible names.
    core.main.columns = {
        {"ItemTypeCode", "项目类型编码", false}, {"ItemTypeName", "项目类型名称"}, {"ItemCode", "项目编码", false},
        {"ItemName", "项目名称"},               {"UnitCode", "单位编码", false},   {"UnitName", "单位"},
        {"number", "数量", true, money, false}, {"ItemMoney", "项目金额", true, money}, {"GiveMoney", "赠送金额", true, money},
        {"zkMoney", "折扣金额", true, money},   {"PriceMoney", "改价金额", true, money}, {"MoneyTotal", "应收金额", true, money},
    };
    // The row count is assigned first and the sums are appended after it; the other order would
    // wipe them out. The quantity gets no sum.
    core.main.footers = {{"ItemTypeName", common::DataGrid::Summary::Count, "行数：###"}};
    for (const char *f : {"ItemMoney", "GiveMoney", "zkMoney", "PriceMoney", "MoneyTotal"})
        core.main.footers << Footer{f, common::DataGrid::Summary::Sum, "####.##"};
    core.setup();
}

} // namespace workstation::reports
