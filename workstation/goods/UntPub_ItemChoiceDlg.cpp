/*
 * Lets the user pick one goods item from two side-by-side lists: the running item types, and the
 * items of the type that is current. Moving to another type rebuilds and reruns the item query,
 * narrowed by a condition that depends on Mode. Confirming copies the current item's code, name
 * and unit into the output strings and closes the dialog. Mode is read while the dialog is being
 * shown and on each item load, so it has to be set before that.
 */
#include "UntPub_ItemChoiceDlg.h"

#include "common/DataGrid.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcItemChoice, "zur.goods.itemchoice")

namespace workstation {

namespace itemchoice {

// The text is pasted into the item query, so it must stay fixed text and use that query's alias d.
// COALESCE turns a NULL flag into '': a bare NULL <> 'y' is not true in SQL and would drop items
// whose flag was never set.
QString condition(const QString &mode)
{
    if (mode == u"CDKD")
        return QStringLiteral("d.isChangDi = 'y' AND COALESCE(d.isJRKC, '') <> 'y'");
    if (mode == u"BDZS")
        return QStringLiteral("d.isGive = 'y' AND COALESCE(d.isBinding, '') <> 'y' AND COALESCE(d.isPriceRule, '') <> 'y'");
    return {};
}

QString hint(const QString &mode)
{
    if (mode == u"CDKD")
        return QStringLiteral("需要场地/不计入库存");
    if (mode == u"BDZS")
        return QStringLiteral("参与赠送/没绑定赠送/不按计费规则");
    return {};
}

} // namespace itemchoice

TPub_ItemChoiceDlg::TPub_ItemChoiceDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("Pub_ItemChoiceDlg"));
    setWindowTitle(QStringLiteral("请选择项目"));
    resize(760, 480);
    qryType = new common::DataSet(this);
    qryType->setObjectName(QStringLiteral("qryType"));
    qryType->setReadOnly(true);
    qryItem = new common::DataSet(this);
    qryItem->setObjectName(QStringLiteral("qryItem"));
    qryItem->setReadOnly(true);
    cxgrdType = new common::DataGrid(pnlMain);
    cxgrdType->setObjectName(QStringLiteral("cxgrdType"));
    cxgrdItem = new common::DataGrid(pnlMain);
    cxgrdItem->setObjectName(QStringLiteral("cxgrdItem"));
    cxgrdItem->setSelectionBehavior(QAbstractItemView::SelectRows);
    lblMode = new QLabel(pnlMain);
    lblMode->setObjectName(QStringLiteral("lblMode"));

    auto *splitter = new QSplitter(pnlMain);
    splitter->addWidget(cxgrdType);
    splitter->addWidget(cxgrdItem);
    splitter->setStretchFactor(1, 3);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter, 1);
    layout->addWidget(lblMode);

    // A double click on an item takes the same path as the OK button, with the same check for a
    // current item.
    connect(btnOK, &QPushButton::clicked, this, &TPub_ItemChoiceDlg::btnOKClick);
    connect(cxgrdItem, &QAbstractItemView::doubleClicked, this, &TPub_ItemChoiceDlg::btnOKClick);
}

// The outputs are emptied at each show, so after a cancel the caller finds empty strings, not the
// item of an earlier pick.
void TPub_ItemChoiceDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    lblMode->setText(itemchoice::hint(Mode));
    ItemCode.clear();
    ItemName.clear();
    UnitCode.clear();
    UnitName.clear();
}

void TPub_ItemChoiceDlg::FormFirstShow()
{
    TBaseDialog_frm::FormFirstShow();
    try {
        qryType->setQuery(common::PubDM->AdoConn,
                          QStringLiteral("SELECT ItemTypeCode, ItemTypeName FROM Sp_ItemType WHERE isStop = 'n' ORDER BY OrderID, ItemTypeCode"));
        qryType->setKeyFields({QStringLiteral("ItemTypeCode")});
        qryType->open();
        qryType->field(QStringLiteral("ItemTypeCode")).setVisible(false);
        qryType->field(QStringLiteral("ItemTypeName")).setLabel(QStringLiteral("项目类型"));
        (new common::FieldBinder(qryType, this))->bind(cxgrdType);
        // This call reports its own database error, so a failed load is seen here just as qryItem
        // not being active. The captions and the binding below need the columns of an open query.
        qryTypeAfterScroll();
        if (!qryItem->isActive())
            return;
        qryItem->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"price", "单价"},
                            {"PriceRuleName", "计价规则"}});
        qryItem->field(QStringLiteral("UnitCode")).setVisible(false);
        (new common::FieldBinder(qryItem, this))->bind(cxgrdItem);
        cxgrdItem->sizeColumnsToContent();
    } catch (const db::DbError &e) {
        qCWarning(lcItemChoice).noquote() << "item list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // Connected after the first load, so row changes while qryType opens do not run the item query
    // besides the explicit call above.
    connect(qryType, &common::DataSet::currentRowChanged, this, &TPub_ItemChoiceDlg::qryTypeAfterScroll);
}

void TPub_ItemChoiceDlg::qryTypeAfterScroll()
{
    const common::Record type = qryType->current();
    // The left joins keep an item in the list when it has no unit or billing rule; its name column
    // is then empty.
    QString sql = QStringLiteral(
        "SELECT d.ItemCode, d.ItemName, d.UnitCode, u.UnitName, d.price, r.PriceRuleName FROM Sp_ItemDetail d"
        " LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = d.PriceRuleCode"
        " WHERE d.ItemTypeCode = ?");
    const QString condition = itemchoice::condition(Mode);
    if (!condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    // The query still runs without a type, so the grid has its columns. The impossible condition
    // is needed because the empty parameter below would otherwise match items whose ItemTypeCode
    // is empty.
    if (!type.isValid())
        sql += QStringLiteral(" AND 1 = 0"); // no type: no items
    sql += QStringLiteral(" ORDER BY d.OrderID, d.ItemCode");
    try {
        qryItem->setQuery(common::PubDM->AdoConn, sql, {type.isValid() ? type.text(QStringLiteral("ItemTypeCode")) : QString()});
        qryItem->setKeyFields({QStringLiteral("ItemCode")});
        qryItem->addField(QStringLiteral("price"), common::FieldKind::Money);
        qryItem->open();
    } catch (const db::DbError &e) {
        qCWarning(lcItemChoice).noquote() << "item list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

// With nothing to pick, such as a type without items, the message appears and the dialog stays
// open; accept() is reached with the outputs filled.
void TPub_ItemChoiceDlg::btnOKClick()
{
    const common::Record item = qryItem->current();
    if (!qryItem->isActive() || !item.isValid()) {
        ShowInfoBox(QStringLiteral("请选择项目!"));
        return;
    }
    ItemCode = item.text(QStringLiteral("ItemCode"));
    ItemName = item.text(QStringLiteral("ItemName"));
    UnitCode = item.text(QStringLiteral("UnitCode"));
    UnitName = item.text(QStringLiteral("UnitName"));
    accept();
}

} // namespace workstation
