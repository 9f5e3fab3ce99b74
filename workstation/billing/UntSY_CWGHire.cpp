/*
 * Draws lockers as tiles on a canvas and lets the desk hire, renew or stop a hire from them.
 * Drawing goes through Refresh, which does nothing unless IdleMark is "y"; FormCreate sets "n" and
 * FormShow sets "y" just before the first load. A right click or double click first stores the
 * tile's locker and hire codes, and the three menu actions work from these stored codes. An action
 * holds a BusyMark while its boxes and dialogs are open, lets it go at the end of an inner block,
 * and then redraws.
 */
#include "UntSY_CWGHire.h"

#include "LockerBoard.h"
#include "UntSY_ChuWuDlg.h"

#include "common/DataSet.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "database/Errors.h"
#include "database/desk/LockerHire.h"
#include "workstation/shell/Application.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLockerBoard, "zur.billing.lockerboard")

namespace workstation {

// Builds the legend bar, the canvas with its board, the popup menu and the timer. Nothing is
// loaded here, and the timer is not started until FormShow.
TSY_CWGHire::TSY_CWGHire(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_CWGHire"));
    setWindowTitle(QStringLiteral("储柜租用"));
    const tiles::BoardSpec spec = lockerboard::boardSpec();

    // The fixed top bar: the legend's swatches with their captions, and the refresh button.
    pnlTop = new QWidget(pnlMain);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    auto *top = new QHBoxLayout(pnlTop);
    top->setContentsMargins(4, 2, 4, 2);
    // The state code ties a legend entry together: it picks the colour from the spec and forms the
    // object names, so "KX" gives edtKXColor and lblKX.
    const std::pair<QLabel **, const char *> legend[] = {
        {&lblKX, "KX"}, {&lblCZ, "CZ"}, {&lblLZ, "LZ"}, {&lblTY, "TY"}};
    // Matched to the legend by index, so both arrays must keep the same order and length.
    const char *const captions[] = {"空闲", "长期租用", "临时租用", "停用"};
    for (int i = 0; i < 4; ++i) {
        auto *swatch = new QLabel(pnlTop);
        swatch->setObjectName(QStringLiteral("edt%1Color").arg(QLatin1String(legend[i].second)));
        swatch->setFixedSize(28, 16);
        swatch->setAutoFillBackground(true);
        QPalette pal = swatch->palette();
        // The colour comes from the same spec that m_board is built with below, so the legend
        // cannot drift from the board's state colours.
        pal.setColor(QPalette::Window, spec.states.value(QLatin1String(legend[i].second)).colour);
        swatch->setPalette(pal);
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), pnlTop);
        caption->setObjectName(QStringLiteral("lbl") + QLatin1String(legend[i].second));
        *legend[i].first = caption;
        top->addWidget(swatch);
        top->addWidget(caption);
        top->addSpacing(12);
    }
    btnRefresh = new QPushButton(QStringLiteral("刷新(F5)"), pnlTop);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setAutoDefault(false);
    top->addWidget(btnRefresh);
    top->addStretch();

    RoomCanvas = new THotelRoom(pnlMain);
    RoomCanvas->setObjectName(QStringLiteral("RoomCanvas"));
    QPalette white = RoomCanvas->viewport()->palette();
    white.setColor(QPalette::Window, Qt::white);
    RoomCanvas->viewport()->setPalette(white);
    RoomCanvas->setFont(QFont(QStringLiteral("宋体"), 9));
    // The board gets the canvas by pointer, so the canvas has to exist first.
    m_board = std::make_unique<tiles::TileBoardPattern>(RoomCanvas, spec);

    pmRoom = new QMenu(this);
    pmRoom->setObjectName(QStringLiteral("pmRoom"));
    // The action is handed in by reference, so the call fills the member (actCZ, actXZ or actTZ)
    // that the popup handler later shows or hides.
    const auto menuAction = [this](QAction *&a, const char *name, const char *caption, void (TSY_CWGHire::*slot)()) {
        a = pmRoom->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
    };
    menuAction(actCZ, "actCZ", "出租", &TSY_CWGHire::actCZExecute);
    menuAction(actXZ, "actXZ", "续租", &TSY_CWGHire::actXZExecute);
    menuAction(actTZ, "actTZ", "停租", &TSY_CWGHire::actTZExecute);
    RoomCanvas->SetObjectPopupMenu(pmRoom);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlTop);
    layout->addWidget(RoomCanvas, 1);

    tmrRefresh = new QTimer(this);
    tmrRefresh->setObjectName(QStringLiteral("tmrRefresh"));
    connect(tmrRefresh, &QTimer::timeout, this, &TSY_CWGHire::tmrRefreshTimer);
    connect(btnRefresh, &QPushButton::clicked, this, &TSY_CWGHire::btnRefreshClick);
    connect(RoomCanvas, &THotelRoom::OnObjectClick, this, [this](THotelRoom *, TGraphObject *o) { RoomCanvasObjectClick(o); });
    connect(RoomCanvas, &THotelRoom::OnObjectDblClick, this, [this](THotelRoom *, TGraphObject *o) { RoomCanvasObjectDblClick(o); });
    // The handler sets the visibility of the three entries first, and the test after it reads the
    // result. Swapping them would judge the menu by the previous tile.
    connect(RoomCanvas, &THotelRoom::OnObjectContextPopup, this, [this](THotelRoom *, TGraphObject *o, QPoint, bool *handled) {
        RoomCanvasObjectContextPopup(o);
        // A locker without an entry (out of service, gone) opens no empty menu.
        if (handled && !actCZ->isVisible() && !actXZ->isVisible() && !actTZ->isVisible())
            *handled = true;
    });
}

