/*
 * Lists the stock on hand by item, store and space, and in a second form the items whose total
 * stock is below their warning level. The pick-list helpers at the top fill either a query box or
 * two fields of a row in edit. In the stock form the pick buttons fill the boxes, and actOKExecute
 * turns the filled ones into conditions with bound values. Both forms run their query on first
 * show and set up labels, grid and totals only once the data set has opened.
 */
#include "UntSp_Stock.h"

#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStockView, "zur.goods.stock")

namespace workstation {

namespace stockpick {

namespace {

// "WHERE column = ? " when value is filled, with the value bound.
QString filterOn(const QString &column, const QString &value, db::Params &params, const QString &join = QStringLiteral("WHERE"))
{
    // A blank value adds neither a condition nor a parameter, so placeholders and bound values
    // stay equal in number.
    if (value.trimmed().isEmpty())
        return {};
    params << value.trimmed();
    // For storeCode and " 01 " this gives "WHERE storeCode = ? " with "01" bound. The trailing
    // space matters: callers put ORDER BY directly after it. The column goes into the SQL as text,
    // so it must be a fixed name and not user input.
    return join + u' ' + column + QStringLiteral(" = ? ");
}

} // namespace

bool pickItemType(TBase_frm &form, const suppliers::PickBox &box)
{
    return suppliers::pickInto(form, box, QStringLiteral("SELECT ItemTypeCode, ItemTypeName FROM Sp_ItemType ORDER BY OrderID, ItemTypeCode"),
                    {QStringLiteral("项目类型编码"), QStringLiteral("项目类型名称")});
}

// Offers only items with isJRKC = 'y', narrowed to one type when typeCode is filled. The query
// already has a WHERE, so the type is joined with AND.
bool pickStockItem(TBase_frm &form, const suppliers::PickBox &box, const QString &typeCode)
{
    db::Params params;
    const QString type = filterOn(QStringLiteral("ItemTypeCode"), typeCode, params, QStringLiteral("AND"));
    return suppliers::pickInto(form, box,
                    QStringLiteral("SELECT ItemCode, ItemName FROM Sp_ItemDetail WHERE isJRKC = 'y' %1ORDER BY OrderID, ItemCode").arg(type),
                    {QStringLiteral("项目编码"), QStringLiteral("项目名称")}, params);
}

bool pickStore(TBase_frm &form, const suppliers::PickBox &box)
{
    return suppliers::pickInto(form, box, QStringLiteral("SELECT storeCode, storeName FROM Sp_store ORDER BY OrderID, storeCode"),
                    {QStringLiteral("仓库编码"), QStringLiteral("仓库名称")});
}

// With a blank storeCode the spaces of all stores are listed together. The type condition's AND
// isn't needed here: the store is the only condition, so filterOn's default WHERE fits.
bool pickStoreSpace(TBase_frm &form, const suppliers::PickBox &box, const QString &storeCode)
{
    db::Params params;
    const QString store = filterOn(QStringLiteral("storeCode"), storeCode, params);
    return suppliers::pickInto(form, box,
                    QStringLiteral("SELECT StoreSpaceCode, StoreSpaceName FROM Sp_storeSpace %1ORDER BY OrderID, StoreSpaceCode").arg(store),
                    {QStringLiteral("仓位编码"), QStringLiteral("仓位名称")}, params);
}

namespace {

// Returns true only when both fields were written. The edit state is tested first, so no pick-list
// opens for a row that can't take the choice, and a cancelled list leaves the row as it was.
bool pickIntoRow(TBase_frm &form, common::DataSet &row, const QString &sql, const QStringList &labels, const db::Params &params,
                 const QString &codeField, const QString &nameField)
{
    if (!row.isEditing() || !form.SelectFromSQL(sql, labels, {0, 1}, params))
        return false;
    // Result 0 is the code and 1 the name, so each query passed in must select them in that order.
    row.setValue(codeField, db::value::text(form.SelectResult.value(0)));
    row.setValue(nameField, db::value::text(form.SelectResult.value(1)));
    return true;
}

} // namespace

// Unlike pickStore, this leaves out stopped stores: a row in edit can't be given one, while a
// query box can still look for it. A null or empty isStop counts as in use.
bool pickStoreInto(TBase_frm &form, common::DataSet &row, const QString &codeField, const QString &nameField)
{
    return pickIntoRow(form, row,
                       QStringLiteral("SELECT storeCode, storeName FROM Sp_store WHERE COALESCE(isStop, 'n') IN ('n', '')"
                                      " ORDER BY OrderID, storeCode"),
                       {QStringLiteral("仓库编码"), QStringLiteral("仓库名称")}, {}, codeField, nameField);
}

// Only the space's code and name are written, not its store. With a blank storeCode the user may
// choose a space of any store, so the caller should pass the row's store to keep the two in
// agreement.
bool pickStoreSpaceInto(TBase_frm &form, common::DataSet &row, const QString &storeCode, const QString &codeField,
                        const QString &nameField)
{
    db::Params params;
    const QString store = filterOn(QStringLiteral("storeCode"), storeCode, params, QStringLiteral("AND"));
    return pickIntoRow(form, row,
                       QStringLiteral("SELECT StoreSpaceCode, StoreSpaceName FROM Sp_storeSpace WHERE COALESCE(isStop, 'n')"
                                      " IN ('n', '') %1ORDER BY OrderID, StoreSpaceCode")
                           .arg(store),
                       {QStringLiteral("仓位编码"), QStringLiteral("仓位名称")}, params, codeField, nameField);
}

// Hands the new widgets back through the reference parameters, overwriting what they held. The
// panel owns them all and is itself owned by parent, but the caller still has to place it in a
// layout. The returned bar lets the caller append more boxes or buttons to the same row.
QHBoxLayout *makeMonthFilter(QWidget *parent, QFrame *&panel, common::DatePicker *&month, suppliers::PickBox &store,
                             suppliers::PickBox &space)
{
    panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("pnlFilter"));
    auto *bar = new QHBoxLayout(panel);
    bar->addWidget(new QLabel(QStringLiteral("月份"), panel));
    month = new common::DatePicker(panel);
    month->setObjectName(QStringLiteral("dtpYF"));
    month->setDisplayFormat(QStringLiteral("yyyy-MM"));
    bar->addWidget(month);
    bar->addWidget(new QLabel(QStringLiteral("仓库名称"), panel));
    store = suppliers::makePickBox(panel, "edtCKMC");
    bar->addWidget(store.row, 1);
    bar->addWidget(new QLabel(QStringLiteral("仓位名称"), panel));
    space = suppliers::makePickBox(panel, "edtCWMC");
    bar->addWidget(space.row, 1);
    return bar;
}

} // namespace stockpick

