/*
 * Handles stock-takes with a page that lists and edits the headers of one month, and a dialog that
 * works on the lines of one header. A header is keyed by date and store and counts as taken once
 * shUser holds text; from then on its edits are refused. The page hands date, store and space to
 * the dialog, which copies the book stock into lines, takes the counted figures, books them, and
 * leaves the page to refresh. The taken state is tested before an edit starts and again inside the
 * transaction that writes, because another desk may take the same stock-take in between.
 */
#include "UntSp_TakeStock.h"

#include "UntSp_Stock.h"
#include "common/DataGrid.h"
#include "common/DataSetModel.h"
#include "common/DatePicker.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Transaction.h"
#include "database/stock/Stock.h"

#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcTakeStock, "zur.goods.stocktake")

namespace workstation {

namespace {

const QString ktkDate = QStringLiteral("tkDate");
const QString kstoreCode = QStringLiteral("storeCode");
const QString kStoreSpaceCode = QStringLiteral("StoreSpaceCode");
const QString kshUser = QStringLiteral("shUser");
const QString ktkNumber = QStringLiteral("tkNumber");
const QString ktkMoney = QStringLiteral("tkMoney");

bool taken(const common::Record &r)
{
    // A missing record and a shUser of blanks both count as not taken.
    return r.isValid() && !r.text(kshUser).trimmed().isEmpty();
}

// Taken stock-takes: red on the tooltip colour.
void colourTaken(common::DataGrid *grid)
{
    grid->setRowColour([](const common::Record &r) { return taken(r) ? QColor(Qt::red) : QColor(); },
                       [](const common::Record &r) {
                           return taken(r) ? QToolTip::palette().color(QPalette::ToolTipBase) : QColor();
                       });
}

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1StringView(name));
    // An auto-default button in a dialog reacts to Enter, which the line grid uses to open a cell.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---------------------------------------------------------------- the stock-take dialog

TSp_StorePdDlg::TSp_StorePdDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("Sp_StorePdDlg"));
    setWindowTitle(QStringLiteral("仓库盘点"));
    // Lines are saved one at a time as their cells close, so there is nothing left for an OK
    // button to confirm.
    btnOK->hide();
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("项目名称"), pnlMain));
    edtXMMC = suppliers::makePickBox(pnlMain, "edtXMMC");
    top->addWidget(edtXMMC.row, 1);
    btnGetBookStock = button(pnlMain, "btnGetBookStock", "转帐面库存");
    btnPD = button(pnlMain, "btnPD", "开始盘点");
    top->addWidget(btnGetBookStock);
    top->addWidget(btnPD);

    qryDetail = new common::DataSet(this);
    qryDetail->setObjectName(QStringLiteral("qryDetail"));
    cxgrdMain = new common::DataGrid(pnlMain);
    cxgrdMain->setObjectName(QStringLiteral("cxgrdMain"));
    cxgrdMain->setInPlaceEditing(true);
    cxgrdMain->setEditTriggers(QAbstractItemView::NoEditTriggers); // cells open through editCell
    // The dialog sees the grid's key presses first; eventFilter turns F2 and Enter into editCell.
    cxgrdMain->installEventFilter(this);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->addLayout(top);
    layout->addWidget(cxgrdMain, 1);
    resize(760, 480);

    connect(btnGetBookStock, &QPushButton::clicked, this, &TSp_StorePdDlg::btnGetBookStockClick);
    connect(btnPD, &QPushButton::clicked, this, &TSp_StorePdDlg::btnPDClick);
    connect(edtXMMC.button, &QToolButton::clicked, this, &TSp_StorePdDlg::edtXMMCButtonClick);
    connect(cxgrdMain, &QAbstractItemView::doubleClicked, this, &TSp_StorePdDlg::editCell);
    // A cell edit that ends saves its line.
    connect(cxgrdMain->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { QTimer::singleShot(0, this, [this] { qryDetailPost(); }); });
    // Runs inside the transaction opened by qryDetailPost. Returning false makes the post fail,
    // after which qryDetailPost cancels the line and reloads; m_taken blocks further cell edits at
    // once.
    qryDetail->setBeforePost([this](common::DataSet &ds) {
        try {
            db::stock::requireEditable(ds.database(), date(), StoreCode, db::stock::Change::Edit);
        } catch (const db::stock::StockRefusal &refusal) {
            m_taken = true;
            ShowWarningBox(refusal.userMessage());
            return false;
        }
        return true;
    });
}