// m_board is destroyed here as a member, before the base class deletes its child widgets, so the
// board goes before the canvas it was given.
TSY_CWGHire::~TSY_CWGHire() = default;

void TSY_CWGHire::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    // Starts 70 pixels down and is 100 pixels shorter than the screen: at 1920 x 1080 the form is
    // 1920 x 980 and ends at 1050, leaving 30 pixels below it.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(0, 70, screen->size().width(), screen->size().height() - 100);
    // Holds Refresh back until FormShow has finished its setup.
    IdleMark() = QStringLiteral("n");
}

void TSY_CWGHire::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actQuery, actShenHe, actFanShen, actDesign, actExport,
                 actPrint, actOrder, dxbtnPrint});
    // The workstation's setting in minutes; nothing, 0 or less is two minutes.
    const int minutes = common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("CWGRefreshRate")).trimmed().toInt();
    // A setting of 5 gives 300000 ms. Text that is not a number becomes 0 in toInt and so also
    // gives 120000 ms.
    tmrRefresh->setInterval(minutes > 0 ? minutes * 60000 : 120000);
    tmrRefresh->start();
    // Must come before the Refresh below, which would otherwise return without loading.
    IdleMark() = QStringLiteral("y");
    Refresh();
}

// F5 counts as handled and stops here; other keys go on to the base form.
bool TSY_CWGHire::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        Refresh();
        return true;
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

void TSY_CWGHire::actOKExecute()
{
    Refresh();
}

void TSY_CWGHire::dxBarBtnShuaXinClick()
{
    TBase_WorkFrm::dxBarBtnShuaXinClick();
    Refresh();
}

void TSY_CWGHire::btnRefreshClick()
{
    Refresh();
}

void TSY_CWGHire::tmrRefreshTimer()
{
    // The timer only redraws: the board frees nothing by itself.
    Refresh();
}

void TSY_CWGHire::Refresh()
{
    // A call that arrives while the board is not idle is dropped, not queued. A later timer tick
    // or the redraw after an action makes up for it.
    if (m_board->board().IdleMark != u"y")
        return;
    const tiles::BusyMark busy(m_board->board());
    // The board shows no box for its own failures: they are logged, and what was drawn stays.
    try {
        m_board->LoadBands(common::PubDM->AdoConn, QString());
    } catch (const std::exception &e) {
        qCWarning(lcLockerBoard).noquote() << "redraw failed:" << e.what();
    }
}

// ---- the tiles ----

void TSY_CWGHire::recordTile(TGraphObject *tile)
{
    // A null tile, or one that is not a TGraphNode, clears both codes, so no action can run on the
    // locker of an earlier tile.
    auto *node = dynamic_cast<TGraphNode *>(tile);
    SelectedChuWuGuiCode = node ? node->TileCode() : QString();
    SelectedVouCode = node ? node->TileVouCode() : QString();
}

void TSY_CWGHire::RoomCanvasObjectClick(TGraphObject *tile)
{
    // A plain click goes to the board alone and leaves the stored codes as they were.
    m_board->ClickTile(tile);
}

