/*
 * Lists the revenue items of a settlement period, one row per item, from the procedure
 * pro_YYRiShouRu. Dates, shift and user go to it as plain arguments, so no condition has to be
 * built.
 */
#include "UntRpt_RYYSR.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_RYYSRfrm::TRpt_RYYSRfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_RYYSRfrm"), owner)
{
    DataGrid = addMainGrid(*this);
    FilterKit &k = core.kit;
    fixedDates(k, QStringLiteral("结账日期"), "edtRptBegDate", "edtRptEndDate");
    k.pickBox(QStringLiteral("结账班次"), "edtJZBC", PickList::Shifts);
    k.pickBox(QStringLiteral("结账用户"), "edtJZYH", PickList::Users);
    // The kit is fetched again through the page, so the callback captures nothing local to the
    // constructor and can run long after it has returned.
    core.main.procedure = [this] {
        const FilterKit &k = core.kit;
        return db::proc::pro_YYRiShouRu(common::PubDM->AdoConn, pickedDate(k, "edtRptBegDate"), pickedDate(k, "edtRptEndDate"),
                                        typedText(k, "edtJZBC"), typedText(k, "edtJZYH"));
    };
    core.main.columns = {{"OrderID", "排序号", true, common::FieldKind::Integer}, {"ItemCode", "项目编码", false},
                         {"ItemName", "项目名称"}, {"ItemMoney", "金额", true, common::FieldKind::Money}};
    core.setup();
}

void TRpt_RYYSRfrm::edtJZBCButtonClick() { core.kit.pick(QStringLiteral("edtJZBC")); }
void TRpt_RYYSRfrm::edtJZYHButtonClick() { core.kit.pick(QStringLiteral("edtJZYH")); }

} // namespace workstation::reports
