/*
 * Runs the wristband desk as two views of the open bills, a tile board and a list with order
 * lines, with m_listMode choosing between them. A double click or context menu on a tile stores
 * its codes in the Selected... fields, which the tile actions read; list actions read the focused
 * row, and the card box resolves a typed code. Actions that open a dialog go through runAction,
 * which holds CanRefresh at "n" against timer ticks and then refreshes. Order and checkout dialogs
 * open under a bill lock taken for this desk. The constructor builds the widgets, FormCreate binds
 * data, and FormFirstShow starts the timer and the first load.
 */
#include "UntSY_ShouPaiKaiDan.h"

#include "DeskQueryPanel.h"
#include "MemberHintPanel.h"
#include "UntSY_ChuWuDlg.h"
#include "UntSY_GHSPDlg.h"
#include "UntSY_ShouYaJinDlg.h"
#include "WristbandBoard.h"

#include "common/DataGrid.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/PubDM.h"
#include "common/Pub_MsgBox.h"
#include "common/ServerClock.h"
#include "database/Bills.h"
#include "database/desk/DeskChanges.h"
#include "database/Transaction.h"
#include "database/members/CardKinds.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcBandBoard, "zur.billing.bandboard")

namespace workstation {

namespace {

const QString kNoRight = QStringLiteral("没有此功能的操作权限!");
// Bound as the bill code when no list row is focused, so that loadLines can still open its query
// and set up the columns by name.
const QString kNoBill = QStringLiteral("xxxxxxxxxxxxxxxx");

// Names a lock's holder in the unlock log, user first: user "u01" on machine "DESK2" gives
// "u01/DESK2".
QString ownerText(const QString &user, const QString &machine)
{
    return user + QStringLiteral("/") + machine;
}

} // namespace

// Turns the configured minutes into timer milliseconds: 3 gives 180000. Zero or less gives 120000,
// two minutes, which also covers a blank or non-numeric setting, since toInt reads that as 0.
int TSY_ShouPaiKaiDan::refreshInterval(int minutes)
{
    return minutes > 0 ? minutes * 60000 : 120000;
}

// Builds the widgets, actions and connections but loads no wristbands or bills. The data sets are
// bound to their grids in FormCreate, and the timer stays stopped until FormFirstShow has read its
// interval.
TSY_ShouPaiKaiDan::TSY_ShouPaiKaiDan(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_ShouPaiKaiDan"));
    setWindowTitle(QStringLiteral("手牌开单"));

    // Top bar: the legend, the type box, the card box and the refresh button.
    pnlTop = new QWidget(pnlMain);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(4, 2, 4, 2);
    pnlLegend = new QWidget(pnlTop);
    pnlLegend->setObjectName(QStringLiteral("pnlLegend"));
    auto *legend = new QHBoxLayout(pnlLegend);
    legend->setContentsMargins(0, 0, 0, 0);
    // One spec feeds both the legend and the board, so a swatch has the colour defined for that
    // tile state.
    const tiles::BoardSpec spec = wristbandboard::boardSpec();
    const std::pair<const char *, const char *> legendItems[] = {
        {"KX", "空闲"}, {"ZY", "使用"}, {"XP", "续牌"}, {"TY", "停用"}};
    for (const auto &[state, caption] : legendItems) {
        auto *swatch = new QLabel(QString::fromUtf8(caption), pnlLegend);
        swatch->setObjectName(QStringLiteral("lbl") + QLatin1String(state));
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setMinimumWidth(50);
        swatch->setAutoFillBackground(true);
        QPalette pal = swatch->palette();
        pal.setColor(QPalette::Window, spec.states.value(QLatin1String(state)).colour);
        swatch->setPalette(pal);
        legend->addWidget(swatch);
    }
    top->addWidget(pnlLegend);
    auto *typeCaption = new QLabel(QStringLiteral("手牌类型"), pnlTop);
    typeCaption->setObjectName(QStringLiteral("lblShouPaiType"));
    top->addWidget(typeCaption);
    cbxShouPaiType = new QComboBox(pnlTop);
    cbxShouPaiType->setObjectName(QStringLiteral("cbxShouPaiType"));
    cbxShouPaiType->setMinimumWidth(120);
    top->addWidget(cbxShouPaiType);
    top->addWidget(new QLabel(QStringLiteral("会员卡号/手牌号(F2)"), pnlTop));
    edtCardCode = new QLineEdit(pnlTop);
    edtCardCode->setObjectName(QStringLiteral("edtCardCode"));
    edtCardCode->setToolTip(QStringLiteral("刷卡按回车键,系统自动进入开牌/下单界面\r\n刷卡按[ +  ]键,系统进入结账界面"));
    edtCardCode->setMinimumWidth(160);
    top->addWidget(edtCardCode);
    btnRefresh = new QPushButton(QStringLiteral("刷新(F5)"), pnlTop);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    top->addWidget(btnRefresh);
    top->addStretch();

    RoomCanvas = new THotelRoom(pnlMain);
    RoomCanvas->setObjectName(QStringLiteral("RoomCanvas"));
    m_board = std::make_unique<tiles::TileBoardPattern>(RoomCanvas, spec);

    // One menu serves every tile. RoomCanvasObjectContextPopup decides for each tile which of
    // these entries are visible.
    pmRoom = new QMenu(this);
    pmRoom->setObjectName(QStringLiteral("pmRoom"));
    // Takes the action pointer by reference, so the call both creates the menu entry and fills the
    // member that the context menu handler later shows or hides.
    const auto menuAction = [this](QAction *&a, const char *name, const char *caption, void (TSY_ShouPaiKaiDan::*slot)()) {
        a = pmRoom->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    menuAction(actSPKD, "actSPKD", "手牌开单", &TSY_ShouPaiKaiDan::actSPKDExecute);
    menuAction(actXFXD, "actXFXD", "消费下单", &TSY_ShouPaiKaiDan::actXFXDExecute);
    menuAction(actKRJZ, "actKRJZ", "客人结账", &TSY_ShouPaiKaiDan::actKRJZExecute);
    menuAction(actSJYJ, "actSJYJ", "收缴押金", &TSY_ShouPaiKaiDan::actSJYJExecute);
    menuAction(actKDQX, "actKDQX", "开单取消", &TSY_ShouPaiKaiDan::actKDQXExecute);
    menuAction(actCGZY, "actCGZY", "储柜租用", &TSY_ShouPaiKaiDan::actCGZYExecute);
    pmRoom->addSeparator();
    menuAction(actGHSP, "actGHSP", "更换手牌", &TSY_ShouPaiKaiDan::actGHSPExecute);
    menuAction(actGHCWG, "actGHCWG", "更换储柜", &TSY_ShouPaiKaiDan::actGHCWGExecute);
    RoomCanvas->SetObjectPopupMenu(pmRoom);

    // Toolbar: the mode switch and the wristband change first, the list mode's actions
    // beside the base's 查询.
    const auto toolAction = [this](QAction *&a, const char *name, const char *caption, void (TSY_ShouPaiKaiDan::*slot)(),
                                   QAction *before) {
        a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        barTools->insertAction(before, a);
    };
    // Read before anything is inserted, so that actMode and actChangeBand both land ahead of the
    // base's first action. On an empty toolbar value(0) is null, and insertAction then appends.
    QAction *first = barTools->actions().value(0);
    toolAction(actMode, "actMode", "列表模式", &TSY_ShouPaiKaiDan::actModeExecute, first);
    toolAction(actChangeBand, "actChangeBand", "更换手牌", &TSY_ShouPaiKaiDan::actChangeBandExecute, first);
    toolAction(actXD, "actXD", "下单", &TSY_ShouPaiKaiDan::actXDExecute, actClose);
    toolAction(actJZ, "actJZ", "结账", &TSY_ShouPaiKaiDan::actJZExecute, actClose);
    toolAction(actLock, "actLock", "锁单", &TSY_ShouPaiKaiDan::actLockExecute, actClose);
    toolAction(actUnLock, "actUnLock", "解锁", &TSY_ShouPaiKaiDan::actUnLockExecute, actClose);

    // List mode.
    pnlList = new QSplitter(Qt::Vertical, pnlMain);
    pnlList->setObjectName(QStringLiteral("pnlList"));
    grdOpenOrder = new common::DataGrid(pnlList);
    grdOpenOrder->setObjectName(QStringLiteral("grdOpenOrder"));
    grdOrderDetail = new common::DataGrid(pnlList);
    grdOrderDetail->setObjectName(QStringLiteral("grdOrderDetail"));
    qryOrderDetail = new common::DataSet(this);
    qryOrderDetail->setObjectName(QStringLiteral("qryOrderDetail"));
    qryOrderDetail->setReadOnly(true);
    qryOrderDetail->setTag(1);
    pnlList->hide();

    queryPanel = new DeskQueryPanel(*this, pnlGongYChaX);
    // The filter panel goes to index 0, above whatever the base has already put into this layout.
    if (auto *box = qobject_cast<QVBoxLayout *>(pnlGongYChaX->layout()))
        box->insertWidget(0, queryPanel);

    pnlMemberHint = new MemberHintPanel(this);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    // The canvas and the list get the same stretch. As one of them is hidden, the other takes all
    // the height left below the top bar.
    layout->addWidget(RoomCanvas, 1);
    layout->addWidget(pnlList, 1);

    tmrNotCheckAndNotLeaveTimer = new QTimer(this);
    tmrNotCheckAndNotLeaveTimer->setObjectName(QStringLiteral("tmrNotCheckAndNotLeaveTimer"));

    connect(btnRefresh, &QPushButton::clicked, this, &TSY_ShouPaiKaiDan::btnRefreshClick);
    connect(tmrNotCheckAndNotLeaveTimer, &QTimer::timeout, this, &TSY_ShouPaiKaiDan::tmrNotCheckAndNotLeaveTimerTimer);
    // Typed text passes through edtCardCodeChange to drop a plus sign at either end. The Enter and
    // plus commands come from FormKeyPress, not from this connection.
    connect(edtCardCode, &QLineEdit::textChanged, this, &TSY_ShouPaiKaiDan::edtCardCodeChange);
    connect(RoomCanvas, &THotelRoom::OnObjectClick, this, [this](THotelRoom *, TGraphObject *o) { RoomCanvasObjectClick(o); });
    connect(RoomCanvas, &THotelRoom::OnObjectDblClick, this, [this](THotelRoom *, TGraphObject *o) { RoomCanvasObjectDblClick(o); });
    connect(RoomCanvas, &THotelRoom::OnObjectContextPopup, this,
            [this](THotelRoom *, TGraphObject *o, QPoint, bool *) { RoomCanvasObjectContextPopup(o); });
    connect(RoomCanvas, &THotelRoom::OnObjectMouseEnter, this,
            [this](THotelRoom *, TGraphObject *o) { RoomCanvasObjectMouseEnter(o); });
}

// Defined in this file because deleting the board held by m_board's unique_ptr needs its complete
// type.
TSY_ShouPaiKaiDan::~TSY_ShouPaiKaiDan() = default;

// Binds both data sets to their grids and connects the handlers that depend on them, then settles
// on the board view. The type box is connected here but filled later, which is why fillTypeBox has
// to block its signals.
void TSY_ShouPaiKaiDan::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actDesign, actExport, actPrint, actOrder, actShenHe,
                 actFanShen, dxbtnPrint});

    queryPanel->addBillFilters(QStringLiteral("开单日期"));
    pnlGongYChaX->resize(pnlGongYChaX->sizeHint().expandedTo(QSize(640, 300)));

    MainData->setTag(1);
    MainData->setReportName(QStringLiteral("开单信息"));
    qryOrderDetail->setReportName(QStringLiteral("下单明细"));
    auto *binder = new common::FieldBinder(MainData, this);
    binder->bind(grdOpenOrder);
    auto *lines = new common::FieldBinder(qryOrderDetail, this);
    lines->bind(grdOrderDetail);
    grdOpenOrder->addSummary(QStringLiteral("vouCode"), common::DataGrid::Summary::Count, QStringLiteral("行数：###"));
    // Bills in no group stand out on a pale background.
    grdOpenOrder->setRowColour(
        [](const common::Record &row) {
            return row.text(QStringLiteral("MergevouCode")).trimmed().isEmpty() ? QColor(Qt::black) : QColor();
        },
        [](const common::Record &row) {
            return row.text(QStringLiteral("MergevouCode")).trimmed().isEmpty() ? QColor(244, 244, 255) : QColor();
        });
    // The lower grid follows the focused bill. In board mode the lines are not on screen, so a row
    // change loads nothing.
    connect(MainData, &common::DataSet::currentRowChanged, this, [this] {
        if (m_listMode)
            RunReported([this] { loadLines(); });
    });
    // A double click on a bill does the same as the 下单 button, with the same checks.
    connect(grdOpenOrder, &QAbstractItemView::doubleClicked, this, [this] { actXDExecute(); });
    connect(cbxShouPaiType, &QComboBox::currentIndexChanged, this, &TSY_ShouPaiKaiDan::cbxShouPaiTypeChange);
    // Comes last because it reaches into the widgets and actions made earlier and sets the
    // visibility of each for board mode.
    setListMode(false);
}

