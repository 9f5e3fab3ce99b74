/*
 * Lists coach consumptions and deletes single ones, and supplies the query and column setup that
 * the purchase detail dialog shares. RunQuery is the one way the list is loaded: it turns the
 * query panel into conditions, opens MainData and then applies the labels. First show, the OK
 * action and a successful deletion all go through it. The deletion itself is left to
 * deleteConsumption, and the page only asks, reports and reloads.
 */
#include "UntSY_PrivateTeachXF.h"

#include "CoachingBoxes.h"
#include "DeskCardLookup.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/members/CardKinds.h"
#include "workstation/shell/Application.h"

#include <QFrame>
#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcCoachConsumptions, "zur.services.consumptions")

namespace workstation {

namespace coaching = services::coaching;

// The text passed in is joined directly to the last join condition, so it must begin with a space,
// and any placeholders in it are bound by the caller. Sys_user is joined twice, as u for the
// registering user and s for the auditing one. The card type name is reached through m, so it is
// null when the card has no member row, even though a.CardTypeCode is filled.
QString services::coaching::consumptionSelect(const QString &where)
{
    return QStringLiteral("SELECT a.vouCode, a.vouDate, a.CardCode, m.MemberName, a.MemberType, ")
           + db::members::memberKindName(QStringLiteral("a.MemberType"))
           + QStringLiteral(" AS MemberTypeName, t.CardTypeName, a.pnl, p.Pname, "
                            "a.Number, a.CreateDateTime, a.CreateUser, a.Memo, a.sjvouCode, a.CardTypeCode, a.BanCiCode, "
                            "a.shUser, s.SU_NM AS sh_Nm, a.shdate, u.SU_NM "
                            "FROM SY_PrivateTeachXF a LEFT JOIN HY_Member m ON m.CardCode = a.CardCode "
                            "LEFT JOIN HY_CardType t ON t.CardTypeCode = m.CardTypeCode "
                            "LEFT JOIN Sys_user u ON u.SU_ID = a.CreateUser LEFT JOIN Sys_user s ON s.SU_ID = a.shUser "
                            "LEFT JOIN HR_Personnel p ON p.pnl = a.pnl")
           + where;
}

// Expects the columns of consumptionSelect. Both callers run it right after opening the data set.
void services::coaching::showConsumptionColumns(common::DataSet &ds, bool withRegistration)
{
    ds.setLabels({
        {"vouCode", "单号"}, {"vouDate", "日期"}, {"MemberType", "会员类型"}, {"MemberTypeName", "会员类型"},
        {"CardTypeCode", "会员卡类型编码"}, {"pnl", "私教工号"}, {"Pname", "私教姓名"}, {"Number", "消费小时"}, {"BanCiCode", "班次编码"},
        {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"CardTypeName", "卡类型"}, {"shUser", "审核用户"},
        {"sh_Nm", "审核用户名称"}, {"shdate", "审核时间"}, {"Memo", "备注"}, {"CreateDateTime", "登记时间"},
        {"CreateUser", "登记用户"}, {"SU_NM", "登记用户名称"}, {"sjvouCode", "购买单号"},
    });
    // The kind is shown by its name; its code stays in the rows the templates read.
    QStringList hidden{QStringLiteral("MemberType"), QStringLiteral("pnl"), QStringLiteral("sjvouCode"),
                       QStringLiteral("CardTypeCode"), QStringLiteral("BanCiCode"), QStringLiteral("shUser"), QStringLiteral("sh_Nm"),
                       QStringLiteral("shdate"), QStringLiteral("SU_NM")};
    // The consumption page passes true and keeps the registration time and user visible; the
    // purchase detail passes false.
    if (!withRegistration)
        hidden << QStringLiteral("CreateDateTime") << QStringLiteral("CreateUser");
    for (const QString &name : hidden)
        ds.field(name).setVisible(false);
    // Number counts hours, so it is taken out of the money display.
    ds.field(QStringLiteral("Number")).setMoney(false);
}

TSY_PrivateTeachXFfrm::TSY_PrivateTeachXFfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_PrivateTeachXFfrm"));
    setWindowTitle(QStringLiteral("私教消费明细"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSY_PrivateTeachXFfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setReportName(QStringLiteral("私教消费明细"));
    // The panel has to be built here, because FormFirstShow resets it and RunQuery reads its
    // conditions.
    query.build(*this, QStringLiteral("消费日期"), false);
    cxgrdMain->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
}

void TSY_PrivateTeachXFfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actInset, actEdit, actCancel, actSave, actShenHe, actFanShen});
    // Reset before the first query, so that the list opens with the panel's starting conditions.
    query.reset();
    RunReported([this] { RunQuery(); });
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(cxgrdMain);
}

void TSY_PrivateTeachXFfrm::RunQuery()
{
    const suppliers::QueryConditions c = query.conditions(common::PubDM->AdoConn);
    // The clause and c.params come from the same conditions object, which keeps placeholders and
    // values in step. The ORDER BY adds no placeholder and puts the highest number first.
    MainData->setQuery(common::PubDM->AdoConn,
                       coaching::consumptionSelect(c.whereClause() + QStringLiteral(" ORDER BY a.vouCode DESC")), c.params);
    MainData->open();
    // Repeated after each open, so the labels and hidden columns hold for every reload.
    coaching::showConsumptionColumns(*MainData, true);
    AfterQuery(windowTitle());
}

void TSY_PrivateTeachXFfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    RunReported([this] { RunQuery(); });
}

void TSY_PrivateTeachXFfrm::actDeleteExecute()
{
    if (!MainData->isActive() || MainData->isEmpty()) {
        ShowWarningBox(QStringLiteral("没有可删除数据!"));
        return;
    }
    const common::Record row = MainData->current();
    // Nothing has been changed up to this question, so declining it leaves both the record and the
    // list as they were.
    if (!AskConfirm(QStringLiteral("确认要删除私教[") + row.text(QStringLiteral("Pname")) + QStringLiteral("]的消费吗?")))
        return;
    // A refusal and a database error show the user the same message, but only the database error
    // is logged with its technical text. Both return before the reload, so the list and its
    // current row stay as they are.
    try {
        coaching::deleteConsumption(common::PubDM->AdoConn, row.text(QStringLiteral("vouCode")).trimmed(),
                                    common::PubDM->LoginUserId());
    } catch (const coaching::Refused &) {
        ShowInfoBox(QStringLiteral("删除失败!"));
        return;
    } catch (const db::DbError &e) {
        qCWarning(lcCoachConsumptions).noquote() << "consumption not deleted:" << e.technical();
        ShowInfoBox(QStringLiteral("删除失败!"));
        return;
    }
    ShowInfoBox(QStringLiteral("删除成功!"));
    // Reloaded with the panel's current conditions, so the deleted row leaves the list.
    RunReported([this] { RunQuery(); });
}

} // namespace workstation
