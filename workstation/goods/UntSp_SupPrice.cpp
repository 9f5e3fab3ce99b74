/*
 * Runs the page for supplier price quotes, documents with one header and a line per item, on top
 * of TBase_StampedDocfrm. The constructor gives the base its table names and builds the editors
 * and the query panel. FormFirstShow declares the field kinds, runs the first query through
 * actOKExecute and then sets up columns and bindings, an order it depends on. actOKExecute turns
 * the query panel into one header statement, and DetailQuery supplies the statement for the lines
 * of a document. Pickers fill either the row in edit or the query panel, and the two BeforePost
 * methods check header and line before they are written.
 */
#include "UntSp_SupPrice.h"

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

Q_LOGGING_CATEGORY(lcSupPrice, "zur.goods.supplierprices")

namespace workstation {

namespace {

const QString kItemCode = QStringLiteral("ItemCode");

// The list's columns first (the grid shows those), then the ones it only keeps.
const char *const kHeaderQuery =
    "SELECT h.vouCode, h.quoteDate, h.supCode, s.supName, t.supTypeName, c.CheckoutTypeName, h.CreateUser,"
    " h.CreateDateTime, h.shUser, h.shdate, h.Memo, h.CheckoutTypeCode, s.OrderID"
    " FROM Sp_SupPrice h LEFT JOIN Sp_Supplier s ON s.supCode = h.supCode"
    " LEFT JOIN Sp_supType t ON t.supTypeCode = s.supTypeCode"
    " LEFT JOIN Sys_CheckoutType c ON c.CheckoutTypeCode = h.CheckoutTypeCode";

} // namespace

TSp_SupPricefrm::TSp_SupPricefrm(QWidget *owner) : TBase_StampedDocfrm(owner)
{
    setObjectName(QStringLiteral("Sp_SupPricefrm"));
    // Rights, log rows and templates are the menu row's.
    setWindowTitle(QStringLiteral("供应商报价"));
    // These names are also read further down: the duplicate checks in MainDataBeforePost and
    // qryDetailBeforePost run on Tables.header and Tables.lines. Tables.number, which they use as
    // well, is not set here but comes from the base.
    Tables.header = QStringLiteral("Sp_SupPrice");
    Tables.lines = QStringLiteral("Sp_SupPriceDetail");
    BillCode = QStringLiteral("BJ");
    lblTitle->setText(QStringLiteral("供应商报价"));

    // The header editor.
    edtsupCode = suppliers::makePickBox(G3, "edtsupCode");
    edtCheckOutTypeCode = suppliers::makePickBox(G3, "edtCheckOutTypeCode");
    // The helper returns the date box, its two buttons and the layout that holds them. The widgets
    // are kept in members; the layout is needed just once, when the grid below takes it in.
    const suppliers::HeaderDate quoteDate = suppliers::makeHeaderDate(G3, MainData, QStringLiteral("quoteDate"), "dtpquoteDate",
                                                                      "btnquoteDateClear", "btnquoteDateToday");
    dtpquoteDate = quoteDate.box;
    btnquoteDateClear = quoteDate.clear;
    btnquoteDateToday = quoteDate.today;
    auto *numberRow = new QHBoxLayout;
    // The number box and its button are created by the base; here they are only placed side by
    // side.
    numberRow->addWidget(edtvouCode, 1);
    numberRow->addWidget(btnvouCode);
    edtMemo = new QPlainTextEdit(G3);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    edtMemo->setMaximumHeight(60);
    // The star marks a required entry and must agree with MainDataBeforePost, which insists on
    // supplier, date and number but lets the settlement type stay empty.
    const auto caption = [this](const char *text, bool required) {
        return new QLabel(QString::fromUtf8(text) + (required ? QStringLiteral("*") : QString()), G3);
    };
    G3Fields->addWidget(caption("供应商", true), 0, 0);
    G3Fields->addWidget(edtsupCode.row, 0, 1);
    G3Fields->addWidget(caption("日期", true), 0, 2);
    G3Fields->addLayout(quoteDate.row, 0, 3);
    G3Fields->addWidget(caption("结账方式", false), 1, 0);
    G3Fields->addWidget(edtCheckOutTypeCode.row, 1, 1);
    G3Fields->addWidget(caption("报价单号", true), 1, 2);
    G3Fields->addLayout(numberRow, 1, 3);
    G3Fields->addWidget(caption("备注", false), 2, 0);
    // Row 2, column 1, one row high and three columns wide: the memo runs under both field columns
    // and the caption between them.
    G3Fields->addWidget(edtMemo, 2, 1, 1, 3);

    // The line editor.
    edtItemCode = suppliers::makePickBox(pnlDetailEdit, "edtItemCode");
    edtprice = new QLineEdit(pnlDetailEdit);
    edtprice->setObjectName(QStringLiteral("edtprice"));
    edtMinimum = new QLineEdit(pnlDetailEdit);
    edtMinimum->setObjectName(QStringLiteral("edtMinimum"));
    auto *lineRow = new QHBoxLayout(pnlDetailEdit);
    lineRow->setContentsMargins(0, 0, 0, 0);
    // As in the header, the starred captions match what qryDetailBeforePost refuses when empty:
    // item and price. The minimum quantity has no star because new lines start with 0.
    lineRow->addWidget(new QLabel(QStringLiteral("项目名称*"), pnlDetailEdit));
    lineRow->addWidget(edtItemCode.row, 3);
    lineRow->addWidget(new QLabel(QStringLiteral("价格*"), pnlDetailEdit));
    lineRow->addWidget(edtprice, 1);
    lineRow->addWidget(new QLabel(QStringLiteral("最小采购量"), pnlDetailEdit));
    lineRow->addWidget(edtMinimum, 1);

    // The query panel.
    auto *form = new QFormLayout;
    suppliers::addDatePair(form, pnlGongYChaX, dtpDJRQ1, dtpDJRQ2, "dtpDJRQ1", "dtpDJRQ2", QStringLiteral("登记日期"));
    suppliers::addDatePair(form, pnlGongYChaX, dtpBJRQ1, dtpBJRQ2, "dtpBJRQ1", "dtpBJRQ2", QStringLiteral("报价日期"));
    suppliers::addDatePair(form, pnlGongYChaX, dtpSHRQ1, dtpSHRQ2, "dtpSHRQ1", "dtpSHRQ2", QStringLiteral("审核日期"));
    const auto box = [&](suppliers::PickBox &b, const char *name, const char *text) {
        b = suppliers::makePickBox(pnlGongYChaX, name);
        form->addRow(QString::fromUtf8(text), b.row);
    };
    box(edtDJYH, "edtDJYH", "登记用户");
    box(edtSHYH, "edtSHYH", "审核用户");
    box(edtGYSLB, "edtGYSLB", "供应商类别");
    box(edtGYSMC, "edtGYSMC", "供应商名称");
    box(edtFKFS, "edtFKFS", "结账方式");
    // The cast relies on the base giving this panel a QVBoxLayout; another kind of layout there
    // would make it invalid. Index 0 puts the conditions above whatever the panel already holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, form);
    // expandedTo takes the larger width and the larger height separately. With a size hint of 300
    // x 400 and a present size of 350 x 200, the panel becomes 350 x 400.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(edtsupCode.button, &QToolButton::clicked, this, &TSp_SupPricefrm::edtsupCodeButtonClick);
    connect(edtCheckOutTypeCode.button, &QToolButton::clicked, this, &TSp_SupPricefrm::edtCheckOutTypeCodeButtonClick);
    connect(edtItemCode.button, &QToolButton::clicked, this, &TSp_SupPricefrm::edtItemCodeButtonClick);
    connect(edtDJYH.button, &QToolButton::clicked, this, &TSp_SupPricefrm::edtDJYHButtonClick);
    connect(edtSHYH.button, &QToolButton::clicked, this, &TSp_SupPricefrm::edtSHYHButtonClick);
    connect(edtGYSLB.button, &QToolButton::clicked, this, &TSp_SupPricefrm::edtGYSLBButtonClick);
    connect(edtGYSMC.button, &QToolButton::clicked, this, &TSp_SupPricefrm::edtGYSMCButtonClick);
    connect(edtFKFS.button, &QToolButton::clicked, this, &TSp_SupPricefrm::edtFKFSButtonClick);
}

void TSp_SupPricefrm::FormFirstShow()
{
    TBase_StampedDocfrm::FormFirstShow();
    // Field kinds are declared ahead of actOKExecute, which opens the data sets, so that dates and
    // amounts are handled as such from the first row on.
    for (const char *date : {"CreateDateTime", "shdate"})
        MainData->addField(QString::fromLatin1(date), common::FieldKind::DateTime);
    MainData->addField(QStringLiteral("quoteDate"), common::FieldKind::Date);
    MainData->setReportName(QStringLiteral("供应商报价"));
    qryDetail->addField(QStringLiteral("price"), common::FieldKind::Money);
    qryDetail->addField(QStringLiteral("Minimum"), common::FieldKind::Money);
    qryDetail->setReportName(QStringLiteral("供应商报价明细"));
    actOKExecute();
    // actOKExecute reports a database error itself and does not pass it on, so an inactive data
    // set is the sign of failure here. Labels, visibility and bindings need the columns of an open
    // query.
    if (!MainData->isActive() || !qryDetail->isActive())
        return;
    MainData->setLabels({{"vouCode", "报价单号"}, {"quoteDate", "日期"}, {"supCode", "供应商编码"}, {"supName", "供应商名称"},
                         {"supTypeName", "供应商类别"}, {"CheckoutTypeName", "结账方式"}, {"CreateUser", "登记用户"},
                         {"CreateDateTime", "登记时间"}, {"shUser", "审核用户"}, {"shdate", "审核时间"}, {"Memo", "备注"},
                         {"CheckoutTypeCode", "结账方式编码"}, {"OrderID", "供应商排序"}});
    // These columns stay in the query although the grid does not show them: CheckoutTypeCode, for
    // one, is bound to the header editor below.
    for (const char *hidden : {"CheckoutTypeCode", "OrderID"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    // Names and sort number come from joined tables and are not columns of the header table.
    // shUser and shdate are its own columns but are not for typing either.
    for (const char *shownOnly : {"supName", "supTypeName", "CheckoutTypeName", "shUser", "shdate", "OrderID"})
        MainData->field(QString::fromLatin1(shownOnly)).setReadOnly(true);
    qryDetail->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"ItemTypeName", "项目类型"},
                          {"price", "价格"}, {"Minimum", "最小采购量"}});
    for (const char *hidden : {"vouCode", "OrderID"})
        qryDetail->field(QString::fromLatin1(hidden)).setVisible(false);
    // Again columns of the joined item tables. Typing is blocked, while edtItemCodeButtonClick
    // still sets the three names from the pick-list.
    for (const char *shownOnly : {"ItemName", "UnitName", "ItemTypeName", "OrderID"})
        qryDetail->field(QString::fromLatin1(shownOnly)).setReadOnly(true);

