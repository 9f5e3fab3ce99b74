/*
 * Lets the price per hour of each coach be edited directly in a grid over HR_Personnel. FormCreate
 * sets up the query, the table to update and the check before posting; FormFirstShow opens the
 * data, locks every column but the price and binds the grid. Each edited row passes
 * MainDataBeforePost, which leaves the rule itself to priceRefusal.
 */
#include "UntSY_SJJG.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/services/PrivateCoaching.h"

#include <QVBoxLayout>

namespace workstation {

TSY_SJJGfrm::TSY_SJJGfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_SJJGfrm"));
    setWindowTitle(QStringLiteral("私教价格"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSY_SJJGfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setQuery(common::PubDM->AdoConn,
                       QStringLiteral("SELECT p.pnl, p.pname, p.secCode, s.secName, p.TrainerPrice FROM HR_Personnel p "
                                      "LEFT JOIN HR_Sec s ON s.secCode = p.secCode WHERE COALESCE(p.isTrainer, 'n') = 'y'"));
    // The query joins two tables, so the one to write is named here, with pnl as the key that
    // finds the row. secName comes from HR_Sec and is among the columns locked in FormFirstShow.
    MainData->setUpdateTable(QStringLiteral("HR_Personnel"), {QStringLiteral("pnl")});
    MainData->setReportName(QStringLiteral("私教价格"));
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    cxgrdMain->addSummary(QStringLiteral("pnl"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->setInPlaceEditing(true);
    cxgrdMain->setEnterMovesToNextCell(true);
}

void TSY_SJJGfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actInset, actDelete, actQuery, actShenHe, actFanShen});
    MainData->open();
    MainData->setLabels({
        {"pnl", "私教工号"}, {"pname", "私教姓名"}, {"secCode", "部门编码"}, {"secName", "部门名称"},
        {"TrainerPrice", "价格/时"},
    });
    // With these four locked, the price is the one column of the query left open to editing.
    for (const char *name : {"pnl", "pname", "secCode", "secName"})
        MainData->field(QString::fromLatin1(name)).setReadOnly(true);
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(cxgrdMain);
    cxgrdMain->sizeColumnsToContent();
}

// Returns false after showing the reason, and true when the price raises no refusal.
bool TSY_SJJGfrm::MainDataBeforePost(common::DataSet &ds)
{
    const common::Record row = ds.current();
    // A null price is passed on as nullopt and not as 0, so priceRefusal can tell an empty cell
    // from a price of zero.
    const std::optional<db::Money> price = row.isNull(QStringLiteral("TrainerPrice"))
        ? std::nullopt
        : std::optional<db::Money>(row.money(QStringLiteral("TrainerPrice")));
    if (const auto refusal = db::services::coaching::priceRefusal(price)) {
        ShowHintBox(refusal->message);
        return false;
    }
    return true;
}

} // namespace workstation