QDate TSp_StorePdDlg::date() const
{
    // TkDate must be in the form 2024-05-31; other text gives an invalid date. The queries use
    // this date, while pro_GetBookStock receives the text itself.
    return QDate::fromString(TkDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

void TSp_StorePdDlg::showEvent(QShowEvent *event)
{
    TBaseDialog_frm::showEvent(event);
    // The lines are read at the first show and not in the constructor, because the caller fills
    // TkDate, StoreCode and StoreSpaceCode after constructing the dialog. A later show must not
    // load them again.
    if (m_opened)
        return;
    m_opened = true;
    openLines();
}

void TSp_StorePdDlg::openLines()
{
    // A line still in edit is dropped here, so callers that want to keep it run qryDetailPost
    // first.
    if (qryDetail->isEditing())
        qryDetail->cancel();
    // The isJRKC test sits in the join and not in WHERE, so a line whose item does not match stays
    // in the list without a name. The three key columns are selected although hidden, because
    // saving a line needs them. A NULL space is matched by an empty StoreSpaceCode.
    QString sql = QStringLiteral(
        "SELECT d.ItemCode, i.ItemName, d.bookKcNumber, d.tkNumber, d.bookKcMoney, d.tkMoney, d.tkDate, d.storeCode,"
        " d.StoreSpaceCode FROM Sp_TakeStockDetail d"
        " LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode AND i.isJRKC = 'y'"
        " WHERE d.tkDate = ? AND d.storeCode = ? AND COALESCE(d.StoreSpaceCode, '') = ?");
    // The values follow the order of the ? marks: date, store, space, then the optional item.
    db::Params params{date(), StoreCode.trimmed(), StoreSpaceCode.trimmed()};
    const QString item = edtXMMC.code->text().trimmed();
    if (!item.isEmpty()) {
        sql += QStringLiteral(" AND d.ItemCode = ?");
        params << item;
    }
    sql += QStringLiteral(" ORDER BY COALESCE(i.OrderID, 0), d.ItemCode");
    const db::Database &db = common::PubDM->AdoConn;
    try {
        // The mark belongs to the header, so it is looked up by date and store without the space.
        m_taken = !db::value::trimmed(db.scalar(QStringLiteral("SELECT shUser FROM Sp_TakeStock WHERE tkDate = ? AND storeCode = ?"),
                                                {date(), StoreCode.trimmed()}))
                       .isEmpty();
        // Field kinds are declared before the first open; labels, read-only flags and grid binding
        // come after it, when the columns are there. Later loads replace only the query and its
        // rows.
        const bool first = !qryDetail->isActive();
        if (first)
            for (const char *figure : {"bookKcNumber", "tkNumber", "bookKcMoney", "tkMoney"})
                qryDetail->addField(QString::fromLatin1(figure), common::FieldKind::Money);
        qryDetail->setQuery(db, sql, params);
        // One line is identified by date, store, space and item together, so all four have to be
        // in the key for a save to hit a single row.
        qryDetail->setUpdateTable(QStringLiteral("Sp_TakeStockDetail"), {ktkDate, kstoreCode, kStoreSpaceCode,
                                                                         QStringLiteral("ItemCode")});
        qryDetail->open();
        if (first) {
            qryDetail->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"bookKcNumber", "帐面库存"},
                                  {"tkNumber", "实盘数量"}, {"bookKcMoney", "帐面金额"}, {"tkMoney", "实盘金额"}});
            for (const char *quantity : {"bookKcNumber", "tkNumber"})
                qryDetail->field(QString::fromLatin1(quantity)).setMoney(false);
            for (const char *hidden : {"ItemCode", "tkDate", "storeCode", "StoreSpaceCode"})
                qryDetail->field(QString::fromLatin1(hidden)).setVisible(false);
            // Leaves tkNumber and tkMoney as the two writable fields, which is what editCell
            // tests. Case is ignored so that a column reported as "tknumber" still matches.
            for (int f = 0; f < qryDetail->fieldCount(); ++f) {
                const QString name = qryDetail->field(f).name();
                qryDetail->field(f).setReadOnly(name.compare(ktkNumber, Qt::CaseInsensitive) != 0
                                                && name.compare(ktkMoney, Qt::CaseInsensitive) != 0);
            }
            (new common::FieldBinder(qryDetail, this))->bind(cxgrdMain);
            common::ColumnEditor counted;
            counted.kind = common::ColumnEditor::Kind::Number;
            cxgrdMain->setColumnEditor(ktkNumber, counted);
            counted.kind = common::ColumnEditor::Kind::Money;
            cxgrdMain->setColumnEditor(ktkMoney, counted);
        }
        // Set on each load in both directions, so a dialog that finds the header taken locks its
        // grid without being reopened.
        qryDetail->setReadOnly(m_taken);
    } catch (const db::DbError &e) {
        qCWarning(lcTakeStock).noquote() << "stock-take lines failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

bool TSp_StorePdDlg::eventFilter(QObject *watched, QEvent *event)
{
    // F2 or Enter on a counted cell opens it, as a double click does.
    if (watched == cxgrdMain && event->type() == QEvent::KeyPress && !qryDetail->isEditing()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter) {
            const QModelIndex index = cxgrdMain->currentIndex();
            if (index.isValid()) {
                editCell(index);
                // The key is swallowed only if an edit really began. On a read-only cell or a
                // taken stock-take it goes on to the normal handling.
                return qryDetail->isEditing();
            }
        }
    }
    return TBaseDialog_frm::eventFilter(watched, event);
}

