/*
 * Lists cancelled order lines in one grid, narrowed by order date, cancel date, cancelling user
 * and reason, plus the filters shared by the item-line pages. The constructor creates the boxes,
 * ties each to a column of the order line (alias d), and builds the statement and columns with the
 * shared helpers before core.setup(). The slots open the pick list of the box they name.
 */
#include "UntRpt_XMQX.h"

#include "common/DataSet.h"
#include "common/PubDM.h"
#include "database/procedures/Takings.h"

namespace workstation::reports {

TRpt_XMQXfrm::TRpt_XMQXfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_XMQXfrm"), owner)
{
    DataGrid = addMainGrid(*this);

    FilterKit &k = core.kit;
    k.dateRange(QStringLiteral("下单日期"), "edtOneBegDate", "edtOneEndDate");
    k.dateRange(QStringLiteral("取消日期"), "edtTwoBegDate", "edtTwoEndDate");
    k.pickBox(QStringLiteral("取消用户"), "edtZSYH", PickList::Users);
    k.pickBox(QStringLiteral("取消原因"), "edtZSYY", PickList::CancelReasons);
    using F = FilterKind;
    // This assignment replaces the whole filter list, so it has to come before addItemLineFilters;
    // anything put in the list earlier would be lost. A date filter names only the begin box of
    // its pair.
    core.filters = {{F::Dates, QStringLiteral("edtOneBegDate"), QStringLiteral("d.CreateDateTime"), db::reports::DayColumn::DateTime},
                    {F::Dates, QStringLiteral("edtTwoBegDate"), QStringLiteral("d.CancelDateTime"), db::reports::DayColumn::DateTime},
                    {F::Exact, QStringLiteral("edtZSYH"), QStringLiteral("d.CancelUser")},
                    {F::Exact, QStringLiteral("edtZSYY"), QStringLiteral("d.CancelReasonCode")}};
    addItemLineFilters(*this, false);
    // The user and time passed in are those of the cancellation, and the aliases CancelName and
    // CancelDateTime must match the column names below. {A0} follows a finished condition, so text
    // put there has to continue the WHERE clause.
    core.main.statement = itemLineListSql(QStringLiteral("CancelName"), QStringLiteral("d.CancelReasonCode"), "2", QStringLiteral("d.CancelUser"),
                                          QStringLiteral("d.CancelDateTime"), QString(), QStringLiteral("WHERE d.isCancel = 'y'{A0}"));
    core.main.columns = lineColumns({{"CancelName", "取消用户"}, {"ReasonName", "取消原因"}, {"CancelDateTime", "取消时间", true, common::FieldKind::DateTime}}, {});
    core.main.footers = {{"vouCode", common::DataGrid::Summary::Count, "行数：###"}, {"MoneyTotal", common::DataGrid::Summary::Sum, "####.##"}};
    core.setup();
}

void TRpt_XMQXfrm::edtDJYHButtonClick() { core.kit.pick(QStringLiteral("edtDJYH")); }
void TRpt_XMQXfrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }
void TRpt_XMQXfrm::edtItemCodeButtonClick() { pickItem(*this); }
void TRpt_XMQXfrm::edtSPHButtonClick() { core.kit.pick(QStringLiteral("edtSPH")); }
void TRpt_XMQXfrm::edtZSYHButtonClick() { core.kit.pick(QStringLiteral("edtZSYH")); }
void TRpt_XMQXfrm::edtZSYYButtonClick() { core.kit.pick(QStringLiteral("edtZSYY")); }

} // namespace workstation::reports
