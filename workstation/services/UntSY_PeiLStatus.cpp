/*
 * Shows the sparring partners as coloured tiles grouped by level and lets the user order items for
 * a partner who is at work. Timer, F5 key, refresh button and page opening all end in
 * actOKExecute, which resets the partners, loads them and redraws the board. IdleMark guards this
 * path: a refresh runs just when it holds "y", so none starts during another or under an open
 * order dialog. A double click on a busy tile goes through btnXDClick to OpenOrderDialog, which
 * holds a lock on the bill while the dialog is open, and a refresh follows.
 */
#include "UntSY_PeiLStatus.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "database/Bills.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QDialog>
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

Q_LOGGING_CATEGORY(lcSparringBoard, "zur.services.sparringboard")

namespace workstation {

using db::sparring::PartnerTile;

namespace {

// The legend and the board both take their colours from these constants, so the two cannot drift
// apart.
const QColor kFree(205, 235, 207);
const QColor kBusy(196, 198, 238);
const QColor kStopped(227, 224, 170);

int screenWidth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The fixed width serves when there is no primary screen, so the tile layout still has
    // something to divide.
    return screen ? screen->size().width() : 1024;
}

QLabel *swatch(QWidget *parent, const char *name, const QColor &colour)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setFixedSize(28, 16);
    // A label does not paint its Window colour by default; without this the swatch would stay
    // blank.
    box->setAutoFillBackground(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Window, colour);
    box->setPalette(p);
    return box;
}

} // namespace

TSY_PeiLStatus::TSY_PeiLStatus(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_PeiLStatus"));
    setWindowTitle(QStringLiteral("陪练员状态"));
    auto *top = new QWidget(pnlMain);
    top->setObjectName(QStringLiteral("pnlTop"));
    top->setFixedHeight(40);
    btnRefresh = new QPushButton(QStringLiteral("刷新(F5)"), top);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnRefresh->setAutoDefault(false);
    edtNullColor = swatch(top, "edtNullColor", kFree);
    edtZYColor = swatch(top, "edtZYColor", kBusy);
    edtTYColor = swatch(top, "edtTYColor", kStopped);
    auto *bar = new QHBoxLayout(top);
    bar->addWidget(btnRefresh);
    bar->addSpacing(20);
    for (const auto &[box, text] : {std::pair{edtNullColor, "空闲"}, std::pair{edtZYColor, "陪练"}, std::pair{edtTYColor, "停工"}}) {
        bar->addWidget(box);
        bar->addWidget(new QLabel(QString::fromUtf8(text), top));
    }
    bar->addStretch();

    RoomCanvas = new THotelRoom(pnlMain);
    RoomCanvas->setObjectName(QStringLiteral("RoomCanvas"));
    // The state text of a partner picks the tile colour: "ZY" is busy, "TY" is stopped, and others
    // get the free colour. The screen width is used because the page has no final size in the
    // constructor.
    board = new tiles::TileBoard(RoomCanvas, Tiles, screenWidth(), {{QStringLiteral("ZY"), kBusy}, {QStringLiteral("TY"), kStopped}},
                                 kFree, this);
    GLevelFenLei = board->headers();
    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    btnXD = pm2->addAction(QStringLiteral("下单"));
    btnXD->setObjectName(QStringLiteral("btnXD"));
    RoomCanvas->SetObjectPopupMenu(pm2);

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(RoomCanvas, 1);

    tmrNotCheckAndNotLeaveTimer = new QTimer(this);
    tmrNotCheckAndNotLeaveTimer->setObjectName(QStringLiteral("tmrNotCheckAndNotLeaveTimer"));
    connect(tmrNotCheckAndNotLeaveTimer, &QTimer::timeout, this, &TSY_PeiLStatus::tmrNotCheckAndNotLeaveTimerTimer);
    connect(btnRefresh, &QPushButton::clicked, this, &TSY_PeiLStatus::actOKExecute);
    connect(btnXD, &QAction::triggered, this, &TSY_PeiLStatus::btnXDClick);
    connect(RoomCanvas, &THotelRoom::OnObjectClick, this, &TSY_PeiLStatus::RoomCanvasObjectClick);
    connect(RoomCanvas, &THotelRoom::OnObjectDblClick, this, &TSY_PeiLStatus::RoomCanvasObjectDblClick);
    // A right click offers no command: orders are placed by double click.
    connect(pm2, &QMenu::aboutToShow, this, [this] { btnXD->setVisible(false); });
}

