/*
 * Takes orders onto an open bill, or onto one bill of a merged group, and changes the lines
 * already there. Selection cascades through signals: the item type row loads the items, the bill
 * row loads its lines, and the line row decides which buttons are enabled. A handler that changes
 * a line reads it anew with focusedLine, checks it, asks the clerk what it needs, and hands the
 * write to runEdit, which reports failures and reloads the grid. VouCode, MergevouCode and Mode
 * steer openBill, so they must be set before the first show; a counter sale gets its bill there.
 * Checkout hides this dialog, runs the checkout dialog and then closes this one.
 */
#include "UntSY_ItemXDDlg.h"

#include "UntFrmSY_EditPriceItem.h"
#include "UntPub_ChangDiChoiceDlg.h"
#include "UntPub_DropDownForm.h"
#include "WindowLineContext.h"
#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Bills.h"
#include "database/MemberDiscounts.h"
#include "database/TableColumns.h"
#include "database/TextSearch.h"
#include "database/desk/DeskChanges.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/shell/UntPub_Keyboard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcItemXD, "zur.billing.itemxd")

using db::Money;

namespace workstation {

namespace itemxd {

namespace {

// An invalid time gives an empty string, so a timing label without a begin or end stays blank.
QString hhmm(const QDateTime &t)
{
    return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
}

} // namespace

Money wholeQuantity(Money number)
{
    const std::int64_t units = number.units();
    // Integer division cuts toward zero and the remainder keeps the sign of the number. For -2.6
    // the whole is -2 and the rest is the units of -0.6, hence the absolute value below.
    std::int64_t whole = units / Money::Scale;
    const std::int64_t rest = units % Money::Scale;
    const std::int64_t half = Money::Scale / 2;
    const std::int64_t absRest = rest < 0 ? -rest : rest;
    // The sign comes from the units, not from the whole part, because the whole part of -0.6 is 0
    // and would lose it; the step then correctly leads to -1.
    const int sign = units < 0 ? -1 : 1;
    // The oddness test compares with 0 and not with 1, since the remainder of a negative odd
    // number is -1 in C++. So -3.5 moves on to -4 while -2.5 stays at -2.
    if (absRest > half || (absRest == half && whole % 2 != 0))
        whole += sign;
    return Money::fromWhole(whole);
}

} // namespace itemxd

namespace {

QPushButton *button(QWidget *parent, const char *name, const char *text)
{
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QLatin1String(name));
    // Without focus on click, the keyboard stays in the code or quantity box. FormKeyDown decides
    // what Enter does by which of those two has the focus.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

common::DataGrid *grid(QWidget *parent, const char *name)
{
    auto *g = new common::DataGrid(parent);
    g->setObjectName(QLatin1String(name));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// The drop-down list of the item-code box, telling the dialog when the user chose an item
// (the next Enter then adds that item instead of listing the items it starts again).
class ItemDropDown : public TPub_DropDownForm {
public:
    using TPub_DropDownForm::TPub_DropDownForm;
    // May be left empty. It runs after the base handler, so the callback sees the text of the
    // target box as that handler left it.
    std::function<void()> chosen;
    void btnOKClick() override
    {
        TPub_DropDownForm::btnOKClick();
        if (chosen)
            chosen();
    }
};

// Makes a read-only set owned by the parent. Edits here go through the db::itemxd functions and
// the line builder, after which the lines are read again, so the grid never writes to the
// database.
common::DataSet *query(QObject *parent, const char *name)
{
    auto *q = new common::DataSet(parent);
    q->setObjectName(QLatin1String(name));
    q->setReadOnly(true);
    return q;
}

} // namespace

// Builds the widgets and the signal wiring without touching the database. Loading waits for
// FormFirstShow, because the bill codes are assigned after construction.
TSY_ItemXDDlg::TSY_ItemXDDlg(QWidget *owner) : TBaseDialog_frm(owner)
{
    setObjectName(QStringLiteral("SY_ItemXDDlg"));
    setWindowTitle(QStringLiteral("项目下单"));
    resize(1100, 680);
    // The base dialog's own pair of buttons gives way to btnCheckOut and btnExit, which end the
    // dialog through accept and reject.
    btnOK->hide();
    btnCancel->hide();

    qryItemType = query(this, "qryItemType");
    qryItem = query(this, "qryItem");
    qryBand = query(this, "qryBand");
    qryLine = query(this, "qryLine");
    grdItemType = grid(pnlMain, "grdItemType");
    grdItem = grid(pnlMain, "grdItem");
    grdBand = grid(pnlMain, "grdBand");
    grdLine = grid(pnlMain, "grdLine");

    auto *codeLabel = new QLabel(QStringLiteral("编码/名称/助记码(F2)"), pnlMain);
    edtItemCode = new QLineEdit(pnlMain);
    edtItemCode->setObjectName(QStringLiteral("edtItemCode"));
    auto *numberLabel = new QLabel(QStringLiteral("数量"), pnlMain);
    edtNumber = new QLineEdit(QStringLiteral("1"), pnlMain);
    edtNumber->setObjectName(QStringLiteral("edtNumber"));

    btnAdd = button(pnlMain, "btnAdd", "加单(F3)");
    btnDelete = button(pnlMain, "btnDelete", "减单(F4)");
    btnCheckOut = button(pnlMain, "btnCheckOut", "结账(F5)");
    btnExit = button(pnlMain, "btnExit", "退出(ESC)");
    btnEditPrice = button(pnlMain, "btnEditPrice", "修改单价");
    btnEditNumber = button(pnlMain, "btnEditNumber", "修改数量");
    btnEditChangDi = button(pnlMain, "btnEditChangDi", "修改场地");
    btnGive = button(pnlMain, "btnGive", "赠送");
    btnCancelGive = button(pnlMain, "btnCancelGive", "取消赠送");
    btnSale = button(pnlMain, "btnSale", "销售员");
    btnCancelSale = button(pnlMain, "btnCancelSale", "取消销售员");
    btnPeiL = button(pnlMain, "btnPeiL", "陪练员");
    btnCancelPeiL = button(pnlMain, "btnCancelPeiL", "取消陪练员");
    btnMemo = button(pnlMain, "btnMemo", "修改备注");

    pnlTiming = new QWidget(pnlMain);
    pnlTiming->setObjectName(QStringLiteral("pnlTiming"));
    lblBegTime = new QLabel(pnlTiming);
    lblBegTime->setObjectName(QStringLiteral("lblBegTime"));
    lblEndTime = new QLabel(pnlTiming);
    lblEndTime->setObjectName(QStringLiteral("lblEndTime"));
    lblMinsTotal = new QLabel(pnlTiming);
    lblMinsTotal->setObjectName(QStringLiteral("lblMinsTotal"));
    btnEditTime = button(pnlTiming, "btnEditTime", "修改计时");
    auto *timing = new QHBoxLayout(pnlTiming);
    timing->addWidget(new QLabel(QStringLiteral("计时项目->计时时间"), pnlTiming));
    timing->addWidget(lblBegTime);
    timing->addWidget(lblEndTime);
    timing->addWidget(lblMinsTotal);
    timing->addWidget(btnEditTime);
    // Stays hidden until followLine meets a line that is charged by a price rule.
    pnlTiming->hide();

    auto *left = new QVBoxLayout;
    left->addWidget(grdItemType, 1);
    left->addWidget(grdItem, 2);
    auto *entry = new QHBoxLayout;
    entry->addWidget(codeLabel);
    entry->addWidget(edtItemCode, 1);
    entry->addWidget(numberLabel);
    entry->addWidget(edtNumber);
    left->addLayout(entry);
    auto *lines = new QHBoxLayout;
    lines->addWidget(grdBand);
    lines->addWidget(grdLine, 4);
    auto *buttons = new QGridLayout;
    // The order of this list is the order on screen, seven to a row: index 6, btnCancelGive, ends
    // row 0, and index 8, btnCancelSale, lands in row 1, column 1.
    const QList<QPushButton *> all{btnAdd, btnDelete, btnEditPrice, btnEditNumber, btnEditChangDi, btnGive, btnCancelGive,
                                   btnSale, btnCancelSale, btnPeiL, btnCancelPeiL, btnMemo, btnCheckOut, btnExit};
    for (int i = 0; i < all.size(); ++i)
        buttons->addWidget(all[i], i / 7, i % 7);
    auto *right = new QVBoxLayout;
    right->addLayout(lines, 1);
    right->addWidget(pnlTiming);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(pnlMain);
    layout->addLayout(left, 2);
    layout->addLayout(right, 3);

    connect(btnAdd, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnDeleteClick);
    connect(btnCheckOut, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnCheckOutClick);
    connect(btnExit, &QPushButton::clicked, this, &TSY_ItemXDDlg::reject);
    connect(btnEditPrice, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnEditPriceClick);
    connect(btnEditNumber, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnEditNumberClick);
    connect(btnEditChangDi, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnEditChangDiClick);
    connect(btnGive, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnGiveClick);
    connect(btnCancelGive, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnCancelGiveClick);
    connect(btnSale, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnSaleClick);
    connect(btnCancelSale, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnCancelSaleClick);
    connect(btnPeiL, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnPeiLClick);
    connect(btnCancelPeiL, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnCancelPeiLClick);
    connect(btnMemo, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnMemoClick);
    connect(btnEditTime, &QPushButton::clicked, this, &TSY_ItemXDDlg::btnEditTimeClick);
    connect(grdItem, &QAbstractItemView::doubleClicked, this, &TSY_ItemXDDlg::btnAddClick);
    // These connections form the cascade. A reload of a set can move its current row and so
    // trigger the next step by itself, which is worth knowing before adding a query to loadItems
    // or loadLines.
    connect(qryItemType, &common::DataSet::currentRowChanged, this, [this] { loadItems(); });
    connect(qryBand, &common::DataSet::currentRowChanged, this, [this] { loadLines(bandBill()); });
    // Both signals lead to the same refresh, so the buttons follow a change of the line data as
    // well as a move to another row. Each call reads the line from the database.
    connect(qryLine, &common::DataSet::currentRowChanged, this, [this] { followLine(); });
    connect(qryLine, &common::DataSet::dataChanged, this, [this] { followLine(); });
}

void TSY_ItemXDDlg::FormFirstShow()
{
    TBaseDialog_frm::FormFirstShow();
    // Cleared before the attempt, so that an exception out of openBill leaves the dialog marked as
    // not opened.
    Opened = false;
    try {
        Opened = openBill();
    } catch (const db::DbError &e) {
        qCWarning(lcItemXD).noquote() << "opening failed:" << e.technical();
        ShowErrorBox(QStringLiteral("读取数据失败!"));
    }
    // The rejection is queued because the dialog is still in the middle of being shown; it closes
    // once control is back in the event loop.
    if (!Opened)
        QTimer::singleShot(0, this, &QDialog::reject);
}

// Prepares the bill and fills the grids, in an order that matters: the business day first, then
// the bill code (new for a counter sale), then the lock, and the queries last. Returns false after
// a refusal whose message has been shown; database errors pass through to FormFirstShow, which
// reports them.
bool TSY_ItemXDDlg::openBill()
{
    const db::Database &db = common::PubDM->AdoConn;
    if (!InitBusinessDay())
        return false; // the message is shown
    const bool counterSale = Mode == u"CS";
    if (!counterSale) {
        // A card's discounts of an earlier checkout attempt go, by the checkout's own rule.
        db::memberdiscounts::reset(db, db::memberdiscounts::checkoutBills(db, VouCode, MergevouCode));
    } else {
        // The new bill's code replaces whatever VouCode held, so the title, the lock and the
        // queries below all work on it. Clearing the group code keeps the bill query on its
        // single-bill branch, and with one bill there is nothing to choose in the bill grid.
        VouCode = db::desk::openCounterSale(db, {common::PubDM->LoginUserId(), MachineName, ShiftCodeToWrite()}, common::clock::now());
        MergevouCode.clear();
        grdBand->hide();
    }
    setWindowTitle(QStringLiteral("项目下单 - 开单单号：%1").arg(VouCode));
    // Both reason settings are read once per opening, so a change to them takes effect when the
    // dialog is opened again. askReason compares them with "1".
    m_cancelReason = GetIniSet(QStringLiteral("100100"));
    m_giveReason = GetIniSet(QStringLiteral("100120"));
    // Refusing here, before any grid is filled, means that no order can be entered on a bill whose
    // lock could not be taken.
    if (!db::bills::lockBill(db, VouCode, {common::PubDM->LoginUserId(), MachineName})) {
        ShowInfoBox(db::bills::lockedMessage());
        return false;
    }

    // A group code lists every non-cancelled bill of the group, oldest first; otherwise the list
    // holds just VouCode. The SQL and its single parameter are chosen by the same flag and have to
    // change together. A null isCancel counts as not cancelled.
    const bool group = !MergevouCode.trimmed().isEmpty();
    qryBand->setQuery(db,
                      QStringLiteral("SELECT vouCode, ShouPaiCode, isMainVouCode FROM SY_OpenOrder WHERE COALESCE(isCancel, 'n') = 'n' AND ")
                          + (group ? QStringLiteral("MergevouCode = ? ORDER BY CreateDateTime, vouCode") : QStringLiteral("vouCode = ?")),
                      {group ? MergevouCode : VouCode});
    qryBand->setKeyFields({QStringLiteral("vouCode")});
    qryBand->open();
    // Hidden but still needed: bandBill reads vouCode, and the row colours depend on
    // isMainVouCode.
    qryBand->field(QStringLiteral("vouCode")).setVisible(false);
    qryBand->field(QStringLiteral("isMainVouCode")).setVisible(false);
    qryBand->setLabels({{"ShouPaiCode", "手牌号"}});
    (new common::FieldBinder(qryBand, this))->bind(grdBand);
    // Copied into the second lambda by value, because the grid keeps calling it long after this
    // local is gone.
    const QColor tip = QToolTip::palette().color(QPalette::ToolTipBase);
    grdBand->setRowColour([](const common::Record &r) { return r.text(QStringLiteral("isMainVouCode")) == u"y" ? QColor(Qt::red) : QColor(); },
                          [tip](const common::Record &r) { return r.text(QStringLiteral("isMainVouCode")) == u"y" ? tip : QColor(); });
    // Puts the selection on the bill that was opened. In a group the first row is the oldest bill,
    // and new lines would otherwise go there, since addItem orders onto bandBill().
    qryBand->locate({QStringLiteral("vouCode")}, {VouCode});

    qryItemType->setQuery(db, QStringLiteral("SELECT ItemTypeCode, ItemTypeName FROM Sp_ItemType WHERE COALESCE(isStop, 'n') = 'n' "
                                             "ORDER BY OrderID, ItemTypeCode"));
    qryItemType->setKeyFields({QStringLiteral("ItemTypeCode")});
    qryItemType->open();
    qryItemType->field(QStringLiteral("ItemTypeCode")).setVisible(false);
    qryItemType->setLabels({{"ItemTypeName", "项目类别"}});
    (new common::FieldBinder(qryItemType, this))->bind(grdItemType);
    // Called directly, so the first fill does not depend on the row signals having fired while the
    // sets were opened.
    loadItems();
    loadLines(VouCode);
    edtItemCode->setFocus();
    return true;
}

// Lists the items of the current type. With no type selected, or one with an empty code, it lists
// the items that have no type at all rather than every item.
void TSY_ItemXDDlg::loadItems()
{
    const QString type = qryItemType->isActive() ? qryItemType->current().text(QStringLiteral("ItemTypeCode")) : QString();
    QString sql = QStringLiteral("SELECT i.ItemCode, i.ItemName, i.mnemonicCode, u.UnitName, i.price, r.PriceRuleName "
                                 "FROM Sp_ItemDetail i LEFT JOIN Sp_Unit u ON u.UnitCode = i.UnitCode "
                                 "LEFT JOIN Sp_PriceRule r ON r.PriceRuleCode = i.PriceRuleCode WHERE ");
    // The two branches differ in their placeholders: none for items without a type, one otherwise.
    // The parameters passed to setQuery below make the same distinction and must stay in step.
    sql += type.isEmpty() ? QStringLiteral("COALESCE(i.ItemTypeCode, '') = ''") : QStringLiteral("i.ItemTypeCode = ?");
    // A counter sale offers no items that need a venue. A null isChangDi counts as no venue
    // needed.
    if (Mode == u"CS")
        sql += QStringLiteral(" AND COALESCE(i.isChangDi, 'n') = 'n'");
    sql += QStringLiteral(" ORDER BY i.OrderID, i.ItemCode");
    RunReported([&] {
        // The set is reused for every type, so it is closed before it gets a new query. The
        // captions and the hidden column are set again after each opening.
        if (qryItem->isActive())
            qryItem->close();
        qryItem->setQuery(common::PubDM->AdoConn, sql, type.isEmpty() ? db::Params{} : db::Params{type});
        qryItem->setKeyFields({QStringLiteral("ItemCode")});
        qryItem->addField(QStringLiteral("price"), common::FieldKind::Money);
        qryItem->open();
        qryItem->field(QStringLiteral("PriceRuleName")).setVisible(false);
        qryItem->setLabels({{"ItemCode", "项目编码"}, {"ItemName", "项目名称"}, {"mnemonicCode", "助记码"}, {"UnitName", "单位"},
                            {"price", "单价"}});
        // Bound on the first load only. Binding on each change of type would pile up binders,
        // which belong to the dialog and live as long as it does.
        if (!grdItem->dataSet())
            (new common::FieldBinder(qryItem, this))->bind(grdItem);
    });
}

// Shows the non-cancelled lines of one bill. An empty code returns at once and leaves the grid as
// it is.
void TSY_ItemXDDlg::loadLines(const QString &billCode)
{
    if (billCode.isEmpty())
        return;
    RunReported([&] {
        if (qryLine->isActive())
            qryLine->close();
        // The left joins keep a line in the list even when its item, unit, venue or staff row is
        // absent. HR_Personnel is joined twice, as s for the salesperson and as p for the partner.
        // kvouCode breaks ties between lines created at the same moment, so the order is stable
        // across reloads.
        qryLine->setQuery(common::PubDM->AdoConn,
                          QStringLiteral("SELECT d.kvouCode, d.vouCode, d.isGive, i.ItemName, u.UnitName, d.price, d.number, c.ChangDiName, "
                                         "s.pname AS SaleName, p.pname AS PeiLName, d.CreateUser, d.CreateDateTime, d.Memo, d.MoneyTotal, "
                                         "i.isPriceRule "
                                         "FROM SY_OrderDetail d LEFT JOIN Sp_ItemDetail i ON i.ItemCode = d.ItemCode "
                                         "LEFT JOIN Sp_Unit u ON u.UnitCode = d.UnitCode "
                                         "LEFT JOIN Bas_ChangDi c ON c.ChangDiCode = d.ChangDiCode "
                                         "LEFT JOIN HR_Personnel s ON s.pnl = d.SalePnl LEFT JOIN HR_Personnel p ON p.pnl = d.PeiLPnl "
                                         "WHERE d.vouCode = ? AND COALESCE(d.isCancel, 'n') = 'n' ORDER BY d.CreateDateTime, d.kvouCode"),
                          {billCode});
        qryLine->setKeyFields({QStringLiteral("kvouCode")});
        for (const char *money : {"price", "MoneyTotal"})
            qryLine->addField(QLatin1String(money), common::FieldKind::Money);
        // Quantities share the fixed-point kind of the amounts, as setNumber and the order builder
        // take them as Money too, but with the money flag turned off.
        qryLine->addField(QStringLiteral("number"), common::FieldKind::Money).setMoney(false);
        qryLine->open();
        // kvouCode is the key by which the focused line is read and found again after a reload,
        // and isPriceRule drives the row colours below, so both must stay in the query although
        // they are hidden.
        for (const char *hidden : {"kvouCode", "vouCode", "isPriceRule"})
            qryLine->field(QLatin1String(hidden)).setVisible(false);
        qryLine->field(QStringLiteral("isGive")).setShowAsCheck(true);
        qryLine->setLabels({{"isGive", "赠送"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"price", "单价"}, {"number", "数量"},
                            {"ChangDiName", "场地"}, {"SaleName", "销售员"}, {"PeiLName", "陪练员"}, {"CreateUser", "下单人"},
                            {"CreateDateTime", "下单时间"}, {"Memo", "备注"}, {"MoneyTotal", "金额"}});
        // Binding and colouring happen once; later reloads reuse them.
        if (!grdLine->dataSet()) {
            (new common::FieldBinder(qryLine, this))->bind(grdLine);
            grdLine->setRowColour(
                [](const common::Record &r) { return r.text(QStringLiteral("isPriceRule")) == u"y" ? QColor(Qt::black) : QColor(); },
                [](const common::Record &r) { return r.text(QStringLiteral("isPriceRule")) == u"y" ? QColor(244, 244, 255) : QColor(); });
        }
    });
    // Called even when the bill has no lines, so that buttons enabled for a line of the previous
    // bill do not stay enabled.
    followLine();
}

// The bill that new lines go to: the selected row of the bill grid, or VouCode while that grid has
// no valid row.
QString TSY_ItemXDDlg::bandBill() const
{
    if (qryBand->isActive() && qryBand->current().isValid())
        return qryBand->current().text(QStringLiteral("vouCode"));
    return VouCode;
}

// Reads the focused line from the database instead of trusting the grid, which may be older than a
// change made at another desk. Empty when no row is current; the result is assigned only when the
// read succeeds.
std::optional<db::itemxd::Line> TSY_ItemXDDlg::focusedLine()
{
    if (!qryLine->isActive() || !qryLine->current().isValid())
        return std::nullopt;
    std::optional<db::itemxd::Line> line;
    RunReported([&] { line = db::itemxd::readLine(common::PubDM->AdoConn, qryLine->current().text(QStringLiteral("kvouCode"))); });
    return line;
}

// Enables the line buttons by the flags of the item and the line. This is a convenience for the
// clerk, not the guard: a settled line is not treated specially here, and the click handlers make
// their own checks.
void TSY_ItemXDDlg::followLine()
{
    std::optional<db::itemxd::Line> l;
    if (qryLine->isActive() && qryLine->current().isValid())
        l = db::itemxd::readLine(common::PubDM->AdoConn, qryLine->current().text(QStringLiteral("kvouCode")));
    const auto y = [](const QString &f) { return f == u"y"; };
    // A line given away cannot be repriced until the gift is withdrawn. The rule that timed lines
    // keep their price is enforced in btnEditPriceClick.
    btnEditPrice->setEnabled(l && y(l->isEditPrice) && l->isGive == u"n");
    // A line charged by a price rule is changed through its times, on the panel shown below, and
    // not through its quantity.
    btnEditNumber->setEnabled(l && !y(l->isPriceRule));
    btnEditChangDi->setEnabled(l && y(l->isChangDi));
    btnGive->setEnabled(l && y(l->itemIsGive));
    btnCancelGive->setEnabled(l && y(l->isGive));
    btnSale->setEnabled(l && y(l->isSaleTc));
    btnCancelSale->setEnabled(l && !l->salePnl.isEmpty());
    btnPeiL->setEnabled(l && y(l->isPeiL));
    btnCancelPeiL->setEnabled(l && !l->peiLPnl.isEmpty());
    const bool timed = l && y(l->isPriceRule);
    pnlTiming->setVisible(timed);
    if (timed) {
        lblBegTime->setText(itemxd::hhmm(l->begin));
        lblEndTime->setText(itemxd::hhmm(l->end));
        lblMinsTotal->setText(QString::number(l->minutes));
    }
}

// Runs one change and then reloads, whether it succeeded or not, so that after a refusal the clerk
// sees the state that caused it. Returns true only if the edit threw nothing; an edit that reports
// its outcome by a return value has to pass it out through a captured variable, as setVenue does.
// An empty reloadBill means the bill of the bill grid.
bool TSY_ItemXDDlg::runEdit(const QString &operation, const std::function<void()> &edit, const QString &reloadBill)
{
    bool done = false;
    try {
        edit();
        done = true;
    } catch (const db::bills::NotOpen &refusal) {
        // Settled, cancelled or let out at another desk (or the line since): nothing written.
        ShowInfoBox(refusal.userMessage());
    } catch (const db::DbError &e) {
        qCWarning(lcItemXD).noquote() << operation << "failed:" << e.technical();
        ShowErrorBox(operation + QStringLiteral("失败!"));
    }
    // The key is taken before the reload, which loses the current row. After a cancellation the
    // line is no longer in the list, and the locate then has nothing to find.
    const QString line = qryLine->isActive() ? qryLine->current().text(QStringLiteral("kvouCode")) : QString();
    loadLines(reloadBill.isEmpty() ? bandBill() : reloadBill);
    if (!line.isEmpty())
        qryLine->locate({QStringLiteral("kvouCode")}, {line});
    return done;
}

// Reads the quantity box for a new order. Text that is no number is reported and gets the focus; a
// negative number is dropped without a message; zero passes. The rest is rounded to whole units,
// so an entry of 1.5 orders 2.
std::optional<Money> TSY_ItemXDDlg::quantity()
{
    const std::optional<Money> n = Money::parse(edtNumber->text());
    if (!n) {
        ShowInfoBox(QStringLiteral("请输入正确的数量!"));
        edtNumber->setFocus();
        return std::nullopt;
    }
    if (*n < Money())
        return std::nullopt;
    return itemxd::wholeQuantity(*n);
}

// Returns what the builder reports. The result is also false for an unusable quantity and for an
// exception caught by runEdit, because added is assigned only when AddLine returns.
bool TSY_ItemXDDlg::addItem(const QString &itemCode, bool withCompanions)
{
    const std::optional<Money> number = quantity();
    if (!number)
        return false;
    bool added = false;
    // No unit of work spans the builder: each line asks its venue first and then writes in a
    // transaction of its own, so no row stays locked while the venue picker waits on the clerk.
    runEdit(QStringLiteral("加单"), [&] {
        // The line goes onto the bill selected in the bill grid, which in a group can be another
        // one than VouCode.
        db::orderlines::TOrderLineBuilder builder(windowLineContext(*this, bandBill()));
        added = withCompanions ? builder.AddLine(itemCode, *number) : false;
    });
    return added;
}

void TSY_ItemXDDlg::btnAddClick()
{
    if (qryItem->isActive() && qryItem->current().isValid())
        addItem(qryItem->current().text(QStringLiteral("ItemCode")), true);
    // The focus returns to the code box even if nothing was added, ready for the next entry.
    edtItemCode->setFocus();
}

// Finds items whose code, name or mnemonic begins with the text. No match selects the text for
// retyping, one match is added at once, and several open a list under the box; after a choice
// there, a second Enter adds the chosen item.
void TSY_ItemXDDlg::edtItemCodeReturn()
{
    const QString text = edtItemCode->text().trimmed();
    if (text.isEmpty())
        return;
    // A negative quantity stops here, before any search. Text that is no number goes on, since
    // quantity() reports it when the item is added.
    const std::optional<Money> n = Money::parse(edtNumber->text());
    if (n && *n < Money())
        return;
    QStringList codes;
    RunReported([&] {
        // The pattern is bound three times, once for each condition. The optional venue filter is
        // the first argument although its marker comes last in the text, and it stands outside the
        // brackets so that it applies to all three alternatives.
        QSqlQuery q = common::PubDM->AdoConn.run(
            QStringLiteral("SELECT ItemCode FROM Sp_ItemDetail WHERE (%2 OR %3 OR %4)%1 ORDER BY OrderID, ItemCode")
                .arg(Mode == u"CS" ? QStringLiteral(" AND COALESCE(isChangDi, 'n') = 'n'") : QString(), db::search::condition(QStringLiteral("ItemCode")),
                     db::search::condition(QStringLiteral("ItemName")), db::search::condition(QStringLiteral("mnemonicCode"))),
            db::Params(3, db::search::pattern(text, db::search::Match::BeginsWith)));
        // Trimmed because the codes are compared with the trimmed text below; padding from the
        // column would make an exact match fail.
        while (q.next())
            codes << db::value::trimmed(q.value(0));
    });
    if (codes.isEmpty()) {
        edtItemCode->selectAll();
        return;
    }
    // With codes 10, 101 and 102, typing 10 matches all three and opens the list, although 10 is
    // itself a code. Choosing 10 there stores it in the "chosen" property, so the next Enter finds
    // text and property equal and adds 10. If the clerk types something else instead, the two
    // differ and the list opens again.
    if (codes.size() == 1 || (codes.contains(text) && edtItemCode->property("chosen").toString() == text)) {
        // Adding by code adds the item's companions too, as adding from the list does.
        addItem(codes.size() == 1 ? codes.first() : text, true);
        edtItemCode->clear();
        // Forgets the choice, so that typing the same code later offers the list again.
        edtItemCode->setProperty("chosen", QString());
        edtItemCode->setFocus();
        return;
    }
    // The list gets a set of its own because it is shown without blocking: this method returns
    // while the list is still open. The set is therefore deleted when the list is destroyed and
    // not at the end of this method.
    auto *source = new common::DataSet(this);
    source->setReadOnly(true);
    RunReported([&] {
        // Same filter and order as the search above, with the name added for display. The two must
        // change together, or the list would show other items than those that were counted.
        source->setQuery(common::PubDM->AdoConn,
                         QStringLiteral("SELECT ItemCode, ItemName FROM Sp_ItemDetail WHERE (%2 OR %3 OR %4)%1 ORDER BY OrderID, ItemCode")
                             .arg(Mode == u"CS" ? QStringLiteral(" AND COALESCE(isChangDi, 'n') = 'n'") : QString(), db::search::condition(QStringLiteral("ItemCode")),
                     db::search::condition(QStringLiteral("ItemName")), db::search::condition(QStringLiteral("mnemonicCode"))),
                         db::Params(3, db::search::pattern(text, db::search::Match::BeginsWith)));
        source->open();
    });
    auto *list = createForm<ItemDropDown>(this);
    list->chosen = [this] { edtItemCode->setProperty("chosen", edtItemCode->text()); };
    list->setObjectName(QStringLiteral("Pub_DropDownForm"));
    list->SourceQuery = source;
    list->TargetEdit = edtItemCode;
    connect(list, &QObject::destroyed, source, &QObject::deleteLater);
    list->PlaceUnder(edtItemCode);
    list->show();
}

// Gives the user in whose name a cancellation or gift is made: the logged-in one if he holds the
// right, otherwise the one confirmed in the approval dialog. Empty means that nobody approved, and
// the caller must stop.
std::optional<QString> TSY_ItemXDDlg::actingUser(const QString &rightColumn, const QString &rightCode)
{
    if (HasRight(rightColumn))
        return common::PubDM->LoginUserId();
    TFrmPub_shEnter approval(this);
    approval.RightCode = rightCode;
    common::execModal(approval);
    if (approval.CheckedUser.trimmed().isEmpty())
        return std::nullopt;
    return approval.CheckedUser;
}

// Offers the reasons of one type when the setting asks for it. An empty string stands both for a
// setting that is off and for a list left without a choice; the callers carry on with an empty
// reason in either case.
QString TSY_ItemXDDlg::askReason(const QString &setting, const QString &reasonType)
{
    if (setting != u"1")
        return QString();
    if (!SelectFromSQL(QStringLiteral("SELECT ReasonCode, ReasonName FROM Sp_Reason WHERE ReasonType = ? ORDER BY OrderID, ReasonCode"),
                       {QStringLiteral("原因编码"), QStringLiteral("原因名称")}, {0, 1}, {reasonType}))
        return QString();
    // Column 0 of the query is ReasonCode, so the code is what gets stored, not the name.
    return SelectResult.value(0).toString().trimmed();
}

// Cancels the focused line. The settled check comes before the approval and the reason, so that no
// one is asked to approve something that is refused anyway.
void TSY_ItemXDDlg::btnDeleteClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line || bandBill().isEmpty())
        return;
    if (line->isCheckOut == u"y") {
        ShowInfoBox(db::itemxd::settledMessage());
        return;
    }
    const std::optional<QString> user = actingUser(QStringLiteral("isItemCancel"), QStringLiteral("ItemCancel"));
    if (!user)
        return;
    const QString reason = askReason(m_cancelReason, QStringLiteral("2"));
    runEdit(QStringLiteral("减单"), [&] { db::itemxd::cancelLine(common::PubDM->AdoConn, *line, *user, reason, common::clock::now()); },
            VouCode);
}

