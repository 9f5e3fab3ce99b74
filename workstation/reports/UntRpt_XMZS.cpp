/*
 * Lists order lines given away free, filtered by order, gift and checkout dates, checkout number,
 * the users who gave and settled, and the gift reason. It is put together like the cancelled-lines
 * page: boxes first, then filters on the order line, then the statement and columns from the
 * shared item-line helpers, and core.setup() at the end. The slots open the pick lists.
 */
#include "UntRpt_XMZS.h"

#include "common/DataSet.h"
#include "common/PubDM.h"
#include "database/procedures/Takings.h"

namespace workstation::reports {

TRpt_XMZSfrm::TRpt_XMZSfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_XMZSfrm"), owner)
{
    DataGrid = addMainGrid(*this);

    FilterKit &k = core.kit;
    k.dateRange(QStringLiteral("下单日期"), "edtOneBegDate", "edtOneEndDate");
    k.dateRange(QStringLiteral("赠送日期"), "edtTwoBegDate", "edtTwoEndDate");
    k.dateRange(QStringLiteral("结账日期"), "edtThreeBegDate", "edtThreeEndDate");
    k.textBox(QStringLiteral("结账单号"), "edtJZDH");
    k.pickBox(QStringLiteral("赠送用户"), "edtZSYH", PickList::Users);
    k.pickBox(QStringLiteral("结账用户"), "edtJZYH", PickList::Users);
    k.pickBox(QStringLiteral("赠送原因"), "edtZSYY", PickList::GiftReasons);
    using F = FilterKind;
    // Each entry joins a box name to a column of alias d, so a renamed box must be renamed here
    // and in its slot as well. The checkout number is matched by prefix, so its first characters
    // are enough, while users and reasons must match exactly. The list is assigned whole and must
    // precede addItemLineFilters.
    core.filters = {{F::Dates, QStringLiteral("edtOneBegDate"), QStringLiteral("d.CreateDateTime"), db::reports::DayColumn::DateTime},
                    {F::Dates, QStringLiteral("edtTwoBegDate"), QStringLiteral("d.GiveDateTime"), db::reports::DayColumn::DateTime},
                    {F::Dates, QStringLiteral("edtThreeBegDate"), QStringLiteral("d.CheckOutDateTime"), db::reports::DayColumn::DateTime},
                    {F::Prefix, QStringLiteral("edtJZDH"), QStringLiteral("d.ckvouCode")},
                    {F::Exact, QStringLiteral("edtZSYH"), QStringLiteral("d.GiveUser")},
                    {F::Exact, QStringLiteral("edtJZYH"), QStringLiteral("d.CheckOutUser")},
                    {F::Exact, QStringLiteral("edtZSYY"), QStringLiteral("d.GiveReasonCode")}};
    addItemLineFilters(*this, false);
    // The extra column starts with a comma because it is spliced into an existing select list, and
    // it feeds the ckvouCode column below. COALESCE treats a null flag as 'n': a line with null
    // isCancel is kept, and one with null isGive is left out.
    core.main.statement = itemLineListSql(QStringLiteral("GiveName"), QStringLiteral("d.GiveReasonCode"), "1", QStringLiteral("d.GiveUser"),
                                          QStringLiteral("d.GiveDateTime"), QStringLiteral(", d.ckvouCode"),
                                          QStringLiteral("WHERE COALESCE(d.isCancel, 'n') = 'n' AND COALESCE(d.isGive, 'n') = 'y'{A0}"));
    core.main.columns = lineColumns({{"GiveName", "赠送用户"}, {"ReasonName", "赠送原因"}, {"GiveDateTime", "赠送时间", true, common::FieldKind::DateTime}},
                                    {{"ckvouCode", "结账单号"}});
    core.main.footers = {{"vouCode", common::DataGrid::Summary::Count, "行数：###"}, {"MoneyTotal", common::DataGrid::Summary::Sum, "####.##"}};
    core.setup();
}

void TRpt_XMZSfrm::edtDJYHButtonClick() { core.kit.pick(QStringLiteral("edtDJYH")); }
void TRpt_XMZSfrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }
void TRpt_XMZSfrm::edtItemCodeButtonClick() { pickItem(*this); }
void TRpt_XMZSfrm::edtSPHButtonClick() { core.kit.pick(QStringLiteral("edtSPH")); }
void TRpt_XMZSfrm::edtZSYHButtonClick() { core.kit.pick(QStringLiteral("edtZSYH")); }
void TRpt_XMZSfrm::edtJZYHButtonClick() { core.kit.pick(QStringLiteral("edtJZYH")); }
void TRpt_XMZSfrm::edtZSYYButtonClick() { core.kit.pick(QStringLiteral("edtZSYY")); }

} // namespace workstation::reports
