/*
 * Shows deposits in an upper grid and the payment lines of the current deposit in a lower one. The
 * upper list is a filtered statement handed to core.main. The lower one is a DetailSpec linked
 * through the deposit number, with its own data set, grid and footer. The constructor fills both
 * before core.setup() and adds no slots or run logic of its own.
 */
#include "UntRpt_YaJinSR.h"

#include "common/DataSet.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace workstation::reports {

using common::FieldKind;
using Sum = common::DataGrid::Summary;

TRpt_YaJinSRfrm::TRpt_YaJinSRfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_YaJinSRfrm"), owner)
{
    auto *split = new QSplitter(Qt::Vertical, pnlMain);
    DataGrid = new common::DataGrid(split);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DetailGrid = new common::DataGrid(split);
    DetailGrid->setObjectName(QStringLiteral("DetailGrid"));
    split->addWidget(DataGrid);
    split->addWidget(DetailGrid);
    // The stretch favours the upper grid when the page grows, and the sizes set the starting
    // proportion, with the deposits getting the larger share.
    split->setStretchFactor(0, 1);
    split->setSizes({400, 120});
    (new QVBoxLayout(pnlMain))->addWidget(split);
    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));

    FilterKit &k = core.kit;
    k.dateRange(QStringLiteral("单据日期"), "edtRptBegDate", "edtRptEndDate");
    k.dateRange(QStringLiteral("结账日期"), "edtTwoBegDate", "edtTwoEndDate");
    k.textBox(QStringLiteral("押金单号"), "edtYJDH");
    k.textBox(QStringLiteral("开单单号"), "edtKDDH");
    k.pickBox(QStringLiteral("收押金班次"), "edtBanCi", PickList::Shifts);
    k.pickBox(QStringLiteral("收押金用户"), "edtYH", PickList::Users);
    using F = FilterKind;
    // The document date is filtered as a plain date, while the checkout column also carries a time
    // of day, so the two need different DayColumn kinds. The two number boxes match by prefix;
    // shift and user match exactly.
    core.filters = {
        {F::Dates, QStringLiteral("edtRptBegDate"), QStringLiteral("d.vouDate"), db::reports::DayColumn::Date},
        {F::Dates, QStringLiteral("edtTwoBegDate"), QStringLiteral("d.CheckOutDateTime"), db::reports::DayColumn::DateTime},
        {F::Prefix, QStringLiteral("edtYJDH"), QStringLiteral("d.vouCode")},
        {F::Prefix, QStringLiteral("edtKDDH"), QStringLiteral("d.opvouCode")},
        {F::Exact, QStringLiteral("edtBanCi"), QStringLiteral("d.BanCiCode")},
        {F::Exact, QStringLiteral("edtYH"), QStringLiteral("d.CreateUser")},
    };
    core.main.grid = DataGrid;
    // The page asks for no order; the number keeps runs alike.
    core.main.statement = QStringLiteral(
        "SELECT d.vouCode, d.opvouCode, o.ShouPaiCode, d.vouDate, d.CheckoutMoney, d.CreateUser, d.CreateDateTime, d.Memo,"
        " d.BanCiCode, d.CheckOutDateTime"
        " FROM SY_OrderDeposita d LEFT JOIN SY_OpenOrder o ON o.vouCode = d.opvouCode"
        " {W0}ORDER BY d.vouCode");
    core.main.columns = {
        {"vouCode", "押金单号"}, {"opvouCode", "开单单号"}, {"ShouPaiCode", "手牌号"}, {"vouDate", "日期", true, FieldKind::Date},
        {"CheckoutMoney", "押金金额", true, FieldKind::Money}, {"CreateUser", "操作用户"},
        {"CreateDateTime", "操作时间", true, FieldKind::DateTime}, {"Memo", "备注"},
    };
    core.main.footers = {{"vouCode", Sum::Count, "行数：###"}, {"CheckoutMoney", Sum::Sum, "###.##"}};

    DetailSpec payments;
    payments.list.data = qryDetail;
    payments.list.grid = DetailGrid;
    // The single ? takes the deposit number of the current master row, named by masterField. A
    // payment type missing from Sys_CheckoutType still gives a line, only without a name.
    payments.list.statement = QStringLiteral(
        "SELECT x.CheckoutTypeName, p.CheckoutMoney, p.CheckoutTypeCode FROM SY_OrderDepositaDetail p"
        " LEFT JOIN Sys_CheckoutType x ON x.CheckoutTypeCode = p.CheckoutTypeCode WHERE p.vouCode = ? ORDER BY p.ID");
    payments.list.columns = {{"CheckoutTypeName", "结账方式"}, {"CheckoutMoney", "押金金额", true, FieldKind::Money}};
    payments.list.footers = {{"CheckoutMoney", Sum::Sum, "0.00"}};
    payments.masterField = QStringLiteral("vouCode");
    // The list takes a copy of payments, so it must be complete by this point; later changes to
    // the local would not reach the page.
    core.details = {payments};
    core.setup();
}

} // namespace workstation::reports
