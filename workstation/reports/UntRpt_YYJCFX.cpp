/*
 * Sets one day's income, with its month and year to date, beside the figures of the year before.
 * The procedure pro_YYJCFX takes just the picked day, and its rows are shown under banded headings
 * for this year and last year. Columns come first, then the bands that refer to them by name, then
 * core.setup().
 */
#include "UntRpt_YYJCFX.h"

#include "common/DataSet.h"
#include "common/PubDM.h"

namespace workstation::reports {

TRpt_YYJCFXfrm::TRpt_YYJCFXfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_YYJCFXfrm"), owner)
{
    DataGrid = addMainGrid(*this);
    // The null end name makes this a single date box instead of a range.
    fixedDates(core.kit, QStringLiteral("结账日期"), "edtRptBegDate", nullptr);
    core.main.procedure = [this] { return db::proc::pro_YYJCFX(common::PubDM->AdoConn, pickedDate(core.kit, "edtRptBegDate")); };
    const auto money = common::FieldKind::Money;
    core.main.columns = {
        {"OrderID", "排序号", false, common::FieldKind::Integer}, {"ItemCode", "项目编码", false}, {"ItemName", "项目名称"},
        {"ItemMoney", "本日累计", true, money}, {"MonthItemMoney", "本月累计", true, money}, {"YearItemMoney", "本年累计", true, money},
        {"LastItemMoney", "日同期", true, money}, {"LastMonthItemMoney", "月同期", true, money},
        {"LastYearItemMoney", "年同期", true, money}, {"YearGrowthRate", "年增长率"},
    };
    // Bands name their columns by field, so a renamed field has to change in both lists. The
    // untitled bands hold the item name and growth rate, which belong to neither year, and the
    // hidden OrderID and ItemCode are in no band.
    DataGrid->setBands({{QString(), {QStringLiteral("ItemName")}},
                        {QStringLiteral("本年度"), {QStringLiteral("ItemMoney"), QStringLiteral("MonthItemMoney"), QStringLiteral("YearItemMoney")}},
                        {QStringLiteral("上年度"),
                         {QStringLiteral("LastItemMoney"), QStringLiteral("LastMonthItemMoney"), QStringLiteral("LastYearItemMoney")}},
                        {QString(), {QStringLiteral("YearGrowthRate")}}});
    fixColumns(DataGrid);
    core.setup();
}

} // namespace workstation::reports
