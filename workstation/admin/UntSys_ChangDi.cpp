/*
 * Runs the venue, locker and wristband windows from one class, with a ResourceKind supplying the
 * table names, field names and wording. MainData holds the types and qryResource the resources of
 * the current type, reloaded whenever the current type changes or its editing ends. Saves pass
 * through checkType or checkResource, and deletes through a use check. A resource's status is
 * shared with the front-desk screens, so the save reads it again under a lock and the delete tests
 * it within its own statement. FormCreate must open the types before the first load of resources.
 */
#include "UntSys_ChangDi.h"

#include "UntSys_CodeUsage.h"
#include "UntSys_PLaddDlg.h"
#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "database/Transaction.h"
#include "database/admin/Resources.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/MasterData.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>


namespace workstation {

namespace {

const QString kStatus = QStringLiteral("Status");
const QString kIsStop = QStringLiteral("isStop");
const QString kOrderID = QStringLiteral("OrderID");
const QString kItemCode = QStringLiteral("ItemCode");
const QString kIsLightControl = QStringLiteral("isLightControl");
const QString kLightControlID = QStringLiteral("LightControlID");

} // namespace

// The stem "ChangDi" yields Bas_ChangDi, Bas_ChangDiType, ChangDiCode and ChangDiTypeCode, so it
// must match the database names. The values are positional: the closing pair is hasItem and
// hasVouCode, and the list before them goes straight into the resource query as column names.
const ResourceKind &ResourceKind::venues()
{
    static const ResourceKind k{QStringLiteral("ChangDi"), QStringLiteral("场地"), QStringLiteral("场地资料"),
                                QStringLiteral("场地资料"), QStringLiteral("场地 - 批量增加"),
                                {kItemCode, kIsLightControl, kLightControlID}, true, true};
    return k;
}

// A static local, as for the other kinds: the windows keep a reference to the kind, not a copy, so
// it has to outlive them.
const ResourceKind &ResourceKind::lockers()
{
    static const ResourceKind k{QStringLiteral("ChuWuGui"), QStringLiteral("储物柜"), QStringLiteral("储柜资料"),
                                QStringLiteral("储物柜资料"), QStringLiteral("储物柜 - 批量增加"), {}, false, true};
    return k;
}

// With hasVouCode false, freeCondition judges a wristband by its status alone and does not name a
// vouCode column.
const ResourceKind &ResourceKind::wristbands()
{
    static const ResourceKind k{QStringLiteral("ShouPai"), QStringLiteral("手牌"), QStringLiteral("手牌资料"),
                                QStringLiteral("手牌资料"), QStringLiteral("手牌号 - 批量增加"),
                                {QStringLiteral("ShouPaiChipCode")}, false, false};
    return k;
}

// The comparison is exact and case-sensitive: "ShouPai" finds the wristbands, "shoupai" finds
// nothing.
const ResourceKind *ResourceKind::byKind(const QString &kind)
{
    for (const ResourceKind *k : {&venues(), &lockers(), &wristbands()})
        if (k->kind == kind)
            return k;
    return nullptr;
}

namespace resources {

// The text has no parameters, so callers can splice it into a larger statement. The outer brackets
// keep the OR together when the vouCode test is added with AND: a locker with status 'KX' but
// vouCode 'B1' is not free, while one with a NULL status and a NULL vouCode is.
QString freeCondition(const ResourceKind &kind)
{
    QString sql = QStringLiteral("(Status IS NULL OR Status IN ('', 'KX', 'TY'))");
    if (kind.hasVouCode)
        sql += QStringLiteral(" AND (vouCode IS NULL OR vouCode = '')");
    return sql;
}

// A stopped row gives "TY" whatever was stored, so the caller must refuse to stop a resource in
// use beforehand. Otherwise "TY" and "" both give "KX", which is how a resource returns to
// service, and any other status comes back trimmed but otherwise unchanged.
QString statusOnSave(const QString &stored, bool stopped)
{
    if (stopped)
        return QStringLiteral("TY");
    const QString s = stored.trimmed();
    return s.isEmpty() || s == u"TY" ? QStringLiteral("KX") : s;
}

// The reasons are tested in order: nothing typed, no such item that needs a venue, item stopped.
// Only an isStop of exactly "n" passes, so an item whose flag is empty is refused as stopped.
QString venueItemRefusal(const db::Database &db, const QString &itemCode)
{
    if (itemCode.trimmed().isEmpty())
        return QStringLiteral("请输入场地项目编码!");
    QSqlQuery q = db.run(QStringLiteral("SELECT isStop FROM Sp_ItemDetail WHERE ItemCode = ? AND isChangDi = 'y'"),
                         {itemCode.trimmed()});
    if (!q.next())
        return QStringLiteral("请输入有效的场地项目编码!");
    if (db::value::trimmed(q.value(0)) != u"n")
        return QStringLiteral("此场地项目编码已停用,请重新输入!");
    return {};
}

// The code and name are taken from the first two values of SelectResult, so the SELECT's column
// order and the index list must stay in step with them. On a cancel neither output is written.
bool pickVenueItem(TBase_frm &form, QString *code, QString *name)
{
    const bool chosen = form.SelectFromSQL(
        QStringLiteral("SELECT d.ItemCode, d.ItemName, u.UnitName, d.price, t.ItemTypeName FROM Sp_ItemDetail d"
                       " LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode"
                       " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = d.ItemTypeCode"
                       " WHERE d.isStop = 'n' AND d.isChangDi = 'y' ORDER BY d.OrderID, d.ItemCode"),
        {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单位"), QStringLiteral("单价"),
         QStringLiteral("项目类型")},
        {0, 1, 2, 3, 4});
    if (!chosen)
        return false;
    *code = db::value::text(form.SelectResult.value(0));
    *name = db::value::text(form.SelectResult.value(1));
    return true;
}

} // namespace resources

// Builds the widgets for either shape of window; the queries wait for FormCreate. The kind is kept
// by reference, so a temporary must not be passed in.
TSys_ResourceFrm::TSys_ResourceFrm(const ResourceKind &kind, QWidget *owner) : TBase_WorkFrm(owner), Kind(kind)
{
    setWindowTitle(kind.caption);
    qryResource = new common::DataSet(this);
    qryResource->setObjectName(QStringLiteral("qryResource"));
    qryResource->setReadOnly(true);

    cxgrdType = new common::DataGrid(pnlMain);
    cxgrdType->setObjectName(QStringLiteral("cxgrdType"));
    cxgrdResource = new common::DataGrid(pnlMain);
    cxgrdResource->setObjectName(QStringLiteral("cxgrdResource"));
    for (common::DataGrid *grid : {cxgrdType, cxgrdResource}) {
        grid->setInPlaceEditing(true);
        grid->setEnterMovesToNextCell(true);
    }
    // The venue's item: typed, or picked with the button at the cell's end while the row is edited.
    if (kind.hasItem)
        cxgrdResource->setColumnEditor(kItemCode, {common::ColumnEditor::Kind::Pick, 0,
                                                   [this](const common::Record &) -> std::optional<QString> {
                                                       QString code, name;
                                                       if (resources::pickVenueItem(*this, &code, &name))
                                                           return code;
                                                       // An empty optional marks a cancelled pick, which
                                                       // keeps it distinct from a chosen code.
                                                       return std::nullopt;
                                                   },
                                                   {}});

    btnPLadd = new QPushButton(QStringLiteral("批量增加"), pnlMain);
    btnPLadd->setObjectName(QStringLiteral("btnPLadd"));
    // Enter moves between cells in these grids. Inside a dialog Qt would let Enter press an
    // auto-default button, so both buttons give that up.
    btnPLadd->setAutoDefault(false);
    btnSelectItem = new QPushButton(QStringLiteral("场地项目"), pnlMain);
    btnSelectItem->setObjectName(QStringLiteral("btnSelectItem"));
    btnSelectItem->setAutoDefault(false);
    btnSelectItem->setVisible(kind.hasItem);
    connect(btnPLadd, &QPushButton::clicked, this, &TSys_ResourceFrm::btnPLaddClick);
    connect(btnSelectItem, &QPushButton::clicked, this, &TSys_ResourceFrm::btnSelectItemClick);

    auto *strip = new QHBoxLayout;
    strip->addWidget(btnSelectItem);
    strip->addStretch();
    strip->addWidget(btnPLadd);
    auto *layout = new QVBoxLayout(pnlMain);
    // The stretch factors share spare height one to three: of 400 spare pixels the types get 100
    // and the resources 300.
    layout->addWidget(cxgrdType, 1);
    layout->addWidget(cxgrdResource, 3);
    layout->addLayout(strip);
}

QString TSys_ResourceFrm::typeCode() const
{
    return MainData->current().text(Kind.typeCodeField());
}

// The order matters: the types are opened first because reloadResources filters by the current
// type's code, and the resources are loaded before their fields are labelled because the fields
// come from the query.
void TSys_ResourceFrm::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    const db::Database &db = common::PubDM->AdoConn;