void TSp_StorePdDlg::editCell(const QModelIndex &index)
{
    if (m_taken || !index.isValid() || qryDetail->isReadOnly())
        return;
    // Only the counted figures are typed.
    const int field = qryDetail->model()->fieldAt(index.column());
    if (field < 0 || qryDetail->field(field).isReadOnly())
        return;
    if (!qryDetail->isEditing()) {
        // The data set edits its current row, so that row is moved to the clicked one before
        // edit() is called.
        if (!qryDetail->setCurrentRow(index.row()))
            return;
        qryDetail->edit();
    }
    cxgrdMain->edit(index);
}

// Saves the line in edit and returns true only after post reports success. It also returns false
// when nothing is in edit, so callers test isEditing() first. After a cell closes it is reached
// through a zero timer, which lets the editor finish its own event before the line is posted or
// reloaded.
bool TSp_StorePdDlg::qryDetailPost()
{
    if (!qryDetail->isEditing())
        return false;
    const db::Database &db = qryDetail->database();
    try {
        db::Transaction tx(db);
        // The commit is passed to post as a callback. If the before-post check refuses, the
        // function leaves this block without having asked for a commit.
        if (qryDetail->post([&](common::DataSet &) { tx.commit(); }))
            return true;
    } catch (const db::DbError &e) {
        qCWarning(lcTakeStock).noquote() << "stock-take line not saved:" << e.technical();
        ShowErrorBox(QStringLiteral("保存失败!"));
    }
    // Refused: the line goes back to what is stored, and a taken stock-take is shown read-only.
    qryDetail->cancel();
    // The reload also reads shUser again, so m_taken follows the stored header and not just the
    // refusal.
    openLines();
    return false;
}

void TSp_StorePdDlg::btnGetBookStockClick()
{
    // A line being typed is saved before the copy. If that fails, the user has already seen a
    // message and the copy does not start.
    if (qryDetail->isEditing() && !qryDetailPost())
        return;
    try {
        const db::Database &db = common::PubDM->AdoConn;
        // The check and the copy share one transaction, so the header that was found open is the
        // one the figures are copied for.
        db::Transaction tx(db);
        // A taken stock-take keeps the figures it was booked with.
        db::stock::requireEditable(db, date(), StoreCode, db::stock::Change::Edit);
        db::proc::pro_GetBookStock(db, TkDate, StoreCode, StoreSpaceCode, edtXMMC.code->text().trimmed());
        tx.commit();
    } catch (const db::stock::StockRefusal &refusal) {
        ShowWarningBox(refusal.userMessage());
    } catch (const db::DbError &e) {
        qCWarning(lcTakeStock).noquote() << "book stock not copied:" << e.technical();
        ShowErrorBox(QStringLiteral("转帐面库存失败!"));
    }
    // Reached after success, refusal and error alike, so the grid shows what is stored in each
    // case.
    openLines();
}

void TSp_StorePdDlg::btnPDClick()
{
    if (qryDetail->isEditing() && !qryDetailPost())
        return;
    // Looks at the lines loaded in the grid; with none there is nothing counted to book.
    if (qryDetail->isEmpty()) {
        ShowInfoBox(QStringLiteral("请先转帐面库存!"));
        return;
    }
    QString refusal;
    try {
        // Here a refusal comes back as text, with an empty string for success, while database
        // failures still arrive as exceptions. The item box is not passed on: the booking is for
        // the whole date, store and space.
        refusal = db::stock::bookStockTake(common::PubDM->AdoConn, date(), StoreCode, StoreSpaceCode,
                                           common::PubDM->LoginUserId());
    } catch (const db::DbError &e) {
        qCWarning(lcTakeStock).noquote() << "stock-take not booked:" << e.technical();
        ShowErrorBox(QStringLiteral("盘点失败!"));
        openLines();
        return;
    }
    if (!refusal.isEmpty())
        ShowWarningBox(refusal);
    // Every line, as the book stock stands now.
    edtXMMC.code->clear();
    edtXMMC.name->clear();
    // With the item box empty the whole stock-take is loaded. shUser is read anew as well, so the
    // grid turns read-only if the header is now taken.
    openLines();
}