namespace {

// A whole-number box that starts at 0, which the stock query reads as no bound. The range has to
// be set because Qt's default one ends at 99.99.
QDoubleSpinBox *makeQuantityBox(QWidget *parent, const char *name)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setDecimals(0);
    box->setRange(-999999999999.0, 999999999999.0);
    box->setGroupSeparatorShown(true);
    return box;
}

// Gives pnlMain its layout, so it must be called once per panel, on one that has no layout yet: Qt
// doesn't replace an existing one.
common::DataGrid *makeGrid(QWidget *pnlMain)
{
    auto *grid = new common::DataGrid(pnlMain);
    grid->setObjectName(QStringLiteral("cxgrdMain"));
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid, 1);
    return grid;
}

} // namespace

TSp_stockfrm::TSp_stockfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sp_stockfrm"));
    setWindowTitle(QStringLiteral("商品库存"));
    cxgrdMain = makeGrid(pnlMain);

    auto *form = new QFormLayout;
    edtXMMC = suppliers::makePickBox(pnlGongYChaX, "edtXMMC");
    form->addRow(QStringLiteral("项目名称"), edtXMMC.row);
    edtXMLX = suppliers::makePickBox(pnlGongYChaX, "edtXMLX");
    form->addRow(QStringLiteral("项目类型"), edtXMLX.row);
    edtCKMC = suppliers::makePickBox(pnlGongYChaX, "edtCKMC");
    form->addRow(QStringLiteral("仓库名称"), edtCKMC.row);
    edtCWMC = suppliers::makePickBox(pnlGongYChaX, "edtCWMC");
    form->addRow(QStringLiteral("仓位名称"), edtCWMC.row);
    edtKCSL1 = makeQuantityBox(pnlGongYChaX, "edtKCSL1");
    edtKCSL2 = makeQuantityBox(pnlGongYChaX, "edtKCSL2");
    auto *bounds = new QHBoxLayout;
    bounds->addWidget(edtKCSL1);
    bounds->addWidget(new QLabel(QStringLiteral("至"), pnlGongYChaX));
    bounds->addWidget(edtKCSL2);
    form->addRow(QStringLiteral("库存数量"), bounds);
    edtZJM = new QLineEdit(pnlGongYChaX);
    edtZJM->setObjectName(QStringLiteral("edtZJM"));
    form->addRow(QStringLiteral("助记码"), edtZJM);
    // The cast is unchecked and relies on the base form giving this panel a QVBoxLayout. Index 0
    // puts the boxes above what the base has already placed there.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // Grows the panel to fit the new rows but never shrinks it: 300x200 with a hint of 260x340
    // becomes 300x340.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(edtXMMC.button, &QToolButton::clicked, this, &TSp_stockfrm::edtXMMCButtonClick);
    connect(edtXMLX.button, &QToolButton::clicked, this, &TSp_stockfrm::edtXMLXButtonClick);
    connect(edtCKMC.button, &QToolButton::clicked, this, &TSp_stockfrm::edtCKMCButtonClick);
    connect(edtCWMC.button, &QToolButton::clicked, this, &TSp_stockfrm::edtCWMCButtonClick);
}