// Turns the focused line into a gift. Two flags with similar names are tested: itemIsGive says
// whether the item may be given away, isGive whether this line already is.
void TSY_ItemXDDlg::btnGiveClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line)
        return;
    if (line->itemIsGive == u"n") {
        ShowInfoBox(QStringLiteral("项目[%1]不允许赠送!").arg(line->itemCode));
        return;
    }
    if (line->isGive == u"y") {
        ShowInfoBox(QStringLiteral("项目[%1]已经赠送!").arg(line->itemCode));
        return;
    }
    if (line->isCheckOut == u"y") {
        ShowInfoBox(db::itemxd::settledMessage());
        return;
    }
    const std::optional<QString> user = actingUser(QStringLiteral("isItemGive"), QStringLiteral("ItemGive"));
    if (!user)
        return;
    const QString reason = askReason(m_giveReason, QStringLiteral("1"));
    runEdit(QStringLiteral("赠送"), [&] { db::itemxd::giveLine(common::PubDM->AdoConn, *line, *user, reason, common::clock::now()); });
}

// Withdraws a gift without asking for a right or a reason. A line that is not a gift is left alone
// without a message.
void TSY_ItemXDDlg::btnCancelGiveClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line || line->isGive != u"y")
        return;
    if (line->isCheckOut == u"y") {
        ShowInfoBox(db::itemxd::settledMessage());
        return;
    }
    runEdit(QStringLiteral("取消赠送"), [&] { db::itemxd::withdrawGift(common::PubDM->AdoConn, *line); });
}