    BindGrids(kItemCode);
    HeaderBinder->bind(edtsupCode.code, QStringLiteral("supCode"));
    HeaderBinder->bind(edtsupCode.name, QStringLiteral("supName"));
    HeaderBinder->bind(edtCheckOutTypeCode.code, QStringLiteral("CheckoutTypeCode"));
    HeaderBinder->bind(edtCheckOutTypeCode.name, QStringLiteral("CheckoutTypeName"));
    // AllowUnset lets the box stand for "no date". A cleared date thus stays null in the row, and
    // MainDataBeforePost can ask for it instead of saving some default day.
    HeaderBinder->bind(dtpquoteDate, QStringLiteral("quoteDate"), common::FieldBinder::AllowUnset);
    HeaderBinder->bind(edtMemo, QStringLiteral("Memo"));
    LineBinder->bind(edtItemCode.code, kItemCode);
    LineBinder->bind(edtItemCode.name, QStringLiteral("ItemName"));
    LineBinder->bind(edtprice, QStringLiteral("price"));
    LineBinder->bind(edtMinimum, QStringLiteral("Minimum"));
    for (common::DataGrid *g : {DataGrid, cxgrdDetail})
        g->sizeColumnsToContent();
}

// The parameter is the document number. The isJRKC condition belongs in the join, not in WHERE: a
// line whose item no longer has 'y' keeps its code, price and minimum and merely loses the names,
// whereas in WHERE the whole line would vanish from the quote. Unit and type are joined through
// the item and go empty with it.
QString TSp_SupPricefrm::DetailQuery() const
{
    // The item's names are joined only while it is a stock item.
    return QStringLiteral(
        "SELECT d.vouCode, d.ItemCode, i.ItemName, u.UnitName, t.ItemTypeName, d.price, d.Minimum, i.OrderID"
        " FROM Sp_SupPriceDetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode AND i.isJRKC = 'y'"
        " LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
        " WHERE d.vouCode = ? ORDER BY i.OrderID, d.ItemCode");
}