void TSp_stockfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // The list is read-only, so the editing and audit actions go. The query action stays, unlike
    // in the warning list.
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actShenHe, actFanShen});
}

void TSp_stockfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    MainData->setReportName(QStringLiteral("商品库存"));
    // The kinds are declared before the query opens, so the three figures are Money even when the
    // first result is empty.
    for (const char *figure : {"kcNumber", "kcMoney", "kcPrice"})
        MainData->addField(QString::fromLatin1(figure), common::FieldKind::Money);
    // The boxes are still empty unless something filled them earlier, so the first query normally
    // lists all stock. actOKExecute handles its own database error, which leaves isActive as the
    // sign here that the query failed.
    actOKExecute();
    if (!MainData->isActive())
        return;
    MainData->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"ItemTypeName", "项目类型"},
                         {"storeName", "仓库名称"}, {"StoreSpaceName", "仓位名称"}, {"kcNumber", "库存数量"},
                         {"kcMoney", "库存金额"}, {"kcPrice", "库存单价"}});
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    // Counts rows, not different items: an item kept in two stores counts twice. The unit price
    // gets no total, as a sum of prices would mean nothing.
    cxgrdMain->addSummary(QStringLiteral("ItemCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->addSummary(QStringLiteral("kcNumber"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    cxgrdMain->addSummary(QStringLiteral("kcMoney"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    cxgrdMain->sizeColumnsToContent();
}

// Conditions and values are added in pairs, because the placeholders are bound by position. Type
// "05" with an upper bound of 20 gives "WHERE i.ItemTypeCode = ? AND s.kcNumber <= ? " and the
// values "05", 20. With no box filled the WHERE is left out altogether.
void TSp_stockfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    QStringList where;
    db::Params params;
    // Matches the whole value, so part of a mnemonic code finds nothing. For the pick boxes the
    // code is compared, not the name shown beside it.
    const auto equal = [&](const QLineEdit *box, const char *column) {
        const QString value = box->text().trimmed();
        if (value.isEmpty())
            return;
        where << QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << value;
    };
    equal(edtXMMC.code, "s.ItemCode");
    equal(edtXMLX.code, "i.ItemTypeCode");
    equal(edtCKMC.code, "s.storeCode");
    equal(edtCWMC.code, "s.StoreSpaceCode");
    equal(edtZJM, "i.mnemonicCode");
    // A bound of 0 or below is no bound.
    if (edtKCSL1->value() > 0) {
        where << QStringLiteral("s.kcNumber >= ?");
        params << edtKCSL1->value();
    }
    // Each bound is inclusive and works alone: 10 and 0 lists everything from 10 up, while 20 and
    // 10 lists nothing.
    if (edtKCSL2->value() > 0) {
        where << QStringLiteral("s.kcNumber <= ?");
        params << edtKCSL2->value();
    }
    // The left joins keep a stock row whose item is missing or not marked isJRKC, with its item
    // columns null. A filter on type or mnemonic code drops such rows, since null equals nothing.
    // Spaces are joined by store and code together, so a space code used in two stores doesn't
    // double the row.
    try {
        MainData->setQuery(
            common::PubDM->AdoConn,
            QStringLiteral("SELECT s.ItemCode, i.ItemName, u.UnitName, t.ItemTypeName, st.storeName, sp.StoreSpaceName,"
                           " s.kcNumber, s.kcMoney, s.kcPrice FROM Sp_stock s"
                           " LEFT JOIN Sp_ItemDetail i ON i.ItemCode = s.ItemCode AND i.isJRKC = 'y'"
                           " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
                           " LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode"
                           " LEFT JOIN Sp_store st ON st.storeCode = s.storeCode"
                           " LEFT JOIN Sp_storeSpace sp ON sp.storeCode = s.storeCode AND sp.StoreSpaceCode = s.StoreSpaceCode"
                           " %1ORDER BY COALESCE(i.OrderID, 0), s.ItemCode, s.storeCode, s.StoreSpaceCode")
                .arg(where.isEmpty() ? QString() : QStringLiteral("WHERE ") + where.join(QStringLiteral(" AND ")) + u' '),
            params);
        MainData->open();
    } catch (const db::DbError &e) {
        // The technical text goes to the log only; the user sees a general message.
        qCWarning(lcStockView).noquote() << "stock query failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// The type is read at the moment of the click, so choosing it first shortens the item list; a
// blank type offers every stock item.
void TSp_stockfrm::edtXMMCButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickStockItem(*this, edtXMMC, edtXMLX.code->text().trimmed()); });
}

