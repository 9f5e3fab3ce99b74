#include "UntRpt_CWSSPH.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_CWSSPHfrm::TRpt_CWSSPHfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_CWSSPHfrm"), owner)
{
    DataGrid = addMainGrid(*this);
    fixedDates(core.kit, QStringLiteral("结账日期"), "edtRptBegDate", "edtRptEndDate");
    core.main.procedure = [this] {
        return db::proc::Pro_CWSSPH(common::PubDM->AdoConn, pickedDate(core.kit, "edtRptBegDate"), pickedDate(core.kit, "edtRptEndDate"));
    };
    const auto money = common::FieldKind::Money;
    const auto number = common::FieldKind::Integer;
    core.main.columns = {
        {"ID", "借方序号", false, number},        {"ItemCode", "借方项目编码", false},    {"ItemName", "借方项目"},
        {"ItemMoney", "借方金额", true, money},   {"DF_ID", "贷方序号", false, number},   {"DF_ItemCode", "贷方项目编码", false},
        {"DF_ItemName", "贷方项目"},              {"DF_ItemMoney", "贷方金额", true, money},
    };
    core.main.footers = {{"ItemMoney", common::DataGrid::Summary::Sum, "####.##"},
                         {"DF_ItemMoney", common::DataGrid::Summary::Sum, "####.##"}};
    fixColumns(DataGrid);
    DataGridDBTableView2CustomDrawCell();
    core.setup();
}

void TRpt_CWSSPHfrm::DataGridDBTableView2CustomDrawCell()
{
    redOnTooltip(DataGrid, {QStringLiteral("ItemMoney"), QStringLiteral("DF_ItemMoney")});
}

} // namespace workstation::reports