    // QString::arg replaces every %1, so the type code serves as both column and last sort key.
    // For lockers this reads ChuWuGuiTypeCode and ChuWuGuiTypeName from Bas_ChuWuGuiType, sorted
    // by OrderID and then ChuWuGuiTypeCode.
    MainData->setQuery(db, QStringLiteral("SELECT %1, %2, OrderID, isStop FROM %3 ORDER BY OrderID, %1")
                               .arg(Kind.typeCodeField(), Kind.typeNameField(), Kind.typeTable()));
    MainData->setUpdateTable(Kind.typeTable(), {Kind.typeCodeField()});
    MainData->setOnNewRow([](common::DataSet &ds) { masterdata::startNewRow(ds); });
    MainData->setBeforePost([this](common::DataSet &ds) { return checkType(ds); });
    // A type is looked up in the resource table before it goes, since its resources refer to it by
    // code and would be left under a type that no longer exists.
    MainData->setBeforeDelete([this](common::DataSet &ds) {
        return masterdata::refuseUsedCode(ds.database(), ds.current().text(Kind.typeCodeField()),
                                          {{Kind.table(), Kind.typeCodeField(), Kind.listTitle}});
    });
    MainData->open();
    MainData->field(Kind.typeCodeField()).setLabel(Kind.word + QStringLiteral("类型编码"));
    MainData->field(Kind.typeNameField()).setLabel(Kind.word + QStringLiteral("类型"));
    MainData->field(kOrderID).setLabel(QStringLiteral("序号"));
    MainData->field(kIsStop).setVisible(false);