void TSp_stockfrm::edtXMLXButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickItemType(*this, edtXMLX); });
}

void TSp_stockfrm::edtCKMCButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickStore(*this, edtCKMC); });
}

// Works like the item button, with the store box narrowing the spaces.
void TSp_stockfrm::edtCWMCButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickStoreSpace(*this, edtCWMC, edtCKMC.code->text().trimmed()); });
}

TSp_stockWarnfrm::TSp_stockWarnfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sp_stockWarnfrm"));
    setWindowTitle(QStringLiteral("库存预警"));
    cxgrdMain = makeGrid(pnlMain);
}

void TSp_stockWarnfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // The query action is hidden too, since this list's conditions are fixed.
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actQuery, actShenHe, actFanShen});
}

void TSp_stockWarnfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // Stock is summed per item before the join, so each item gives one row however many stores
    // hold it. With a level of 10, stores holding 4 and 5 total 9 and the item is listed; at
    // exactly 10 it isn't. A store with 0 goes unnoticed while another holds 12.
    try {
        // An item without stock rows totals 0; without a level it is listed only below 0.
        MainData->setQuery(common::PubDM->AdoConn,
                           QStringLiteral("SELECT i.ItemCode, i.ItemName, u.UnitName, t.ItemTypeName, COALESCE(k.total, 0) AS kcNumber"
                                          " FROM Sp_ItemDetail i"
                                          " LEFT JOIN (SELECT ItemCode, SUM(kcNumber) AS total FROM Sp_stock GROUP BY ItemCode) k"
                                          " ON k.ItemCode = i.ItemCode"
                                          " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
                                          " LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode"
                                          " WHERE i.isJRKC = 'y' AND COALESCE(k.total, 0) < COALESCE(i.WarningKC, 0)"
                                          " ORDER BY i.OrderID, i.ItemCode"));
        // The total is an expression: its kind is not the engine's to guess from an empty list.
        MainData->addField(QStringLiteral("kcNumber"), common::FieldKind::Money);
        MainData->setReportName(QStringLiteral("库存预警"));
        MainData->open();
    } catch (const db::DbError &e) {
        // After a failure the method returns before the binding, so the grid stays without data or
        // totals.
        qCWarning(lcStockView).noquote() << "stock warning list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return;
    }
    MainData->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"},
                         {"ItemTypeName", "项目类型名称"}, {"kcNumber", "库存数量"}});
    (new common::FieldBinder(MainData, this))->bind(cxgrdMain);
    // With one row per item, the row count here is also the number of items below their level.
    cxgrdMain->addSummary(QStringLiteral("ItemCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdMain->addSummary(QStringLiteral("kcNumber"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    cxgrdMain->sizeColumnsToContent();
}

} // namespace workstation
