/*
 * Keeps purchase orders: a list of headers with the lines of the current one, an editor for each
 * and a query panel. The constructor gives the base class the tables and the extra audit
 * statements and builds the editors; the first show declares the field kinds, runs the query
 * through actOKExecute and then binds the editors to the opened fields. Pickers write codes and
 * names into the record in edit, and the before-post methods check it again before it is stored.
 * The supplier's latest audited price list links header and lines: it decides which items and
 * prices are offered and which minimum quantity holds.
 */
#include "UntSp_PurchaseOrder.h"

#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "workstation/admin/UntSys_CheckoutType.h"
#include "workstation/shell/MasterData.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcPurchaseOrder, "zur.goods.purchaseorders")

namespace workstation {

namespace purchaseorders {

// Gives the number of the supplier's newest audited price list, or an empty string when there is
// none; both callers test for that. A list counts as audited when shUser is filled, so a newer
// draft is passed over. Of two audited lists with the same quoteDate, the one with the higher
// vouCode wins.
QString latestPriceList(const db::Database &db, const QString &supCode)
{
    QSqlQuery q = db.run(QStringLiteral("SELECT vouCode FROM Sp_SupPrice WHERE supCode = ? AND COALESCE(shUser, '') <> ''"
                                        " ORDER BY quoteDate DESC, vouCode DESC"),
                         {supCode.trimmed()});
    return q.next() ? db::value::trimmed(q.value(0)) : QString();
}

// Leaves pnl and pname in form.SelectResult as values 0 and 1. The result is true only after a
// choice, and SelectResult should be read only then.
bool pickBuyer(TBase_frm &form)
{
    return form.SelectFromSQL(QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE isBuyer = 'y' ORDER BY pnl"),
                              {QStringLiteral("工号"), QStringLiteral("姓名")}, {0, 1});
}

// Call it right after an accepted pick: it takes value 0 as the code and value 1 as the name, and
// SelectResult is replaced by the form's next pick.
void showChoice(const TBase_frm &form, const suppliers::PickBox &box)
{
    box.code->setText(db::value::text(form.SelectResult.value(0)));
    box.name->setText(db::value::text(form.SelectResult.value(1)));
}

QString headerQuery()
{
    // The joins are wrapped as h so that the filters can name every column with one prefix and the
    // caller can append WHERE and ORDER BY. supTypeCode is in the inner select only: the supplier
    // type filter needs it, but it is not listed. The left joins keep an order whose supplier,
    // settlement type or buyer is not found.
    return QStringLiteral(
        "SELECT h.vouCode, h.PODate, h.supName, h.supTypeName, h.CheckoutTypeName, h.CreateUser, h.CreateDateTime,"
        " h.shUser, h.shdate, h.Memo, h.supCode, h.CheckoutTypeCode, h.POPnl, h.Pname, h.DeliveryDate, h.DeliveryPoints,"
        " h.payMoney, h.OrderID FROM (SELECT o.*, s.supName, s.supTypeCode, s.OrderID, t.supTypeName, c.CheckoutTypeName,"
        " p.pname AS Pname FROM Sp_PO o LEFT JOIN Sp_Supplier s ON s.supCode = o.supCode"
        " LEFT JOIN Sp_supType t ON t.supTypeCode = s.supTypeCode"
        " LEFT JOIN Sys_CheckoutType c ON c.CheckoutTypeCode = o.CheckoutTypeCode"
        " LEFT JOIN HR_Personnel p ON p.pnl = o.POPnl) h");
}

// Takes one parameter, the order number. Unit and type are reached through the item, so they are
// empty whenever the item's name is.
QString lineQuery()
{
    // The item's names are joined only while it is a stock item.
    return QStringLiteral(
        "SELECT d.vouCode, d.ItemCode, i.ItemName, u.UnitName, t.ItemTypeName, d.price, d.number, d.payMoney, i.OrderID"
        " FROM Sp_PODetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode AND i.isJRKC = 'y'"
        " LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
        " WHERE d.vouCode = ? ORDER BY i.OrderID, d.ItemCode");
}

} // namespace purchaseorders

namespace {

const QString kItemCode = QStringLiteral("ItemCode");
const QString kPrice = QStringLiteral("price");
const QString kNumber = QStringLiteral("number");
// Header and lines both have this column: in a line it is price times quantity, in the header the
// sum that the audit writes.
const QString kPayMoney = QStringLiteral("payMoney");

} // namespace

TSp_PurchaseOrderfrm::TSp_PurchaseOrderfrm(QWidget *owner) : TBase_StampedDocfrm(owner)
{
    setObjectName(QStringLiteral("Sp_PurchaseOrderfrm"));
    setWindowTitle(QStringLiteral("采购订单"));
    // These settings describe the document to the base class; MainDataBeforePost and
    // qryDetailBeforePost also read the table names from here for their duplicate tests.
    Tables.header = QStringLiteral("Sp_PO");
    Tables.lines = QStringLiteral("Sp_PODetail");
    // The amount is the sum of the lines, taken in the audit's own statement.
    Tables.auditAlso = QStringLiteral(
        "payMoney = (SELECT COALESCE(SUM(d.payMoney), 0) FROM Sp_PODetail d WHERE d.vouCode = Sp_PO.vouCode)");
    // Lines of 120 and 30 give the order 150 at the audit. Taking the audit back returns it to 0,
    // and the next audit sums the lines again, with any changes made in between.
    Tables.unauditAlso = QStringLiteral("payMoney = 0");
    // Tested again under the order's row lock, which a receipt's audit takes too.
    Tables.unauditBlocker = QStringLiteral("SELECT 1 FROM Sp_mio WHERE bill_no = 'E1' AND COALESCE(shUser, '') <> '' AND POvouCode = ?");
    // Same wording as in UnauditAllowed, so the user reads one message whichever of the two tests
    // stops the step.
    Tables.unauditBlockedText = QStringLiteral("此采购单号已经采购入库审核,不允许反审!");
    BillCode = QStringLiteral("PO");
    lblTitle->setText(QStringLiteral("采购订单"));

    // The header editor.
    edtsupCode = suppliers::makePickBox(G3, "edtsupCode");
    edtCheckOutTypeCode = suppliers::makePickBox(G3, "edtCheckOutTypeCode");
    edtPOPnl = suppliers::makePickBox(G3, "edtPOPnl");
    // The helper gets MainData and the field name along with the object names, and returns the
    // box, its two buttons and the row that holds them.
    const suppliers::HeaderDate poDate = suppliers::makeHeaderDate(G3, MainData, QStringLiteral("PODate"), "dtpPODate",
                                                                   "btnPODateClear", "btnPODateToday");
    dtpPODate = poDate.box;
    btnPODateClear = poDate.clear;
    btnPODateToday = poDate.today;
    const suppliers::HeaderDate delivery = suppliers::makeHeaderDate(G3, MainData, QStringLiteral("DeliveryDate"),
                                                                     "dtpDeliveryDate", "btnDeliveryDateClear",
                                                                     "btnDeliveryDateToday");
    dtpDeliveryDate = delivery.box;
    btnDeliveryDateClear = delivery.clear;
    btnDeliveryDateToday = delivery.today;
    // The number box and its button already exist in the base class; they are only placed in this
    // layout.
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(edtvouCode, 1);
    numberRow->addWidget(btnvouCode);
    edtDeliveryPoints = new QLineEdit(G3);
    edtDeliveryPoints->setObjectName(QStringLiteral("edtDeliveryPoints"));
    edtMemo = new QPlainTextEdit(G3);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaximumHeight(60);
    // The star only marks a field as required. The refusal is in MainDataBeforePost, so the
    // starred captions and the checks there have to be kept in step.
    const auto caption = [this](const char *text, bool required) {
        return new QLabel(QString::fromUtf8(text) + (required ? QStringLiteral("*") : QString()), G3);
    };
    G3Fields->addWidget(caption("供应商", true), 0, 0);
    G3Fields->addWidget(edtsupCode.row, 0, 1);
    G3Fields->addWidget(caption("日期", true), 0, 2);
    G3Fields->addLayout(poDate.row, 0, 3);
    G3Fields->addWidget(caption("结账方式", false), 1, 0);
    G3Fields->addWidget(edtCheckOutTypeCode.row, 1, 1);
    G3Fields->addWidget(caption("采购单号", true), 1, 2);
    G3Fields->addLayout(numberRow, 1, 3);
    G3Fields->addWidget(caption("采购员", false), 2, 0);
    G3Fields->addWidget(edtPOPnl.row, 2, 1);
    G3Fields->addWidget(caption("采购交期", false), 2, 2);
    G3Fields->addLayout(delivery.row, 2, 3);
    G3Fields->addWidget(caption("交货地点", false), 3, 0);
    G3Fields->addWidget(edtDeliveryPoints, 3, 1, 1, 3);
    G3Fields->addWidget(caption("备注", false), 4, 0);
    G3Fields->addWidget(edtMemo, 4, 1, 1, 3);

    // The line editor.
    const suppliers::LineStrip strip = suppliers::makeLineStrip(pnlDetailEdit, QStringLiteral("采购价格*"), QStringLiteral("采购数量*"));
    // Kept as members because FormFirstShow binds them to the line and qryDetailBeforePost puts
    // the focus on the one that fails.
    edtItemCode = strip.item;
    edtprice = strip.price;
    edtnumber = strip.number;
    edtpayMoney = strip.amount;

    // The query panel.
    auto *form = new QFormLayout;
    // Each call creates a from box and a to box through the references; actOKExecute turns every
    // pair into two conditions.
    suppliers::addDatePair(form, pnlGongYChaX, dtpDJRQ1, dtpDJRQ2, "dtpDJRQ1", "dtpDJRQ2", QStringLiteral("登记日期"));
    suppliers::addDatePair(form, pnlGongYChaX, dtpCGRQ1, dtpCGRQ2, "dtpCGRQ1", "dtpCGRQ2", QStringLiteral("采购日期"));
    suppliers::addDatePair(form, pnlGongYChaX, dtpJQ1, dtpJQ2, "dtpJQ1", "dtpJQ2", QStringLiteral("采购交期"));
    suppliers::addDatePair(form, pnlGongYChaX, dtpSHRQ1, dtpSHRQ2, "dtpSHRQ1", "dtpSHRQ2", QStringLiteral("审核日期"));
    edtCGDH = new QLineEdit(pnlGongYChaX);
    edtCGDH->setObjectName(QStringLiteral("edtCGDH"));
    form->addRow(QStringLiteral("采购单号"), edtCGDH);
    // Creates a query box, stores it in the member passed in and adds its row, so the order of the
    // calls is the order on the panel.
    const auto box = [&](suppliers::PickBox &b, const char *name, const char *text) {
        b = suppliers::makePickBox(pnlGongYChaX, name);
        form->addRow(QString::fromUtf8(text), b.row);
    };
    box(edtDJYH, "edtDJYH", "登记用户");
    box(edtSHYH, "edtSHYH", "审核用户");
    box(edtCGY, "edtCGY", "采购员");
    box(edtGYSLB, "edtGYSLB", "供应商类别");
    box(edtGYSMC, "edtGYSMC", "供应商名称");
    box(edtJZFS, "edtJZFS", "结账方式");
    // Index 0 puts the form above what the panel already holds. The cast is not tested at run
    // time, so the base class must give this panel a QVBoxLayout.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // Takes the larger value for width and height separately, so the panel can grow but not
    // shrink: a hint of 300 x 420 against a size of 360 x 200 gives 360 x 420.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(edtsupCode.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtsupCodeButtonClick);
    connect(edtCheckOutTypeCode.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtCheckOutTypeCodeButtonClick);
    connect(edtPOPnl.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtPOPnlButtonClick);
    connect(edtItemCode.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtItemCodeButtonClick);
    connect(edtDJYH.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtDJYHButtonClick);
    connect(edtSHYH.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtSHYHButtonClick);
    connect(edtCGY.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtCGYButtonClick);
    connect(edtGYSLB.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtGYSLBButtonClick);
    connect(edtGYSMC.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtGYSMCButtonClick);
    connect(edtJZFS.button, &QToolButton::clicked, this, &TSp_PurchaseOrderfrm::edtJZFSButtonClick);
    // Every change of the line in edit passes here; the amount is set only when it differs,
    // so that setting it does not come round again.
    connect(qryDetail, &common::DataSet::dataChanged, this, &TSp_PurchaseOrderfrm::qryDetailpriceChange);
}

void TSp_PurchaseOrderfrm::FormShow()
{
    TBase_StampedDocfrm::FormShow();
    HideActions({actDesign, actExport});
}

void TSp_PurchaseOrderfrm::FormFirstShow()
{
    TBase_StampedDocfrm::FormFirstShow();
    // The field kinds are declared before actOKExecute below opens the queries.
    for (const char *date : {"CreateDateTime", "shdate"})
        MainData->addField(QString::fromLatin1(date), common::FieldKind::DateTime);
    for (const char *date : {"PODate", "DeliveryDate"})
        MainData->addField(QString::fromLatin1(date), common::FieldKind::Date);
    MainData->addField(kPayMoney, common::FieldKind::Money);
    MainData->setReportName(QStringLiteral("采购订单"));
    qryDetail->addField(kPrice, common::FieldKind::Money);
    qryDetail->addField(kNumber, common::FieldKind::Money);
    qryDetail->addField(kPayMoney, common::FieldKind::Money);
    qryDetail->setReportName(QStringLiteral("采购订单明细"));
    actOKExecute();
    // actOKExecute reports a failed query itself and does not throw, so its success is tested
    // here. The labels and bindings below need the fields of both data sets.
    if (!MainData->isActive() || !qryDetail->isActive())
        return;
    MainData->setLabels({{"vouCode", "采购单号"}, {"PODate", "日期"}, {"supName", "供应商名称"}, {"supTypeName", "供应商类别"},
                         {"CheckoutTypeName", "结账方式"}, {"CreateUser", "登记用户"}, {"CreateDateTime", "登记时间"},
                         {"shUser", "审核用户"}, {"shdate", "审核时间"}, {"Memo", "备注"}, {"supCode", "供应商编码"},
                         {"CheckoutTypeCode", "结账方式编码"}, {"POPnl", "采购员"}, {"Pname", "采购员姓名"},
                         {"DeliveryDate", "采购交期"}, {"DeliveryPoints", "交货地点"}, {"payMoney", "金额"},
                         {"OrderID", "供应商排序"}});
    // Hidden in the grid only: the supplier, settlement, buyer and delivery fields among them are
    // still bound to the header editor further down.
    for (const char *hidden : {"supCode", "CheckoutTypeCode", "POPnl", "Pname", "DeliveryDate", "DeliveryPoints", "payMoney", "OrderID"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    // The names and OrderID come from joined tables, and payMoney is written by the audit, so none
    // of these is typed in.
    for (const char *shownOnly : {"supName", "supTypeName", "CheckoutTypeName", "Pname", "shUser", "shdate", "payMoney", "OrderID"})
        MainData->field(QString::fromLatin1(shownOnly)).setReadOnly(true);
    qryDetail->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"ItemTypeName", "项目类型"},
                          {"price", "采购价格"}, {"number", "采购数量"}, {"payMoney", "金额"}});
    // The quantity was declared as Money so that it can be multiplied with the price, but it is
    // not an amount and loses the money flag.
    qryDetail->field(kNumber).setMoney(false);
    for (const char *hidden : {"vouCode", "OrderID"})
        qryDetail->field(QString::fromLatin1(hidden)).setVisible(false);
    for (const char *shownOnly : {"ItemName", "UnitName", "ItemTypeName", "payMoney", "OrderID"})
        qryDetail->field(QString::fromLatin1(shownOnly)).setReadOnly(true);

