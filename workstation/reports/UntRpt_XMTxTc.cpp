/*
 * Lists settled, uncancelled order lines that have a seller, with the commission worked out per
 * line. The filters come from addSalesLineFilters, which the constructor calls before it sets the
 * statement, columns and footers and ends with core.setup(). The slots pass their box names to the
 * filter kit, except the item box, which goes through pickItem.
 */
#include "UntRpt_XMTxTc.h"

#include "common/DataSet.h"
#include "common/PubDM.h"
#include "database/procedures/Takings.h"

namespace workstation::reports {

TRpt_XMTxTcfrm::TRpt_XMTxTcfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_XMTxTcfrm"), owner)
{
    DataGrid = addMainGrid(*this);

    addSalesLineFilters(*this);
    // The commission is the stored rate times the quantity: 1.5 on 3 pieces gives 4.5, and a null
    // rate counts as 0. itemLineFrom() has to supply the aliases d, i, u, o, m and ct used here;
    // only p is joined on the spot. As that is a left join, a line whose seller has no personnel
    // row still appears, with an empty name. The COALESCE test drops null and blank sellers alike.
    core.main.statement =
        QStringLiteral("SELECT d.SalePnl, p.pname AS SaleName, d.vouCode, d.kvouCode, d.ItemCode, i.ItemName, u.UnitName, d.price,"
                       " d.number, d.MoneyTotal, ROUND(COALESCE(d.TcMoney, 0) * d.number, 4) AS TcSumMoney, o.ShouPaiCode, o.CardCode,"
                       " m.MemberName, ct.CardTypeName, d.Memo, d.CreateUser, d.CreateDateTime, d.MC_NM, d.Status, d.TcMoney, m.MemberType")
        + db::proc::takings::itemLineFrom()
        + QStringLiteral(" LEFT JOIN HR_Personnel p ON p.pnl = d.SalePnl"
                         " WHERE d.isCancel = 'n' AND d.isCheckOut = 'y' AND COALESCE(d.SalePnl, '') <> ''{A0}"
                         " ORDER BY d.SalePnl, d.kvouCode DESC");
    const auto money = common::FieldKind::Money;
    // The names must match the aliases of the SELECT. TcMoney, the rate per piece, is carried as a
    // hidden column, while the visible TcSumMoney holds the amount for the line.
    core.main.columns = {
        {"SalePnl", "销售员工号"}, {"SaleName", "销售员姓名"}, {"vouCode", "开单单号"}, {"kvouCode", "下单单号"},
        {"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"price", "单价", true, money},
        {"number", "数量", true, money, false}, {"MoneyTotal", "金额", true, money}, {"TcSumMoney", "提成金额", true, money},
        {"ShouPaiCode", "手牌号"}, {"CardCode", "会员卡号"}, {"MemberName", "会员名称"}, {"CardTypeName", "卡类型名称"},
        {"Memo", "备注"}, {"CreateUser", "下单用户"}, {"CreateDateTime", "下单时间", true, common::FieldKind::DateTime},
        {"MC_NM", "操作设备"}, {"TcMoney", "提成", false, money},
    };
    core.main.footers = {{"vouCode", common::DataGrid::Summary::Count, "行数：###"},
                         {"MoneyTotal", common::DataGrid::Summary::Sum, "####.##"},
                         {"TcSumMoney", common::DataGrid::Summary::Sum, "0.00"}};
    core.setup();
}

void TRpt_XMTxTcfrm::edtDJYHButtonClick() { core.kit.pick(QStringLiteral("edtDJYH")); }
void TRpt_XMTxTcfrm::edtXSYButtonClick() { core.kit.pick(QStringLiteral("edtXSY")); }
void TRpt_XMTxTcfrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }
void TRpt_XMTxTcfrm::edtItemCodeButtonClick() { pickItem(*this); }
void TRpt_XMTxTcfrm::edtSPHButtonClick() { core.kit.pick(QStringLiteral("edtSPH")); }

} // namespace workstation::reports
