/*
 * Lists the card top-ups that carry a seller and a non-zero commission, read by one SELECT on
 * HY_Cardio. The constructor creates the query boxes, ties them by object name to columns of that
 * SELECT in core.filters, then describes the statement, columns and footers before core.setup() is
 * called. The click slots hand the name of their box to core.kit.
 */
#include "UntRpt_CzXsTcfrm.h"

#include "common/DataSet.h"

namespace workstation::reports {

TRpt_CzXsTcfrm::TRpt_CzXsTcfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_CzXsTcfrm"), owner)
{
    DataGrid = addMainGrid(*this);
    FilterKit &k = core.kit;
    k.dateRange(QStringLiteral("充值日期"), "edtOneBegDate", "edtOneEndDate");
    k.dateRange(QStringLiteral("营业日期"), "edtTwoBegDate", "edtTwoEndDate");
    k.textBox(QStringLiteral("会员卡号"), "edtMemberCode");
    k.textBox(QStringLiteral("会员姓名"), "edtMemberName");
    k.textBox(QStringLiteral("充值单号"), "edtKDDH");
    k.textBox(QStringLiteral("操作设备"), "edtCZSB");
    k.pickBox(QStringLiteral("操作用户"), "edtDJYH", PickList::Users);
    k.pickBox(QStringLiteral("销售员"), "edtXSY", PickList::Sellers);
    k.pickBox(QStringLiteral("卡类型"), "edtCardType", PickList::CardTypes);
    k.memberKindGroup();
    using F = FilterKind;
    // The first text of each entry must equal a box name created above, and the second must use an
    // alias of the statement below (c or b). The conditions take the place of {A0}. Since b is a
    // LEFT JOIN, a top-up whose card has no member row is listed until a member name is typed; its
    // name is null then and cannot match.
    core.filters = {
        {F::Dates, QStringLiteral("edtOneBegDate"), QStringLiteral("c.CreateDateTime"), db::reports::DayColumn::DateTime},
        {F::Dates, QStringLiteral("edtTwoBegDate"), QStringLiteral("c.vouDate"), db::reports::DayColumn::Date},
        {F::Exact, QStringLiteral("edtMemberCode"), QStringLiteral("c.CardCode")},
        {F::Prefix, QStringLiteral("edtMemberName"), QStringLiteral("b.MemberName")},
        {F::Prefix, QStringLiteral("edtKDDH"), QStringLiteral("c.vouCode")},
        {F::Prefix, QStringLiteral("edtCZSB"), QStringLiteral("c.MC_NM")},
        {F::CardKind, QStringLiteral("grpMemType"), QStringLiteral("c.MemberType")},
        {F::Exact, QStringLiteral("edtDJYH"), QStringLiteral("c.CreateUser")},
        {F::Exact, QStringLiteral("edtXSY"), QStringLiteral("c.SalePnl")},
        {F::Exact, QStringLiteral("edtCardType"), QStringLiteral("c.CardTypeCode")},
    };
    // Every commission recorded, negative ones too; a top-up without a seller or with none is left out.
    core.main.statement = QStringLiteral(
        "SELECT c.SalePnl, p.pname, c.TcMoney, c.vouCode, c.vouDate, b.MemberName, t.CardTypeName, c.lCardYuE, c.AddMoney,"
        " c.ZsMoney, c.CardYuE, c.lShipFree, c.AddShipFree, c.ShipFreeTotal, u.SU_NM, c.CreateDateTime, c.Memo,"
        " c.CardCode, c.MemberType, c.CardTypeCode, c.CreateUser, c.MC_NM"
        " FROM HY_Cardio c"
        " LEFT JOIN HY_Member b ON b.CardCode = c.CardCode"
        " LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode"
        " LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser"
        " LEFT JOIN HR_Personnel p ON p.pnl = c.SalePnl"
        " WHERE c.bill_no = 'CZ' AND COALESCE(c.SalePnl, '') <> '' AND COALESCE(c.TcMoney, 0) <> 0{A0}"
        " ORDER BY c.SalePnl, c.vouCode");
    const auto money = common::FieldKind::Money;
    // CardCode, MemberType, CardTypeCode, CreateUser and MC_NM are selected as well but get no
    // column here.
    core.main.columns = {
        {"SalePnl", "销售员工号"}, {"pname", "销售员姓名"}, {"TcMoney", "提成金额", true, money}, {"vouCode", "单号"},
        {"vouDate", "日期", true, common::FieldKind::Date}, {"MemberName", "会员姓名"}, {"CardTypeName", "卡类型"},
        {"lCardYuE", "原卡中金额", true, money}, {"AddMoney", "增加金额", true, money}, {"ZsMoney", "赠送金额", true, money},
        {"CardYuE", "现卡中金额", true, money}, {"lShipFree", "原卡会费", true, money}, {"AddShipFree", "续费金额", true, money},
        {"ShipFreeTotal", "累计会费", true, money}, {"SU_NM", "登记用户"}, {"CreateDateTime", "登记时间", true, common::FieldKind::DateTime},
        {"Memo", "备注"},
    };
    core.main.footers = {{"SalePnl", common::DataGrid::Summary::Count, "行数：###"}};
    // Only amounts that belong to a single top-up are summed. Balances before and after would
    // count the same money again: a card at 100 topped up by 50 and then 30, without gifts, shows
    // CardYuE 150 and 180, whose sum 330 means nothing, while AddMoney gives 80.
    for (const char *f : {"AddMoney", "ZsMoney", "AddShipFree", "TcMoney"})
        core.main.footers << Footer{f, common::DataGrid::Summary::Sum, "0.00"};
    core.setup();
}

// The name must be the one given to pickBox in the constructor; the same holds for the two slots
// below.
void TRpt_CzXsTcfrm::edtDJYHButtonClick() { core.kit.pick(QStringLiteral("edtDJYH")); }
void TRpt_CzXsTcfrm::edtXSYButtonClick() { core.kit.pick(QStringLiteral("edtXSY")); }
void TRpt_CzXsTcfrm::edtCardTypeButtonClick() { core.kit.pick(QStringLiteral("edtCardType")); }

} // namespace workstation::reports