    BindGrids(kItemCode);
    // The quantity total shows up to four decimals without padding and the amount total always
    // two: 1234.5 appears as 1,234.5 in the first and as 1,234.50 in the second.
    cxgrdDetail->addSummary(kNumber, common::DataGrid::Summary::Sum, QStringLiteral("#,##0.####"));
    cxgrdDetail->addSummary(kPayMoney, common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    HeaderBinder->bind(edtsupCode.code, QStringLiteral("supCode"));
    HeaderBinder->bind(edtsupCode.name, QStringLiteral("supName"));
    HeaderBinder->bind(edtCheckOutTypeCode.code, QStringLiteral("CheckoutTypeCode"));
    HeaderBinder->bind(edtCheckOutTypeCode.name, QStringLiteral("CheckoutTypeName"));
    HeaderBinder->bind(edtPOPnl.code, QStringLiteral("POPnl"));
    HeaderBinder->bind(edtPOPnl.name, QStringLiteral("Pname"));
    // Both dates may be left empty in the editor. An empty PODate is refused on saving, while an
    // empty DeliveryDate is accepted.
    HeaderBinder->bind(dtpPODate, QStringLiteral("PODate"), common::FieldBinder::AllowUnset);
    HeaderBinder->bind(dtpDeliveryDate, QStringLiteral("DeliveryDate"), common::FieldBinder::AllowUnset);
    HeaderBinder->bind(edtDeliveryPoints, QStringLiteral("DeliveryPoints"));
    HeaderBinder->bind(edtMemo, QStringLiteral("Memo"));
    LineBinder->bind(edtItemCode.code, kItemCode);
    LineBinder->bind(edtItemCode.name, QStringLiteral("ItemName"));
    LineBinder->bind(edtprice, kPrice);
    LineBinder->bind(edtnumber, kNumber);
    // The amount shows in the line editor but its field is read-only; its value comes from
    // qryDetailpriceChange.
    LineBinder->bind(edtpayMoney, kPayMoney);
    for (common::DataGrid *g : {DataGrid, cxgrdDetail})
        g->sizeColumnsToContent();
}

QString TSp_PurchaseOrderfrm::DetailQuery() const
{
    return purchaseorders::lineQuery();
}

void TSp_PurchaseOrderfrm::actOKExecute()
{
    TBase_StampedDocfrm::actOKExecute();
    // While a header or a line is in edit the query is not run, because reopening the list would
    // replace the rows under the edit.
    if (MainData->isEditing() || qryDetail->isEditing())
        return;
    // Collects the condition text and its parameters side by side, so whereClause() and params
    // must go into the same query.
    suppliers::QueryConditions c(common::PubDM->AdoConn);
    // The last argument tells the start of a range (true) from its end (false).
    c.date(dtpDJRQ1, "h.CreateDateTime", true);
    c.date(dtpDJRQ2, "h.CreateDateTime", false);
    c.date(dtpCGRQ1, "h.PODate", true);
    c.date(dtpCGRQ2, "h.PODate", false);
    c.date(dtpJQ1, "h.DeliveryDate", true);
    c.date(dtpJQ2, "h.DeliveryDate", false);
    c.date(dtpSHRQ1, "h.shdate", true);
    c.date(dtpSHRQ2, "h.shdate", false);
    c.equals(edtCGDH, "h.vouCode");
    // The pick boxes filter by their code, not by the name shown beside it.
    c.equals(edtDJYH.code, "h.CreateUser");
    c.equals(edtSHYH.code, "h.shUser");
    c.equals(edtCGY.code, "h.POPnl");
    // This column can be used here although the list does not select it, because the inner query
    // of headerQuery provides it.
    c.equals(edtGYSLB.code, "h.supTypeCode");
    c.equals(edtGYSMC.code, "h.supCode");
    c.equals(edtJZFS.code, "h.CheckoutTypeCode");
    const QString sql = purchaseorders::headerQuery() + c.whereClause() + QStringLiteral(" ORDER BY h.vouCode DESC");
    try {
        OpenHeaders(sql, c.params);
    } catch (const db::DbError &e) {
        qCWarning(lcPurchaseOrder).noquote() << "order query failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSp_PurchaseOrderfrm::MainDataAfterInsert(common::DataSet &ds)
{
    TBase_StampedDocfrm::MainDataAfterInsert(ds);
    // Set after the base class has filled in its own defaults, and taken from the clock helper, so
    // a new order starts with its required date.
    ds.setValue(QStringLiteral("PODate"), common::clock::today());
}

void TSp_PurchaseOrderfrm::qryDetailpriceChange()
{
    // Keeps the amount on screen in step while the user types; qryDetailBeforePost works it out
    // once more for the value that is stored.
    suppliers::followAmount(*qryDetail, kPrice, kNumber, kPayMoney);
}

void TSp_PurchaseOrderfrm::edtsupCodeButtonClick()
{
    // The lambda only runs the pick. The two field names say which header fields take the chosen
    // code and name.
    suppliers::pickIntoHeader(*this, *MainData, [this] { return suppliers::pickSupplier(*this, false); },
                              QStringLiteral("supCode"), QStringLiteral("supName"));
}

void TSp_PurchaseOrderfrm::edtCheckOutTypeCodeButtonClick()
{
    suppliers::pickIntoHeader(*this, *MainData, [this] { return suppliers::pickSettlement(*this, QStringLiteral("付结账方式编码")); },
                              QStringLiteral("CheckoutTypeCode"), QStringLiteral("CheckoutTypeName"));
}

void TSp_PurchaseOrderfrm::edtPOPnlButtonClick()
{
    suppliers::pickIntoHeader(*this, *MainData, [this] { return purchaseorders::pickBuyer(*this); },
                              QStringLiteral("POPnl"), QStringLiteral("Pname"));
}

void TSp_PurchaseOrderfrm::edtItemCodeButtonClick()
{
    // The choice is written into the current line, so without a line in edit there is nothing to
    // fill.
    if (!qryDetail->isEditing())
        return;
    suppliers::runPickList([this] {
        // The supplier's latest audited price list at its prices; without one every stock item
        // at its list price.
        const db::Database &db = common::PubDM->AdoConn;
        // Read from the header at each click, so the supplier should be chosen before the items;
        // the list can differ after a change of supplier.
        const QString list = purchaseorders::latestPriceList(db, MainData->current().text(QStringLiteral("supCode")));
        const QString joins = QStringLiteral(" LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode"
                                             " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode");
        const QStringList labels{QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单位"),
                                 QStringLiteral("单价"), QStringLiteral("项目类型")};
        // Both queries return the same five columns in the same order, which lets the lines below
        // copy either result. They differ in the price, i.Price or the supplier's d.price. Both
        // ask for isJRKC = 'y', so an item on the price list that is not a stock item is not
        // offered.
        const bool chosen =
            list.isEmpty()
                ? SelectFromSQL(QStringLiteral("SELECT i.ItemCode, i.ItemName, u.UnitName, i.Price, t.ItemTypeName FROM Sp_ItemDetail i")
                                    + joins + QStringLiteral(" WHERE i.isJRKC = 'y' ORDER BY i.OrderID, i.ItemCode"),
                                labels, {0, 1, 2, 3, 4})
                : SelectFromSQL(QStringLiteral("SELECT i.ItemCode, i.ItemName, u.UnitName, d.price, t.ItemTypeName"
                                               " FROM Sp_SupPriceDetail d JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode")
                                    + joins + QStringLiteral(" WHERE d.vouCode = ? AND i.isJRKC = 'y' ORDER BY i.OrderID, i.ItemCode"),
                                labels, {0, 1, 2, 3, 4}, {list});
        if (!chosen)
            return;
        qryDetail->setValue(kItemCode, SelectResult.value(0));
        // Name, unit and type come from joins in the line query, so they are copied here to show
        // at once in the line being edited.
        qryDetail->setValue(QStringLiteral("ItemName"), SelectResult.value(1));
        qryDetail->setValue(QStringLiteral("UnitName"), SelectResult.value(2));
        // Setting the price changes the line, which runs qryDetailpriceChange and brings the
        // amount up to date.
        qryDetail->setValue(kPrice, SelectResult.value(3));
        qryDetail->setValue(QStringLiteral("ItemTypeName"), SelectResult.value(4));
    });
}

void TSp_PurchaseOrderfrm::edtDJYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtDJYH); });
}

