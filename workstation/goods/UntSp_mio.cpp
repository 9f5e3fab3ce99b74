/*
 * Runs the stock documents kept in Sp_mio and Sp_mioDetail through one form, whose captions,
 * columns, rules and actions come from a table of kinds looked up by bill_no. The constructor
 * builds the editors. The first show declares field types, reads the list, and only then labels
 * columns and binds grids and boxes, because those steps need the open fields. Edits pass through
 * the before-post checks, and line writes also bring the document's amount up to date inside the
 * write's transaction. Auditing and its reversal go through pro_miovou, after which the list is
 * read again and the document found by its number.
 */
#include "UntSp_mio.h"

#include "UntSp_Stock.h"
#include "common/DataGrid.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/stock/Stock.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcStockDocs, "zur.goods.stockdocs")

namespace workstation {

namespace stockdocs {

// Finds a kind by exact, case-sensitive comparison with bill_no and returns a reference into a
// static table, which stays valid for the rest of the program. The form's constructor calls this
// in its initializer list, so an unknown code throws before any widget of the form is made.
const Kind &kind(const QString &billNo)
{
    using D = Direction;
    // Built once, on the first call. The lambda lets the flags be set on a plain list before the
    // table becomes const.
    static const QList<Kind> kinds = [] {
        const auto k = [](const char *bill, const char *caption, const char *title, const char *series, D direction,
                          QStringList columns, const char *number, const char *date, const char *money, const char *missing) {
            // The values follow the order of Kind's members, so a member added in between must be
            // added here too. The flags set further down are not passed and start at their
            // defaults.
            Kind r{QString::fromLatin1(bill), QString::fromUtf8(caption), QString::fromUtf8(title), QString::fromLatin1(series),
                   direction, std::move(columns), QString::fromUtf8(number), QString::fromUtf8(date), QString::fromUtf8(money),
                   QString::fromUtf8(missing)};
            return r;
        };
        // The order of the rows matters: the flags below are assigned by position, counted from 0,
        // so list[3] is F2 and list[7] is F3. Insert a new kind at the end or renumber those
        // lines. An empty money caption drops the amount from the editor and the list, and F2 and
        // E2 share the series LO.
        QList<Kind> list{
            k("E1", "采购入库", "采购入库", "PI", D::In, {"supName", "supTypeName"}, "入库单号", "入库日期", "付款金额", "请输入入库单号!"),
            k("F1", "退货出库", "采购退货", "PT", D::Out, {"supName", "supTypeName"}, "退货单号", "退货日期", "退款金额", "请输入入库单号!"),
            k("TO", "仓库调拨", "仓库调拨", "TO", D::Transfer, {"storeName1", "StoreSpaceName1"}, "调拨单号", "调拨日期", "", "请输入调拨单号!"),
            k("F2", "领料出库", "领料出库", "LO", D::Out, {"secName", "Pname"}, "领料单号", "领料日期", "领料金额", "请输入入库单号!"),
            k("E2", "退料入库", "退料入库", "LO", D::In, {"secName", "Pname"}, "退料单号", "退料日期", "领料金额", "请输入入库单号!"),
            k("PK", "盘亏出库", "盘亏出库", "PK", D::Out, {}, "盘亏单号", "盘亏日期", "", "请输入入库单号!"),
            k("PY", "盘盈入库", "盘盈入库", "PY", D::In, {}, "盘盈单号", "盘盈日期", "", "请输入入库单号!"),
            k("F3", "销售出库", "销售出库", "", D::Out, {}, "销售单号", "销售日期", "", ""),
            k("E3", "销售退货", "销售退货", "", D::In, {}, "退货单号", "退货日期", "", ""),
        };
        // A purchase return line may be posted with the quantity left null; the price stays
        // required.
        list[1].quantityRequired = false;      // the purchase return
        list[1].picksFromStock = list[3].picksFromStock = true; // the return and the requisition
        list[2].hidesDesign = list[2].hidesExport = true;      // the transfer
        list[5].hidesDesign = list[5].hidesExport = true; // the loss
        // For PK and PY a new document takes its store and space from the query panel, see
        // MainDataAfterInsert.
        list[5].placeFromQuery = list[6].placeFromQuery = true; // the stock-take kinds
        list[7].readOnly = list[8].readOnly = true;       // the sales lists
        return list;
    }();
    for (const Kind &k : kinds)
        if (k.billNo == billNo)
            return k;
    // Reached only when no row matched. Throwing here keeps a mistyped code from opening a form
    // with another kind's rules.
    throw std::invalid_argument("unknown stock document kind " + billNo.toStdString());
}

QString headerQuery()
{
    // A derived table with the alias h, so conditions and columns are written against h whatever
    // table they come from. The left joins keep a document in the list when its store, supplier,
    // section or person has no matching row. A space is joined on store and space code together,
    // since the space code alone does not name one. The joins st1 and sp1 name the second place,
    // stored in storeCode1 and StoreSpaceCode1.
    return QStringLiteral(
        "(SELECT m.*, st.storeName, sp.StoreSpaceName, st1.storeName AS storeName1, sp1.StoreSpaceName AS StoreSpaceName1,"
        " su.supName, su.supTypeCode, sut.supTypeName, sec.secName, p.pname AS Pname FROM Sp_mio m"
        " LEFT JOIN Sp_store st ON st.storeCode = m.storeCode"
        " LEFT JOIN Sp_storeSpace sp ON sp.storeCode = m.storeCode AND sp.StoreSpaceCode = m.StoreSpaceCode"
        " LEFT JOIN Sp_store st1 ON st1.storeCode = m.storeCode1"
        " LEFT JOIN Sp_storeSpace sp1 ON sp1.storeCode = m.storeCode1 AND sp1.StoreSpaceCode = m.StoreSpaceCode1"
        " LEFT JOIN Sp_Supplier su ON su.supCode = m.supCode LEFT JOIN Sp_supType sut ON sut.supTypeCode = su.supTypeCode"
        " LEFT JOIN HR_Sec sec ON sec.secCode = m.SecCode LEFT JOIN HR_Personnel p ON p.pnl = m.Pnl) h");
}

// Takes one parameter, the document number. A line whose item is no longer a stock item is still
// listed, with empty names, and sorts with order 0.
QString lineQuery()
{
    // The item's names are joined only while it is a stock item.
    return QStringLiteral(
        "SELECT d.vouCode, d.ItemCode, i.ItemName, u.UnitName, t.ItemTypeName, d.price, d.number, d.payMoney, d.Memo"
        " FROM Sp_mioDetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode AND i.isJRKC = 'y'"
        " LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
        " WHERE d.vouCode = ? ORDER BY COALESCE(i.OrderID, 0), d.ItemCode");
}

} // namespace stockdocs

namespace {

const QString kvouCode = QStringLiteral("vouCode");
const QString kItemCode = QStringLiteral("ItemCode");
const QString kPrice = QStringLiteral("price");
const QString kNumber = QStringLiteral("number");
// Differs from the next constant only in the case of its first letter: this one is the amount of a
// line, kPayMoney the amount of the whole document.
const QString kpayMoney = QStringLiteral("payMoney");
const QString kPayMoney = QStringLiteral("PayMoney");

// The header columns every kind lists, in their order, with the kind's columns after the place.
const char *const kHeaderLead[] = {"vouCode", "vouDate", "storeName", "StoreSpaceName"};
// Listed after the kind's own columns and the money column, see FormFirstShow.
const char *const kHeaderTail[] = {"CreateUser", "CreateDateTime", "shUser", "shdate", "Memo"};

} // namespace

// m_kind is set before the body runs, because the title, series, captions and the presence of the
// amount box are all read from it here. No data is read yet; the boxes are bound to fields in
// FormFirstShow.
TSp_miofrm::TSp_miofrm(const QString &billNo, QWidget *owner) : TBase_StampedDocfrm(owner), m_kind(stockdocs::kind(billNo))
{
    setWindowTitle(m_kind.title);
    Tables.header = QStringLiteral("Sp_mio");
    Tables.lines = QStringLiteral("Sp_mioDetail");
    // Empty for the two sales kinds, which are listed only.
    BillCode = m_kind.series;
    lblTitle->setText(m_kind.title);
    for (QLabel *stamp : {lblshUser, lblshdate})
        stamp->setStyleSheet(QStringLiteral("color: red"));

    // The header editor.
    const suppliers::HeaderDate date = suppliers::makeHeaderDate(G3, MainData, QStringLiteral("vouDate"), "dtpvouDate",
                                                                 "btnvouDateClear", "btnvouDateToday");
    dtpvouDate = date.box;
    btnvouDateClear = date.clear;
    btnvouDateToday = date.today;
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(edtvouCode, 1);
    numberRow->addWidget(btnvouCode);
    edtstoreCode = suppliers::makePickBox(G3, "edtstoreCode");
    edtStoreSpaceCode = suppliers::makePickBox(G3, "edtStoreSpaceCode");
    edtPayMoney = new QLineEdit(G3);
    edtPayMoney->setObjectName(QStringLiteral("edtPayMoney"));
    // The document's amount is derived from its lines when they are written, so the box takes
    // neither typing nor focus.
    edtPayMoney->setReadOnly(true);
    edtPayMoney->setFocusPolicy(Qt::NoFocus);
    edtMemo = new QLineEdit(G3);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    const auto caption = [this](const QString &text, bool required) {
        return new QLabel(text + (required ? QStringLiteral("*") : QString()), G3);
    };
    G3Fields->addWidget(caption(m_kind.numberCaption, true), 0, 0);
    G3Fields->addLayout(numberRow, 0, 1);
    G3Fields->addWidget(caption(QStringLiteral("日期"), true), 0, 2);
    G3Fields->addLayout(date.row, 0, 3);
    G3Fields->addWidget(caption(QStringLiteral("仓库名称"), true), 1, 0);
    G3Fields->addWidget(edtstoreCode.row, 1, 1);
    G3Fields->addWidget(caption(QStringLiteral("仓位名称"), false), 1, 2);
    G3Fields->addWidget(edtStoreSpaceCode.row, 1, 3);
    // Rows 2 to 7 of the grid are not filled by this constructor; the amount and the remark sit
    // below them at 8 and 9.
    if (!m_kind.moneyCaption.isEmpty()) {
        G3Fields->addWidget(caption(m_kind.moneyCaption, false), 8, 0);
        G3Fields->addWidget(edtPayMoney, 8, 1);
    } else {
        // The box exists for kinds without an amount as well, since FormFirstShow binds it
        // regardless. Without a place in the layout it would lie loose over the panel, so it is
        // hidden.
        edtPayMoney->hide();
    }
    G3Fields->addWidget(caption(QStringLiteral("备注"), false), 9, 0);
    G3Fields->addWidget(edtMemo, 9, 1, 1, 3);

    // The line strip.
    const suppliers::LineStrip strip = suppliers::makeLineStrip(pnlDetailEdit, QStringLiteral("价格"), QStringLiteral("数量"));
    edtItemCode = strip.item;
    edtprice = strip.price;
    edtnumber = strip.number;
    edtpayMoney = strip.amount;

    // The query panel.
    QueryForm = new QFormLayout;
    suppliers::addDatePair(QueryForm, pnlGongYChaX, dtpDJRQ1, dtpDJRQ2, "dtpDJRQ1", "dtpDJRQ2", QStringLiteral("登记日期"));
    suppliers::addDatePair(QueryForm, pnlGongYChaX, dtpRQ1, dtpRQ2, "dtpRQ1", "dtpRQ2", m_kind.dateCaption);
    suppliers::addDatePair(QueryForm, pnlGongYChaX, dtpSHRQ1, dtpSHRQ2, "dtpSHRQ1", "dtpSHRQ2", QStringLiteral("审核日期"));
    edtDH = new QLineEdit(pnlGongYChaX);
    edtDH->setObjectName(QStringLiteral("edtDH"));
    QueryForm->addRow(m_kind.numberCaption, edtDH);
    const auto box = [&](suppliers::PickBox &b, const char *name, const char *text) {
        b = suppliers::makePickBox(pnlGongYChaX, name);
        QueryForm->addRow(QString::fromUtf8(text), b.row);
    };
    box(edtDJYH, "edtDJYH", "登记用户");
    box(edtSHYH, "edtSHYH", "审核用户");
    box(edtCKMC, "edtCKMC", "仓库名称");
    box(edtCWMC, "edtCWMC", "仓位名称");
    // The cast is unchecked: the query panel's layout has to be a QVBoxLayout. Position 0 puts the
    // conditions above whatever the panel already holds.
    static_cast<QVBoxLayout *>(pnlGongYChaX->layout())->insertLayout(0, QueryForm);
    // Grows the panel to fit the added rows but does not shrink it: a hint of 300 x 400 on a panel
    // of 350 x 200 gives 350 x 400.
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(pnlGongYChaX->size()));

