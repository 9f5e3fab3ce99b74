/*
 * Lists the purchase orders that carry an audit user in an upper grid and the lines of the current
 * order in a lower one, both read only. actOKExecute turns the query panel's boxes into conditions
 * and opens MainData; outside a reload, a change of its current row runs MainDataAfterScroll,
 * which reads that order's lines into qryItemDetail. FormFirstShow has to run the query before it
 * labels fields and binds the grids, because that setup names columns of the two results.
 * m_scrollDetached is the state these steps share: it mutes the row signal during a reload.
 */
#include "UntSP_YFAcc.h"

#include "UntSp_PurchaseOrder.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "workstation/admin/UntSys_CheckoutType.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPayables, "zur.goods.payables")

namespace workstation {

TSP_YFAccfrm::TSP_YFAccfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SP_YFAccfrm"));
    setWindowTitle(QStringLiteral("应付账务"));
    MainData->setTag(1);
    qryItemDetail = new common::DataSet(this);
    qryItemDetail->setObjectName(QStringLiteral("qryItemDetail"));
    qryItemDetail->setTag(1);
    qryItemDetail->setReadOnly(true);
    MainData->setReadOnly(true);

    DataGrid = new common::DataGrid(pnlMain);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    cxgrdDetail = new common::DataGrid(pnlMain);
    cxgrdDetail->setObjectName(QStringLiteral("cxgrdDetail"));
    for (common::DataGrid *g : {DataGrid, cxgrdDetail}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    auto *splitter = new QSplitter(Qt::Vertical, pnlMain);
    splitter->addWidget(DataGrid);
    splitter->addWidget(cxgrdDetail);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    // Each data set gets its own binder here, but the grids are attached only in FormFirstShow,
    // once labels and hidden columns are settled.
    m_orders = new common::FieldBinder(MainData, this);
    m_lines = new common::FieldBinder(qryItemDetail, this);

    // The query panel.
    auto *form = new QFormLayout;
    suppliers::addDatePair(form, pnlGongYChaX, dtpCGRQ1, dtpCGRQ2, "dtpCGRQ1", "dtpCGRQ2", QStringLiteral("采购日期"));
    suppliers::addDatePair(form, pnlGongYChaX, dtpJQ1, dtpJQ2, "dtpJQ1", "dtpJQ2", QStringLiteral("采购交期"));
    const QDate today = common::clock::today();
    // Only the start of the order date range is preset: opened on 17 March, the list begins at 1
    // March. The day comes from common::clock, not from QDate::currentDate.
    dtpCGRQ1->setDate(QDate(today.year(), today.month(), 1));
    edtCGDH = new QLineEdit(pnlGongYChaX);
    edtCGDH->setObjectName(QStringLiteral("edtCGDH"));
    form->addRow(QStringLiteral("采购单号"), edtCGDH);
    // Takes the box by reference because it fills the form's own member; the button connections
    // below need those members already made.
    const auto box = [&](suppliers::PickBox &b, const char *name, const char *text) {
        b = suppliers::makePickBox(pnlGongYChaX, name);
        form->addRow(QString::fromUtf8(text), b.row);
    };
    box(edtCGY, "edtCGY", "采购员");
    box(edtGYSLB, "edtGYSLB", "供应商类别");
    box(edtGYSMC, "edtGYSMC", "供应商名称");
    box(edtJZFS, "edtJZFS", "结账方式");
    // The panel's layout must be a QVBoxLayout, as the static_cast is not checked at run time.
    // Index 0 puts the form above whatever the base has placed there.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // Grows the panel, never shrinks it: with a hint of 200x300 and a size of 240x150 the result
    // is 240x300.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(edtCGY.button, &QToolButton::clicked, this, &TSP_YFAccfrm::edtCGYButtonClick);
    connect(edtGYSLB.button, &QToolButton::clicked, this, &TSP_YFAccfrm::edtGYSLBButtonClick);
    connect(edtGYSMC.button, &QToolButton::clicked, this, &TSP_YFAccfrm::edtGYSMCButtonClick);
    connect(edtJZFS.button, &QToolButton::clicked, this, &TSP_YFAccfrm::edtJZFSButtonClick);
    // The flag is looked up when the signal arrives, so the connection stays in place for the
    // form's life and actOKExecute only has to flip it.
    connect(MainData, &common::DataSet::currentRowChanged, this, [this] {
        if (!m_scrollDetached)
            MainDataAfterScroll();
    });
}

void TSP_YFAccfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // Comes after the base's FormShow, so that the base's own handling of the actions does not
    // follow and undo it.
    HideActions({actInset, actEdit, actDelete, actSave, actCancel, actShenHe, actFanShen});
}

