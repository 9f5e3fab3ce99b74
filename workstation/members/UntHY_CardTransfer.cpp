/*
 * Shows the transfer rows of the card journal in a single grid and opens the transfer dialog from
 * the renamed actShenHe action. The filters, the filling of the grid and the opening of dialogs
 * come from TCardJournalList; this class supplies the SQL, the headings and the dialog name.
 */
#include "UntHY_CardTransfer.h"

#include "common/DataGrid.h"

#include <QAction>
#include <QVBoxLayout>

namespace workstation {

THY_CardTransfer::THY_CardTransfer(QWidget *owner) : TCardJournalList(owner, QStringLiteral("转账日期"), false)
{
    setWindowTitle(QStringLiteral("会卡转账"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
    MainData->setReportName(QStringLiteral("会员转账明细"));
}

void THY_CardTransfer::FormCreate()
{
    TCardJournalList::FormCreate();
    // Runs after the base FormCreate(), so this choice of actions has the last word. actShenHe is
    // the one action shown explicitly.
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actFanShen});
    actShenHe->setText(QStringLiteral("转账"));
    SetActionVisible(actShenHe, true);
}

void THY_CardTransfer::RunQuery()
{
    db::Params params;
    // The fixed condition means that the WHERE clause is never empty, so the join needs no special
    // case. It has no placeholder, so params holds just the values added by panelConditions().
    QStringList where{QStringLiteral("c.bill_no = 'ZZ'")};
    where += panelConditions(QStringLiteral("c"), QStringLiteral("m.MemberName"), params);
    // The heading list names the same fields as the SELECT; change both together. AddMoney is the
    // one summed column.
    showRows(cxgrdMain, MainData,
             QStringLiteral("SELECT c.vouCode, c.vouDate, c.CardCode, m.MemberName, t.CardTypeName, c.lCardYuE, c.AddMoney, "
                            "c.CardYuE, u.SU_NM, c.CreateDateTime, c.Memo FROM HY_Cardio c "
                            "LEFT JOIN HY_Member m ON m.CardCode = c.CardCode "
                            "LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode "
                            "LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser WHERE %1 ORDER BY c.vouCode DESC")
                 .arg(where.join(QStringLiteral(" AND "))),
             params,
             {{"vouCode", "转账单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
              {"CardTypeName", "会员卡类型"}, {"lCardYuE", "原卡中金额"}, {"AddMoney", "充值金额"}, {"CardYuE", "现卡中金额"},
              {"SU_NM", "登记用户"}, {"CreateDateTime", "登记时间"}, {"Memo", "备注"}},
             QStringLiteral("vouCode"), {QStringLiteral("AddMoney")});
}

void THY_CardTransfer::actShenHeExecute()
{
    TCardJournalList::actShenHeExecute();
    openDialog(QStringLiteral("THY_MemZzDlg"));
}

} // namespace workstation