// The order of the checks picks the message: a timed line is told that its price follows the rule,
// even if its item also forbids price edits.
void TSY_ItemXDDlg::btnEditPriceClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line)
        return;
    if (line->isPriceRule == u"y") {
        ShowInfoBox(QStringLiteral("计时项目[%1],不允许修改单价!").arg(line->itemCode));
        return;
    }
    if (line->isEditPrice == u"n") {
        ShowInfoBox(QStringLiteral("项目[%1],不允许修改单价!").arg(line->itemCode));
        return;
    }
    if (line->isCheckOut == u"y") {
        ShowInfoBox(db::itemxd::settledMessage());
        return;
    }
    const std::optional<QString> answer = TFrmPub_Keyboard::askText(this, QStringLiteral("请输入单价"));
    // No answer, an empty one and "n" all end the edit with nothing written. The quantity and memo
    // edits follow the same convention.
    if (!answer || answer->isEmpty() || *answer == u"n")
        return;
    const std::optional<Money> price = Money::parse(*answer);
    if (!price) {
        edtItemCode->setFocus();
        return;
    }
    // Zero is accepted as a price; only values below it are refused.
    if (*price < Money()) {
        ShowInfoBox(QStringLiteral("项目单价不能小于0!"));
        return;
    }
    runEdit(QStringLiteral("修改单价"), [&] {
        db::itemxd::setPrice(common::PubDM->AdoConn, *line, *price, common::PubDM->LoginUserId(), common::clock::now());
    });
}