// The order matters: the query panel, business day and type box are prepared first, then the timer
// starts, and CanRefresh becomes "y" just before the first Refresh, which would return at once on
// any other value.
void TSY_ShouPaiKaiDan::FormFirstShow()
{
    TBase_WorkFrm::FormFirstShow();
    queryPanel->reset();
    InitBusinessDay();
    RunReported([this] { fillTypeBox(); });
    const int minutes = common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("SPKDRefreshRate")).trimmed().toInt();
    tmrNotCheckAndNotLeaveTimer->setInterval(refreshInterval(minutes));
    tmrNotCheckAndNotLeaveTimer->start();
    TypeFilter.clear();
    CanRefresh = QStringLiteral("y");
    Refresh();
}

// Lists the wristband types by name, with the type code as item data. The first entry carries
// "ALL", which cbxShouPaiTypeChange turns into an empty filter.
void TSY_ShouPaiKaiDan::fillTypeBox()
{
    // Clearing, adding items and setting the index can each change the current index, and each
    // change would otherwise start a Refresh while the box is half filled.
    const QSignalBlocker block(cbxShouPaiType);
    cbxShouPaiType->clear();
    cbxShouPaiType->addItem(QStringLiteral("全部"), QStringLiteral("ALL"));
    QSqlQuery q = common::PubDM->AdoConn.run(
        QStringLiteral("select ShouPaiTypeCode, ShouPaiTypeName from Bas_ShouPaiType order by orderID, ShouPaiTypeCode"));
    while (q.next())
        cbxShouPaiType->addItem(db::value::trimmed(q.value(1)), db::value::trimmed(q.value(0)));
    cbxShouPaiType->setCurrentIndex(0);
}