    connect(edtstoreCode.button, &QToolButton::clicked, this, &TSp_miofrm::edtstoreCodeButtonClick);
    connect(edtStoreSpaceCode.button, &QToolButton::clicked, this, &TSp_miofrm::edtStoreSpaceCodeButtonClick);
    connect(edtItemCode.button, &QToolButton::clicked, this, &TSp_miofrm::edtItemCodeButtonClick);
    connect(edtDJYH.button, &QToolButton::clicked, this, &TSp_miofrm::edtDJYHButtonClick);
    connect(edtSHYH.button, &QToolButton::clicked, this, &TSp_miofrm::edtSHYHButtonClick);
    connect(edtCKMC.button, &QToolButton::clicked, this, &TSp_miofrm::edtCKMCButtonClick);
    connect(edtCWMC.button, &QToolButton::clicked, this, &TSp_miofrm::edtCWMCButtonClick);
    // Every change of the line in edit passes here; the amount is set only when it differs.
    connect(qryDetail, &common::DataSet::dataChanged, this, &TSp_miofrm::qryDetailpriceChange);
    // Typing into the shown header of an open document starts editing it.
    for (QWidget *w : {static_cast<QWidget *>(dtpvouDate), static_cast<QWidget *>(edtstoreCode.code),
                       static_cast<QWidget *>(edtStoreSpaceCode.code), static_cast<QWidget *>(edtMemo),
                       static_cast<QWidget *>(edtvouCode)})
        w->installEventFilter(this);
}

