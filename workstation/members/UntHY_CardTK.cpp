/*
 * Shows returned cards in two views filled together by RunQuery: the log from HY_CardWeiHu in
 * MainData, and the journal from HY_Cardio in qryDetail. Both follow the same query panel, each
 * under its own table alias and with its own parameters. The action button opens the dialog for a
 * return.
 */
#include "UntHY_CardTK.h"

#include "common/DataGrid.h"

#include <QAction>
#include <QTabWidget>
#include <QVBoxLayout>

namespace workstation {

THY_CardTK::THY_CardTK(QWidget *owner) : TCardJournalList(owner, QStringLiteral("退卡日期"), false)
{
    setWindowTitle(QStringLiteral("会卡退卡"));
    pgcMain = new QTabWidget(pnlMain);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));
    cxgrdMain = new common::DataGrid(pgcMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdDetail = new common::DataGrid(pgcMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    pgcMain->addTab(cxgrdMain, QStringLiteral("退卡日志"));
    pgcMain->addTab(cxgrdDetail, QStringLiteral("退卡明细"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pgcMain);
    MainData->setReportName(QStringLiteral("退卡日志"));
    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    qryDetail->setReportName(QStringLiteral("退卡明细"));
    qryDetail->addField(QStringLiteral("CreateDateTime"), common::FieldKind::DateTime);
}

void THY_CardTK::FormCreate()
{
    // The base class goes first, so the hidden actions and the new caption set here are not
    // overwritten by its own setup.
    TCardJournalList::FormCreate();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actFanShen});
    actShenHe->setText(QStringLiteral("退卡"));
    SetActionVisible(actShenHe, true);
}

void THY_CardTK::RunQuery()
{
    // Each list starts with its bill_no test, so the WHERE clause has a condition even when the
    // panel adds none.
    const auto where = [](QStringList conditions) { return conditions.join(QStringLiteral(" AND ")); };
    db::Params logParams;
    QStringList log{QStringLiteral("w.bill_no = '06'")};
    // The parameters collected here belong to this statement alone, which is why the second query
    // has its own list. The member name is a column of the log row itself, while the journal has
    // to fetch it from HY_Member.
    log += panelConditions(QStringLiteral("w"), QStringLiteral("w.MemberName"), logParams);
    showRows(cxgrdMain, MainData,
             QStringLiteral("SELECT w.vouCode, w.vouDate, w.CardCode, w.MemberName, w.CardYuE, w.CardShipFree, w.TkMoney, "
                            "w.SyMoney, w.Memo, u.SU_NM, w.CreateDateTime FROM HY_CardWeiHu w "
                            "LEFT JOIN Sys_user u ON u.SU_ID = w.CreateUser WHERE %1 ORDER BY w.vouCode DESC")
                 .arg(where(log)),
             logParams,
             {{"vouDate", "退卡日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"CardYuE", "原卡中金额"},
              {"CardShipFree", "原卡中会费"}, {"TkMoney", "退卡金额"}, {"SyMoney", "损益金额"}, {"Memo", "备注"},
              {"SU_NM", "登记用户"}, {"CreateDateTime", "登记时间"}},
             QStringLiteral("vouDate"), {QStringLiteral("TkMoney"), QStringLiteral("SyMoney")});
    // Index 0 is vouCode, the first column of the SELECT. It has to stay first there, or another
    // column would be hidden in its place.
    cxgrdMain->setColumnHidden(0, true);  // the number keeps the rows' order and identity only

    // The journal row's AddMoney is the balance taken off the card (its -balance) and its
    // ZsMoney 0: the amount paid back and the gain or loss are the log row's, which the
    // journal row names as its source.
    db::Params detailParams;
    QStringList detail{QStringLiteral("c.bill_no = 'TK'")};
    detail += panelConditions(QStringLiteral("c"), QStringLiteral("m.MemberName"), detailParams);
    // The '06' test on w stands in the join and not in the WHERE clause. A journal row without a
    // matching log row therefore stays in the list, with TkMoney and SyMoney null; moved to the
    // WHERE clause, the test would drop that row. The other left joins likewise keep rows whose
    // member, card type or user is no longer found.
    showRows(cxgrdDetail, qryDetail,
             QStringLiteral("SELECT c.vouCode, c.vouDate, c.CardCode, m.MemberName, t.CardTypeName, c.lCardYuE, c.lShipFree, "
                            "w.TkMoney, w.SyMoney, c.CardYuE, c.lCardTime, c.AddTime, c.CardTime, c.lCardJiFen, c.AddJiFen, "
                            "c.CardJiFen, u.SU_NM, c.CreateDateTime, c.Memo FROM HY_Cardio c "
                            "LEFT JOIN HY_CardWeiHu w ON w.vouCode = c.lvouCode AND w.bill_no = '06' "
                            "LEFT JOIN HY_Member m ON m.CardCode = c.CardCode "
                            "LEFT JOIN HY_CardType t ON t.CardTypeCode = c.CardTypeCode "
                            "LEFT JOIN Sys_user u ON u.SU_ID = c.CreateUser WHERE %1 ORDER BY c.vouCode DESC")
                 .arg(where(detail)),
             detailParams,
             {{"vouCode", "退卡单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
              {"CardTypeName", "会员卡类型"}, {"lCardYuE", "原卡中金额"}, {"lShipFree", "原卡中会费"}, {"TkMoney", "退卡金额"},
              {"SyMoney", "损益金额"}, {"CardYuE", "现卡中金额"}, {"lCardTime", "原卡中次数"}, {"AddTime", "退卡次数"},
              {"CardTime", "现卡中次数"}, {"lCardJiFen", "原卡中积分"}, {"AddJiFen", "退卡积分"}, {"CardJiFen", "现卡中积分"},
              {"SU_NM", "登记用户"}, {"CreateDateTime", "登记时间"}, {"Memo", "备注"}},
             QStringLiteral("vouCode"), {QStringLiteral("TkMoney"), QStringLiteral("SyMoney")});
}

void THY_CardTK::actShenHeExecute()
{
    TCardJournalList::actShenHeExecute();
    // The dialog is named by text, so the compiler does not notice here when the class is renamed.
    openDialog(QStringLiteral("THY_MemTkDlg"));
}

} // namespace workstation