void TSp_SupPricefrm::actOKExecute()
{
    TBase_StampedDocfrm::actOKExecute();
    // A new header list would replace the rows under an unfinished header or line, so the query is
    // not run until both are out of edit.
    if (MainData->isEditing() || qryDetail->isEditing())
        return;
    suppliers::QueryConditions c(common::PubDM->AdoConn);
    // Each pair gives a range on one column: true marks the box with the lower limit, false the
    // one with the upper limit.
    c.date(dtpDJRQ1, "h.CreateDateTime", true);
    c.date(dtpDJRQ2, "h.CreateDateTime", false);
    c.date(dtpBJRQ1, "h.quoteDate", true);
    c.date(dtpBJRQ2, "h.quoteDate", false);
    c.date(dtpSHRQ1, "h.shdate", true);
    c.date(dtpSHRQ2, "h.shdate", false);
    c.equals(edtDJYH.code, "h.CreateUser");
    c.equals(edtSHYH.code, "h.shUser");
    // This condition is on the joined supplier, not on the quote. A quote whose supplier row is
    // missing has NULL here and drops out once a type is asked for; without the condition the LEFT
    // JOIN keeps it in the list.
    c.equals(edtGYSLB.code, "s.supTypeCode");
    c.equals(edtGYSMC.code, "h.supCode");
    c.equals(edtFKFS.code, "h.CheckoutTypeCode");
    // kHeaderQuery ends after its joins, so whereClause() has to bring its own WHERE. The values
    // travel separately in c.params, in the order in which the conditions were added above.
    const QString sql = QString::fromLatin1(kHeaderQuery) + c.whereClause() + QStringLiteral(" ORDER BY h.vouCode DESC");
    try {
        OpenHeaders(sql, c.params);
    } catch (const db::DbError &e) {
        qCWarning(lcSupPrice).noquote() << "price-list query failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSp_SupPricefrm::MainDataAfterInsert(common::DataSet &ds)
{
    TBase_StampedDocfrm::MainDataAfterInsert(ds);
    // The quote date is proposed as today and can still be changed. It is set after the base has
    // prepared the new row, so the base cannot overwrite it.
    ds.setValue(QStringLiteral("quoteDate"), common::clock::today());
}

void TSp_SupPricefrm::qryDetailAfterInsert(common::DataSet &ds)
{
    TBase_StampedDocfrm::qryDetailAfterInsert(ds);
    // Zero instead of null, so that a line without a minimum still holds a number. The price gets
    // no such start value, and qryDetailBeforePost asks for it.
    ds.setValue(QStringLiteral("Minimum"), 0);
}

void TSp_SupPricefrm::edtsupCodeButtonClick()
{
    // pickIntoHeader receives the pick-list as a function, together with the two header fields for
    // the chosen code and name. The supplier picker gets false here; the query panel's picker,
    // edtGYSMCButtonClick, passes true.
    suppliers::pickIntoHeader(*this, *MainData, [this] { return suppliers::pickSupplier(*this, false); },
                              QStringLiteral("supCode"), QStringLiteral("supName"));
}

void TSp_SupPricefrm::edtCheckOutTypeCodeButtonClick()
{
    suppliers::pickIntoHeader(*this, *MainData, [this] { return suppliers::pickSettlement(*this, QStringLiteral("付结账方式编码")); },
                              QStringLiteral("CheckoutTypeCode"), QStringLiteral("CheckoutTypeName"));
}

void TSp_SupPricefrm::edtItemCodeButtonClick()
{
    // The chosen values go into the current line, so without a line in edit the button does
    // nothing.
    if (!qryDetail->isEditing())
        return;
    suppliers::runPickList([this] {
        if (!SelectFromSQL(QStringLiteral("SELECT d.ItemCode, d.ItemName, u.UnitName, d.price, t.ItemTypeName FROM Sp_ItemDetail d"
                                          " LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode"
                                          " LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = d.ItemTypeCode"
                                          " WHERE d.isJRKC = 'y' ORDER BY d.OrderID, d.ItemCode"),
                           {QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单位"), QStringLiteral("单价"),
                            QStringLiteral("项目类型")},
                           {0, 1, 2, 3, 4}))
            return;
        // The indexes follow the column order of the SELECT above: 0 code, 1 name, 2 unit, 3
        // price, 4 type. Change both together. The names are copied too, so that the line reads
        // complete before the lines are queried again.
        qryDetail->setValue(kItemCode, SelectResult.value(0));
        qryDetail->setValue(QStringLiteral("ItemName"), SelectResult.value(1));
        qryDetail->setValue(QStringLiteral("UnitName"), SelectResult.value(2));
        // The item's own price is a proposal for the quoted one. Picking an item replaces a price
        // already typed, so the user corrects the price after picking.
        qryDetail->setValue(QStringLiteral("price"), SelectResult.value(3));
        qryDetail->setValue(QStringLiteral("ItemTypeName"), SelectResult.value(4));
    });
}

void TSp_SupPricefrm::edtDJYHButtonClick()
{
    // The pickers from here on fill the query panel, not a row. They need no edit state, and the
    // list changes only when actOKExecute next reads the boxes.
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtDJYH); });
}