// Stores the chosen type code, or an empty string for "ALL", and reloads. If CanRefresh is "n" at
// that moment Refresh does nothing, but the filter is kept and the next load uses it.
void TSY_ShouPaiKaiDan::cbxShouPaiTypeChange()
{
    const QString key = cbxShouPaiType->currentData().toString();
    TypeFilter = key == u"ALL" ? QString() : key;
    Refresh();
}

// ---- refresh and timer ----

void TSY_ShouPaiKaiDan::LoadBands()
{
    m_board->LoadBands(common::PubDM->AdoConn, TypeFilter);
}

// Reloads the current view: the board in board mode, the bill list in list mode. It returns at
// once while CanRefresh is not "y", and holds it at "n" during the load so that a timer tick or a
// second call cannot start another load inside this one. It ends with the focus in the card box,
// ready for the next card.
void TSY_ShouPaiKaiDan::Refresh()
{
    if (CanRefresh != u"y")
        return;
    CanRefresh = QStringLiteral("n");
    const db::Database &db = common::PubDM->AdoConn;
    if (!m_listMode) {
        try {
            // Runs before LoadBands so that the tiles built next already reflect what it changed.
            // If it throws, the board is not rebuilt in this round.
            m_orphanedBands.free(db);
            LoadBands();
        } catch (const std::exception &e) {
            // The board shows what it could build; the next refresh tries again.
            qCWarning(lcBandBoard) << "board not rebuilt:" << e.what();
        }
    } else {
        RunReported([this] { ListQuery(); });
    }
    CanRefresh = QStringLiteral("y");
    focusCardBox();
}

void TSY_ShouPaiKaiDan::btnRefreshClick()
{
    Refresh();
}

// The silent counterpart of Refresh: it has the same CanRefresh guard, but leaves the keyboard
// focus alone so that a tick does not disturb typing. It does not look at m_listMode, so it
// rebuilds the board behind the list as well and leaves the list's rows as they are.
void TSY_ShouPaiKaiDan::tmrNotCheckAndNotLeaveTimerTimer()
{
    if (CanRefresh != u"y")
        return;
    CanRefresh = QStringLiteral("n");
    try {
        m_orphanedBands.free(common::PubDM->AdoConn);
        LoadBands();
    } catch (const std::exception &e) {
        // A tick never shows a box: the next one tries again.
        qCWarning(lcBandBoard) << "timer refresh failed:" << e.what();
    }
    CanRefresh = QStringLiteral("y");
}

// After the base's own refresh this reuses the timer's handler, so a failed board load is logged
// without a message box.
void TSY_ShouPaiKaiDan::dxBarBtnShuaXinClick()
{
    TBase_WorkFrm::dxBarBtnShuaXinClick();
    tmrNotCheckAndNotLeaveTimerTimer();
}

// Selecting the old text lets the next swipe or typed code replace it instead of being appended to
// it.
void TSY_ShouPaiKaiDan::focusCardBox()
{
    edtCardCode->setFocus();
    edtCardCode->selectAll();
}

// Common frame for the actions. CanRefresh is "n" while the body runs, because a modal dialog
// keeps the event loop going and a timer tick could otherwise rebuild the board under it.
// Afterwards the flag is raised and the view reloaded, whether or not the body did anything. The
// body has finished by the time this returns, so lambdas may capture the caller's locals by
// reference.
void TSY_ShouPaiKaiDan::runAction(const std::function<void()> &body)
{
    CanRefresh = QStringLiteral("n");
    RunReported(body);
    CanRefresh = QStringLiteral("y");
    Refresh();
}