void TSY_ItemXDDlg::btnEditNumberClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line)
        return;
    if (line->isPriceRule == u"y") {
        ShowInfoBox(QStringLiteral("项目[%1]按计费规则计费,不允许修改数量!").arg(line->itemCode));
        return;
    }
    if (line->isCheckOut == u"y") {
        ShowInfoBox(db::itemxd::settledMessage());
        return;
    }
    const std::optional<QString> answer = TFrmPub_Keyboard::askText(this, QStringLiteral("请输入数量"));
    if (!answer || answer->isEmpty() || *answer == u"n")
        return;
    const std::optional<Money> number = Money::parse(*answer);
    if (!number) {
        edtItemCode->setFocus();
        return;
    }
    // The number goes to setNumber as it was typed. The rounding in quantity() applies to new
    // orders only, so 1.5 arrives here as 1.5.
    runEdit(QStringLiteral("修改数量"), [&] {
        db::itemxd::setNumber(common::PubDM->AdoConn, *line, *number, common::PubDM->LoginUserId(), common::clock::now());
    });
}

void TSY_ItemXDDlg::btnEditTimeClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line || line->isPriceRule != u"y")
        return;
    // The dialog's public fields carry data both ways: they are filled with the line's times
    // before it runs and hold the edited ones afterwards. Answer tells whether to use them.
    TFrmSY_EditPriceItem timing(this);
    timing.BegDateTime = line->begin;
    timing.EndDateTime = line->end;
    timing.MinsTotal = line->minutes;
    common::execModal(timing);
    if (timing.Answer.isEmpty() || timing.Answer == u"n")
        return;
    runEdit(QStringLiteral("修改计时"), [&] {
        db::itemxd::setTiming(common::PubDM->AdoConn, *line, timing.BegDateTime, timing.EndDateTime, timing.MinsTotal,
                              common::PubDM->LoginUserId());
    });
}