    // The type code and status columns are hidden, so the user cannot fill them in; a new row
    // takes the type selected above and starts out free.
    qryResource->setOnNewRow([this](common::DataSet &ds) {
        ds.setValue(Kind.typeCodeField(), typeCode());
        ds.setValue(kStatus, QStringLiteral("KX"));
        masterdata::startNewRow(ds);
    });
    qryResource->setBeforePost([this](common::DataSet &ds) { return checkResource(ds); });
    qryResource->setBeforeDelete([this](common::DataSet &ds) { return deleteResource(ds); });
    reloadResources();
    qryResource->field(Kind.typeCodeField()).setVisible(false);
    qryResource->field(kStatus).setVisible(false);
    qryResource->field(Kind.codeField()).setLabel(Kind.word + QStringLiteral("编码"));
    qryResource->field(Kind.nameField()).setLabel(Kind.word + QStringLiteral("名称"));
    qryResource->field(kIsStop).setLabel(QStringLiteral("是否停用")).setShowAsCheck(true);
    qryResource->field(kOrderID).setLabel(QStringLiteral("序号"));
    if (Kind.hasItem) {
        qryResource->field(kItemCode).setLabel(QStringLiteral("场地项目"));
        qryResource->field(kIsLightControl).setLabel(QStringLiteral("启用灯控")).setShowAsCheck(true);
        qryResource->field(kLightControlID).setLabel(QStringLiteral("灯控编号"));
    }
    // Tested by column rather than by a flag, as only the wristbands' extraFields bring this one
    // in.
    if (qryResource->hasField(QStringLiteral("ShouPaiChipCode")))
        qryResource->field(QStringLiteral("ShouPaiChipCode")).setLabel(QStringLiteral("手牌卡芯号"));

    (new common::FieldBinder(MainData, this))->bind(cxgrdType);
    (new common::FieldBinder(qryResource, this))->bind(cxgrdResource);
    cxgrdType->addSummary(Kind.typeCodeField(), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdResource->addSummary(Kind.codeField(), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));

    // The resources follow the current type, except while a type is being added or edited:
    // once it is saved or cancelled they are loaded again at once.
    connect(MainData, &common::DataSet::currentRowChanged, this, [this] {
        if (!MainData->isEditing())
            reloadResources();
    });
    // A return to Browse covers both a save and a cancel. The row signal alone would not do,
    // because a type can be edited and saved without the current row moving.
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        if (state == common::DataSet::State::Browse)
            reloadResources();
    });
}