// Returns true when the user lacks the right, after telling them, so callers leave on true. It is
// the reverse of HasRight.
bool TSY_ShouPaiKaiDan::refuseWithoutRight(const QString &right)
{
    if (HasRight(right))
        return false;
    ShowInfoBox(kNoRight);
    return true;
}

// ---- the dialogs ----

void TSY_ShouPaiKaiDan::OpenWristbandDialog(const QString &mode, const QString &code)
{
    if (refuseWithoutRight(QStringLiteral("isItemXiaDan")))
        return;
    if (std::unique_ptr<QDialog> dlg = createRegisteredDialog(QStringLiteral("TSY_SPKDDlg"), this)) {
        dlg->setProperty("Mode", mode);
        dlg->setProperty("KeyCode", code);
        common::execModal(*dlg);
    }
}

// Holds the bill's lock for as long as the dialog is open. The order is lock, show, unlock; when
// the lock is refused the method leaves before the unlock, so it does not release a bill another
// desk holds.
void TSY_ShouPaiKaiDan::runOnLockedBill(const QString &dialogClass, const QString &vouCode, const QString &mergeCode)
{
    const db::Database &db = common::PubDM->AdoConn;
    // The lock is one conditional update with this desk as its owner: two desks never both
    // pass, and the mark says who holds it.
    if (!db::bills::lockBill(db, vouCode, {common::PubDM->LoginUserId(), MachineName})) {
        ShowInfoBox(db::bills::lockedMessage());
        return;
    }
    if (std::unique_ptr<QDialog> dlg = createRegisteredDialog(dialogClass, this)) {
        dlg->setProperty("VouCode", vouCode);
        dlg->setProperty("MergevouCode", mergeCode);
        // Errors from the dialog are reported here rather than passed up, so that control still
        // reaches the unlock below.
        RunReported([&] { common::execModal(*dlg); });
    }
    // Outside the block above on purpose: the lock is given back even when no dialog could be
    // created.
    RunReported([&] { db::bills::unlockBill(db, vouCode, MachineName); });
}

// The right is checked before the lock is taken, so a refusal leaves nothing to release.
void TSY_ShouPaiKaiDan::OpenOrderDialog(const QString &vouCode, const QString &mergeCode)
{
    if (refuseWithoutRight(QStringLiteral("isItemXiaDan")))
        return;
    runOnLockedBill(QStringLiteral("TSY_ItemXDDlg"), vouCode, mergeCode);
}

void TSY_ShouPaiKaiDan::OpenCheckoutDialog(const QString &vouCode, const QString &mergeCode)
{
    if (refuseWithoutRight(QStringLiteral("isItemXiaDan")))
        return;
    runOnLockedBill(QStringLiteral("TSY_ItemJZDlg"), vouCode, mergeCode);
}

// Shared by the tile menu, the tile double click and the list. The bill is read again from the
// database because a tile or row shows the state of the last load: a bill that is no longer open
// is passed over silently, and one locked by another desk gives a message. This check comes early
// for the user's sake; the lock taken in runOnLockedBill decides, since another desk may lock the
// bill in between.
void TSY_ShouPaiKaiDan::orderOrCheckout(const QString &vouCode, const QString &mergeCode, bool checkout)
{
    if (vouCode.isEmpty())
        return;
    const auto bill = wristbandboard::openBill(common::PubDM->AdoConn, vouCode);
    if (!bill)
        return;
    if (bill->locked && db::bills::isLockedByOther(common::PubDM->AdoConn, vouCode, MachineName)) {
        ShowInfoBox(db::bills::lockedMessage());
        return;
    }
    if (checkout)
        OpenCheckoutDialog(vouCode, mergeCode);
    else
        OpenOrderDialog(vouCode, mergeCode);
}

// ---- the board's events ----

void TSY_ShouPaiKaiDan::recordTile(TGraphObject *tile)
{
    auto *node = dynamic_cast<TGraphNode *>(tile);
    if (!node)
        return;
    SelectedShouPaiCode = node->TileCode();
    SelectedVouCode = node->TileVouCode();
    SelectedMergevouCode = node->TileMergeCode();
}

// A single click is left to the board and does not call recordTile; the Selected... codes are
// written on a double click or a context menu.
void TSY_ShouPaiKaiDan::RoomCanvasObjectClick(TGraphObject *tile)
{
    m_board->ClickTile(tile);
}

// The tile's hint holds its state code. A "KX" tile opens a new bill and a "TY" tile does nothing;
// any other state, such as "ZY" or "XP", goes to ordering on the tile's bill.
void TSY_ShouPaiKaiDan::RoomCanvasObjectDblClick(TGraphObject *tile)
{
    if (!tile)
        return;
    recordTile(tile);
    const QString hint = tile->Hint();
    if (hint == u"KX")
        actSPKDExecute();
    else if (hint != u"TY")
        actXFXDExecute();
}

// Prepares pmRoom for this tile: the tile is selected and recorded first, because both the query
// below and the chosen action read the Selected... codes.
void TSY_ShouPaiKaiDan::RoomCanvasObjectContextPopup(TGraphObject *tile)
{
    if (!tile)
        return;
    m_board->SelectTile(tile);
    recordTile(tile);
    // Declared outside the reported call so that the visibility lines have a value even when the
    // query fails; they then use a default-built MenuEntries.
    wristbandboard::MenuEntries m;
    RunReported([&] { m = wristbandboard::menuEntries(common::PubDM->AdoConn, SelectedShouPaiCode, SelectedVouCode); });
    actSPKD->setVisible(m.open);
    actXFXD->setVisible(m.order);
    actKRJZ->setVisible(m.checkout);
    actSJYJ->setVisible(m.deposit);
    actKDQX->setVisible(m.cancel);
    actCGZY->setVisible(m.rent);
    actGHSP->setVisible(m.changeBand);
    actGHCWG->setVisible(m.changeLocker);
}