void TSY_ItemXDDlg::btnEditChangDiClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line)
        return;
    if (line->isChangDi == u"n") {
        ShowInfoBox(QStringLiteral("项目[%1]不需要场地").arg(line->itemCode));
        return;
    }
    TPub_ChangDiChoiceDlg picker(this);
    picker.BegDateTime = line->begin;
    // Proposes one hour from the start of the line, so a line begun at 10:00 opens the picker with
    // 10:00 to 11:00. What is written is whatever the picker holds when it closes.
    picker.EndDateTime = line->begin.addSecs(3600);
    picker.MinsTotal = line->minutes;
    common::execModal(picker);
    if (picker.ChangDiCode.trimmed().isEmpty())
        return;
    // Starts as true so that an exception, which runEdit has already reported, does not bring up
    // the message about an occupied venue as well. Only a false from setVenue does.
    bool taken = true;
    runEdit(QStringLiteral("修改场地"), [&] {
        taken = db::itemxd::setVenue(common::PubDM->AdoConn, *line, picker.ChangDiCode.trimmed(), picker.BookingCode.trimmed(),
                                 picker.BegDateTime, picker.EndDateTime, picker.MinsTotal);
    });
    if (!taken)
        ShowInfoBox(QStringLiteral("场地[%1]已被占用!").arg(picker.ChangDiName));
}

