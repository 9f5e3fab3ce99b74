/*
 * Sets up one editable grid over the Sys_BanCi table and decides which of its saves and deletes
 * may go ahead. The constructor only lays out the grid; FormCreate gives MainData its query, its
 * key and the two checks, and FormFirstShow opens it and binds the grid. After that, saving a row
 * passes through MainDataBeforePost and deleting one through MainDataBeforeDelete, and a false
 * from either refuses the operation.
 */
#include "UntSys_BanCiZL.h"

#include "UntSys_CodeUsage.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_Function.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/shell/MasterData.h"

#include <QVBoxLayout>

namespace workstation {

TSys_BanCiZLfrm::TSys_BanCiZLfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sys_BanCiZLfrm"));
    setWindowTitle(QStringLiteral("班次资料"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);
}

void TSys_BanCiZLfrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    MainData->setQuery(common::PubDM->AdoConn, QStringLiteral("select * From Sys_BanCi order by BanCiCode"));
    MainData->setUpdateTable(QStringLiteral("Sys_BanCi"), {QStringLiteral("BanCiCode")});
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) { return MainDataBeforeDelete(ds); });
    cxgrdMain->addSummary(QStringLiteral("BanCiCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->setInPlaceEditing(true);
    cxgrdMain->setEnterMovesToNextCell(true);
}

void TSys_BanCiZLfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    HideActions({actQuery, actShenHe, actFanShen});
    // The query is a "select *", so the columns are known only once it has run; the labels and the
    // grid binding have to follow the open.
    MainData->open();
    MainData->setLabels({
        {"BanCiCode", "班次编码"}, {"BanCiName", "班次名称"}, {"StartTime", "起始时间"},
        {"EndTime", "结束时间"}, {"BanCiMemo", "备注"},
    });
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(cxgrdMain);
    cxgrdMain->sizeColumnsToContent();
}

// Each check returns at once when it fails, so the user sees one box at a time. The uniqueness
// check comes last, so a row that is incomplete or has a bad time never reaches it.
bool TSys_BanCiZLfrm::MainDataBeforePost(common::DataSet &ds)
{
    if (!masterdata::requireFilled(ds, QStringLiteral("BanCiCode"), QStringLiteral("班次编码"))
        || !masterdata::requireFilled(ds, QStringLiteral("BanCiName"), QStringLiteral("班次名称")))
        return false;
    const QString start = ds.current().text(QStringLiteral("StartTime"));
    if (IsBadTimeText(start)) {
        ShowWarningBox(QStringLiteral("起始时间格式") + start + QStringLiteral("错误"));
        return false;
    }
    const QString end = ds.current().text(QStringLiteral("EndTime"));
    if (IsBadTimeText(end)) {
        ShowWarningBox(QStringLiteral("结束时间格式") + end + QStringLiteral("错误"));
        return false;
    }
    return masterdata::refuseDuplicateCode(ds, QStringLiteral("Sys_BanCi"), QStringLiteral("BanCiCode"));
}

bool TSys_BanCiZLfrm::MainDataBeforeDelete(common::DataSet &ds)
{
    // The code is trimmed before the lookup, so blanks around it do not hide a use.
    return codeusage::refuseUsedCode(ds.database(), ds.current().text(QStringLiteral("BanCiCode")).trimmed(),
                                     codeusage::shiftUsages());
}

} // namespace workstation
