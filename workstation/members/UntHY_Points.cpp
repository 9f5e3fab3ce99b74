/*
 * Edits the table HY_Points directly in a grid. The constructor hooks the new-row, before-post and
 * before-delete steps into MainData, and FormFirstShow then opens the query and sets up the
 * columns. The two pick columns run a list through SelectFromSQL and copy SelectResult into the
 * row being edited. MainDataBeforePost tidies and checks a row before it is saved, and
 * MainDataBeforeDelete refuses a gift that redemptions refer to.
 */
#include "UntHY_Points.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/shell/MasterData.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcGifts, "zur.members.gifts")

namespace workstation {

namespace {

const QString kItemCode = QStringLiteral("ItemCode");
const QString kUnitCode = QStringLiteral("UnitCode");

// Gives a column a pick button. The pick callback writes to the data set itself, often to several
// fields, so the editor's new value is read back from the current row afterwards. After a
// cancelled pick this returns the text the row already had.
void pickCell(common::DataGrid *grid, const QString &field, std::function<void()> pick)
{
    common::ColumnEditor editor;
    editor.kind = common::ColumnEditor::Kind::Pick;
    // Grid, field and callback are captured by value because the editor outlives this call. The
    // record passed in is ignored: it was handed over before the pick changed the row.
    editor.pick = [grid, field, pick = std::move(pick)](const common::Record &) -> std::optional<QString> {
        pick();
        return grid->dataSet()->current().text(field);
    };
    grid->setColumnEditor(field, std::move(editor));
}

} // namespace

THY_Pointsfrm::THY_Pointsfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("HY_Pointsfrm"));
    setWindowTitle(QStringLiteral("积分礼品"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setInPlaceEditing(true);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdMain);

    // The shared defaults come first, then those of this table. Zero points is only a starting
    // value: MainDataBeforePost refuses the row until a whole number above zero is entered.
    MainData->setOnNewRow([this](common::DataSet &ds) {
        masterdata::startNewRow(ds);
        ds.setValue(QStringLiteral("JiFen"), QVariant::fromValue(db::Money()));
        ds.setValue(QStringLiteral("isFanXian"), QStringLiteral("n"));
        // Moves the grid to the new row, so typing goes there and not into the row selected
        // before.
        cxgrdMain->setCurrentIndex(cxgrdMain->model()->index(ds.currentRow(), 0));
    });
    // The lambdas call virtual methods, so an override in a derived form takes effect without
    // hooking it up again.
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    MainData->setBeforeDelete([this](common::DataSet &ds) { return MainDataBeforeDelete(ds); });
}

void THY_Pointsfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actQuery, actShenHe, actFanShen});
}

// Query, update table and field kinds are set before open(); labels, field settings and column
// editors follow once the fields are there. If opening fails, the method leaves early and the grid
// stays unbound.
void THY_Pointsfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    try {
        // The left join keeps a gift in the list even when its unit code has no row in Sp_Unit;
        // its unit name is then null.
        MainData->setQuery(common::PubDM->AdoConn,
                           QStringLiteral("SELECT p.ItemCode, p.ItemName, p.UnitCode, u.UnitName, p.price, p.JiFen, p.StartDate,"
                                          " p.EndDate, p.isFanXian, p.OrderID, p.isStop FROM HY_Points p"
                                          " LEFT JOIN Sp_Unit u ON u.UnitCode = p.UnitCode ORDER BY p.OrderID, p.ItemCode"));
        // Names HY_Points as the table to update and ItemCode as its key. UnitName comes from the
        // join, which is why it is made read-only below.
        MainData->setUpdateTable(QStringLiteral("HY_Points"), {kItemCode});
        MainData->addField(QStringLiteral("price"), common::FieldKind::Money);
        MainData->addField(QStringLiteral("JiFen"), common::FieldKind::Money);
        MainData->addField(QStringLiteral("StartDate"), common::FieldKind::Date);
        MainData->addField(QStringLiteral("EndDate"), common::FieldKind::Date);
        MainData->addField(QStringLiteral("OrderID"), common::FieldKind::Integer);
        MainData->setReportName(QStringLiteral("积分礼品"));
        MainData->open();
    } catch (const db::DbError &e) {
        qCWarning(lcGifts).noquote() << "gift list failed to open:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    MainData->setLabels({{"ItemCode", "礼品编码"}, {"ItemName", "礼品名称"}, {"UnitCode", "单位编码"}, {"UnitName", "单位名称"},
                         {"price", "单价"}, {"JiFen", "积分"}, {"StartDate", "有效日期始"}, {"EndDate", "有效日期止"},
                         {"isFanXian", "是否返现"}, {"OrderID", "序号"}, {"isStop", "是否停用"}});
    // JiFen uses the Money type for its exact arithmetic, but it counts points and isn't an amount
    // of money.
    MainData->field(QStringLiteral("JiFen")).setMoney(false);
    MainData->field(QStringLiteral("UnitName")).setReadOnly(true);
    for (const char *flag : {"isFanXian", "isStop"})
        MainData->field(QString::fromLatin1(flag)).setShowAsCheck(true);
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    cxgrdMain->addSummary(kItemCode, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    common::ColumnEditor points;
    points.kind = common::ColumnEditor::Kind::Number;
    cxgrdMain->setColumnEditor(QStringLiteral("JiFen"), points);
    pickCell(cxgrdMain, kItemCode, [this] { cxgrdMainItemCodeButtonClick(); });
    pickCell(cxgrdMain, kUnitCode, [this] { cxgrdMainUnitCodeButtonClick(); });
    cxgrdMain->sizeColumnsToContent();
}