void TSY_ItemXDDlg::btnSaleClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line)
        return;
    if (line->isSaleTc == u"n") {
        ShowInfoBox(QStringLiteral("项目[%1]不需要销售员").arg(line->itemCode));
        return;
    }
    if (!SelectFromSQL(QStringLiteral("SELECT pnl, pname FROM HR_Personnel WHERE COALESCE(isSale, 'n') = 'y' ORDER BY pnl"),
                       {QStringLiteral("工号"), QStringLiteral("姓名")}, {0, 1}))
        return;
    // Column 0 is the staff number, which is what the line stores; the name in the grid comes from
    // the join in loadLines.
    const QString pnl = SelectResult.value(0).toString().trimmed();
    runEdit(QStringLiteral("销售员"), [&] { db::itemxd::setSalesperson(common::PubDM->AdoConn, *line, pnl); });
}

void TSY_ItemXDDlg::btnCancelSaleClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line || line->salePnl.isEmpty())
        return;
    // An empty staff number takes the salesperson off, through the same call that sets one.
    runEdit(QStringLiteral("取消销售员"), [&] { db::itemxd::setSalesperson(common::PubDM->AdoConn, *line, QString()); });
}

void TSY_ItemXDDlg::btnPeiLClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line)
        return;
    // A partner is never replaced directly: the present one has to be cleared first, through
    // btnCancelPeiLClick. This is tested before the item flag, so a line that has a partner gets
    // this message whatever its item says.
    if (!line->peiLPnl.isEmpty()) {
        ShowInfoBox(QStringLiteral("项目[%1]如需换其他陪练员,请先取消当前陪练员!").arg(line->itemCode));
        return;
    }
    if (line->isPeiL == u"n") {
        ShowInfoBox(QStringLiteral("项目[%1]不需要陪练员").arg(line->itemCode));
        return;
    }
    const db::Database &db = common::PubDM->AdoConn;
    bool levels = false;
    // An empty column list is taken to mean that the level table does not exist in this database.
    // The query without the join then supplies a blank plTypeName, so both variants return the
    // same four columns and fit the same captions.
    RunReported([&] { levels = !db::tableColumns(db, QStringLiteral("HR_PeiLianType")).isEmpty(); });
    const QString sql = levels ? QStringLiteral("SELECT p.pnl, p.pname, p.plTypeCode, t.plTypeName FROM HR_Personnel p "
                                                "LEFT JOIN HR_PeiLianType t ON t.plTypeCode = p.plTypeCode "
                                                "WHERE COALESCE(p.isPeiL, 'n') = 'y' AND COALESCE(p.plStatus, 'KX') = 'KX' ORDER BY p.pnl")
                               : QStringLiteral("SELECT pnl, pname, plTypeCode, '' AS plTypeName FROM HR_Personnel "
                                                "WHERE COALESCE(isPeiL, 'n') = 'y' AND COALESCE(plStatus, 'KX') = 'KX' ORDER BY pnl");
    if (!SelectFromSQL(sql, {QStringLiteral("工号"), QStringLiteral("姓名"), QStringLiteral("陪练等级编码"), QStringLiteral("陪练等级名称")},
                       {0, 1, 2, 3}))
        return;
    const QString pnl = SelectResult.value(0).toString().trimmed();
    // The list holds partners whose plStatus is KX or null at the moment of reading. Another desk
    // can take one while the clerk is choosing, and setPartner then returns false. As with the
    // venue, the initial true keeps an exception from being reported twice.
    bool taken = true;
    runEdit(QStringLiteral("陪练员"), [&] { taken = db::itemxd::setPartner(db, *line, pnl); });
    if (!taken)
        ShowInfoBox(QStringLiteral("陪练员[%1]已被其他单占用!").arg(pnl));
}