void TSp_PurchaseOrderfrm::edtSHYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtSHYH); });
}

void TSp_PurchaseOrderfrm::edtCGYButtonClick()
{
    suppliers::runPickList([this] {
        // A cancelled pick leaves the box as it was; the same holds for the supplier and
        // settlement boxes below.
        if (purchaseorders::pickBuyer(*this))
            purchaseorders::showChoice(*this, edtCGY);
    });
}

void TSp_PurchaseOrderfrm::edtGYSLBButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickSupplierType(*this, edtGYSLB, true); });
}

void TSp_PurchaseOrderfrm::edtGYSMCButtonClick()
{
    suppliers::runPickList([this] {
        // Passes on the supplier type chosen in the query panel, trimmed; it is an empty string
        // when that box is empty.
        if (suppliers::pickSupplier(*this, true, edtGYSLB.code->text().trimmed()))
            purchaseorders::showChoice(*this, edtGYSMC);
    });
}

void TSp_PurchaseOrderfrm::edtJZFSButtonClick()
{
    suppliers::runPickList([this] {
        if (suppliers::pickSettlement(*this, QStringLiteral("结账方式编码")))
            purchaseorders::showChoice(*this, edtJZFS);
    });
}

bool TSp_PurchaseOrderfrm::MainDataBeforePost(common::DataSet &ds)
{
    for (const char *field : {"vouCode", "supCode", "CheckoutTypeCode", "POPnl"}) {
        const QString name = QString::fromLatin1(field);
        // Written back only when trimming changes something, so a field without outer spaces is
        // not touched.
        if (ds.current().text(name) != ds.current().text(name).trimmed())
            ds.setValue(name, ds.current().text(name).trimmed());
    }
    // Taken after the trimming, so that a number made of spaces only counts as empty in the test
    // below.
    const common::Record r = ds.current();
    if (r.text(QStringLiteral("vouCode")).isEmpty())
        return masterdata::refuse(edtvouCode, false, QStringLiteral("请输入采购单号!"));
    if (r.isNull(QStringLiteral("PODate")))
        return masterdata::refuse(dtpPODate, false, QStringLiteral("请输入日期!"));
    if (!suppliers::requireSupplier(ds, edtsupCode.code))
        return false;
    // The result is true when no other order has this number. The test asks the database, so it
    // comes after the checks for empty fields, and the focus is set here because the call gets no
    // widget.
    if (!masterdata::refuseDuplicateCode(ds, Tables.header, Tables.number)) {
        edtvouCode->setFocus();
        return false;
    }
    return true;
}

