/*
 * Builds a report page whose rows come from a call to pro_CardTypeSanLv instead of a SELECT text.
 * The constructor creates the grid and the filter boxes, describes columns and footers in
 * core.main and finishes with core.setup(). The boxes are read only when the stored lambda runs.
 */
#include "UntRpt_CardTypeSLBB.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_CardTypeSLBBfrm::TRpt_CardTypeSLBBfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_CardTypeSLBBfrm"), owner)
{
    DataGrid = addMainGrid(*this);
    cardTypePanel(core.kit);
    // Captures the page, not the values, so each run takes the dates and the card condition as
    // they stand in the boxes at that moment.
    core.main.procedure = [this] {
        return db::proc::pro_CardTypeSanLv(common::PubDM->AdoConn, pickedDate(core.kit, "edtRptBegDate"),
                                           pickedDate(core.kit, "edtRptEndDate"), cardCondition(core.kit));
    };
    const auto count = common::FieldKind::Integer;
    const auto rate = common::FieldKind::Money;
    core.main.columns = {
        {"OrderID", "排序", false, count},       {"CardTypeCode", "卡类型编码", false}, {"CardTypeName", "卡类型名称"},
        {"qcNumber", "期初会员", true, count},   {"addNumber", "新增会员", true, count}, {"qmNumber", "期末会员", true, count},
        {"xkNumber", "续卡会员", true, count},   {"xkRate", "续卡率", true, rate, false}, {"xmNumber", "休眠会员", true, count},
        {"xmRate", "休眠率", true, rate, false}, {"lsNumber", "流失会员", true, count}, {"lsRate", "流失率", true, rate, false},
    };
    core.main.footers = {{"CardTypeName", common::DataGrid::Summary::Count, "行数：###"}};
    // The rates get no sum because they do not add up: 50 of 100 and 1 of 10 are 50% and 10%, but
    // together 51 of 110, about 46%.
    for (const char *f : {"qcNumber", "addNumber", "qmNumber", "xkNumber", "xmNumber", "lsNumber"})
        core.main.footers << Footer{f, common::DataGrid::Summary::Sum, "###.##"};
    core.setup();
}

void TRpt_CardTypeSLBBfrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }

} // namespace workstation::reports