// The base runs first and the kind's hiding comes after it, on each show. A read-only kind loses
// the actions that add, change, delete, save or audit; the design and export actions are hidden by
// their own flags.
void TSp_miofrm::FormShow()
{
    TBase_StampedDocfrm::FormShow();
    if (m_kind.readOnly)
        HideActions({actInset, actEdit, actDelete, actCancel, actSave, actShenHe, actFanShen});
    if (m_kind.hidesDesign)
        HideActions({actDesign});
    if (m_kind.hidesExport)
        HideActions({actExport});
}

// The order is fixed: field types and tags first, then the query, then labels, visibility and
// bindings, which look up fields by name and need the opened result.
void TSp_miofrm::FormFirstShow()
{
    TBase_StampedDocfrm::FormFirstShow();
    const QDate today = common::clock::today();
    for (common::DatePicker *d : {dtpDJRQ1, dtpDJRQ2, dtpRQ1, dtpRQ2, dtpSHRQ1, dtpSHRQ2}) {
        d->setDate(today);
        // All six pickers start on today, but only the document date pair is ticked. The
        // registration and audit dates are left unticked for the user to switch on.
        d->setChecked(d == dtpRQ1 || d == dtpRQ2);
    }
    for (const char *date : {"CreateDateTime", "shdate"})
        MainData->addField(QString::fromLatin1(date), common::FieldKind::DateTime);
    MainData->addField(QStringLiteral("vouDate"), common::FieldKind::Date);
    MainData->addField(kPayMoney, common::FieldKind::Money);
    MainData->setReportName(m_kind.title);
    for (const QString &figure : {kPrice, kNumber, kpayMoney})
        qryDetail->addField(figure, common::FieldKind::Money);
    qryDetail->setReportName(m_kind.title + QStringLiteral("明细"));
    if (m_kind.readOnly) {
        // Display-only: the generic add, edit, delete, save and cancel leave both alone.
        MainData->setTag(1);
        qryDetail->setTag(1);
    }
    actOKExecute();
    // When the first read failed there are no fields to label or bind, so the setup stops here;
    // actOKExecute has already shown the error.
    if (!MainData->isActive())
        return;

    // The list: number, date, place, the kind's columns, money, then the stamps and remark.
    QStringList shown;
    for (const char *f : kHeaderLead)
        shown << QString::fromLatin1(f);
    shown << m_kind.kindColumns;
    if (!m_kind.moneyCaption.isEmpty())
        shown << kPayMoney;
    for (const char *f : kHeaderTail)
        shown << QString::fromLatin1(f);
    // The query selects the same columns for all kinds, and this hides the ones not wanted. For
    // PK, which has no columns of its own and no money caption, the supplier, section and second
    // place names stay hidden, as do the plain codes.
    for (int f = 0; f < MainData->fieldCount(); ++f) {
        common::Field &field = MainData->field(f);
        field.setVisible(shown.contains(field.name(), Qt::CaseInsensitive));
    }
    MainData->setLabels({{"vouDate", "日期"}, {"storeName", "仓库名称"}, {"StoreSpaceName", "仓位名称"}, {"PayMoney", "付款金额"},
                         {"CreateUser", "登记用户"}, {"CreateDateTime", "登记时间"}, {"shUser", "审核用户"}, {"shdate", "审核时间"},
                         {"Memo", "备注"}, {"storeCode", "仓库编码"}, {"StoreSpaceCode", "仓位编码"}});
    // Replaces a general label with the kind's own caption, for example 调拨单号 for a transfer. It
    // follows the general labels, as LabelKindFields does, so that the more specific text stands.
    MainData->field(kvouCode).setLabel(m_kind.numberCaption);
    // Names and supplier types come from joined tables, the amount from the lines and the stamps
    // from auditing, so none of them may be typed into the list.
    for (const char *shownOnly : {"storeName", "StoreSpaceName", "storeName1", "StoreSpaceName1", "supName", "supTypeCode",
                                  "supTypeName", "secName", "Pname", "PayMoney", "shUser", "shdate"})
        MainData->field(QString::fromLatin1(shownOnly)).setReadOnly(true);
    LabelKindFields();
    qryDetail->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"ItemTypeName", "项目类型"},
                          {"price", "价格"}, {"number", "数量"}, {"payMoney", "金额"}, {"Memo", "备注"}});
    // The quantity was declared together with price and amount as Money; the money setting is
    // taken off again here, and its sum below has its own format with up to four decimals.
    qryDetail->field(kNumber).setMoney(false);
    qryDetail->field(kvouCode).setVisible(false);
    for (const char *shownOnly : {"ItemName", "UnitName", "ItemTypeName", "payMoney"})
        qryDetail->field(QString::fromLatin1(shownOnly)).setReadOnly(true);

    BindGrids(kItemCode);
    if (!m_kind.moneyCaption.isEmpty())
        DataGrid->addSummary(kPayMoney, common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    cxgrdDetail->addSummary(kNumber, common::DataGrid::Summary::Sum, QStringLiteral("#,##0.####"));
    cxgrdDetail->addSummary(kpayMoney, common::DataGrid::Summary::Sum, QStringLiteral("#,##0.00"));
    // The date box may be left without a date while editing; MainDataBeforePost refuses to save
    // the header until a valid one is there.
    HeaderBinder->bind(dtpvouDate, QStringLiteral("vouDate"), common::FieldBinder::AllowUnset);
    HeaderBinder->bind(edtstoreCode.code, QStringLiteral("storeCode"));
    HeaderBinder->bind(edtstoreCode.name, QStringLiteral("storeName"));
    HeaderBinder->bind(edtStoreSpaceCode.code, QStringLiteral("StoreSpaceCode"));
    HeaderBinder->bind(edtStoreSpaceCode.name, QStringLiteral("StoreSpaceName"));
    HeaderBinder->bind(edtPayMoney, kPayMoney);
    HeaderBinder->bind(edtMemo, QStringLiteral("Memo"));
    // Called after the shared boxes are bound, for the fields that only some kinds have.
    BindKindFields();
    LineBinder->bind(edtItemCode.code, kItemCode);
    LineBinder->bind(edtItemCode.name, QStringLiteral("ItemName"));
    LineBinder->bind(edtprice, kPrice);
    LineBinder->bind(edtnumber, kNumber);
    LineBinder->bind(edtpayMoney, kpayMoney);
    if (m_kind.readOnly) {
        // Nothing is entered here: the header shows on the tooltip colour, no number is drawn.
        btnvouCode->setEnabled(false);
        // The search also goes into nested widgets. Labels and buttons are skipped, as only edit
        // boxes and date boxes show the changed base colour.
        for (QWidget *w : G3->findChildren<QWidget *>()) {
            if (!qobject_cast<QLineEdit *>(w) && !qobject_cast<QDateEdit *>(w))
                continue;
            QPalette p = w->palette();
            p.setColor(QPalette::Base, QToolTip::palette().color(QPalette::ToolTipBase));
            w->setPalette(p);
        }
        for (QToolButton *b : G3->findChildren<QToolButton *>())
            b->setEnabled(false);
        pnlDetailEdit->setEnabled(false);
    }
    // Done last, when labels, formats and visible columns are settled.
    for (common::DataGrid *g : {DataGrid, cxgrdDetail})
        g->sizeColumnsToContent();
}

