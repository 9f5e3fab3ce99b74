/*
 * Runs the page that edits stores in one grid and, below it, the storage spaces of the current
 * store. MainData holds the stores and qryDetail the spaces; when the current store changes or a
 * store edit ends, MainDataAfterScroll reruns the space query. storeCode() links the two, giving
 * the code used for that query and for new space rows. The constructor installs the row handlers,
 * which check codes before a row is saved or deleted; FormFirstShow then opens both data sets and,
 * last of all, connects the signals that keep them in step.
 */
#include "UntSp_Store.h"

#include "GoodsCodes.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/shell/MasterData.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStore, "zur.goods.stores")

namespace workstation {

namespace {
const QString kStoreCode = QStringLiteral("storeCode");
const QString kSpaceCode = QStringLiteral("StoreSpaceCode");
} // namespace

TSp_Storefrm::TSp_Storefrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sp_Storefrm"));
    setWindowTitle(QStringLiteral("仓库资料"));
    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    qryDetail->setReadOnly(true);
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdDetail = new common::DataGrid(pnlMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    for (common::DataGrid *g : {cxgrdMain, cxgrdDetail})
        g->setInPlaceEditing(true);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain, 1);
    layout->addWidget(cxgrdDetail, 1);

    // The data set's row number is used directly as the grid's model row, so both must keep the
    // same order. Moving the current cell to column 0 of the new row lets the user start with the
    // code.
    MainData->setOnNewRow([this](common::DataSet &ds) {
        masterdata::startNewRow(ds);
        cxgrdMain->setCurrentIndex(cxgrdMain->model()->index(ds.currentRow(), 0));
    });
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) { return MainDataBeforeDelete(ds); });
    qryDetail->setOnNewRow([this](common::DataSet &ds) {
        // The store code comes from the current store because its column is hidden in the space
        // grid, so the user has no cell to type it in. actInsetExecute refuses the insert
        // beforehand when there is no code to take.
        ds.setValue(kStoreCode, storeCode());
        masterdata::startNewRow(ds);
        cxgrdDetail->setCurrentIndex(cxgrdDetail->model()->index(ds.currentRow(), 0));
    });
    qryDetail->setBeforePost([this](common::DataSet &ds) { return qryDetailBeforePost(ds); });
    qryDetail->setBeforeDelete([this](common::DataSet &ds) { return qryDetailBeforeDelete(ds); });
}

QString TSp_Storefrm::storeCode() const
{
    // While a store is in edit its code may be half typed or not yet saved, so it counts as no
    // store. Callers test for the empty result instead of asking for the edit state themselves.
    if (MainData->isEditing() || !MainData->current().isValid())
        return {};
    return MainData->current().text(kStoreCode);
}

void TSp_Storefrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actQuery, actShenHe, actFanShen});
}

void TSp_Storefrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    try {
        MainData->setQuery(common::PubDM->AdoConn,
                           QStringLiteral("SELECT storeCode, storeName, Memo, isStop, OrderID FROM Sp_store ORDER BY OrderID, storeCode"));
        MainData->setUpdateTable(QStringLiteral("Sp_store"), {kStoreCode});
        // The field's kind is declared before open(), so that the first rows read already follow
        // it.
        MainData->addField(QStringLiteral("OrderID"), common::FieldKind::Integer);
        MainData->setReportName(QStringLiteral("仓库资料"));
        MainData->open();
        MainData->setLabels({{"storeCode", "仓库编码"}, {"storeName", "仓库名称"}, {"Memo", "备注"}, {"isStop", "是否停用"},
                             {"OrderID", "序号"}});
        MainData->field(QStringLiteral("isStop")).setShowAsCheck(true);
        (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
        cxgrdMain->addSummary(kStoreCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));

        qryDetail->addField(QStringLiteral("OrderID"), common::FieldKind::Integer);
        qryDetail->setReportName(QStringLiteral("仓位资料"));
        // Called by hand because currentRowChanged is not connected yet. It opens qryDetail, whose
        // columns the label, visibility and binding calls below refer to.
        MainDataAfterScroll();
        qryDetail->setLabels({{"StoreSpaceCode", "仓位编码"}, {"StoreSpaceName", "仓位名称"}, {"Memo", "备注"},
                              {"isStop", "是否停用"}, {"OrderID", "序号"}});
        qryDetail->field(kStoreCode).setVisible(false);
        qryDetail->field(QStringLiteral("isStop")).setShowAsCheck(true);
        (new common::FieldBinder(qryDetail, this))->bind(cxgrdDetail);
        cxgrdDetail->addSummary(kSpaceCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
        for (common::DataGrid *g : {cxgrdMain, cxgrdDetail})
            g->sizeColumnsToContent();
    } catch (const db::DbError &e) {
        qCWarning(lcStore).noquote() << "store page failed to open:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        // Leaving here skips the connections below, so after a failed opening the space list does
        // not follow the store list.
        return;
    }
    // The spaces follow the current store, except while a store is being added or edited:
    // once it is saved or cancelled they are loaded again.
    connect(MainData, &common::DataSet::currentRowChanged, this, &TSp_Storefrm::MainDataAfterScroll);
    // Browse is reached by saving as well as by cancelling. A newly saved store thus gets its own,
    // still empty, space list, and a cancelled one gets back the spaces of the row that is current
    // again.
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        if (state == common::DataSet::State::Browse)
            MainDataAfterScroll();
    });
    // Catches up on a reload that MainDataAfterScroll skipped because a space was in edit: if the
    // store list has no current row by the time that edit ends, the old spaces must go. If the
    // code is empty because a store is in edit, the call returns at once and the handler above
    // reloads later.
    connect(qryDetail, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        if (state == common::DataSet::State::Browse && MainData->isActive() && storeCode().isEmpty())
            MainDataAfterScroll();
    });
}