void TSY_ItemXDDlg::btnCancelPeiLClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line || line->peiLPnl.isEmpty())
        return;
    runEdit(QStringLiteral("取消陪练员"), [&] { db::itemxd::clearPartner(common::PubDM->AdoConn, *line); });
}

void TSY_ItemXDDlg::btnMemoClick()
{
    const std::optional<db::itemxd::Line> line = focusedLine();
    if (!line)
        return;
    const std::optional<QString> answer = TFrmPub_Keyboard::askText(this, QStringLiteral("请输入备注"));
    // An empty answer leaves the existing memo as it was.
    if (!answer || answer->isEmpty() || *answer == u"n")
        return;
    runEdit(QStringLiteral("修改备注"), [&] { db::itemxd::setMemo(common::PubDM->AdoConn, *line, *answer); });
}

// Hands over to the checkout and closes this dialog afterwards, whatever came of the checkout.
void TSY_ItemXDDlg::btnCheckOutClick()
{
    // The question is asked only for a single bill without lines. With several bills the grid
    // shows the lines of just one, so its being empty says nothing about the others.
    if ((!qryBand->isActive() || qryBand->rowCount() <= 1) && (!qryLine->isActive() || qryLine->isEmpty())
        && !AskConfirm(QStringLiteral("您还没有下单,确认要结账吗?)")))
        return;
    // Created by its registered name, so this code needs no header of the checkout dialog and
    // passes the codes as Qt properties. The names must match the Q_PROPERTY declarations there; a
    // misspelt one would only create a dynamic property, and the checkout would start without its
    // bill.
    std::unique_ptr<QDialog> checkout = createRegisteredDialog(QStringLiteral("TSY_ItemJZDlg"), this);
    hide();
    if (checkout) {
        // Both codes have to be set before the dialog runs, since they are its only input from
        // here. An empty group code means a checkout of the single bill.
        checkout->setProperty("VouCode", VouCode);
        checkout->setProperty("MergevouCode", MergevouCode);
        common::execModal(*checkout);
    }
    accept();
}

// Returns true for a key it has used up; the rest goes to the base dialog. The function keys call
// the handlers directly and so bypass the enabled state of the buttons, one more reason why the
// handlers check the line themselves.
bool TSY_ItemXDDlg::FormKeyDown(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        edtItemCode->setFocus();
        edtItemCode->selectAll();
        return true;
    case Qt::Key_F3:
        btnAddClick();
        return true;
    case Qt::Key_F4:
        btnDeleteClick();
        return true;
    case Qt::Key_F5:
        btnCheckOutClick();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter depends on the focus: in the code box it looks up the typed text, in the quantity
        // box it adds the item selected in the item grid. Anywhere else the base dialog decides.
        if (edtItemCode->hasFocus()) {
            edtItemCodeReturn();
            return true;
        }
        if (edtNumber->hasFocus()) {
            btnAddClick();
            return true;
        }
        break;
    default:
        break;
    }
    return TBaseDialog_frm::FormKeyDown(event);
}

} // namespace workstation
