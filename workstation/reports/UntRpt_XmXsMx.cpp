/*
 * Summarises uncancelled order lines per item and unit, including card deductions and the amounts
 * split by how they were paid. The shared sales-line helper adds the filters, and the statement
 * comes ready-made from the takings module with this page's condition inserted. Columns and
 * footers are then matched to its result by field name before core.setup().
 */
#include "UntRpt_XmXsMx.h"

#include "common/DataSet.h"
#include "common/PubDM.h"
#include "database/procedures/Takings.h"

namespace workstation::reports {

TRpt_XmXsMxfrm::TRpt_XmXsMxfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_XmXsMxfrm"), owner)
{
    DataGrid = addMainGrid(*this);

    addSalesLineFilters(*this);
    // The statement is built here, in the constructor, and needs the connection object, so
    // common::PubDM must exist before the page is created. The condition is a plain 'n' test,
    // which a null isCancel does not pass.
    core.main.statement = db::proc::takings::itemSalesStatement(common::PubDM->AdoConn, QStringLiteral("WHERE d.isCancel = 'n'{A0}"));
    const auto money = common::FieldKind::Money;
    core.main.columns = {
        {"ItemTypeName", "项目类型名称"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"number", "数量", true, money, false},
        {"ItemMoney", "项目金额", true, money}, {"GiveMoney", "赠送金额", true, money}, {"zkMoney", "折扣金额", true, money},
        {"PriceMoney", "改价金额", true, money}, {"MoneyTotal", "应收金额", true, money}, {"JiCinumber", "计次抵扣", true, money, false},
        {"JCKMoneyTotal", "次卡金额", true, money}, {"ShiDuannumber", "时段卡抵扣", true, money, false},
        {"SDKMoneyTotal", "时段卡金额", true, money}, {"XsMoneyTotal", "虚收金额", true, money}, {"SsMoneyTotal", "实收金额", true, money},
    };
    core.main.footers = {{"ItemTypeName", common::DataGrid::Summary::Count, "行数：###"}};
    // The two loops differ only in the display format. Together they total each amount and both
    // card deduction counts, but not the quantity in number.
    for (const char *f : {"ItemMoney", "GiveMoney", "PriceMoney", "JiCinumber", "ShiDuannumber", "JCKMoneyTotal", "SDKMoneyTotal",
                          "XsMoneyTotal", "SsMoneyTotal"})
        core.main.footers << Footer{f, common::DataGrid::Summary::Sum, "####.##"};
    for (const char *f : {"zkMoney", "MoneyTotal"})
        core.main.footers << Footer{f, common::DataGrid::Summary::Sum, "###.##"};
    core.setup();
}

void TRpt_XmXsMxfrm::edtDJYHButtonClick() { core.kit.pick(QStringLiteral("edtDJYH")); }
void TRpt_XmXsMxfrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }
void TRpt_XmXsMxfrm::edtItemCodeButtonClick() { pickItem(*this); }
void TRpt_XmXsMxfrm::edtSPHButtonClick() { core.kit.pick(QStringLiteral("edtSPH")); }
void TRpt_XmXsMxfrm::edtXSYButtonClick() { core.kit.pick(QStringLiteral("edtXSY")); }

} // namespace workstation::reports