void TSp_Storefrm::MainDataAfterScroll()
{
    // Setting a new query would replace the rows under an unfinished edit, so the reload waits
    // until both data sets are out of edit.
    if (MainData->isEditing() || qryDetail->isEditing())
        return;
    try {
        qryDetail->setQuery(common::PubDM->AdoConn,
                            QStringLiteral("SELECT storeCode, StoreSpaceCode, StoreSpaceName, Memo, isStop, OrderID FROM Sp_storeSpace "
                                           "WHERE storeCode = ? ORDER BY OrderID, StoreSpaceCode"),
                            {storeCode()});
        // The space code alone is the key for updates, without the store code. This holds because
        // qryDetailBeforePost checks for duplicates over the whole table, not per store.
        qryDetail->setUpdateTable(QStringLiteral("Sp_storeSpace"), {kSpaceCode});
        qryDetail->open();
    } catch (const db::DbError &e) {
        qCWarning(lcStore).noquote() << "space list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSp_Storefrm::actInsetExecute()
{
    // A space belongs to a stored store.
    if (genericTarget() == qryDetail && !qryDetail->isEditing() && storeCode().isEmpty()) {
        // Names TBasePage_frm on purpose: the normal path below goes through TBase_WorkFrm's
        // version, which this branch must pass over. A store still being entered also lands here,
        // since storeCode() is empty until it is saved.
        TBasePage_frm::actInsetExecute();
        ShowInfoBox(QStringLiteral("请选择仓库!"));
        return;
    }
    TBase_WorkFrm::actInsetExecute();
}

// Trims the code first, so that " A1 " is stored and compared as "A1". The checks are joined with
// &&: the first refusal ends the chain, and the user sees one message at a time.
bool TSp_Storefrm::MainDataBeforePost(common::DataSet &ds)
{
    ds.setValue(kStoreCode, ds.current().text(kStoreCode).trimmed());
    return masterdata::requireFilled(ds, kStoreCode, QStringLiteral("仓库编码"))
        && masterdata::requireFilled(ds, QStringLiteral("storeName"), QStringLiteral("仓库名称"))
        && masterdata::refuseDuplicateCode(ds, QStringLiteral("Sp_store"), kStoreCode)
        && goods::refuseUsedOnCodeChange(ds, QStringLiteral("Sp_store"), kStoreCode, QStringLiteral("Store"));
}

bool TSp_Storefrm::MainDataBeforeDelete(common::DataSet &ds)
{
    return goods::refuseUsedOnDelete(ds, QStringLiteral("Sp_store"), kStoreCode, QStringLiteral("Store"));
}

// Checks the space's own fields and code before its store. The duplicate check gets no scope
// field, so a space code used in one store is refused in another.
bool TSp_Storefrm::qryDetailBeforePost(common::DataSet &ds)
{
    ds.setValue(kSpaceCode, ds.current().text(kSpaceCode).trimmed());
    if (!masterdata::requireFilled(ds, kSpaceCode, QStringLiteral("仓位编码"))
        || !masterdata::requireFilled(ds, QStringLiteral("StoreSpaceName"), QStringLiteral("仓位名称"))
        || !masterdata::refuseDuplicateCode(ds, QStringLiteral("Sp_storeSpace"), kSpaceCode)
        || !goods::refuseUsedOnCodeChange(ds, QStringLiteral("Sp_storeSpace"), kSpaceCode, QStringLiteral("StoreSpace")))
        return false;
    // The store may have been deleted by another desk since the list was read.
    const QString store = ds.current().text(kStoreCode);
    if (goods::lockCode(ds.database(), QStringLiteral("Sp_store"), kStoreCode, store))
        return true;
    ShowErrorBox(QStringLiteral("仓库编码[") + store + QStringLiteral("]不存在,请查证!"));
    return false;
}

bool TSp_Storefrm::qryDetailBeforeDelete(common::DataSet &ds)
{
    return goods::refuseUsedOnDelete(ds, QStringLiteral("Sp_storeSpace"), kSpaceCode, QStringLiteral("StoreSpace"));
}

} // namespace workstation
