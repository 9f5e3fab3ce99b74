/*
 * Lists the order lines that make up one checkout figure. A table maps each view mode to a window
 * caption and an SQL condition; FormShow adds that condition to a fixed query over the lines of
 * one bill or of a merged group, then binds the result to a read-only grid. The caller must set
 * ViewMode, VouCode and MergevouCode before the dialog is shown, because FormShow reads them at
 * that point.
 */
#include "UntSY_ItemDetailDlg.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLineViewer, "zur.billing.itemdetail")

namespace workstation {

namespace itemdetail {

namespace {

// One view mode. The condition is a piece of SQL using the aliases d and i, so it fits only a
// query that names SY_OrderDetail d and Sp_ItemDetail i.
struct Mode {
    const char *name, *caption, *condition;
};
// The names must match the mode strings the checkout passes when a figure is clicked. A name not
// found here does not fail: it gives the general caption and no extra condition.
const Mode kModes[] = {
    {"ItemGiveMoney", "赠送金额", "d.isGive = 'y'"},
    {"ItemCanGiveMoney", "可赠送项目金额", "i.isGive = 'y'"},
    {"ItemZkMoney", "可优惠项目金额", "(i.isDiscount = 'y' OR i.isEditPrice = 'y')"},
    {"ZkMoney", "已优惠项目金额", "COALESCE(d.DiscountMemo, '') <> ''"},
    {"HWFMoney", "服务费项目金额", "i.isHWF = 'y'"},
    {"ItemPriceRuleMoney", "计时项目金额", "i.isPriceRule = 'y'"},
};

// Points into the static table, so the result stays valid and needs no freeing; null means an
// unknown mode.
const Mode *find(const QString &viewMode)
{
    for (const Mode &m : kModes)
        if (viewMode == QLatin1String(m.name))
            return &m;
    return nullptr;
}

} // namespace

QString caption(const QString &viewMode)
{
    const Mode *m = find(viewMode);
    return m ? QString::fromUtf8(m->caption) : QStringLiteral("项目明细");
}

QString condition(const QString &viewMode)
{
    const Mode *m = find(viewMode);
    return m ? QString::fromLatin1(m->condition) : QString();
}

} // namespace itemdetail

TSY_ItemDetailDlg::TSY_ItemDetailDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_ItemDetailDlg"));
    setWindowTitle(QStringLiteral("项目明细"));
    resize(820, 420);
    qryItemDetail = new common::DataSet(this);
    qryItemDetail->setObjectName(QStringLiteral("qryItemDetail"));
    qryItemDetail->setReadOnly(true);
    cxgrdItemDetail = new common::DataGrid(pnlMain);
    cxgrdItemDetail->setObjectName(QStringLiteral("cxgrdItemDetail"));
    cxgrdItemDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxgrdItemDetail);
    btnOK->hide();
    connect(btnOK, &QPushButton::clicked, this, &TSY_ItemDetailDlg::accept);
}

void TSY_ItemDetailDlg::FormShow()
{
    TBaseDialog_frm::FormShow();
    setWindowTitle(itemdetail::caption(ViewMode));
    // A merge code wins over VouCode, and the same flag picks both the condition and the bound
    // value below. Each form of the condition has exactly one placeholder.
    const bool group = !MergevouCode.trimmed().isEmpty();
    // The item is an inner join, so a line without its item row is left out, while a missing unit
    // just leaves UnitName empty. With i.price 50, number 2 and MoneyTotal 80 the row shows
    // ItemMoneyTotal 100 and zkTotal 20.
    QString sql = QStringLiteral(
        "SELECT d.kvouCode, i.ItemName, u.UnitName, d.ItemPrice, d.price, d.number, d.Discount, "
        "i.price * d.number AS ItemMoneyTotal, d.MoneyTotal, i.price * d.number - d.MoneyTotal AS zkTotal, d.DiscountMemo "
        "FROM SY_OrderDetail d JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode "
        "WHERE COALESCE(d.isCancel, 'n') = 'n' AND ");
    sql += group ? QStringLiteral("d.vouCode IN (SELECT vouCode FROM SY_OpenOrder WHERE MergevouCode = ? "
                                  "AND COALESCE(isCancel, 'n') = 'n')")
                 : QStringLiteral("d.vouCode = ?");
    if (const QString condition = itemdetail::condition(ViewMode); !condition.isEmpty())
        sql += QStringLiteral(" AND ") + condition;
    sql += QStringLiteral(" ORDER BY d.CreateDateTime, d.kvouCode");
    try {
        if (qryItemDetail->isActive())
            qryItemDetail->close();
        qryItemDetail->setQuery(common::PubDM->AdoConn, sql, {group ? MergevouCode : VouCode});
        qryItemDetail->setKeyFields({QStringLiteral("kvouCode")});
        for (const char *money : {"ItemPrice", "price", "ItemMoneyTotal", "MoneyTotal", "zkTotal"})
            qryItemDetail->addField(QLatin1String(money), common::FieldKind::Money);
        // Quantity and discount rate use the same decimal field kind as the amounts, with the
        // money setting turned off.
        for (const char *decimal : {"number", "Discount"})
            qryItemDetail->addField(QLatin1String(decimal), common::FieldKind::Money).setMoney(false);
        qryItemDetail->open();
        qryItemDetail->field(QStringLiteral("kvouCode")).setVisible(false);
        qryItemDetail->setLabels({{"ItemName", "项目名称"}, {"UnitName", "单位"}, {"ItemPrice", "原单价"}, {"price", "现单价"},
                                  {"number", "数量"}, {"Discount", "折扣率"}, {"ItemMoneyTotal", "项目金额"},
                                  {"MoneyTotal", "优惠后金额"}, {"zkTotal", "优惠金额"}, {"DiscountMemo", "优惠原因"}});
        // Binding and sums are set up on the first show; a later show finds the data set already
        // attached and would otherwise add them again.
        if (!cxgrdItemDetail->dataSet()) {
            (new common::FieldBinder(qryItemDetail, this))->bind(cxgrdItemDetail);
            for (const char *sum : {"MoneyTotal", "ItemMoneyTotal", "zkTotal"})
                cxgrdItemDetail->addSummary(QLatin1String(sum), common::DataGrid::Summary::Sum, QStringLiteral("####.##"));
        }
        const QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
        // One of two columns is highlighted: zkTotal for the discount mode, ItemMoneyTotal for the
        // others. The other column gets invalid colours, which clears a highlight left by an
        // earlier show in a different mode.
        const bool discounts = ViewMode == u"ZkMoney";
        cxgrdItemDetail->setColumnColour(QStringLiteral("ItemMoneyTotal"), discounts ? QColor() : QColor(Qt::black),
                                         discounts ? QColor() : tip);
        cxgrdItemDetail->setColumnColour(QStringLiteral("zkTotal"), discounts ? QColor(Qt::black) : QColor(),
                                         discounts ? tip : QColor());
    } catch (const db::DbError &e) {
        qCWarning(lcLineViewer).noquote() << "line list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

} // namespace workstation