QString TSp_miofrm::DetailQuery() const
{
    return stockdocs::lineQuery();
}

// Reads the list by the query panel's conditions. It is also the refresh after auditing and the
// first read of the form, so it has to cope with being called at any time after the constructor.
void TSp_miofrm::actOKExecute()
{
    TBase_StampedDocfrm::actOKExecute();
    // Reopening the list would drop a header or line that is still being edited, so an edit left
    // open ends the call here.
    if (MainData->isEditing() || qryDetail->isEditing())
        return;
    suppliers::QueryConditions c(common::PubDM->AdoConn);
    // The kind is the first condition and is not optional, which keeps the other kinds in the
    // shared Sp_mio out of the list. Parameters are positional: a condition and its value must be
    // added in the same order, also in KindFilters.
    c.where << QStringLiteral("h.bill_no = ?");
    c.params << m_kind.billNo;
    c.date(dtpDJRQ1, "h.CreateDateTime", true);
    c.date(dtpDJRQ2, "h.CreateDateTime", false);
    c.date(dtpRQ1, "h.vouDate", true);
    c.date(dtpRQ2, "h.vouDate", false);
    c.date(dtpSHRQ1, "h.shdate", true);
    c.date(dtpSHRQ2, "h.shdate", false);
    c.equals(edtDH, "h.vouCode");
    c.equals(edtDJYH.code, "h.CreateUser");
    c.equals(edtSHYH.code, "h.shUser");
    c.equals(edtCKMC.code, "h.storeCode");
    c.equals(edtCWMC.code, "h.StoreSpaceCode");
    KindFilters(c);
    // Joins the names to "h.vouCode, h.vouDate, ...", the first without a comma. FormFirstShow
    // looks up many of these columns by name, so one removed here must be removed there too.
    QString columns;
    for (const char *f : {"vouCode", "vouDate", "storeName", "StoreSpaceName", "storeName1", "StoreSpaceName1", "supName",
                          "supTypeName", "secName", "Pname", "PayMoney", "CreateUser", "CreateDateTime", "shUser", "shdate", "Memo",
                          "bill_no", "storeCode", "StoreSpaceCode", "storeCode1", "StoreSpaceCode1", "supCode", "supTypeCode",
                          "POvouCode", "Pnl", "SecCode"})
        columns += (columns.isEmpty() ? QStringLiteral("h.") : QStringLiteral(", h.")) + QString::fromLatin1(f);
    try {
        // The three texts go into one arg call, which replaces all places in a single pass;
        // chained calls could mistake a percent sign in an earlier text for a place. The values
        // themselves travel as parameters.
        OpenHeaders(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY h.vouCode DESC")
                        .arg(columns, stockdocs::headerQuery(), c.whereClause()),
                    c.params);
    } catch (const db::DbError &e) {
        // The technical text goes to the log only, and the user sees a general message. The
        // exception ends here, so callers have to look at the data set's state to learn that the
        // read failed.
        qCWarning(lcStockDocs).noquote() << windowTitle() << "list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSp_miofrm::MainDataAfterInsert(common::DataSet &ds)
{
    TBase_StampedDocfrm::MainDataAfterInsert(ds);
    ds.setValue(QStringLiteral("vouDate"), common::clock::today());
    // Without the kind's code the new document would not appear in this form's list, which filters
    // on it.
    ds.setValue(QStringLiteral("bill_no"), m_kind.billNo);
    // Empty text stands for "no space"; ItemPickList compares the stock rows with the same empty
    // text.
    ds.setValue(QStringLiteral("StoreSpaceCode"), QString());
    ds.setValue(QStringLiteral("shUser"), QString());
    ds.setValue(kPayMoney, QVariant::fromValue(db::Money()));
    // The remaining defaults concern only the stock-take kinds, PK and PY.
    if (!m_kind.placeFromQuery)
        return;
    // The place chosen in the query panel; the names show once the list is next read.
    const QString store = edtCKMC.code->text().trimmed();
    // An empty query box is skipped, so it does not overwrite the field with empty text.
    if (!store.isEmpty())
        ds.setValue(QStringLiteral("storeCode"), store);
    const QString space = edtCWMC.code->text().trimmed();
    if (!space.isEmpty())
        ds.setValue(QStringLiteral("StoreSpaceCode"), space);
}

// Shows the message, then puts the focus on the box to correct, if one is given. The result is
// false in each case, so a check can refuse with a single return statement.
bool TSp_miofrm::Refuse(QWidget *box, const QString &text, bool error)
{
    error ? ShowErrorBox(text) : ShowInfoBox(text);
    if (box)
        box->setFocus();
    return false;
}

// Checks one store and space pair, with the field names passed in so that the same code can serve
// a second place; the prefix then tells the user which place is meant. The store is required and
// must exist, the space may be empty. With an empty prefix and the unknown store 09 the message
// reads 仓库编码[09]不存在,请查证!
bool TSp_miofrm::CheckPlace(common::DataSet &ds, const QString &storeField, const QString &spaceField, QWidget *storeBox,
                            QWidget *spaceBox, const QString &prefix)
{
    const db::Database &db = ds.database();
    const QString store = ds.current().text(storeField).trimmed();
    if (store.isEmpty())
        return Refuse(storeBox, QStringLiteral("请输入") + prefix + QStringLiteral("仓库编码!"), false);
    if (!db.hasRows(QStringLiteral("SELECT 1 FROM Sp_store WHERE storeCode = ?"), {store}))
        return Refuse(storeBox, prefix + QStringLiteral("仓库编码[") + store + QStringLiteral("]不存在,请查证!"), true);
    const QString space = ds.current().text(spaceField).trimmed();
    // The space must be one of the store's: the stock is kept per store and space.
    if (!space.isEmpty()
        && !db.hasRows(QStringLiteral("SELECT 1 FROM Sp_storeSpace WHERE StoreSpaceCode = ? AND storeCode = ?"), {space, store}))
        return Refuse(spaceBox, prefix + QStringLiteral("仓位编码[") + space + QStringLiteral("]不存在,请查证!"), true);
    // The trimmed codes are written back only after both checks passed, so a refused header keeps
    // what the user typed.
    ds.setValue(storeField, store);
    ds.setValue(spaceField, space);
    return true;
}

bool TSp_miofrm::PlaceCheck(common::DataSet &ds)
{
    return CheckPlace(ds, QStringLiteral("storeCode"), QStringLiteral("StoreSpaceCode"), edtstoreCode.code,
                      edtStoreSpaceCode.code, QString());
}

// Runs the checks from the cheapest on and stops at the first refusal, so the user gets one
// message at a time. Place and counterpart are checked before the number is looked up as a
// duplicate.
bool TSp_miofrm::MainDataBeforePost(common::DataSet &ds)
{
    const QString number = ds.current().text(kvouCode).trimmed();
    if (number.isEmpty())
        return Refuse(edtvouCode, m_kind.numberMissing, false);
    if (!ds.current().date(QStringLiteral("vouDate")).isValid())
        return Refuse(dtpvouDate, QStringLiteral("请输入日期!"), false);
    if (!PlaceCheck(ds) || !CounterpartCheck(ds))
        return false;
    const bool inserting = ds.state() == common::DataSet::State::Insert;
    // An edited header that keeps its number must skip the lookup, or it would find its own row
    // and be refused. Changing A1 to A2 is looked up, changing A1 to "A1 " is not, as both sides
    // are trimmed.
    const bool changed = inserting || number != db::value::trimmed(ds.oldValue(kvouCode));
    // The lookup does not filter on bill_no: a number is used once across all kinds in Sp_mio.
    if (changed && ds.database().hasRows(QStringLiteral("SELECT 1 FROM Sp_mio WHERE vouCode = ?"), {number}))
        return Refuse(edtvouCode, QStringLiteral("[") + number + QStringLiteral("]不能建立重复数据,请查证!"), true);
    ds.setValue(kvouCode, number);
    return true;
}

// Returns the item list and appends its parameters to params, which has to be handed on with the
// text. The columns are read by position in edtItemCodeButtonClick, so both queries keep the first
// five in the same order; only the stock query has a sixth, kcNumber.
QString TSp_miofrm::ItemPickList(db::Params &params) const
{
    if (m_kind.picksFromStock) {
        // The stock rows of the header's store and space (no space: the rows without one),
        // whatever their quantity; nothing before a store is chosen.
        params << MainData->current().text(QStringLiteral("storeCode")).trimmed()
               << MainData->current().text(QStringLiteral("StoreSpaceCode")).trimmed();
        return QStringLiteral("SELECT i.ItemCode, i.ItemName, u.UnitName, i.price, t.ItemTypeName, s.kcNumber FROM Sp_stock s"
                              " JOIN Sp_ItemDetail i ON i.ItemCode = s.ItemCode"
                              " LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
                              " WHERE s.storeCode = ? AND s.StoreSpaceCode = ? ORDER BY i.OrderID, i.ItemCode");
    }
    // Kinds that do not pick from stock are offered all stock items, and this query takes no
    // parameters.
    return QStringLiteral("SELECT i.ItemCode, i.ItemName, u.UnitName, i.price, t.ItemTypeName FROM Sp_ItemDetail i"
                          " LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode LEFT JOIN Sp_ItemType t ON t.ItemTypeCode = i.ItemTypeCode"
                          " WHERE i.isJRKC = 'y' ORDER BY i.OrderID, i.ItemCode");
}

void TSp_miofrm::edtItemCodeButtonClick()
{
    // The pick writes into the current line, so it is offered only while a line is being added or
    // edited.
    if (!qryDetail->isEditing())
        return;
    suppliers::runPickList([this] {
        db::Params params;
        const QString sql = ItemPickList(params);
        QStringList labels{QStringLiteral("项目编码"), QStringLiteral("项目名称"), QStringLiteral("单位"), QStringLiteral("单价"),
                           QStringLiteral("项目类型")};
        QList<int> shown{0, 1, 2, 3, 4};
        // Column 5 exists only in the stock query, so its label and index are added under the same
        // flag that ItemPickList tests.
        if (m_kind.picksFromStock) {
            labels << QStringLiteral("可用库存");
            shown << 5;
        }
        // Without a choice the line keeps its item and price.
        if (!SelectFromSQL(sql, labels, shown, params))
            return;
        qryDetail->setValue(kItemCode, db::value::text(SelectResult.value(0)));
        qryDetail->setValue(QStringLiteral("ItemName"), db::value::text(SelectResult.value(1)));
        qryDetail->setValue(QStringLiteral("UnitName"), db::value::text(SelectResult.value(2)));
        // The item's price is only a proposal: it replaces the line's price at the pick and can be
        // typed over afterwards. It is handed on as it was read, without going through text.
        qryDetail->setValue(kPrice, SelectResult.value(3));
        qryDetail->setValue(QStringLiteral("ItemTypeName"), db::value::text(SelectResult.value(4)));
    });
}

// Setting the amount is itself a change of the line and leads back here. The repetition ends
// because an amount that already agrees is not set again.
void TSp_miofrm::qryDetailpriceChange()
{
    suppliers::followAmount(*qryDetail, kPrice, kNumber, kpayMoney);
}

// Checks a line before it is saved, in the order item, price, quantity, duplicate. Only null
// counts as missing, so a price or quantity of 0 passes.
bool TSp_miofrm::qryDetailBeforePost(common::DataSet &ds)
{
    const common::Record r = ds.current();
    const QString item = r.text(kItemCode).trimmed();
    if (item.isEmpty())
        return Refuse(edtItemCode.code, QStringLiteral("请输入项目编码!"), false);
    // An item that exists but is not marked as a stock item is refused with the same message as an
    // unknown one.
    if (!ds.database().hasRows(QStringLiteral("SELECT 1 FROM Sp_ItemDetail WHERE ItemCode = ? AND isJRKC = 'y'"), {item}))
        return Refuse(edtItemCode.code, QStringLiteral("项目编码[") + item + QStringLiteral("]不存在,请查证!"), true);
    if (r.isNull(kPrice))
        return Refuse(edtprice, QStringLiteral("请输入价格!"), false);
    if (m_kind.quantityRequired && r.isNull(kNumber))
        return Refuse(edtnumber, QStringLiteral("请输入数量!"), false);
    const bool inserting = ds.state() == common::DataSet::State::Insert;
    // As with the header number, a line that keeps its item is not looked up, since it would find
    // itself. One document may hold an item only once, which lets number and item together name a
    // line.
    const bool changed = inserting || item != db::value::trimmed(ds.oldValue(kItemCode));
    if (changed && ds.database().hasRows(QStringLiteral("SELECT 1 FROM Sp_mioDetail WHERE vouCode = ? AND ItemCode = ?"),
                                         {r.text(kvouCode).trimmed(), item}))
        return Refuse(edtItemCode.code, QStringLiteral("[") + item + QStringLiteral("]不能建立重复数据,请查证!"), true);
    ds.setValue(kItemCode, item);
    return true;
}

// Has three answers: true when the stock rules refuse an edit, no value when the header row does
// not exist, false when the document may be written. Only StockRefusal is turned into an answer;
// other exceptions go on to the caller.
std::optional<bool> TSp_miofrm::LockDocument(const db::Database &db, const QString &number)
{
    try {
        db::stock::requireEditable(db, number, db::stock::Change::Edit);
    } catch (const db::stock::StockRefusal &) {
        return true;
    }
    if (!db.hasRows(QStringLiteral("SELECT 1 FROM Sp_mio WHERE vouCode = ?"), {number}))
        return std::nullopt;
    return false;
}

// The header is locked by LockDocument in the write's transaction: the amount is the sum of
// the lines as this write leaves them.
bool TSp_miofrm::SaveInTransaction(common::DataSet &ds)
{
    // Only a line changes the sum, so saving the header leaves the amount alone. The call stays in
    // the caller's transaction, so line and amount are stored together or not at all.
    if (&ds == qryDetail)
        db::stock::keepDocumentAmount(ds.database(), ds.current().text(kvouCode));
    return TBase_StampedDocfrm::SaveInTransaction(ds);
}

bool TSp_miofrm::DeleteInTransaction(common::DataSet &ds)
{
    // Unlike on saving, the item code is passed as well, to name the line that is being deleted.
    if (&ds == qryDetail)
        db::stock::keepDocumentAmount(ds.database(), ds.current().text(kvouCode), ds.current().text(kItemCode));
    return TBase_StampedDocfrm::DeleteInTransaction(ds);
}

bool TSp_miofrm::eventFilter(QObject *watched, QEvent *event)
{
    // A key typed into the shown header of an open document starts its edit, where the user
    // may edit; an audited document's header takes no input.
    if (event->type() == QEvent::KeyPress && G3->isVisible() && !MainData->isEditing() && !m_kind.readOnly
        && MainData->current().isValid() && !CurrentAudited() && actEdit->isVisible() && actEdit->isEnabled()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Lets only printable input start an edit: arrow keys carry no text, Tab and Enter carry
        // control characters, and combinations with Ctrl are left to shortcuts such as copying.
        if (!key->text().isEmpty() && key->text().at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier)) {
            // The lines may have been the active data set; the header is made active first so that
            // the edit starts there.
            ActiveDataSet = MainData;
            actEditExecute();
        }
    }
    // The key is not swallowed here: it goes on after the edit has started, so the first character
    // typed is not lost to starting it.
    return TBase_StampedDocfrm::eventFilter(watched, event);
}

// Audits the current document after asking. It does nothing while header or line is in edit, since
// the procedure works on the stored rows and would miss unsaved input. A document without lines is
// refused before the question.
void TSp_miofrm::actShenHeExecute()
{
    TBase_WorkFrm::actShenHeExecute();
    if (m_kind.readOnly || !MainData->current().isValid() || MainData->isEditing() || qryDetail->isEditing())
        return;
    if (qryDetail->isEmpty()) {
        ShowInfoBox(QStringLiteral("请增加明细数据!"));
        return;
    }
    if (!AskConfirm(QStringLiteral("是否审核此信息？")))
        return;
    runVoucher("1", QStringLiteral("审核失败!"));
}

// Takes an audit back, under the same conditions as actShenHeExecute except that lines are not
// required.
void TSp_miofrm::actFanShenExecute()
{
    TBase_WorkFrm::actFanShenExecute();
    if (m_kind.readOnly || !MainData->current().isValid() || MainData->isEditing() || qryDetail->isEditing())
        return;
    if (!AskConfirm(QStringLiteral("是否反审核此信息？")))
        return;
    runVoucher("2", QStringLiteral("反审核失败!"));
}

// Calls pro_miovou with flag "1" to audit or "2" to reverse, and shows the first value of its
// answer as the message. An empty answer or a database error shows the caller's failure text
// instead.
void TSp_miofrm::runVoucher(const char *flag, const QString &failure)
{
    // Taken before the list is read again, because the current row may be another one afterwards.
    const QString number = CurrentNumber();
    try {
        const db::Database &db = MainData->database();
        db::Transaction tx(db);
        const db::proc::ResultSet answer =
            db::proc::pro_miovou(db, number, common::PubDM->LoginUserId(), QString::fromLatin1(flag));
        // Committed before any message box opens, so the transaction does not stay open while the
        // user reads.
        tx.commit();
        if (answer.isEmpty()) {
            qCWarning(lcStockDocs).noquote() << windowTitle() << "pro_miovou" << flag << "of" << number << "gave no answer";
            ShowErrorBox(failure);
        } else {
            ShowInfoBox(db::value::text(answer.first()));
        }
    } catch (const db::DbError &e) {
        qCWarning(lcStockDocs).noquote() << windowTitle() << "pro_miovou" << flag << "of" << number << "failed:" << e.technical();
        ShowErrorBox(failure);
    }
    // Read again after a failure too, so the list shows the stored state in either case. The
    // document is then looked up by number; it can be absent if it does not meet the conditions in
    // the query panel.
    actOKExecute();
    MainData->locate({kvouCode}, {number});
}

void TSp_miofrm::edtstoreCodeButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickStoreInto(*this, *MainData, QStringLiteral("storeCode"), QStringLiteral("storeName")); });
}

void TSp_miofrm::edtStoreSpaceCodeButtonClick()
{
    suppliers::runPickList([this] {
        // The header's store goes along with the request, as a space belongs to a store and
        // CheckPlace refuses one from another store.
        stockpick::pickStoreSpaceInto(*this, *MainData, MainData->current().text(QStringLiteral("storeCode")).trimmed(),
                                      QStringLiteral("StoreSpaceCode"), QStringLiteral("StoreSpaceName"));
    });
}

// The pickers from here on fill boxes of the query panel, not fields of the document, so they need
// no open edit and take effect when the list is next read.
void TSp_miofrm::edtDJYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtDJYH); });
}

void TSp_miofrm::edtSHYHButtonClick()
{
    suppliers::runPickList([this] { suppliers::pickUser(*this, edtSHYH); });
}

void TSp_miofrm::edtCKMCButtonClick()
{
    suppliers::runPickList([this] { stockpick::pickStore(*this, edtCKMC); });
}

void TSp_miofrm::edtCWMCButtonClick()
{
    // Uses the store in the query panel, not the one in the header editor.
    suppliers::runPickList([this] { stockpick::pickStoreSpace(*this, edtCWMC, edtCKMC.code->text().trimmed()); });
}

} // namespace workstation