// Checks one line before it is stored, in this order: item given, item in stock use, price and
// quantity filled, no second line for the item, supplier's minimum reached. The first failure
// refuses the line; the amount is calculated only when all have passed.
bool TSp_PurchaseOrderfrm::qryDetailBeforePost(common::DataSet &ds)
{
    if (ds.current().text(kItemCode) != ds.current().text(kItemCode).trimmed())
        ds.setValue(kItemCode, ds.current().text(kItemCode).trimmed());
    const common::Record r = ds.current();
    const QString item = r.text(kItemCode);
    if (item.isEmpty())
        return masterdata::refuse(edtItemCode.code, false, QStringLiteral("请输入项目编码!"));
    const db::Database &db = ds.database();
    // forUpdate() adds the dialect's row lock to the test, so that another session cannot change
    // the item between this check and the end of the surrounding transaction.
    if (!db.hasRows(QStringLiteral("SELECT 1 FROM Sp_ItemDetail WHERE ItemCode = ? AND isJRKC = 'y'") + db.dialect().forUpdate(), {item}))
        return masterdata::refuse(edtItemCode.code, true, QStringLiteral("项目编码[") + item + QStringLiteral("]不存在,请查证!"));
    // Only a missing price is refused here; 0 is accepted.
    if (r.isNull(kPrice))
        return masterdata::refuse(edtprice, false, QStringLiteral("请输入价格!"));
    if (r.isNull(kNumber))
        return masterdata::refuse(edtnumber, false, QStringLiteral("请输入数量!"));
    // One line per item within the document.
    if (!masterdata::refuseDuplicateCode(ds, Tables.lines, kItemCode, Tables.number)) {
        edtItemCode.code->setFocus();
        return false;
    }
    // The minimum of the order's own supplier, from its latest audited price list now.
    const QString list = purchaseorders::latestPriceList(db, MainData->current().text(QStringLiteral("supCode")));
    // Without an audited price list there is no minimum to keep.
    if (!list.isEmpty()) {
        QSqlQuery q = db.run(QStringLiteral("SELECT Minimum FROM Sp_SupPriceDetail WHERE vouCode = ? AND ItemCode = ?"), {list, item});
        // An item that is not on the list has no minimum either.
        if (q.next()) {
            const db::Money minimum = db::Money::fromVariantOrZero(q.value(0));
            const db::Money quantity = r.money(kNumber);
            // A minimum of 10 refuses a quantity of 8 and lets 10 pass. An empty minimum was read
            // as 0, and 0 means no limit, which the first half of the test sees to.
            if (minimum > db::Money() && minimum > quantity)
                return masterdata::refuse(edtnumber, false,
                                          QStringLiteral("采购数量【") + quantity.toPlain() + QStringLiteral("】小于供应商的最小采购量【")
                                              + minimum.toPlain() + QStringLiteral("】!"));
        }
    }
    // The amount as written is the one the price and quantity give.
    ds.setValue(kPayMoney, QVariant::fromValue(r.money(kPrice).times(r.money(kNumber))));
    return true;
}

bool TSp_PurchaseOrderfrm::UnauditAllowed()
{
    // An order an audited purchase receipt has taken over stays audited.
    try {
        // Must ask the same as Tables.unauditBlocker. This early test can tell the user at once,
        // and the one under the row lock catches a receipt audited in the meantime.
        if (!common::PubDM->AdoConn.hasRows(QStringLiteral("SELECT 1 FROM Sp_mio WHERE bill_no = 'E1' AND COALESCE(shUser, '') <> ''"
                                                           " AND POvouCode = ?"),
                                            {CurrentNumber()}))
            return true;
    } catch (const db::DbError &e) {
        // When the test itself fails the answer is no, because it is then not known whether a
        // receipt depends on the order.
        qCWarning(lcPurchaseOrder).noquote() << "receipt test failed:" << e.technical();
        ShowInfoBox(QStringLiteral("反审核失败!"));
        return false;
    }
    // Reached only when an audited receipt was found, since both other outcomes have returned
    // above.
    ShowInfoBox(QStringLiteral("此采购单号已经采购入库审核,不允许反审!"));
    return false;
}

} // namespace workstation
