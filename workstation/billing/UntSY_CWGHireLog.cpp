/*
 * Lists locker hires in a read-only grid with filters and totals. FormCreate builds the filter
 * panel, giving each control the SQL column it tests, and RunQuery turns the panel's state into a
 * condition text with its parameters and reopens MainData. The first show, the panel's OK and the
 * refresh all end in RunQuery, called inside RunReported. The filter columns use the aliases a, m
 * and g, so these must stay in step with the joins of lockerboard::hireFrom().
 */
#include "UntSY_CWGHireLog.h"

#include "DeskQueryPanel.h"
#include "LockerBoard.h"

#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "database/members/CardKinds.h"
#include "workstation/shell/Application.h"

#include <QVBoxLayout>

namespace workstation {

TSY_CWGHireLog::TSY_CWGHireLog(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_CWGHireLog"));
    setWindowTitle(QStringLiteral("租用查询"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxgrdMain->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(cxgrdMain, 1);
}

// The base call comes first, then the panel, then the grid binding. The control names given here
// are looked up again in FormFirstShow.
void TSY_CWGHireLog::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setReportName(QStringLiteral("租用查询"));
    queryPanel = new DeskQueryPanel(*this);
    queryPanel->addDateRange(QStringLiteral("租用日期"), "dtpBegDate", "dtpEndDate", QStringLiteral("a.vouDate"));
    queryPanel->addDateRange(QStringLiteral("停租日期"), "dtpshBegDate", "dtpshEndDate", QStringLiteral("a.shDate"));
    queryPanel->addTextBox(QStringLiteral("会员卡号"), "edtQueryCardCode", QStringLiteral("a.CardCode"));
    // Matches from the start of the name, so the first characters are enough, while the card box
    // above keeps the panel's default match.
    queryPanel->addTextBox(QStringLiteral("会员姓名"), "edtMemberName", QStringLiteral("m.MemberName"), DeskQueryPanel::Match::BeginsWith);
    queryPanel->addPick(DeskQueryPanel::Pick::ChuWuGuiType, "edtCWGLX", QStringLiteral("g.ChuWuGuiTypeCode"));
    queryPanel->addPick(DeskQueryPanel::Pick::ChuWuGui, "edtCWG", QStringLiteral("a.ChuWuGuiCode"));
    queryPanel->addPick(DeskQueryPanel::Pick::User, "edtCreateUser", QStringLiteral("a.CreateUser"));
    queryPanel->addPick(DeskQueryPanel::Pick::CardTypeInUse, "edtCardType", QStringLiteral("a.CardTypeCode"));
    queryPanel->addMemberKind(QStringLiteral("卡类别"), "cbxMemberType", QStringLiteral("a.MemberType"));
    // Uses the panel's own size hint but never less than 640 x 260: a hint of 700 x 200 becomes
    // 700 x 260.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(QSize(640, 260)));

    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    // The summaries name columns of the select in RunQuery, so a column renamed there must be
    // renamed here too.
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->addSummary(QStringLiteral("HireMoney"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
    cxgrdMain->addSummary(QStringLiteral("HireTotal"), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
}

void TSY_CWGHireLog::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actShenHe, actFanShen});
}

void TSY_CWGHireLog::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // Today's hires, open and ended alike: the hire dates today and ticked, the stop dates not.
    queryPanel->today();
    // The cast is unchecked, so both names must remain those of date pickers made by addDateRange
    // in FormCreate.
    for (const char *box : {"dtpshBegDate", "dtpshEndDate"})
        static_cast<common::DatePicker *>(queryPanel->control(QLatin1String(box)))->setChecked(false);
    RunReported([this] { RunQuery(); });
}

void TSY_CWGHireLog::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] { RunQuery(); });
}

void TSY_CWGHireLog::dxBarBtnShuaXinClick()
{
    TBase_WorkFrm::dxBarBtnShuaXinClick();
    RunReported([this] { RunQuery(); });
}

void TSY_CWGHireLog::RunQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    db::Params params;
    // The call returns the condition text and fills params to go with it, so the two must be
    // passed on together.
    const QString where = queryPanel->conditions(db, params);
    // Keeps MainData's listeners quiet while it is closed, redefined, refilled and labelled. If a
    // step throws, the blocker's destructor lifts the block.
    QSignalBlocker block(MainData);
    MainData->close();
    // HireType is turned into words in the select: CZ and LZ get their names, and another code is
    // shown as stored. Sorting by the hire number downwards puts the highest number first.
    MainData->setQuery(
        db,
        QStringLiteral("SELECT a.vouCode, a.vouDate, a.CardCode, m.MemberName, ") + db::members::memberKindName(QStringLiteral("a.MemberType"))
            + QStringLiteral(" AS MemberTypeName, t.CardTypeName, g.ChuWuGuiName, y.ChuWuGuiTypeName, "
                             "CASE a.HireType WHEN 'CZ' THEN '长期' WHEN 'LZ' THEN '临时' ELSE a.HireType END AS HireType, "
                             "a.BegDate, a.EndDate, a.HireMoney, a.HireTotal, b.BanCiName, a.CreateUser, a.CreateDateTime, a.MC_NM, "
                             "a.shUser, a.shDate, a.Memo")
            + lockerboard::hireFrom() + where + QStringLiteral(" ORDER BY a.vouCode DESC"),
        params);
    // The rent columns are declared as money after the query is set and before it is opened.
    MainData->addField(QStringLiteral("HireMoney"), common::FieldKind::Money);
    MainData->addField(QStringLiteral("HireTotal"), common::FieldKind::Money);
    MainData->open();
    MainData->setReadOnly(true);
    // The keys are the select's column names or aliases, for example MemberTypeName rather than
    // MemberType.
    MainData->setLabels({{"vouCode", "储物单号"}, {"vouDate", "日期"}, {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"},
                         {"MemberTypeName", "会员类型"}, {"CardTypeName", "会员卡类型"}, {"ChuWuGuiName", "储物柜"},
                         {"ChuWuGuiTypeName", "储物柜类型"}, {"HireType", "租用类型"}, {"BegDate", "租用日期始"},
                         {"EndDate", "租用日期止"}, {"HireMoney", "租金"}, {"HireTotal", "累计租金"}, {"BanCiName", "班次"},
                         {"CreateUser", "登记用户"}, {"CreateDateTime", "登记时间"}, {"MC_NM", "机器名"}, {"shUser", "到租用户"},
                         {"shDate", "到租时间"}, {"Memo", "备注"}});
    block.unblock();
    // Reached only when the query succeeded; after an exception the panel stays as it was, with
    // its filters at hand.
    pnlGongYChaX->hide();
    AfterQuery(windowTitle());
}

} // namespace workstation