void TSp_StorePdDlg::edtXMMCButtonClick()
{
    // The lines are not reloaded by this handler; the item box is read the next time openLines or
    // btnGetBookStockClick runs.
    suppliers::runPickList([this] { stockpick::pickStockItem(*this, edtXMMC); });
}

// ---------------------------------------------------------------- the stock-take page

TSp_TakeStockfrm::TSp_TakeStockfrm(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("Sp_TakeStockfrm"));
    setWindowTitle(QStringLiteral("盘点作业"));

    // Provides dtpYF, edtCKMC and edtCWMC, so it has to run before their buttons are connected
    // further down.
    QHBoxLayout *bar = stockpick::makeMonthFilter(pnlMain, pnlFilter, dtpYF, edtCKMC, edtCWMC);
    btnQD = button(pnlFilter, "btnQD", "确定");
    btnPD = button(pnlFilter, "btnPD", "盘点");
    bar->addWidget(btnQD);
    bar->addWidget(btnPD);

    // The header editor.
    G3 = new QFrame(pnlMain);
    G3->setObjectName(QStringLiteral("G3"));
    G3->setFrameShape(QFrame::StyledPanel);
    auto *title = new QLabel(QStringLiteral("盘点作业"), G3);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    title->setFont(big);
    lblCreateDateTime = new QLabel(G3);
    lblCreateDateTime->setObjectName(QStringLiteral("lblCreateDateTime"));
    lblCreateUser = new QLabel(G3);
    lblCreateUser->setObjectName(QStringLiteral("lblCreateUser"));
    btnBack = button(G3, "btnBack", "返回");
    auto *top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    auto *stamps = new QGridLayout;
    stamps->addWidget(new QLabel(QStringLiteral("登记时间:"), G3), 0, 0);
    stamps->addWidget(lblCreateDateTime, 0, 1);
    stamps->addWidget(new QLabel(QStringLiteral("登记用户:"), G3), 1, 0);
    stamps->addWidget(lblCreateUser, 1, 1);
    top->addLayout(stamps);
    top->addWidget(btnBack, 0, Qt::AlignTop);

    // Both date buttons write tkDate through MainData and do nothing unless a row is in edit.
    const suppliers::HeaderDate date = suppliers::makeHeaderDate(G3, MainData, ktkDate, "dtptkDate", "btnDateClear",
                                                                 "btnDateToday");
    dtptkDate = date.box;
    btnDateClear = date.clear;
    btnDateToday = date.today;
    edtstoreCode = suppliers::makePickBox(G3, "edtstoreCode");
    edtStoreSpaceCode = suppliers::makePickBox(G3, "edtStoreSpaceCode");
    edtMemo = new QLineEdit(G3);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("盘点日期*"), G3), 0, 0);
    fields->addLayout(date.row, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("仓库名称*"), G3), 0, 2);
    fields->addWidget(edtstoreCode.row, 0, 3);
    fields->addWidget(new QLabel(QStringLiteral("仓位名称"), G3), 1, 0);
    fields->addWidget(edtStoreSpaceCode.row, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("备注"), G3), 1, 2);
    fields->addWidget(edtMemo, 1, 3);
    auto *g3Layout = new QVBoxLayout(G3);
    g3Layout->addLayout(top);
    g3Layout->addLayout(fields);
    // The editor stays out of sight until a row is added, edited or double-clicked.
    G3->hide();

    DataGrid = new common::DataGrid(pnlMain);
    DataGrid->setObjectName(QStringLiteral("DataGrid"));
    DataGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    colourTaken(DataGrid);
    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlFilter);
    layout->addWidget(G3);
    layout->addWidget(DataGrid, 1);
    // Created here but bound in FormFirstShow, once the query has been opened and its fields
    // exist.
    m_binder = new common::FieldBinder(MainData, this);

    connect(btnQD, &QPushButton::clicked, this, &TSp_TakeStockfrm::btnQDClick);
    connect(btnPD, &QPushButton::clicked, this, &TSp_TakeStockfrm::btnPDClick);
    connect(btnBack, &QPushButton::clicked, this, &TSp_TakeStockfrm::btnBackClick);
    connect(DataGrid, &QAbstractItemView::doubleClicked, this, &TSp_TakeStockfrm::DataGridDBTableView2DblClick);
    connect(edtCKMC.button, &QToolButton::clicked, this, &TSp_TakeStockfrm::edtCKMCButtonClick);
    connect(edtCWMC.button, &QToolButton::clicked, this, &TSp_TakeStockfrm::edtCWMCButtonClick);
    connect(edtstoreCode.button, &QToolButton::clicked, this, &TSp_TakeStockfrm::edtstoreCodeButtonClick);
    connect(edtStoreSpaceCode.button, &QToolButton::clicked, this, &TSp_TakeStockfrm::edtStoreSpaceCodeButtonClick);
    MainData->setOnNewRow([this](common::DataSet &ds) { MainDataAfterInsert(ds); });
    MainData->setBeforePost([this](common::DataSet &ds) { return MainDataBeforePost(ds); });
    // Returning false stops the delete, so a header taken in the meantime keeps its row.
    MainData->setBeforeDelete([](common::DataSet &ds) {
        // Read again under lock inside the delete's transaction: another desk may have taken it.
        try {
            db::stock::requireEditable(ds.database(), ds.current().date(ktkDate), ds.current().text(kstoreCode),
                                       db::stock::Change::Delete);
        } catch (const db::stock::StockRefusal &refusal) {
            ShowWarningBox(refusal.userMessage());
            return false;
        }
        return true;
    });
    // Shows the editor whichever way the edit began. A new row reaches it through
    // MainDataAfterInsert instead.
    connect(MainData, &common::DataSet::stateChanged, this, [this](common::DataSet::State state) {
        if (state == common::DataSet::State::Edit)
            MainDataAfterEdit();
    });
    // The two stamp labels are filled by hand and not by the binder. They need both signals, one
    // for values changing within a row and one for moving to another row.
    connect(MainData, &common::DataSet::dataChanged, this, &TSp_TakeStockfrm::showStamps);
    connect(MainData, &common::DataSet::currentRowChanged, this, &TSp_TakeStockfrm::showStamps);
}