void TSp_SupPricefrm::edtSHYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtSHYH); });
}

void TSp_SupPricefrm::edtGYSLBButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickSupplierType(*this, edtGYSLB, true); });
}

void TSp_SupPricefrm::edtGYSMCButtonClick()
{
    suppliers::runPickList([this] {
        // The supplier list is narrowed by the type code in the box above it, trimmed first, so
        // "02 " works like "02". The boxes are written only after a choice; leaving the list keeps
        // the earlier condition.
        if (suppliers::pickSupplier(*this, true, edtGYSLB.code->text().trimmed())) {
            edtGYSMC.code->setText(db::value::text(SelectResult.value(0)));
            edtGYSMC.name->setText(db::value::text(SelectResult.value(1)));
        }
    });
}

void TSp_SupPricefrm::edtFKFSButtonClick()
{
    suppliers::runPickList([this] {
        if (suppliers::pickSettlement(*this, QStringLiteral("结账方式编码"))) {
            edtFKFS.code->setText(db::value::text(SelectResult.value(0)));
            edtFKFS.name->setText(db::value::text(SelectResult.value(1)));
        }
    });
}

// Goes from the cheap checks on the row itself to those that concern other records, and stops at
// the first refusal. Returning false keeps the header from being saved.
bool TSp_SupPricefrm::MainDataBeforePost(common::DataSet &ds)
{
    for (const char *field : {"vouCode", "supCode", "CheckoutTypeCode"}) {
        const QString name = QString::fromLatin1(field);
        // The value is set only when trimming changes it, so a code without stray blanks is not
        // touched.
        if (ds.current().text(name) != ds.current().text(name).trimmed())
            ds.setValue(name, ds.current().text(name).trimmed());
    }
    // Read after the trimming, so a number made up of blanks counts as empty in the test below.
    const common::Record r = ds.current();
    if (r.text(QStringLiteral("vouCode")).isEmpty())
        return masterdata::refuse(edtvouCode, false, QStringLiteral("请输入报价单号!"));
    if (r.isNull(QStringLiteral("quoteDate")))
        return masterdata::refuse(dtpquoteDate, false, QStringLiteral("请输入日期!"));
    if (!suppliers::requireSupplier(ds, edtsupCode.code))
        return false;
    if (!masterdata::refuseDuplicateCode(ds, Tables.header, Tables.number)) {
        edtvouCode->setFocus();
        return false;
    }
    return true;
}