void TSY_PeiLStatus::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    // Leaves 70 pixels above the page and 30 below it: on a screen of 1920 by 1080 the page is
    // 1920 by 980.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(0, 70, screen->size().width(), screen->size().height() - 100);
    // Blocks refreshing until FormShow sets the mark to "y".
    IdleMark = QStringLiteral("n");
}

void TSY_PeiLStatus::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actQuery, actShenHe, actFanShen, actDesign, actExport,
                 actPrint, actOrder});
    // Two minutes, in milliseconds. Starting the timer again on a later show restarts the
    // interval.
    tmrNotCheckAndNotLeaveTimer->setInterval(120000);
    tmrNotCheckAndNotLeaveTimer->start();
    // Must come before the call below, which would otherwise return at once and leave the board
    // empty.
    IdleMark = QStringLiteral("y");
    actOKExecute();
}

int TSY_PeiLStatus::tilesPerRow(int width)
{
    return tiles::TileLayout(Tiles, width).perRow();
}

bool TSY_PeiLStatus::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5) {
        actOKExecute();
        return true;
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

void TSY_PeiLStatus::dxBarBtnShuaXinClick()
{
    TBase_WorkFrm::dxBarBtnShuaXinClick();
    tmrNotCheckAndNotLeaveTimerTimer();
}

void TSY_PeiLStatus::tmrNotCheckAndNotLeaveTimerTimer()
{
    actOKExecute();
}

void TSY_PeiLStatus::actOKExecute()
{
    // A refresh that arrives while the board is busy is dropped, not queued. This matters because
    // a modal dialog keeps timers running, so a tick can arrive while an order is being entered.
    if (IdleMark != u"y")
        return;
    const tiles::BusyMark busy(IdleMark);
    // The board shows no box for its own failures: they are logged, and what was built stays.
    try {
        // Has its own try, so a failed reset still lets the board be redrawn from what the
        // database holds.
        db::sparring::resetPartners(common::PubDM->AdoConn);
    } catch (const db::DbError &e) {
        qCWarning(lcSparringBoard).noquote() << "reset failed:" << e.technical();
    }
    try {
        // If loading throws, Partners keeps its former list and the drawing step is skipped, so
        // the old tiles remain.
        LoadPartners();
        DrawPartnerTiles();
    } catch (const std::exception &e) {
        qCWarning(lcSparringBoard).noquote() << "redraw failed:" << e.what();
    }
}

void TSY_PeiLStatus::LoadPartners()
{
    Partners = db::sparring::partnerTiles(common::PubDM->AdoConn);
}

void TSY_PeiLStatus::DrawPartnerTiles()
{
    // The board gets the number of tiles and a callback that fills them in, so Partners must be
    // loaded before this call.
    board->rebuild(int(Partners.size()), [this] { PaintTileStatus(); });
}

// Each level a group under its header, every tile placed, then painted by state.
void TSY_PeiLStatus::PaintTileStatus()
{
    for (int i = 0; i < Partners.size(); ++i) {
        const PartnerTile &p = Partners.at(i);
        // Tiles are numbered from 1 while the list counts from 0. If the board gives no tile, that
        // partner is left out and the others are still painted.
        TGraphNode *tile = board->placeTile(i + 1, p.plTypeCode, p.plTypeName);
        if (!tile)
            continue;
        tile->SetLeftTopText(p.pnl);
        tile->SetRightTopText(p.pname);
        tile->SetTileCode(p.pnl);
        // The bill number travels on the tile, and a double click reads it back from there instead
        // of searching Partners.
        tile->SetTileVouCode(p.tileVouCode);
        tile->SetText(p.centre);
        // The hint carries the state, not just a text for display: it selects the colour here and
        // decides on a double click whether an order can be placed.
        tile->SetHint(p.hint);
        tile->SetBrushColor(board->stateColour(p.hint));
    }
}

// A click: a selected tile gets its state colour back; another tile turns red alone.
void TSY_PeiLStatus::RoomCanvasObjectClick(THotelRoom *, TGraphObject *object)
{
    board->clickTile(object);
}

void TSY_PeiLStatus::RoomCanvasObjectDblClick(THotelRoom *, TGraphObject *object)
{
    // Objects other than tiles fail the cast and are ignored, as is a null pointer.
    auto *tile = dynamic_cast<TGraphNode *>(object);
    if (!tile)
        return;
    // btnXDClick takes no arguments, so the chosen partner and bill are passed on through these
    // members. They are set for a free or stopped tile too, although no order follows.
    TileCode = tile->TileCode();
    TileVouCode = tile->TileVouCode();
    if (tile->Hint() == u"ZY")
        btnXDClick();
}

void TSY_PeiLStatus::btnXDClick()
{
    {
        // The inner block ends the busy mark before the refresh. Without it, actOKExecute would
        // find the board still busy and return without drawing the new state.
        const tiles::BusyMark busy(IdleMark);
        OpenOrderDialog();
    }
    actOKExecute();
}

// Tests the bill, takes its lock, runs the order dialog and gives the lock back. Each early return
// before the lock is taken leaves nothing to undo.
void TSY_PeiLStatus::OpenOrderDialog()
{
    if (TileVouCode.trimmed().isEmpty())
        return;
    const db::Database &db = common::PubDM->AdoConn;
    const QString bill = TileVouCode.trimmed();
    const db::bills::LockOwner owner{common::PubDM->LoginUserId(), common::GetMachineName()};
    bool open = false;
    bool locked = false;
    // The lock is queried just for an open bill, so a closed one gets the closed message. If the
    // database fails, neither answer can be used and the method stops.
    if (!RunReported([&] {
            open = db::bills::isOpen(db, bill);
            locked = open && db::bills::isLockedByOther(db, bill, owner.machine);
        }))
        return;
    if (!open) {
        ShowInfoBox(db::bills::closedMessage());
        return;
    }
    if (locked) {
        ShowInfoBox(db::bills::lockedMessage());
        return;
    }
    if (!HasRight(QStringLiteral("isItemXiaDan"))) {
        ShowInfoBox(QStringLiteral("没有此功能的操作权限!"));
        return;
    }
    bool taken = false;
    // This call decides who gets the bill. The tests above serve to give a fitting message early,
    // but another desk can still come in between.
    if (!RunReported([&] { taken = db::bills::lockBill(db, bill, owner); }))
        return;
    if (!taken) {
        // Another desk took the bill, or it is no longer open, since the test above.
        bool stillOpen = true;
        // The starting value true means that if this query fails too, the user is told that the
        // bill is locked.
        RunReported([&] { stillOpen = db::bills::isOpen(db, bill); });
        ShowInfoBox(stillOpen ? db::bills::lockedMessage() : db::bills::closedMessage());
        return;
    }
    // The lock is released whatever the dialog does.
    struct Release {
        // The database is held by reference because it belongs to PubDM and outlives this method;
        // the bill and machine are copies.
        const db::Database &db;
        QString bill, machine;
        ~Release()
        {
            // A destructor that lets an exception out ends the program, so a failed unlock is
            // logged instead.
            try {
                db::bills::unlockBill(db, bill, machine);
            } catch (const db::DbError &e) {
                qCWarning(lcSparringBoard).noquote() << "bill lock not released:" << e.technical();
            }
        }
    } release{db, bill, owner.machine};
    // The dialog lives inside the lambda and is destroyed before the lock is released, whether it
    // was closed normally, could not be created or threw.
    RunReported([&] {
        std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("TSY_ItemXDDlg"), this);
        if (!dialog) {
            ShowErrorBox(QStringLiteral("打开窗口失败!"));
            return;
        }
        // The dialog is created by its registered name and known here just as a QDialog, so the
        // bill is passed as a property, set before the dialog runs. Its result is not needed,
        // since btnXDClick refreshes the board either way.
        dialog->setProperty("VouCode", bill);
        dialog->setProperty("MergevouCode", QString());
        common::execModal(*dialog);
    });
}

} // namespace workstation
