/*
 * Lists the movements of the card journal HY_Cardio, with the names of member, card type and user
 * joined in. The constructor only describes the report: controls, filters, statement, columns and
 * footers, which the core puts together when the query runs. After each run showKindColumns()
 * hides the fee or count columns that do not apply to the chosen card kind. Controls, filters and
 * columns are linked by name alone, so a rename has to be made everywhere.
 */
#include "UntRpt_MemberCzXfDetail.h"

#include "common/DataSet.h"

#include <QVBoxLayout>

namespace workstation::reports {

using common::FieldKind;
using Sum = common::DataGrid::Summary;

TRpt_MemberCzXfDetailfrm::TRpt_MemberCzXfDetailfrm(QWidget *owner)
    : TRpt_Basefrm(QStringLiteral("TRpt_MemberCzXfDetailfrm"), owner)
{
    DataGrid = new common::DataGrid(pnlMain);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    (new QVBoxLayout(pnlMain))->addWidget(DataGrid);

    FilterKit &k = core.kit;
    k.dateRange(QStringLiteral("单据日期"), "edtRptBegDate", "edtRptEndDate");
    k.textBox(QStringLiteral("会员卡号"), "edtMemberCode");
    k.textBox(QStringLiteral("会员姓名"), "edtMemberName");
    k.textBox(QStringLiteral("单号"), "edtKDDH");
    k.pickBox(QStringLiteral("下单用户"), "edtDJYH", PickList::Users);
    k.pickBox(QStringLiteral("销售员"), "edtXSY", PickList::Sellers);
    k.pickBox(QStringLiteral("卡类型"), "edtCardType", PickList::CardTypes);
    k.memberKindGroup();
    // The captions pair by index with the codes of the Choice filter below: item 3, 消费, goes with
    // XF, and item 0, 全部, with an empty entry. A new caption needs its code at the same place.
    // Refunds, TK in the statement, have no button of their own.
    k.radioGroup("grpBillType", QString(),
                 {QStringLiteral("全部"), QStringLiteral("充值"), QStringLiteral("转帐"), QStringLiteral("消费"), QStringLiteral("积分")});

    using F = FilterKind;
    // Each filter finds its control by the name given above, and its column carries the alias c or
    // m, which must exist in the statement.
    core.filters = {
        {F::Dates, QStringLiteral("edtRptBegDate"), QStringLiteral("c.vouDate"), db::reports::DayColumn::Date},
        {F::Exact, QStringLiteral("edtMemberCode"), QStringLiteral("c.CardCode")},
        {F::Prefix, QStringLiteral("edtMemberName"), QStringLiteral("m.MemberName")},
        {F::Prefix, QStringLiteral("edtKDDH"), QStringLiteral("c.vouCode")},
        {F::CardKind, QStringLiteral("grpMemType"), QStringLiteral("c.MemberType")},
        {F::Choice, QStringLiteral("grpBillType"), QStringLiteral("c.bill_no"), {}, 0,
         {QString(), QStringLiteral("CZ"), QStringLiteral("ZZ"), QStringLiteral("XF"), QStringLiteral("JF")}},
        {F::Exact, QStringLiteral("edtDJYH"), QStringLiteral("c.CreateUser")},
        {F::Exact, QStringLiteral("edtXSY"), QStringLiteral("c.SalePnl")},
        {F::Exact, QStringLiteral("edtCardType"), QStringLiteral("c.CardTypeCode")},
    };
    core.main.grid = DataGrid;
    // The left joins keep a movement whose member, card type or user record is gone; its name is
    // then NULL. {W0} stands directly against ORDER BY, so the text put there must end in a space.
    // The newest movement comes first, and vouCode settles equal times. The codes selected after
    // Memo have no grid column.
    core.main.statement = QStringLiteral(
        "SELECT c.vouCode, c.vouDate,"
        " CASE c.bill_no WHEN 'CZ' THEN '充值' WHEN 'ZZ' THEN '转账' WHEN 'XF' THEN '消费' WHEN 'JF' THEN '积分'"
        " WHEN 'TK' THEN '退卡' ELSE '' END AS bill_nm,"
        " m.MemberName, t.CardTypeName, c.lCardYuE, c.AddMoney, c.ZsMoney, c.CardYuE, c.lShipFree, c.AddShipFree,"
        " c.ShipFreeTotal, c.lCardTime, c.AddTime, c.CardTime, u.SU_NM, c.CreateDateTime, c.lvouCode, c.Memo,"
        " c.bill_no, c.CardCode, c.MemberType, c.CardTypeCode, c.BanCiCode, c.SalePnl, c.CreateUser"
        " FROM HY_Cardio c"
        " LEFT JOIN HY_Member m ON m.CardCode = c.CardCode"
        " LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode"
        " LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser"
        " {W0}ORDER BY c.CreateDateTime DESC, c.vouCode DESC");
    const auto money = FieldKind::Money;
    core.main.columns = {
        {"vouCode", "单号"}, {"vouDate", "日期", true, FieldKind::Date}, {"bill_nm", "单据类型"}, {"MemberName", "会员姓名"},
        {"CardTypeName", "卡类型"}, {"lCardYuE", "原卡中金额", true, money}, {"AddMoney", "增加金额", true, money},
        {"ZsMoney", "赠送金额", true, money}, {"CardYuE", "现卡中金额", true, money}, {"lShipFree", "原卡会费", true, money},
        {"AddShipFree", "续费金额", true, money}, {"ShipFreeTotal", "累计会费", true, money},
        {"lCardTime", "原卡中次数", true, money, false}, {"AddTime", "增加次数", true, money, false},
        {"CardTime", "现卡中次数", true, money, false}, {"SU_NM", "登记用户"},
        {"CreateDateTime", "登记时间", true, FieldKind::DateTime}, {"lvouCode", "来源单号"}, {"Memo", "备注"},
    };
    // Only movements are summed, not balances. If a card stands at 150 after one row and 120 after
    // the next, adding CardYuE would give 270 although the card holds 120.
    core.main.footers = {{"vouCode", Sum::Count, "行数：###"}, {"AddMoney", Sum::Sum, "0.00"}, {"ZsMoney", Sum::Sum, "0.00"},
                         {"AddShipFree", Sum::Sum, "0.00"}, {"AddTime", Sum::Sum, "0.00"}};
    // Runs after the query because the visibility is set on the fields of MainData.
    core.afterRun = [this] { showKindColumns(); };
    core.setup();
}

// Item 1 shows neither fees nor counts, item 2 shows both, item 3 shows fees only, and item 0
// shows both because the kinds are mixed. The visibility is set both ways on each run, so columns
// hidden by an earlier run come back.
void TRpt_MemberCzXfDetailfrm::showKindColumns()
{
    const int kind = core.kit.checkedItem(QStringLiteral("grpMemType"));
    const bool fees = kind != 1;
    const bool counts = kind == 0 || kind == 2;
    for (const char *f : {"lShipFree", "AddShipFree", "ShipFreeTotal"})
        MainData->field(QLatin1String(f)).setVisible(fees);
    for (const char *f : {"lCardTime", "AddTime", "CardTime"})
        MainData->field(QLatin1String(f)).setVisible(counts);
}

} // namespace workstation::reports