void TSp_TakeStockfrm::FormShow()
{
    TBase_WorkFrm::FormShow();
    // Done after the base call, so nothing the base shows there can bring these actions back.
    HideActions({actQuery, actShenHe, actFanShen, actDesign, actExport, actPrint});
}

void TSp_TakeStockfrm::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    G3->hide();
    // The month has to be set before btnQDClick below, which builds its date range from this box.
    dtpYF->setDate(common::clock::today());
    MainData->setReportName(QStringLiteral("盘点作业"));
    MainData->addField(ktkDate, common::FieldKind::Date);
    for (const char *stamp : {"CreateDateTime", "shdate"})
        MainData->addField(QString::fromLatin1(stamp), common::FieldKind::DateTime);
    btnQDClick();
    // If the first query failed, btnQDClick has already shown the message, and there are no fields
    // to label or bind.
    if (!MainData->isActive())
        return;
    MainData->setLabels({{"tkDate", "日期"}, {"storeName", "仓库名称"}, {"StoreSpaceName", "仓位名称"}, {"CreateUser", "登记用户"},
                         {"CreateDateTime", "登记时间"}, {"shUser", "盘点用户"}, {"shdate", "盘点时间"}, {"Memo", "备注"},
                         {"storeCode", "仓库编码"}, {"StoreSpaceCode", "仓位编码"}});
    for (const char *hidden : {"storeCode", "StoreSpaceCode"})
        MainData->field(QString::fromLatin1(hidden)).setVisible(false);
    // The two names come from joined tables, and the user and time stamps are not typed by hand,
    // so none of these is open to editing in the grid.
    for (const char *shownOnly : {"storeName", "StoreSpaceName", "CreateUser", "CreateDateTime", "shUser", "shdate"})
        MainData->field(QString::fromLatin1(shownOnly)).setReadOnly(true);
    m_binder->bind(DataGrid);
    DataGrid->addSummary(ktkDate, common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // The date may be empty while the row is edited, which the clear button relies on;
    // MainDataBeforePost refuses to save it that way.
    m_binder->bind(dtptkDate, ktkDate, common::FieldBinder::AllowUnset);
    m_binder->bind(edtstoreCode.code, kstoreCode);
    m_binder->bind(edtstoreCode.name, QStringLiteral("storeName"));
    m_binder->bind(edtStoreSpaceCode.code, kStoreSpaceCode);
    m_binder->bind(edtStoreSpaceCode.name, QStringLiteral("StoreSpaceName"));
    m_binder->bind(edtMemo, QStringLiteral("Memo"));
    DataGrid->sizeColumnsToContent();
}

