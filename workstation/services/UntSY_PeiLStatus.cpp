#include "UntSY_PeiLStatus.h"

#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "database/Bills.h"
#include "workstation/shell/Application.h"
#include "workstation/shell/FormRegistry.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"
#include "workstation/tileboard/NodeShapes.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSparringBoard, "zur.services.sparringboard")

namespace workstation {

using db::sparring::PartnerTile;

namespace {

constexpr int kTileWidth = 120;
constexpr int kTileHeight = 80;
constexpr int kMargin = 5;
constexpr int kHeaderHeight = 24;
constexpr int kHeaders = 17;

const QColor kFree(205, 235, 207);
const QColor kBusy(196, 198, 238);
const QColor kStopped(227, 224, 170);
const QColor kSelected(255, 0, 0);
const QColor kPen(0, 128, 0);

QLabel *swatch(QWidget *parent, const char *name, const QColor &colour)
{
    auto *box = new QLabel(parent);
    box->setObjectName(QLatin1StringView(name));
    box->setFixedSize(28, 16);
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
    RoomCanvas->SetDefaultNodeClass(&TRectangularNode::Class);
    RoomCanvas->SetLockNodes(true);
    RoomCanvas->SetShowGrid(false);
    for (int i = 1; i <= kHeaders; ++i) {
        auto *header = new QLabel(RoomCanvas->viewport());
        header->setObjectName(QStringLiteral("GLevelFenLei%1").arg(i));
        header->hide();
        GLevelFenLei << header;
    }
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
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(0, 70, screen->size().width(), screen->size().height() - 100);
    IdleMark = QStringLiteral("n");
}

void TSY_PeiLStatus::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actQuery, actShenHe, actFanShen, actDesign, actExport,
                 actPrint, actOrder});
    tmrNotCheckAndNotLeaveTimer->setInterval(120000);
    tmrNotCheckAndNotLeaveTimer->start();
    IdleMark = QStringLiteral("y");
    actOKExecute();
}

int TSY_PeiLStatus::tilesPerRow(int width)
{
    return std::max(1, (width - kMargin) / kTileWidth);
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
    if (IdleMark != u"y")
        return;
    IdleMark = QStringLiteral("n");
    // The board shows no box for its own failures: they are logged, and what was built stays.
    try {
        db::sparring::resetPartners(common::PubDM->AdoConn);
    } catch (const db::DbError &e) {
        qCWarning(lcSparringBoard).noquote() << "reset failed:" << e.technical();
    }
    try {
        LoadPartners();
        DrawPartnerTiles();
    } catch (const std::exception &e) {
        qCWarning(lcSparringBoard).noquote() << "redraw failed:" << e.what();
    }
    IdleMark = QStringLiteral("y");
}

void TSY_PeiLStatus::LoadPartners()
{
    Partners = db::sparring::partnerTiles(common::PubDM->AdoConn);
}

void TSY_PeiLStatus::DrawPartnerTiles()
{
    const int scroll = RoomCanvas->verticalScrollBar()->value();
    RoomCanvas->verticalScrollBar()->setValue(0);
    PaintTileStatus();
    RoomCanvas->verticalScrollBar()->setValue(scroll);
}

QColor TSY_PeiLStatus::stateColour(const QString &hint) const
{
    const QLabel *box = hint == u"ZY" ? edtZYColor : hint == u"TY" ? edtTYColor : edtNullColor;
    return box->palette().color(QPalette::Window);
}