void TSP_YFAccfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    // The kinds are declared ahead of the first query; labels, visibility and summaries wait until
    // it has run.
    for (const char *date : {"PODate", "DeliveryDate"})
        MainData->addField(QString::fromLatin1(date), common::FieldKind::Date);
    MainData->addField(QStringLiteral("payMoney"), common::FieldKind::Money);
    MainData->setReportName(QStringLiteral("应付账务"));
    for (const char *money : {"price", "number", "payMoney"})
        qryItemDetail->addField(QString::fromLatin1(money), common::FieldKind::Money);
    qryItemDetail->setReportName(QStringLiteral("应付账务明细"));
    actOKExecute();
    // After a failed read one of the sets is not open, and the columns named below cannot be
    // counted on.
    if (!MainData->isActive() || !qryItemDetail->isActive())
        return;
    MainData->setLabels({{"vouCode", "采购单号"}, {"PODate", "日期"}, {"supName", "供应商名称"}, {"supTypeName", "供应商类别"},
                         {"CheckoutTypeName", "结账方式"}, {"payMoney", "金额"}, {"Pname", "采购员"}, {"DeliveryDate", "采购交期"},
                         {"DeliveryPoints", "交货地点"}, {"Memo", "备注"}});
    for (const char *hidden : {"CreateUser", "CreateDateTime", "shUser", "shdate", "supCode", "CheckoutTypeCode", "POPnl", "OrderID"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    qryItemDetail->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"ItemTypeName", "项目类型"},
                              {"price", "价格"}, {"number", "数量"}, {"payMoney", "金额"}});
    // The quantity was declared with the Money kind along with price and amount, but is not an
    // amount of money. Its footer pattern below likewise allows up to four decimals where the
    // amount has two fixed ones.
    qryItemDetail->field(QStringLiteral("number")).setMoney(false);
    for (const char *hidden : {"vouCode", "OrderID"})
        qryItemDetail->field(QString::fromLatin1(hidden)).setVisible(false);
    m_orders->bind(DataGrid);
    DataGrid->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    DataGrid->addSummary(QStringLiteral("payMoney"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    m_lines->bind(cxgrdDetail);
    cxgrdDetail->addSummary(QStringLiteral("ItemCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    cxgrdDetail->addSummary(QStringLiteral("number"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.####"));
    cxgrdDetail->addSummary(QStringLiteral("payMoney"), common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    for (common::DataGrid *g : {DataGrid, cxgrdDetail})
        g->sizeColumnsToContent();
}

void TSP_YFAccfrm::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    const db::Database &db = common::PubDM->AdoConn;
    suppliers::QueryConditions c(db);
    // An order without an audit user is left out whether the column is NULL or blank: COALESCE
    // turns NULL into '', and '' <> '' is false. This condition stands whatever the panel holds.
    c.where << QStringLiteral("COALESCE(h.shUser, '') <> ''");
    // The flag tells the two ends of a range apart: true goes with the first picker of a pair,
    // false with the second.
    c.date(dtpCGRQ1, "h.PODate", true);
    c.date(dtpCGRQ2, "h.PODate", false);
    c.date(dtpJQ1, "h.DeliveryDate", true);
    c.date(dtpJQ2, "h.DeliveryDate", false);
    // The order number is compared as a whole, and the picker conditions below use the code half
    // of each box, not the name shown beside it.
    c.equals(edtCGDH, "h.vouCode");
    c.equals(edtCGY.code, "h.POPnl");
    c.equals(edtGYSLB.code, "h.supTypeCode");
    c.equals(edtGYSMC.code, "h.supCode");
    c.equals(edtJZFS.code, "h.CheckoutTypeCode");
    // The orders' columns in the list's own order (the shared header query has the order
    // window's), the fields only used by the filters and the footer after them, hidden.
    const QString sql = QStringLiteral(
                            "SELECT o.vouCode, o.PODate, o.supName, o.supTypeName, o.CheckoutTypeName, o.payMoney, o.Pname,"
                            " o.DeliveryDate, o.DeliveryPoints, o.Memo, o.CreateUser, o.CreateDateTime, o.shUser, o.shdate,"
                            " o.supCode, o.CheckoutTypeCode, o.POPnl, o.OrderID FROM (")
                        + purchaseorders::headerQuery() + c.whereClause() + QStringLiteral(") o ORDER BY o.vouCode DESC");
    // Opening the set can move the current row, and each move would read lines for an order the
    // user did not choose. The flag goes back down after the catch, so a database error cannot
    // leave the list detached from its lines.
    m_scrollDetached = true;
    try {
        // The conditions sit inside the subquery because the alias h does not exist outside it.
        // Only c.params is passed, so the header query must bring no placeholders of its own.
        MainData->setQuery(db, sql, c.params);
        MainData->open();
    } catch (const db::DbError &e) {
        qCWarning(lcPayables).noquote() << "payables query failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    m_scrollDetached = false;
    // Reads the lines once for the row the reload ended on, also after an error, when the signal
    // was muted throughout.
    MainDataAfterScroll();
}

void TSP_YFAccfrm::MainDataAfterScroll()
{
    // Without an open order list the number is a null string and the query still runs instead of
    // being skipped, because FormFirstShow goes on only when qryItemDetail is open too.
    const QString number = MainData->isActive() ? MainData->current().text(QStringLiteral("vouCode")) : QString();
    try {
        qryItemDetail->setQuery(common::PubDM->AdoConn, purchaseorders::lineQuery(), {number});
        qryItemDetail->open();
    } catch (const db::DbError &e) {
        qCWarning(lcPayables).noquote() << "payable lines failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSP_YFAccfrm::edtCGYButtonClick()
{
    suppliers::runPickList([this] {
        // The box changes only after a pick that returns true; otherwise the filter keeps its
        // earlier buyer.
        if (purchaseorders::pickBuyer(*this))
            purchaseorders::showChoice(*this, edtCGY);
    });
}

void TSP_YFAccfrm::edtGYSLBButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickSupplierType(*this, edtGYSLB, true); });
}

void TSP_YFAccfrm::edtGYSMCButtonClick()
{
    suppliers::runPickList([this] {
        // The supplier type chosen in the panel narrows this list; the text is empty when no type
        // is set. It is read at the click, so a type changed later does not alter a supplier
        // already picked.
        if (suppliers::pickSupplier(*this, true, edtGYSLB.code->text().trimmed()))
            purchaseorders::showChoice(*this, edtGYSMC);
    });
}

void TSP_YFAccfrm::edtJZFSButtonClick()
{
    suppliers::runPickList([this] {
        // The query's text and its parameters come as a pair and must be passed on together.
        const PickerQuery q = checkoutTypePickerQuery(CheckoutTypePicker::Purchase);
        if (SelectFromSQL(q.sql, {QStringLiteral("结账方式编码"), QStringLiteral("结账方式名称")}, {0, 1}, q.params))
            purchaseorders::showChoice(*this, edtJZFS);
    });
}

} // namespace workstation