void TSys_ResourceFrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actQuery, actShenHe, actFanShen});
}

void TSys_ResourceFrm::reloadResources()
{
    if (qryResource->isEditing())
        return; // a resource row in edit keeps its list until it is saved or cancelled
    // The columns follow the kind. For venues the list is ChangDiTypeCode, ChangDiCode,
    // ChangDiName, ItemCode, isLightControl, LightControlID, isStop, OrderID, Status. Status has
    // to be selected although it is hidden, because applyStatusRule writes it through this data
    // set.
    QStringList columns{Kind.typeCodeField(), Kind.codeField(), Kind.nameField()};
    columns << Kind.extraFields << kIsStop << kOrderID << kStatus;
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // fixed kind; the type code is data and is bound.
    qryResource->setQuery(common::PubDM->AdoConn,
                          QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY OrderID, %4")
                              .arg(columns.join(u", "), Kind.table(), Kind.typeCodeField(), Kind.codeField()),
                          {typeCode()});
    qryResource->setUpdateTable(Kind.table(), {Kind.codeField()});
    qryResource->open();
}

// The trimmed code is written back first, so the checks and the saved row all work from the same
// text: " A1 " is tested and stored as "A1".
bool TSys_ResourceFrm::checkType(common::DataSet &ds)
{
    ds.setValue(Kind.typeCodeField(), ds.current().text(Kind.typeCodeField()).trimmed());
    return masterdata::requireFilled(ds, Kind.typeCodeField(), Kind.word + QStringLiteral("类型编码"))
        && masterdata::requireFilled(ds, Kind.typeNameField(), Kind.word + QStringLiteral("类型名称"))
        && masterdata::refuseDuplicateCode(ds, Kind.typeTable(), Kind.typeCodeField());
}

// The trimmed item code goes into the row only once it has been accepted. A light control number
// is demanded only when light control is ticked; without the tick it may stay null.
bool TSys_ResourceFrm::checkVenue(common::DataSet &ds)
{
    const QString item = ds.current().text(kItemCode).trimmed();
    const QString refusal = resources::venueItemRefusal(ds.database(), item);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return false;
    }
    ds.setValue(kItemCode, item);
    if (ds.current().isChecked(kIsLightControl) && ds.current().isNull(kLightControlID)) {
        ShowInfoBox(QStringLiteral("请输入灯控编号!"));
        return false;
    }
    return true;
}

// The && chain stops at the first failure. applyStatusRule stays last because it locks the stored
// row and sets the status, which is pointless for a row another check would refuse.
bool TSys_ResourceFrm::checkResource(common::DataSet &ds)
{
    ds.setValue(Kind.codeField(), ds.current().text(Kind.codeField()).trimmed());
    return masterdata::requireFilled(ds, Kind.codeField(), Kind.word + QStringLiteral("编码"))
        && masterdata::requireFilled(ds, Kind.nameField(), Kind.word + QStringLiteral("名称"))
        && (!Kind.hasItem || checkVenue(ds))
        && masterdata::refuseDuplicateCode(ds, Kind.table(), Kind.codeField())
        && applyStatusRule(ds);
}

// Runs inside the save's transaction: the stored row is read under a lock, so the status a
// desk set a moment ago is the one the rule works from, and no desk changes it before the
// row is written.
bool TSys_ResourceFrm::applyStatusRule(common::DataSet &ds)
{
    const bool stopped = ds.current().isChecked(kIsStop);
    const QString code = ds.current().text(Kind.codeField());
    QString stored;
    bool inUse = false;
    // A new row has no stored status to respect: stored stays empty and inUse false, so it ends as
    // "KX", or as "TY" when it is ticked as stopped.
    if (ds.state() == common::DataSet::State::Edit) {
        // The user may have typed a new code, so the stored row is looked up by the code it had
        // when it was read.
        const QString oldCode = db::value::trimmed(ds.oldValue(Kind.codeField()));
        // The database itself evaluates freeCondition, the same text the delete uses, so both
        // agree on what counts as taken. The second column is 0 for a free row and 1 for a taken
        // one; a venue with status 'KX' and vouCode 'B1' gives 1.
        QSqlQuery q = ds.database().run(
            QStringLiteral("SELECT Status, CASE WHEN %1 THEN 0 ELSE 1 END FROM %2 WHERE %3 = ?")
                    .arg(resources::freeCondition(Kind), Kind.table(), Kind.codeField())
                + ds.database().dialect().forUpdate(),
            {oldCode});
        if (q.next()) {
            stored = db::value::text(q.value(0));
            inUse = db::value::integer(q.value(1)) != 0;
            ds.setReadValue(kStatus, q.value(0)); // the rule works from this status, read under lock
        } // a row deleted meanwhile: the write finds no row and fails
        // Only a change of code is refused here. A resource in use can still have its name or
        // order number edited, and keeps its status.
        if (inUse && code != oldCode) {
            ShowWarningBox(Kind.word + QStringLiteral("编码[") + oldCode + QStringLiteral("]在使用中,不允许修改编码!"));
            return false;
        }
        // A bill that names the resource would lose it with its old code.
        if (code != oldCode && !codeusage::refuseUsedCode(ds.database(), oldCode, db::codeusage::usagesOf(Kind.kind)))
            return false;
    }
    // Without this test statusOnSave would replace the status of a held resource with "TY", and
    // the front desk's mark would be lost.
    if (stopped && inUse) {
        ShowWarningBox(Kind.word + QStringLiteral("编码[") + code + QStringLiteral("]在使用中,不允许停用!"));
        return false;
    }
    ds.setValue(kStatus, resources::statusOnSave(stored, stopped));
    return true;
}