// Each level a header row and its rows of tiles; every tile placed, then painted by state.
void TSY_PeiLStatus::PaintTileStatus()
{
    for (QLabel *header : GLevelFenLei)
        header->hide();
    RoomCanvas->BeginUpdate();
    RoomCanvas->Clear();
    const int perRow = tilesPerRow(QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().width()
                                                                    : RoomCanvas->width());
    int y = 0;
    int column = perRow; // a new level starts a new row
    int headerIndex = 0;
    QString level;
    try {
        for (const PartnerTile &p : Partners) {
            if (p.plTypeCode != level || headerIndex == 0) {
                level = p.plTypeCode;
                if (column != perRow || headerIndex > 0)
                    y += kTileHeight;
                if (headerIndex < GLevelFenLei.size()) {
                    QLabel *header = GLevelFenLei[headerIndex];
                    header->setText(QStringLiteral(" ★") + p.plTypeName);
                    header->setGeometry(kMargin, y + kMargin, perRow * kTileWidth - kMargin, kHeaderHeight - kMargin);
                    header->show();
                }
                ++headerIndex;
                y += kHeaderHeight;
                column = 0;
            } else if (column == perRow) {
                y += kTileHeight;
                column = 0;
            }
            const int x = column * kTileWidth;
            TGraphNode *tile = RoomCanvas->InsertNode({x + kMargin, y + kMargin, x + kTileWidth, y + kTileHeight});
            ++column;
            if (!tile)
                break;
            tile->SetLeftTopText(p.pnl);
            tile->SetRightTopText(p.pname);
            tile->SetLeftBottomText(QString());
            tile->SetRightBottomText(QString());
            tile->SetBackground(QImage());
            tile->SetBackground1(QImage());
            tile->SetPenColor(kPen);
            tile->SetTileCode(p.pnl);
            tile->SetTileVouCode(p.tileVouCode);
            tile->SetText(p.centre);
            tile->SetHint(p.hint);
            tile->SetBrushColor(stateColour(p.hint));
        }
    } catch (const std::exception &e) {
        qCWarning(lcSparringBoard).noquote() << "painting stopped:" << e.what();
    }
    RoomCanvas->EndUpdate();
}

// A click toggles the selection colour; the stored selection stays.
void TSY_PeiLStatus::RoomCanvasObjectClick(THotelRoom *, TGraphObject *object)
{
    auto *tile = dynamic_cast<TGraphNode *>(object);
    if (!tile)
        return;
    const bool selected = tile->Brush().color() == kSelected;
    tile->SetBrushColor(selected ? stateColour(tile->Hint()) : kSelected);
}

void TSY_PeiLStatus::RoomCanvasObjectDblClick(THotelRoom *, TGraphObject *object)
{
    auto *tile = dynamic_cast<TGraphNode *>(object);
    if (!tile)
        return;
    TileCode = tile->TileCode();
    TileVouCode = tile->TileVouCode();
    if (tile->Hint() == u"ZY")
        btnXDClick();
}

void TSY_PeiLStatus::btnXDClick()
{
    IdleMark = QStringLiteral("n");
    OpenOrderDialog();
    IdleMark = QStringLiteral("y");
    actOKExecute();
}

void TSY_PeiLStatus::OpenOrderDialog()
{
    if (TileVouCode.trimmed().isEmpty())
        return;
    const db::Database &db = common::PubDM->AdoConn;
    const QString bill = TileVouCode.trimmed();
    const db::bills::LockOwner owner{common::PubDM->LoginUserId(), common::GetMachineName()};
    bool open = false;
    bool locked = false;
    if (!RunReported([&] {
            open = db.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder WHERE vouCode = ? AND ") + db::bills::openBill(), {bill});
            locked = open && db::bills::isLockedByOther(db, bill, owner.machine);
        }))
        return;
    if (!open) {
        ShowInfoBox(QStringLiteral("此单已结账或已取消,请刷新!"));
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
    if (!RunReported([&] { taken = db::bills::lockBill(db, bill, owner); }))
        return;
    if (!taken) {
        // Another desk took the bill, or it is no longer open, since the test above.
        bool stillOpen = true;
        RunReported([&] {
            stillOpen = db.hasRows(QStringLiteral("SELECT 1 FROM SY_OpenOrder WHERE vouCode = ? AND ") + db::bills::openBill(), {bill});
        });
        ShowInfoBox(stillOpen ? db::bills::lockedMessage() : QStringLiteral("此单已结账或已取消,请刷新!"));
        return;
    }
    // The lock is released whatever the dialog does.
    struct Release {
        const db::Database &db;
        QString bill, machine;
        ~Release()
        {
            try {
                db::bills::unlockBill(db, bill, machine);
            } catch (const db::DbError &e) {
                qCWarning(lcSparringBoard).noquote() << "bill lock not released:" << e.technical();
            }
        }
    } release{db, bill, owner.machine};
    RunReported([&] {
        std::unique_ptr<QDialog> dialog = createRegisteredDialog(QStringLiteral("TSY_ItemXDDlg"), this);
        if (!dialog) {
            ShowErrorBox(QStringLiteral("打开窗口失败!"));
            return;
        }
        dialog->setProperty("VouCode", bill);
        dialog->setProperty("MergevouCode", QString());
        common::execModal(*dialog);
    });
}

} // namespace workstation