// The hint panel is a choice of each workstation: it appears if the local setting isSPStatusShow
// is "y", and a blank or other value keeps it off.
void TSY_ShouPaiKaiDan::RoomCanvasObjectMouseEnter(TGraphObject *tile)
{
    if (common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isSPStatusShow")).trimmed() == u"y")
        ShowMemberHint(tile);
}

void TSY_ShouPaiKaiDan::ShowMemberHint(TGraphObject *tile)
{
    // Hidden before any check, so that moving on to a tile without a bill or card also removes the
    // panel of the previous tile.
    pnlMemberHint->hide();
    auto *node = dynamic_cast<TGraphNode *>(tile);
    if (!node || node->TileVouCode().isEmpty())
        return;
    try {
        const db::Database &db = common::PubDM->AdoConn;
        const QString card = db::value::trimmed(
            db.scalar(QStringLiteral("SELECT CardCode FROM SY_OpenOrder WHERE vouCode = ?"), {node->TileVouCode()}));
        if (card.isEmpty() || !pnlMemberHint->showCard(db, card))
            return;
    } catch (const db::DbError &e) {
        // A help to the desk, never a reason to interrupt it.
        qCWarning(lcBandBoard).noquote() << "member panel:" << e.technical();
        return;
    }
    // The panel must have its final size before it is placed, since positionBeside works from that
    // size.
    pnlMemberHint->adjustSize();
    // The tile's position is in graph coordinates and the panel is placed in those of the form, so
    // it goes from graph to viewport and from viewport to form. Skipping a step would misplace the
    // panel once the canvas is scrolled or offset.
    const QPoint topLeft = RoomCanvas->viewport()->mapTo(this, RoomCanvas->GraphToClient(QPoint(node->Left(), node->Top())));
    const QRect tileRect(topLeft, QSize(m_board->spec().tiles.width, m_board->spec().tiles.height));
    pnlMemberHint->move(MemberHintPanel::positionBeside(tileRect, pnlMemberHint->size(), size(), barTools->height()));
    pnlMemberHint->raise();
    pnlMemberHint->show();
    pnlMemberHint->btnCancel->setFocus();
}

// ---- the tile menu ----

void TSY_ShouPaiKaiDan::actSPKDExecute()
{
    runAction([this] {
        if (!SelectedShouPaiCode.isEmpty())
            OpenWristbandDialog(QStringLiteral("ShouPaiCode"), SelectedShouPaiCode);
    });
}

void TSY_ShouPaiKaiDan::actXFXDExecute()
{
    runAction([this] { orderOrCheckout(SelectedVouCode, SelectedMergevouCode, false); });
}

void TSY_ShouPaiKaiDan::actKRJZExecute()
{
    runAction([this] { orderOrCheckout(SelectedVouCode, SelectedMergevouCode, true); });
}

// The right is tested before runAction, so a refused user gets the message without a reload of the
// view.
void TSY_ShouPaiKaiDan::actSJYJExecute()
{
    if (refuseWithoutRight(QStringLiteral("isShouYaJin")))
        return;
    runAction([this] {
        if (SelectedVouCode.isEmpty())
            return;
        std::unique_ptr<TSY_ShouYaJinDlg> dlg(createForm<TSY_ShouYaJinDlg>(this));
        dlg->VouCode = SelectedVouCode;
        common::execModal(*dlg);
    });
}

// Cancels the selected tile's bill. The checks that need no database come first, then
// cancelRefusal, so that the user is not asked to confirm something that would be refused anyway.
// The confirmation and an optional reason follow, and cancelBill does the work.
void TSY_ShouPaiKaiDan::actKDQXExecute()
{
    if (SelectedVouCode.isEmpty())
        return;
    if (refuseWithoutRight(QStringLiteral("isBillCancel")))
        return;
    runAction([this] {
        const db::Database &db = common::PubDM->AdoConn;
        const QString vou = SelectedVouCode;
        if (const QString refusal = db::wristbandboard::cancelRefusal(db, vou); !refusal.isEmpty()) {
            ShowInfoBox(refusal);
            return;
        }
        if (!AskConfirm(QStringLiteral("确定要取消单号[") + vou + QStringLiteral("]吗?")))
            return;
        QString reason;
        // The reason list appears when setting 100100 is "1". Closing it without a choice does not
        // stop the cancel: the reason stays empty and the bill is still cancelled.
        if (GetIniSet(QStringLiteral("100100")) == u"1"
            && SelectFromSQL(QStringLiteral("select ReasonCode,ReasonName From Sp_Reason where ReasonType='2' order by OrderID"),
                             {QStringLiteral("原因编码"), QStringLiteral("原因名称")}, {0, 1}))
            reason = db::value::trimmed(SelectResult.value(0));
        // Filled after the prompts, so the cancel time is the moment the user has finished
        // answering, not the moment the menu was opened.
        db::wristbandboard::Cancel cancel{vou, SelectedShouPaiCode, reason, common::PubDM->LoginUserId(), common::clock::now()};
        try {
            // cancelBill can refuse again, because the bill may have changed while the prompts
            // were open; an empty string means it went through. The log writer is passed in as a
            // callback, which leaves it to cancelBill when the entry is written.
            const QString refusal = db::wristbandboard::cancelBill(
                db, cancel, [this](const QString &memo) { WriteLog(QStringLiteral("开单取消"), QStringLiteral("6"), memo); });
            if (!refusal.isEmpty())
                ShowInfoBox(refusal);
        } catch (const db::DbError &e) {
            qCWarning(lcBandBoard).noquote() << "bill cancel rolled back:" << e.technical();
            ShowInfoBox(QStringLiteral("操作失败!"));
        }
    });
}

// Rents a locker for the selected bill. A bill that already has one gets a message instead, so the
// choice of a free locker is offered only for a bill without one.
void TSY_ShouPaiKaiDan::actCGZYExecute()
{
    if (refuseWithoutRight(QStringLiteral("isItemXiaDan")))
        return;
    runAction([this] {
        if (SelectedVouCode.isEmpty())
            return;
        const db::Database &db = common::PubDM->AdoConn;
        QSqlQuery bill = db.run(QStringLiteral("SELECT ChuWuGuiCode FROM SY_OpenOrder WHERE vouCode = ?"), {SelectedVouCode});
        if (!bill.next())
            return;
        if (const QString locker = db::value::trimmed(bill.value(0)); !locker.isEmpty()) {
            ShowInfoBox(db::desk::lockerHeldMessage(locker));
            return;
        }
        // A locker with no value in isStop counts as in use by the business, and one with no
        // Status counts as free ("KX"). Without the COALESCE calls such rows would drop out of the
        // list.
        if (!SelectFromSQL(QStringLiteral("select ChuWuGuiCode,ChuWuGuiName From Bas_ChuWuGui where COALESCE(isStop,'n')='n' "
                                          "and COALESCE(Status,'KX')='KX' order by OrderID"),
                           {QStringLiteral("储物柜编码"), QStringLiteral("储物柜名称")}, {0, 1}))
            return;
        const QString locker = db::value::trimmed(SelectResult.value(0));
        // The rentals of the bill, which the dialog refreshes after its save.
        common::DataSet rentals;
        rentals.setQuery(db,
                         QStringLiteral("SELECT r.*, m.MemberName, t.CardTypeName, g.ChuWuGuiName FROM SY_ChuWu r "
                                        "LEFT JOIN HY_Member m ON m.CardCode = r.CardCode "
                                        "LEFT JOIN HY_CardType t ON t.CardTypeCode = r.CardTypeCode "
                                        "LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = r.ChuWuGuiCode WHERE r.opvouCode = ?"),
                         {SelectedVouCode});
        rentals.open();
        std::unique_ptr<TSY_ChuWuDlg> dlg(createForm<TSY_ChuWuDlg>(this));
        dlg->SourceData = &rentals;
        dlg->Mode = QStringLiteral("Add");
        dlg->VouCode = SelectedVouCode;
        dlg->ChuWuGuiCode = locker;
        // The rental's save puts the locker and the card onto the bill in its own transaction.
        common::execModal(*dlg);
    });
}

// Serves both ways into the wristband change: the tile menu passes the recorded codes, the toolbar
// passes two empty strings.
void TSY_ShouPaiKaiDan::runBandChange(const QString &vouCode, const QString &bandCode)
{
    if (refuseWithoutRight(QStringLiteral("isItemXiaDan")))
        return;
    runAction([this, vouCode, bandCode] {
        std::unique_ptr<TSY_GHSPDlg> dlg(createForm<TSY_GHSPDlg>(this));
        dlg->VouCode = vouCode;
        dlg->OldShouPaiCode = bandCode;
        common::execModal(*dlg);
    });
}

void TSY_ShouPaiKaiDan::actGHSPExecute()
{
    runBandChange(SelectedVouCode, SelectedShouPaiCode);
}

// Looks up the bill's locker before runAction, so that with no bill, no locker or a failed query
// the method ends without a dialog or a reload.
void TSY_ShouPaiKaiDan::actGHCWGExecute()
{
    if (refuseWithoutRight(QStringLiteral("isItemXiaDan")))
        return;
    QString locker;
    // A false result means the query failed and the error was already reported; going on would
    // wrongly tell the user that no locker is rented.
    if (!RunReported([&] {
            if (!SelectedVouCode.isEmpty())
                locker = db::value::trimmed(common::PubDM->AdoConn.scalar(
                    QStringLiteral("SELECT ChuWuGuiCode FROM SY_OpenOrder WHERE vouCode = ?"), {SelectedVouCode}));
        }))
        return;
    if (locker.isEmpty()) {
        ShowInfoBox(QStringLiteral("没有租用储物柜!"));
        return;
    }
    runAction([this, locker] {
        std::unique_ptr<TSY_GHCWGDlg> dlg(createForm<TSY_GHCWGDlg>(this));
        dlg->VouCode = SelectedVouCode;
        dlg->OldChuWuGuiCode = locker;
        common::execModal(*dlg);
    });
}

void TSY_ShouPaiKaiDan::actChangeBandExecute()
{
    // The user types the old wristband in the dialog.
    runBandChange(QString(), QString());
}

// ---- the card box ----

void TSY_ShouPaiKaiDan::edtCardCodeChange()
{
    QString t = edtCardCode->text();
    if (t.endsWith(u'+'))
        t.chop(1);
    else if (t.startsWith(u'+'))
        t.remove(0, 1);
    else
        return;
    // setText emits textChanged, which would call this method again from within itself.
    const QSignalBlocker block(edtCardCode);
    edtCardCode->setText(t);
}

// Common part of Enter and plus in the card box: it resolves the typed text, finds the open bill,
// stops if another desk has locked it, and hands code and bill to act. The bill is empty when none
// is open.
void TSY_ShouPaiKaiDan::runCardBox(const CardBoxAction &act)
{
    const QString typed = edtCardCode->text().trimmed();
    if (typed.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入会员卡号或手牌号!"));
        return focusCardBox();
    }
    // Capturing act by reference is sound because runAction runs the body before it returns; a
    // deferred call would outlive the caller's temporary.
    runAction([this, typed, &act] {
        const db::Database &db = common::PubDM->AdoConn;
        const wristbandboard::Resolved r = wristbandboard::resolveCode(db, typed);
        // The box shows the resolved code rather than the raw input, and that same code is used
        // for the bill lookup and the messages.
        edtCardCode->setText(r.code);
        const auto bill = wristbandboard::openBillOf(db, r.code);
        if (bill && bill->locked && db::bills::isLockedByOther(db, bill->vouCode, MachineName)) {
            ShowInfoBox(db::bills::lockedMessage());
            return;
        }
        act(r, bill);
    });
}

void TSY_ShouPaiKaiDan::edtCardCodeReturn()
{
    // The order of the cases counts. An open bill comes first and leads to ordering, whatever kind
    // the code was resolved to. Without a bill, an unknown code and a stopped wristband are
    // refused with their own messages, and what remains opens a new bill by card or by wristband.
    runCardBox([this](const wristbandboard::Resolved &r, const std::optional<wristbandboard::OpenBill> &bill) {
        using Kind = wristbandboard::Resolved::Kind;
        if (bill)
            OpenOrderDialog(bill->vouCode, bill->mergeCode);
        else if (r.kind == Kind::None)
            ShowInfoBox(QStringLiteral("会员卡号/手牌号[") + r.code + QStringLiteral("]不存在!"));
        else if (r.kind == Kind::Wristband && r.stopped)
            ShowInfoBox(QStringLiteral("手牌号[") + r.code + QStringLiteral("]已停用!"));
        else
            OpenWristbandDialog(r.kind == Kind::Card ? QStringLiteral("CardCode") : QStringLiteral("ShouPaiCode"), r.code);
    });
}

void TSY_ShouPaiKaiDan::edtCardCodePlus()
{
    // Checkout needs an open bill, so an unknown code and a known one without a bill get the same
    // message here.
    runCardBox([this](const wristbandboard::Resolved &r, const std::optional<wristbandboard::OpenBill> &bill) {
        if (bill)
            OpenCheckoutDialog(bill->vouCode, bill->mergeCode);
        else
            ShowInfoBox(QStringLiteral("会员卡号/手牌号[") + r.code + QStringLiteral("]未开单!"));
    });
}

// Returns true for a key it has handled; the rest goes to the base. Enter and plus act as commands
// only while the card box has the focus.
bool TSY_ShouPaiKaiDan::FormKeyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F2:
        focusCardBox();
        return true;
    case Qt::Key_F3:
        actModeExecute();
        return true;
    case Qt::Key_F5:
        // Raising the flag first makes F5 reload even if CanRefresh was left at "n", where the
        // refresh button would do nothing.
        CanRefresh = QStringLiteral("y");
        Refresh();
        return true;
    case Qt::Key_F6:
        CanRefresh = QStringLiteral("y");
        actChangeBandExecute();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (edtCardCode->hasFocus()) {
            edtCardCodeReturn();
            return true;
        }
        break;
    case Qt::Key_Plus:
        if (edtCardCode->hasFocus()) {
            edtCardCodePlus();
            return true;
        }
        break;
    default:
        break;
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

// ---- list mode ----

void TSY_ShouPaiKaiDan::setListMode(bool list)
{
    m_listMode = list;
    RoomCanvas->setVisible(!list);
    pnlLegend->setVisible(!list);
    cbxShouPaiType->setVisible(!list);
    // This label has no member, so it is found by its object name. The name must stay the same as
    // in the constructor, since the result is used without a null test.
    findChild<QLabel *>(QStringLiteral("lblShouPaiType"))->setVisible(!list);
    pnlList->setVisible(list);
    // The button names the mode it leads to, not the current one.
    actMode->setText(list ? QStringLiteral("图形模式") : QStringLiteral("列表模式"));
    SetActionVisible(actQuery, list);
    for (QAction *a : {actXD, actJZ, actLock, actUnLock})
        a->setVisible(list);
    pnlMemberHint->hide();
    pnlGongYChaX->hide();
}

void TSY_ShouPaiKaiDan::actModeExecute()
{
    // The mode has to change before Refresh, which picks the board or the list by m_listMode.
    setListMode(!m_listMode);
    Refresh();
}

// Loads the open bills that match the query panel into the upper grid, then the lines of the
// focused one. The left joins keep a bill in the list when it has no member, card type, locker or
// place.
void TSY_ShouPaiKaiDan::ListQuery()
{
    const db::Database &db = common::PubDM->AdoConn;
    db::Params params;
    // Building the text also calls queryPanel->conditions with params, so the SQL and its bound
    // values have to be handed to setQuery together, after this statement.
    const QString sql =
        QStringLiteral(
            "select a.isLock, a.vouCode, a.MergevouCode, a.vouDate, a.CardCode, b.MemberName, ")
        + db::members::memberKindName(QStringLiteral("a.MemberType"))
        + QStringLiteral(" as MemberTypeName, "
            "c.CardTypeName, d.ShouPaiName, e.ChuWuGuiName, a.CreateDateTime, a.CreateUser, a.Memo, "
            "a.ShouPaiCode, a.ChuWuGuiCode, a.ChangDiCode, f.ChangDiName, a.MemberType, a.CardTypeCode "
            "from SY_OpenOrder a left join HY_Member b on b.CardCode=a.CardCode "
            "left join HY_CardType c on c.CardTypeCode = a.CardTypeCode "
            "left join Bas_ShouPai d on d.ShouPaiCode=a.ShouPaiCode "
            "left join Bas_ChuWuGui e on e.ChuWuGuiCode=a.ChuWuGuiCode "
            "left join Bas_ChangDi f on f.ChangDiCode=a.ChangDiCode where ")
        + db::bills::openBill(QStringLiteral("a")) + queryPanel->conditions(db, params)
        + QStringLiteral(" order by a.CreateDateTime, a.vouCode");
    MainData->close();
    MainData->setQuery(db, sql, params);
    MainData->open();
    // Columns outside this list, such as ShouPaiCode or ChuWuGuiCode, are hidden in the grid but
    // stay in the row. The comparison ignores case, so it does not depend on how the database
    // spells the column names.
    static const QStringList shown{QStringLiteral("isLock"),       QStringLiteral("vouCode"),     QStringLiteral("MergevouCode"),
                                   QStringLiteral("vouDate"),      QStringLiteral("CardCode"),    QStringLiteral("MemberName"),
                                   QStringLiteral("MemberTypeName"), QStringLiteral("CardTypeName"), QStringLiteral("ShouPaiName"),
                                   QStringLiteral("ChuWuGuiName"), QStringLiteral("CreateDateTime"), QStringLiteral("CreateUser"),
                                   QStringLiteral("Memo")};
    for (int i = 0; i < MainData->fieldCount(); ++i) {
        common::Field &f = MainData->field(i);
        f.setVisible(shown.contains(f.name(), Qt::CaseInsensitive));
    }
    MainData->field(QStringLiteral("isLock")).setShowAsCheck(true);
    MainData->setLabels({{"isLock", "锁单"}, {"vouCode", "单号"}, {"MergevouCode", "并单号"}, {"vouDate", "日期"},
                         {"CardCode", "会员卡号"}, {"MemberName", "会员姓名"}, {"MemberTypeName", "会员类型"},
                         {"CardTypeName", "会员卡类型"}, {"ShouPaiName", "手牌号"}, {"ChuWuGuiName", "储物柜"},
                         {"CreateDateTime", "登记时间"}, {"CreateUser", "登记用户"}, {"Memo", "备注"}});
    // Called directly so that the lower grid matches the fresh list, also when the list came back
    // empty.
    loadLines();
    pnlGongYChaX->hide();
    focusCardBox();
}

// Shows the order lines of the focused bill, leaving out cancelled ones; a line with no isCancel
// value counts as not cancelled. With no focused bill it binds kNoBill, so the columns set up
// below still exist.
void TSY_ShouPaiKaiDan::loadLines()
{
    const QString bill = focusedListBill();
    qryOrderDetail->close();
    qryOrderDetail->setQuery(common::PubDM->AdoConn,
                             QStringLiteral("select a.isGive, i.ItemName, u.UnitName, a.price, a.number, c.ChangDiName, "
                                            "s.pname as SaleName, p.pname as PeiLName, a.CreateUser, a.CreateDateTime, a.Memo, "
                                            "a.kvouCode from SY_OrderDetail a "
                                            "left join Sp_ItemDetail i on i.ItemCode = a.ItemCode "
                                            "left join Sp_Unit u on u.UnitCode = a.UnitCode "
                                            "left join Bas_ChangDi c on c.ChangDiCode = a.ChangDiCode "
                                            "left join HR_Personnel s on s.pnl = a.SalePnl "
                                            "left join HR_Personnel p on p.pnl = a.PeiLPnl "
                                            "where a.vouCode = ? and COALESCE(a.isCancel, 'n') = 'n' order by a.CreateDateTime"),
                             {bill.isEmpty() ? kNoBill : bill});
    qryOrderDetail->open();
    qryOrderDetail->field(QStringLiteral("kvouCode")).setVisible(false);
    qryOrderDetail->field(QStringLiteral("isGive")).setShowAsCheck(true);
    // The number column is a quantity, so it is taken out of the money format.
    qryOrderDetail->field(QStringLiteral("number")).setMoney(false);
    qryOrderDetail->setLabels({{"isGive", "赠送"}, {"ItemName", "项目名称"}, {"UnitName", "单位"}, {"price", "单价"},
                               {"number", "数量"}, {"ChangDiName", "场地"}, {"SaleName", "销售员"}, {"PeiLName", "陪练员"},
                               {"CreateUser", "下单用户"}, {"CreateDateTime", "下单时间"}, {"Memo", "备注"}});
}

// Raises CanRefresh after the base's handling and, in list mode, runs the query at once with the
// filters now in the panel. In board mode there is no list to load.
void TSY_ShouPaiKaiDan::actOKExecute()
{
    TBase_WorkFrm::actOKExecute();
    CanRefresh = QStringLiteral("y");
    if (m_listMode)
        RunReported([this] { ListQuery(); });
}

// Orders on or checks out the focused bill. Bill and group code are copied out of the row first,
// so the action does not depend on which row is current while its dialog is open. It does nothing
// in board mode or on an empty list.
void TSY_ShouPaiKaiDan::listRowAction(bool checkout)
{
    if (!m_listMode || !MainData->isActive() || MainData->isEmpty())
        return;
    const common::Record row = MainData->current();
    const QString vou = row.text(QStringLiteral("vouCode")), merge = row.text(QStringLiteral("MergevouCode"));
    runAction([this, vou, merge, checkout] { orderOrCheckout(vou, merge, checkout); });
}

void TSY_ShouPaiKaiDan::actXDExecute()
{
    listRowAction(false);
}

void TSY_ShouPaiKaiDan::actJZExecute()
{
    listRowAction(true);
}

// An empty string stands for no bill, either because the list was not opened yet or because it has
// no rows; the callers test for that.
QString TSY_ShouPaiKaiDan::focusedListBill() const
{
    return MainData->isActive() && !MainData->isEmpty() ? MainData->current().text(QStringLiteral("vouCode")) : QString();
}

// Unlike runOnLockedBill, this leaves the lock in place when the action ends, so the bill stays
// locked for this desk until it is unlocked.
void TSY_ShouPaiKaiDan::actLockExecute()
{
    const QString vou = focusedListBill();
    if (vou.isEmpty())
        return;
    runAction([this, vou] {
        if (!db::bills::lockBill(common::PubDM->AdoConn, vou, {common::PubDM->LoginUserId(), MachineName}))
            ShowInfoBox(db::bills::lockedMessage());
    });
}

// Releases the focused bill's lock whoever holds it, and logs who that was.
void TSY_ShouPaiKaiDan::actUnLockExecute()
{
    const QString vou = focusedListBill();
    if (vou.isEmpty())
        return;
    runAction([this, vou] {
        const db::Database &db = common::PubDM->AdoConn;
        try {
            db::Transaction tx(db);
            // The holder is read before forceUnlock clears it, and with the dialect's row lock, so
            // that another desk cannot change it between this read and the unlock. Otherwise the
            // log could name the wrong holder.
            QSqlQuery owner = db.run(QStringLiteral("SELECT LockUser, LockMC_NM FROM SY_OpenOrder WHERE vouCode = ?") +
                                         db.dialect().forUpdate(),
                                     {vou});
            const QString previous = owner.next() ? ownerText(db::value::trimmed(owner.value(0)), db::value::trimmed(owner.value(1)))
                                                  : QString();
            // The log entry is written only when forceUnlock reports a change, and before the
            // commit, so an error while logging leaves the block without committing the unlock.
            if (db::bills::forceUnlock(db, vou))
                WriteLog(QStringLiteral("解锁"), QStringLiteral("6"),
                         QStringLiteral("单号[") + vou + QStringLiteral("]锁定人[") + previous + QStringLiteral("]"));
            tx.commit();
        } catch (const db::DbError &e) {
            qCWarning(lcBandBoard).noquote() << "unlock failed:" << e.technical();
            ShowInfoBox(QStringLiteral("操作失败!"));
        }
    });
}

} // namespace workstation