bool TSp_SupPricefrm::qryDetailBeforePost(common::DataSet &ds)
{
    if (ds.current().text(kItemCode) != ds.current().text(kItemCode).trimmed())
        ds.setValue(kItemCode, ds.current().text(kItemCode).trimmed());
    const common::Record r = ds.current();
    const QString item = r.text(kItemCode);
    // The flag given to refuse is false for a missing entry and true, a few lines down, for an
    // entry that was typed but is not found.
    if (item.isEmpty())
        return masterdata::refuse(edtItemCode.code, false, QStringLiteral("请输入项目编码!"));
    const db::Database &db = ds.database();
    // The condition is the same as in DetailQuery's join, so a line accepted here also shows its
    // item names. forUpdate() adds the dialect's row lock, meant to hold the item in place until
    // the line is written.
    if (!db.hasRows(QStringLiteral("SELECT 1 FROM Sp_ItemDetail WHERE ItemCode = ? AND isJRKC = 'y'") + db.dialect().forUpdate(), {item}))
        return masterdata::refuse(edtItemCode.code, true, QStringLiteral("项目编码[") + item + QStringLiteral("]不存在,请查证!"));
    // Tests for null, not for zero: a price of 0 is accepted, an empty one is not.
    if (r.isNull(QStringLiteral("price")))
        return masterdata::refuse(edtprice, false, QStringLiteral("请输入价格!"));
    // One line per item within the document.
    if (!masterdata::refuseDuplicateCode(ds, Tables.lines, kItemCode, Tables.number)) {
        // The lookup is limited to the document by its number: item A may stand in two quotes, but
        // not twice in one. After a refusal the cursor goes back to the item code.
        edtItemCode.code->setFocus();
        return false;
    }
    return true;
}

} // namespace workstation
