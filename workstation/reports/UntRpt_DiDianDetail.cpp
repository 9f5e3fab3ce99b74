/*
 * Lists opened bills that carry a member card, newest first, from one SELECT on SY_OpenOrder. The
 * constructor lays out the grid, creates the query boxes and their filters, adds the shared
 * resource filters, and fills core.main before core.setup(). A double click on the list leads to
 * DataGridDblClick, which clears the query panel out of the way.
 */
#include "UntRpt_DiDianDetail.h"

#include "database/members/CardKinds.h"

#include <QFrame>
#include <QVBoxLayout>

namespace workstation::reports {

using common::FieldKind;
using Sum = common::DataGrid::Summary;

TRpt_DiDianDetailfrm::TRpt_DiDianDetailfrm(QWidget *owner) : TRpt_Basefrm(QStringLiteral("TRpt_DiDianDetailfrm"), owner)
{
    DataGrid = new common::DataGrid(pnlMain);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    (new QVBoxLayout(pnlMain))->addWidget(DataGrid);
    // The signal's model index is dropped, so the slot does not know the clicked row. As the slot
    // is virtual, an override in a derived page is called through this same connection.
    connect(DataGrid, &QAbstractItemView::doubleClicked, this, &TRpt_DiDianDetailfrm::DataGridDblClick);

    FilterKit &k = core.kit;
    k.dateRange(QStringLiteral("开单日期"), "edtRptBegDate", "edtRptEndDate");
    k.textBox(QStringLiteral("会员卡号"), "edtMemberCode");
    k.textBox(QStringLiteral("会员姓名"), "edtKeRenName");
    k.pickBox(QStringLiteral("登记用户"), "edtDJYH", PickList::Users);
    k.pickBox(QStringLiteral("卡类型"), "edtCardType", PickList::CardTypes);
    k.memberKindGroup();
    using F = FilterKind;
    core.filters = {
        {F::Dates, QStringLiteral("edtRptBegDate"), QStringLiteral("o.vouDate"), db::reports::DayColumn::Date},
        {F::CardKind, QStringLiteral("grpMemType"), QStringLiteral("o.MemberType")},
        {F::Exact, QStringLiteral("edtMemberCode"), QStringLiteral("o.CardCode")},
        {F::Prefix, QStringLiteral("edtKeRenName"), QStringLiteral("m.MemberName")},
        {F::Exact, QStringLiteral("edtDJYH"), QStringLiteral("o.CreateUser")},
        {F::Exact, QStringLiteral("edtCardType"), QStringLiteral("o.CardTypeCode")},
    };
    // Comes after the assignment to core.filters, because that assignment replaces the whole list
    // and would lose entries put there earlier.
    addResourceFilters(core, 0);
    core.hidePanelFirst = false;
    core.main.grid = DataGrid;
    // The aliases sp, cw and cd are defined by the joins that resourceJoinsSql() puts in at %2, so
    // the text is not valid without them. Both arguments go into one arg() call, which replaces
    // them in a single pass and leaves {A0} for the filters. A null isCancel counts as not
    // cancelled, a null CardCode as no card. The bill number settles the order of bills opened at
    // the same time.
    core.main.statement =
        QStringLiteral("SELECT o.vouCode, o.vouDate, o.CardCode, m.MemberName, %1 AS MemberTypeName, t.CardTypeName,"
                       " sp.ShouPaiName, cw.ChuWuGuiName, cd.ChangDiName, o.CreateDateTime, o.LCDateTime, o.CreateUser, o.Memo,"
                       " o.MemberType, o.CardTypeCode, o.ShouPaiCode, o.ChuWuGuiCode, o.ChangDiCode, o.isCancel, o.MergevouCode"
                       " FROM SY_OpenOrder o"
                       " LEFT JOIN HY_Member m ON m.CardCode = o.CardCode"
                       " LEFT JOIN HY_CardType t ON t.CardTypeCode = o.CardTypeCode%2"
                       " WHERE COALESCE(o.isCancel, 'n') = 'n' AND COALESCE(o.CardCode, '') <> ''{A0}"
                       " ORDER BY o.CreateDateTime DESC, o.vouCode DESC")
            .arg(db::members::memberKindName(QStringLiteral("o.MemberType")), resourceJoinsSql());
    core.main.columns = {
        {"vouCode", "单号"}, {"vouDate", "日期", true, FieldKind::Date}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
        {"MemberTypeName", "会员类型"}, {"CardTypeName", "会员卡类型"}, {"ShouPaiName", "手牌号"}, {"ChuWuGuiName", "储物柜"},
        {"ChangDiName", "场地"}, {"CreateDateTime", "入场时间", true, FieldKind::DateTime},
        {"LCDateTime", "离场时间", true, FieldKind::DateTime}, {"CreateUser", "登记用户"}, {"Memo", "备注"},
    };
    core.main.footers = {{"vouCode", Sum::Count, "行数：###"}};
    core.setup();
}

void TRpt_DiDianDetailfrm::DataGridDblClick()
{
    // Hiding the panel leaves its boxes and their values in place.
    pnlGongYChaX->hide();
    actCancelExecute();
}

} // namespace workstation::reports