void TSY_CWGHire::RoomCanvasObjectContextPopup(TGraphObject *tile)
{
    if (!tile)
        return;
    m_board->SelectTile(tile);
    recordTile(tile);
    // The menu follows the locker as stored now, whatever its tile still shows.
    lockerboard::MenuEntries m;
    RunReported([&] { m = lockerboard::menuEntries(common::PubDM->AdoConn, SelectedChuWuGuiCode); });
    actCZ->setVisible(m.hire);
    actXZ->setVisible(m.renew);
    actTZ->setVisible(m.stop);
}

void TSY_CWGHire::RoomCanvasObjectDblClick(TGraphObject *tile)
{
    if (!tile)
        return;
    recordTile(tile);
    // The hint is compared with the state codes: "KX" starts a hire, "TY" does nothing, and
    // another state such as "CZ" or "LZ" starts a renewal. Unlike the menu, this goes by the tile
    // as drawn; actCZExecute checks the stored state itself before it hires.
    const QString hint = tile->Hint();
    if (hint == u"KX")
        actCZExecute();
    else if (hint != u"TY")
        actXZExecute();
}

// ---- the menu ----

void TSY_CWGHire::openRentalDialog(bool renewal)
{
    const db::Database &db = common::PubDM->AdoConn;
    // The hire handed to the dialog: none for a new hire, the selected one for a renewal.
    common::DataSet hires;
    // The dialog reads this row in its FormShow and refreshes the same data set after saving.
    hires.setQuery(db, lockerboard::hireSelect() + QStringLiteral(" AND a.vouCode = ?"),
                   {renewal ? SelectedVouCode : QString()});
    hires.open();
    // Declared after hires, so the dialog is destroyed before the data set that its SourceData
    // points to.
    std::unique_ptr<TSY_ChuWuDlg> dlg(createForm<TSY_ChuWuDlg>(this));
    dlg->SourceData = &hires;
    dlg->Mode = renewal ? QStringLiteral("Edit") : QStringLiteral("Add");
    dlg->ChuWuGuiCode = SelectedChuWuGuiCode;
    // With no bill code the dialog preselects the long-term hire; with one it would preselect the
    // temporary hire.
    if (!renewal)
        dlg->VouCode.clear();
    // The board reads no result: it redraws whatever the dialog did.
    common::execModal(*dlg);
}

void TSY_CWGHire::actCZExecute()
{
    {
        // The inner block ends the busy mark before the Refresh below, which would find the board
        // not idle otherwise.
        const tiles::BusyMark busy(m_board->board());
        RunReported([this] {
            // Another desk may have hired the locker since the board was drawn.
            if (!lockerboard::isFree(common::PubDM->AdoConn, SelectedChuWuGuiCode)) {
                ShowInfoBox(QStringLiteral("储物柜[") + SelectedChuWuGuiCode + QStringLiteral("]已占用,请查证!"));
                // Leaves just the lambda. The redraw at the end still runs and brings the tile up
                // to date.
                return;
            }
            openRentalDialog(false);
        });
    }
    Refresh();
}

void TSY_CWGHire::actXZExecute()
{
    {
        const tiles::BusyMark busy(m_board->board());
        RunReported([this] { openRentalDialog(true); });
    }
    Refresh();
}

void TSY_CWGHire::actTZExecute()
{
    {
        const tiles::BusyMark busy(m_board->board());
        if (AskConfirm(QStringLiteral("确认要停租储物柜[") + SelectedChuWuGuiCode + QStringLiteral("]吗?"))) {
            try {
                const db::Database &db = common::PubDM->AdoConn;
                // Both the locker and the hire code are passed, with the server's time as the time
                // of the stop. The result Changed tells the desk that the locker's state is no
                // longer the one it acted on.
                if (db::lockerboard::stopHire(db, SelectedChuWuGuiCode, SelectedVouCode, common::PubDM->LoginUserId(), db.serverNow())
                    == db::lockerboard::StopResult::Changed)
                    ShowInfoBox(QStringLiteral("储物柜[") + SelectedChuWuGuiCode + QStringLiteral("]状态已改变,请刷新后重试!"));
            } catch (const db::DbError &e) {
                // The technical text goes to the log, and the desk sees a short message.
                qCWarning(lcLockerBoard).noquote() << "stop failed:" << e.technical();
                ShowErrorBox(QStringLiteral("停租失败!"));
            }
        }
    }
    // Runs after a refusal, a failure or a "no" as well, so the board shows the stored state in
    // every case.
    Refresh();
}

} // namespace workstation