void THY_Pointsfrm::cxgrdMainItemCodeButtonClick()
{
    // Outside editing the row stays untouched, and pickCell simply reads the old code back.
    if (!MainData->isEditing())
        return;
    // Starts as false, so a list that ends without a choice, or fails before the assignment,
    // leaves the row alone.
    bool chosen = false;
    suppliers::runPickList([&] {
        chosen = SelectFromSQL(QStringLiteral("SELECT d.ItemCode, d.ItemName, d.UnitCode, u.UnitName, d.price FROM Sp_ItemDetail d"
                                          " LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode"
                                          " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = d.ItemTypeCode"
                                          " ORDER BY d.OrderID, d.ItemCode"),
                           {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单位编码"), QStringLiteral("单位名称"),
                            QStringLiteral("单价")},
                               {0, 1, 2, 3, 4});
    });
    if (!chosen)
        return;
    // Same order as the selected columns and the index list {0, 1, 2, 3, 4}: value 0 goes to
    // ItemCode, value 4 to price. The three must change together. A pick overwrites name, unit and
    // price, even where they were typed by hand.
    const char *fields[] = {"ItemCode", "ItemName", "UnitCode", "UnitName", "price"};
    for (int i = 0; i < 5; ++i)
        MainData->setValue(QString::fromLatin1(fields[i]), SelectResult.value(i));
}

void THY_Pointsfrm::cxgrdMainUnitCodeButtonClick()
{
    if (!MainData->isEditing())
        return;
    bool chosen = false;
    suppliers::runPickList([&] {
        // A null isStop counts as 'n', so such units are offered. Only this list leaves stopped
        // units out; the check before posting asks just whether the code exists.
        chosen = SelectFromSQL(QStringLiteral("SELECT UnitCode, UnitName FROM Sp_Unit WHERE COALESCE(isStop, 'n') <> 'y'"
                                          " ORDER BY OrderID, UnitCode"),
                               {QStringLiteral("单位编码"), QStringLiteral("单位名称")}, {0, 1});
    });
    if (!chosen)
        return;
    // Code and name are set together, so the row shows the matching name before it is posted.
    MainData->setValue(kUnitCode, SelectResult.value(0));
    MainData->setValue(QStringLiteral("UnitName"), SelectResult.value(1));
}

// Returns false to keep the row from being posted, after a message that names the problem. The
// checks stop at the first failure, so the user sees one message at a time.
bool THY_Pointsfrm::MainDataBeforePost(common::DataSet &ds)
{
    // Trimmed codes are written back first, so the checks below and the saved row all use the same
    // text: " A01 " becomes "A01", and a code of blanks counts as empty.
    for (const QString &code : {kItemCode, kUnitCode})
        ds.setValue(code, ds.current().text(code).trimmed());
    if (!masterdata::requireFilled(ds, kItemCode, QStringLiteral("礼品编码"))
        || !masterdata::requireFilled(ds, QStringLiteral("ItemName"), QStringLiteral("礼品名称"))
        || !masterdata::requireFilled(ds, kUnitCode, QStringLiteral("单位编码")))
        return false;
    // Taken after the trimming, so the unit is looked up by its trimmed code.
    const common::Record row = ds.current();
    const QString unit = row.text(kUnitCode);
    const QVariant unitName = ds.database().scalar(QStringLiteral("SELECT UnitName FROM Sp_Unit WHERE UnitCode = ?"), {unit});
    // An invalid result means that no unit has this code.
    if (!unitName.isValid()) {
        ShowErrorBox(QStringLiteral("单位编码[") + unit + QStringLiteral("]不存在,请查证!"));
        return false;
    }
    // The code may have been typed instead of picked, so the name is taken afresh from the unit
    // table.
    ds.setValue(QStringLiteral("UnitName"), unitName);
    // Points are whole: what was typed counts without its fraction.
    const db::Money points = db::Money::fromWhole(row.money(QStringLiteral("JiFen")).units() / db::Money::Scale);
    // Compared after the fraction is dropped: 12.7 counts as 12 and passes, 0.9 counts as 0 and is
    // refused.
    if (points <= db::Money()) {
        ShowInfoBox(QStringLiteral("积分需大于0,请重新输入!"));
        return false;
    }
    // Writes the whole number back, so the value saved is the one just checked.
    ds.setValue(QStringLiteral("JiFen"), QVariant::fromValue(points));
    // The period needs both dates or neither; a gift with both left blank passes.
    const bool hasStart = !row.isNull(QStringLiteral("StartDate"));
    const bool hasEnd = !row.isNull(QStringLiteral("EndDate"));
    if (!hasStart && hasEnd) {
        ShowInfoBox(QStringLiteral("请输入有效日期始!"));
        return false;
    }
    if (hasStart && !hasEnd) {
        ShowInfoBox(QStringLiteral("请输入有效日期止!"));
        return false;
    }
    return masterdata::refuseDuplicateCode(ds, QStringLiteral("HY_Points"), kItemCode);
}

// A redemption line refers to its gift by ItemCode, so deleting a gift in use would leave that
// line without one.
bool THY_Pointsfrm::MainDataBeforeDelete(common::DataSet &ds)
{
    return masterdata::refuseUsedCode(ds.database(), ds.current().text(kItemCode).trimmed(),
                                      {{QStringLiteral("HY_PointRedemptionDetail"), kItemCode, QStringLiteral("积分兑换")}});
}

} // namespace workstation