// One conditional statement, so that a desk cannot take the resource between a check and
// the delete; the data set's own delete then finds the row gone.
bool TSys_ResourceFrm::deleteResource(common::DataSet &ds)
{
    // Open bills are asked first, because a resource can be free by its own row and still be named
    // by one.
    const QString code = ds.current().text(Kind.codeField());
    const db::Database &db = ds.database();
    if (!codeusage::refuseUsedCode(db, code, db::codeusage::usagesOf(Kind.kind)))
        return false; // an open bill names it
    const int deleted =
        db::admin::deleteFreeResource(db, Kind.table(), Kind.codeField(), resources::freeCondition(Kind), code);
    // Zero deleted rows can mean two things: the row is held, or it is already gone. The second
    // query tells them apart. A row that is gone counts as success, so the list can drop it; one
    // that still exists was kept by the condition and is reported as in use.
    if (deleted > 0 || !db.hasRows(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(Kind.table(), Kind.codeField()), {code}))
        return true;
    ShowWarningBox(Kind.word + QStringLiteral("编码[") + code + QStringLiteral("]在使用中,不允许删除!"));
    return false;
}

void TSys_ResourceFrm::btnPLaddClick()
{
    // The batch is added under the current type, so there has to be one.
    if (!MainData->current().isValid()) {
        ShowInfoBox(QStringLiteral("请选择") + Kind.word + QStringLiteral("类型!"));
        return;
    }
    // A type in edit may carry a code that is not saved yet, and reloadResources returns without
    // loading while a resource row is in edit, so both edits must be finished first.
    if (MainData->isEditing() || qryResource->isEditing()) {
        ShowInfoBox(QStringLiteral("请先保存或取消正在编辑的数据!"));
        return;
    }
    // The dialog lives on the stack and needs its kind, type and window before execModal runs it.
    // It gets the kind as its text stem, the form that ResourceKind::byKind looks up.
    TSys_PLaddDlg dialog(this);
    dialog.Kind = Kind.kind;
    dialog.TypeCode = typeCode();
    dialog.Resources = this;
    common::execModal(dialog);
}

void TSys_ResourceFrm::btnSelectItemClick()
{
    // The button stays enabled at all times, so a click with no row in edit is ignored here. The
    // picked code is only put into the row; checkVenue still tests it when the row is saved.
    if (!Kind.hasItem || !qryResource->isEditing())
        return;
    QString code, name;
    if (resources::pickVenueItem(*this, &code, &name))
        qryResource->setValue(kItemCode, code);
}

// Windows are created from these strings, so they must match what the menu entries ask for. The
// captions come from the kinds, which keeps them the same as the window titles.
void registerResourceForms()
{
    registerFormClass<TSys_ChangDifrm>(QStringLiteral("TSys_ChangDifrm"), ResourceKind::venues().caption);
    registerFormClass<TSys_ChuWuGuifrm>(QStringLiteral("TSys_ChuWuGuifrm"), ResourceKind::lockers().caption);
    registerFormClass<TSys_ShouPaifrm>(QStringLiteral("TSys_ShouPaifrm"), ResourceKind::wristbands().caption);
}

} // namespace workstation