void TSp_TakeStockfrm::showStamps()
{
    const common::Record r = MainData->current();
    lblCreateDateTime->setText(db::value::dateTimeText(r.value(QStringLiteral("CreateDateTime"))));
    lblCreateUser->setText(r.text(QStringLiteral("CreateUser")));
}

void TSp_TakeStockfrm::btnQDClick()
{
    // Opening the query again would replace the rows under the one being edited.
    if (MainData->isEditing())
        return;
    const QDate picked = dtpYF->date();
    // The range is half open, from the first of the month up to but not including the first of the
    // next. Picking 2024-12-17 gives 2024-12-01 and 2025-01-01, so the last day and the turn of
    // the year need no special case.
    const QDate first(picked.year(), picked.month(), 1);
    QString where = QStringLiteral("h.tkDate >= ? AND h.tkDate < ?");
    db::Params params{first, first.addMonths(1)};
    // Adds condition and value together, which keeps ? marks and parameters in step. The column is
    // a constant from this function, and the typed text is bound.
    const auto equal = [&](const QLineEdit *box, const char *column) {
        const QString value = box->text().trimmed();
        if (value.isEmpty())
            return;
        where += QStringLiteral(" AND ") + QString::fromLatin1(column) + QStringLiteral(" = ?");
        params << value;
    };
    equal(edtCKMC.code, "h.storeCode");
    equal(edtCWMC.code, "h.StoreSpaceCode");
    try {
        // Left joins keep a header whose store or space has no master row. The space is joined on
        // store and space code together, so the same code in another store does not double the
        // header.
        MainData->setQuery(common::PubDM->AdoConn,
                           QStringLiteral("SELECT h.tkDate, st.storeName, sp.StoreSpaceName, h.CreateUser, h.CreateDateTime, h.shUser,"
                                          " h.shdate, h.Memo, h.storeCode, h.StoreSpaceCode FROM Sp_TakeStock h"
                                          " LEFT JOIN Sp_store st ON st.storeCode = h.storeCode"
                                          " LEFT JOIN Sp_storeSpace sp ON sp.storeCode = h.storeCode"
                                          " AND sp.StoreSpaceCode = h.StoreSpaceCode"
                                          " WHERE %1 ORDER BY h.tkDate DESC, h.storeCode")
                               .arg(where),
                           params);
        // Date and store identify a header, and the space is not part of the key; the duplicate
        // check in MainDataBeforePost relies on the same pair.
        MainData->setUpdateTable(QStringLiteral("Sp_TakeStock"), {ktkDate, kstoreCode});
        MainData->open();
    } catch (const db::DbError &e) {
        qCWarning(lcTakeStock).noquote() << "stock-take list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

QDate TSp_TakeStockfrm::currentDate() const
{
    // A new row has no stored key yet, so its date is reported as invalid.
    if (!MainData->current().isValid() || MainData->state() == common::DataSet::State::Insert)
        return {};
    // Gives the date the row is stored under. While 2024-05-31 is being changed to 2024-06-01 this
    // is still 2024-05-31, the value a query would find.
    return MainData->isEditing() ? MainData->oldValue(ktkDate).toDate() : MainData->current().date(ktkDate);
}

QString TSp_TakeStockfrm::currentStore() const
{
    if (!MainData->current().isValid())
        return {};
    // The store half of the stored key, read the same way: a change from "01" to "02" still gives
    // "01" until it is saved.
    return MainData->isEditing() ? db::value::trimmed(MainData->oldValue(kstoreCode)) : MainData->current().text(kstoreCode).trimmed();
}

// Asks the database and not the loaded row, which may be out of date. Returns false both when the
// stock-take is taken and when the state cannot be read, having shown a message in either case, so
// the caller just stops. It holds nothing locked afterwards, which is why MainDataBeforePost
// checks again.
bool TSp_TakeStockfrm::stillOpen(const QString &refusal)
{
    try {
        const db::Database &db = MainData->database();
        const QVariant taker = db.scalar(QStringLiteral("SELECT shUser FROM Sp_TakeStock WHERE tkDate = ? AND storeCode = ?"),
                                         {currentDate(), currentStore()});
        if (db::value::trimmed(taker).isEmpty())
            return true;
    } catch (const db::DbError &e) {
        qCWarning(lcTakeStock).noquote() << "stock-take state not read:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
        return false;
    }
    ShowWarningBox(refusal);
    return false;
}

void TSp_TakeStockfrm::actEditExecute()
{
    // The test applies when the generic action is aimed at this list and a row is about to enter
    // edit; other cases go straight to the base class.
    if (genericTarget() == MainData && !MainData->isEditing() && MainData->current().isValid()) {
        // The loaded row is tested first, which spares a query when it already shows a taker.
        if (taken(MainData->current())) {
            ShowWarningBox(QStringLiteral("已盘点不能编辑"));
            return;
        }
        if (!stillOpen(QStringLiteral("已盘点不能编辑")))
            return;
    }
    TBase_WorkFrm::actEditExecute();
}

void TSp_TakeStockfrm::actDeleteExecute()
{
    // taken() is false for a missing record, so with an empty list the base class decides what
    // happens.
    if (genericTarget() == MainData && !MainData->isEditing() && taken(MainData->current())) {
        ShowWarningBox(QStringLiteral("已盘点不能删除"));
        return;
    }
    // Whether another desk took it meanwhile is read inside the delete's transaction.
    TBase_WorkFrm::actDeleteExecute();
}

void TSp_TakeStockfrm::MainDataAfterInsert(common::DataSet &ds)
{
    G3->show();
    ds.setValue(QStringLiteral("CreateUser"), common::PubDM->LoginUserId());
    ds.setValue(QStringLiteral("CreateDateTime"), common::clock::now());
    ds.setValue(ktkDate, common::clock::today());
    // An empty taker marks the new header as open, which is what taken() and stillOpen look for.
    ds.setValue(kshUser, QString());
    // The store and space chosen in the filter are offered as defaults, so the new header falls
    // into the list being viewed.
    const QString store = edtCKMC.code->text().trimmed();
    if (!store.isEmpty())
        ds.setValue(kstoreCode, store);
    const QString space = edtCWMC.code->text().trimmed();
    if (!space.isEmpty())
        ds.setValue(kStoreSpaceCode, space);
    // Deferred to the event loop so that the running insert cannot take the focus away afterwards.
    // The box is the context object, so the call is dropped if the box is gone by then.
    QTimer::singleShot(0, edtstoreCode.code, [this] { edtstoreCode.code->setFocus(); });
}

void TSp_TakeStockfrm::MainDataAfterEdit()
{
    G3->show();
}

void TSp_TakeStockfrm::DataGridDBTableView2DblClick()
{
    G3->show();
}

void TSp_TakeStockfrm::btnBackClick()
{
    // The row is cancelled before the editor is hidden, provided the cancel action is on offer, so
    // no half-typed header stays in edit out of sight.
    if (MainData->isEditing() && actCancel->isVisible())
        actCancelExecute();
    G3->hide();
}

// Checks the header and returns false to stop the save. The read-only checks run first and the
// call that writes comes last, so a refusal by an early check has changed nothing.
bool TSp_TakeStockfrm::MainDataBeforePost(common::DataSet &ds)
{
    const common::Record r = ds.current();
    // Shows the text, puts the focus in the box concerned and returns false, so each check can
    // report and leave in one statement. The flag chooses an error box over an information box.
    const auto refuse = [](QWidget *box, const QString &text, bool error) {
        error ? ShowErrorBox(text) : ShowInfoBox(text);
        box->setFocus();
        return false;
    };
    const QDate date = r.date(ktkDate);
    if (!date.isValid())
        return refuse(dtptkDate, QStringLiteral("请输入盘点日期!"), false);
    const QString store = r.text(kstoreCode).trimmed();
    if (store.isEmpty())
        return refuse(edtstoreCode.code, QStringLiteral("请输入仓库编码!"), false);
    const db::Database &db = ds.database();
    if (!db.hasRows(QStringLiteral("SELECT 1 FROM Sp_store WHERE storeCode = ?"), {store}))
        return refuse(edtstoreCode.code, QStringLiteral("仓库编码[") + store + QStringLiteral("]不存在,请查证!"), true);
    const QString space = r.text(kStoreSpaceCode).trimmed();
    // A space of the store: the differences are booked into the stock of that store and space.
    if (!space.isEmpty()
        && !db.hasRows(QStringLiteral("SELECT 1 FROM Sp_storeSpace WHERE StoreSpaceCode = ? AND storeCode = ?"), {space, store}))
        return refuse(edtStoreSpaceCode.code, QStringLiteral("仓位编码[") + space + QStringLiteral("]不存在,请查证!"), true);
    // The space is a required column: asked for here rather than refused by the database.
    if (space.isEmpty())
        return refuse(edtStoreSpaceCode.code, QStringLiteral("请输入仓位编码!"), false);
    // A new row has no old key, so the taken check, the same-key test and the move of lines apply
    // to edits alone.
    const bool editing = ds.state() == common::DataSet::State::Edit;
    const QDate oldDate = editing ? ds.oldValue(ktkDate).toDate() : QDate();
    const QString oldStore = editing ? db::value::trimmed(ds.oldValue(kstoreCode)) : QString();
    const QString oldSpace = editing ? db::value::trimmed(ds.oldValue(kStoreSpaceCode)) : QString();
    if (editing) {
        // Inside the save's transaction: another desk may have taken it since it was read.
        try {
            // The old date and store are used because the database still holds the header under
            // them; the new ones may belong to no row or to another one.
            db::stock::requireEditable(db, oldDate, oldStore, db::stock::Change::Edit);
        } catch (const db::stock::StockRefusal &refusal) {
            ShowWarningBox(refusal.userMessage());
            return false;
        }
    }
    // Without this an edit would find its own row and be refused as a duplicate. Changing just the
    // memo of 2024-05-31 and store 01 skips the query; changing the store to 02 looks for
    // 2024-05-31 and 02. A new row is looked up each time.
    const bool sameKey = editing && oldDate == date && oldStore == store;
    if (!sameKey && db.hasRows(QStringLiteral("SELECT 1 FROM Sp_TakeStock WHERE tkDate = ? AND storeCode = ?"), {date, store}))
        return refuse(dtptkDate,
                      QStringLiteral("[") + date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("->") + store
                          + QStringLiteral("]不能建立重复数据,请查证!"),
                      true);
    // Last, as it writes: the lines of the old place go, or the change is refused while they
    // hold what was counted there (a refusal here has written nothing).
    if (editing && (oldStore != store || oldSpace != space)) {
        try {
            // Called with the old date, store and space, as the lines are still stored there.
            // Moving from space A to space B, for example, clears or refuses on the lines of A.
            db::stock::leaveStockTakePlace(db, oldDate, oldStore, oldSpace);
        } catch (const db::stock::StockRefusal &refusal) {
            return refuse(edtStoreSpaceCode.code, refusal.userMessage(), false);
        }
    }
    // The trimmed codes are written back, so " 01 " is stored as "01", the form that was checked
    // above and that the dialog later queries by.
    ds.setValue(kstoreCode, store);
    ds.setValue(kStoreSpaceCode, space);
    return true;
}

void TSp_TakeStockfrm::btnPDClick()
{
    // The dialog needs a stored header, so a row still being typed must be saved or cancelled
    // first.
    if (MainData->isEditing() || !MainData->current().isValid())
        return;
    if (taken(MainData->current())) {
        ShowWarningBox(QStringLiteral("已作盘点"));
        return;
    }
    if (!stillOpen(QStringLiteral("已作盘点")))
        return;
    {
        // The three values have to be set before execModal, since the dialog loads its lines when
        // first shown. The date is passed in the format its date() parses. The block ends the
        // dialog's life before the list is refreshed.
        TSp_StorePdDlg dlg(this);
        dlg.TkDate = currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        dlg.StoreCode = currentStore();
        dlg.StoreSpaceCode = MainData->current().text(kStoreSpaceCode).trimmed();
        common::execModal(dlg);
    }
    try {
        // Refreshed however the dialog was left, as a booking may have set the taker, which turns
        // the row red and closes it to editing.
        MainData->refresh();
    } catch (const db::DbError &e) {
        qCWarning(lcTakeStock).noquote() << "stock-take list failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
}

void TSp_TakeStockfrm::edtCKMCButtonClick()
{
    // Fills the filter box without running the query; the list follows when btnQDClick runs.
    suppliers::runPickList([this] { stockpick::pickStore(*this, edtCKMC); });
}

void TSp_TakeStockfrm::edtCWMCButtonClick()
{
    // The store code typed in the filter is passed along for the list of spaces, and may be empty.
    suppliers::runPickList([this] { stockpick::pickStoreSpace(*this, edtCWMC, edtCKMC.code->text().trimmed()); });
}

void TSp_TakeStockfrm::edtstoreCodeButtonClick()
{
    // Writes the choice into the fields of the header and not into the boxes, which show it
    // through their binding.
    suppliers::runPickList([this] { stockpick::pickStoreInto(*this, *MainData, kstoreCode, QStringLiteral("storeName")); });
}

void TSp_TakeStockfrm::edtStoreSpaceCodeButtonClick()
{
    suppliers::runPickList([this] {
        // The store comes from the row as it stands now, unsaved changes included, so the store
        // should be chosen before the space. MainDataBeforePost checks that the two belong
        // together.
        stockpick::pickStoreSpaceInto(*this, *MainData, MainData->current().text(kstoreCode).trimmed(), kStoreSpaceCode,
                                      QStringLiteral("StoreSpaceName"));
    });
}

} // namespace workstation
