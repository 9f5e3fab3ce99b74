/*
 * Shows the venues as coloured tiles and starts the desk's work on them, from opening a bill to
 * checkout. refresh() resets the venues, reads them with their bills and bookings and repaints;
 * the timer, F5 and the menu handlers all lead to it. A double click or context menu copies the
 * tile's codes into SelChangDiCode, SelVouCode and SelMergeCode, which the menu handlers then use.
 * A handler holds a BusyMark while its dialogs are open and must release it before calling
 * refresh(), which does nothing unless the board is idle. Ordering and checkout both go through
 * openBillDialog, which keeps the bill locked while the dialog runs.
 */
#include "UntSY_ChangDiKaiDan.h"

#include "database/members/CardKinds.h"
#include "workstation/tileboard/TileBoard.h"
#include "UntSY_CDKDDlg.h"
#include "UntSY_ChangDiOrderDlg.h"
#include "common/DataSet.h"
#include "common/FieldBinder.h"
#include "common/Pub_MsgBox.h"
#include "common/PubDM.h"
#include "common/Seams.h"
#include "common/ServerClock.h"
#include "database/Bills.h"
#include "database/desk/DeskChanges.h"
#include "workstation/billing/EntryFeedback.h"
#include "workstation/billing/UntSY_ChuWuDlg.h"
#include "workstation/billing/UntSY_GHSPDlg.h"
#include "workstation/billing/UntSY_ItemJZDlg.h"
#include "workstation/billing/UntSY_ItemXDDlg.h"
#include "workstation/billing/UntSY_ShouYaJinDlg.h"
#include "workstation/shell/Application.h"
#include "workstation/tileboard/GraphNode.h"
#include "workstation/tileboard/HotelRoom.h"

#include <QAction>
#include <algorithm>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcVenueBoard, "zur.services.venueboard")

namespace workstation {

namespace value = db::value;

// Zero means not set: the constructor then takes the width of the primary screen, or 1366 when
// there is no screen. To have an effect, a value must be set before the board is created.
int TSY_ChangDiKaiDan::ScreenWidth = 0;

namespace {

// Used for the tile board and again in ShowMemberPopup, where width and height place the member
// panel beside a tile.
const tiles::TileMetrics kVenueTiles{120, 80, 130};
// Put in front of a status word, it leaves the first line of the tile blank.
const QString kBreak = QStringLiteral("\r\n");

// More than a legend mark: freeColour(), occupiedColour() and stoppedColour() read the tile
// colours back from these palettes, so legend and tiles stay in step. Without autoFillBackground
// the label would not paint its Window colour.
QLabel *swatch(QWidget *parent, const char *name, const QColor &colour)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFixedSize(15, 15);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    return l;
}

// The booked picture: a small calendar mark.
QImage bookedPicture()
{
    QImage image(16, 16, QImage::Format_ARGB32);
    // Starts transparent, so the tile's own colour shows around the mark.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setPen(QColor(160, 0, 0));
    p.setBrush(QColor(255, 230, 120));
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 4, QColor(200, 40, 40));
    // The two strokes form a tick: down from (4,9) to (7,12), then up to (12,7).
    p.drawLine(4, 9, 7, 12);
    p.drawLine(7, 12, 12, 7);
    return image;
}

// Opens a dialog of the board modally and frees it afterwards.
template <class Dialog, class Fill>
int runDialog(QWidget *owner, Fill &&fill)
{
    // fill sets the dialog's inputs before execModal shows it. The unique_ptr frees the dialog
    // even when either call throws.
    std::unique_ptr<Dialog> dialog(createForm<Dialog>(owner));
    fill(*dialog);
    return common::execModal(*dialog);
}

} // namespace

TSY_ChangDiKaiDan::TSY_ChangDiKaiDan(QWidget *owner) : TBase_WorkFrm(owner)
{
    setObjectName(QStringLiteral("SY_ChangDiKaiDan"));
    setWindowTitle(QStringLiteral("场地开单"));

    // The query panel is the board's top bar: refresh, legend and card box.
    delete pnlGongYChaX->layout();
    pnlGongYChaX->setFixedHeight(40);
    btnGongYOK->setText(QStringLiteral("刷新(F5)"));
    btnGongYCancel->hide();
    edtNullColor = swatch(pnlGongYChaX, "edtNullColor", QColor(205, 235, 207));
    edtZYColor = swatch(pnlGongYChaX, "edtZYColor", QColor(196, 198, 238));
    edtTYColor = swatch(pnlGongYChaX, "edtTYColor", QColor(227, 224, 170));
    imgYD = new QLabel(pnlGongYChaX);
    imgYD->setObjectName(QStringLiteral("imgYD"));
    imgYD->setFixedSize(16, 16);
    imgYD->setPixmap(QPixmap::fromImage(bookedPicture()));
    edtCardNo = new QLineEdit(pnlGongYChaX);
    edtCardNo->setObjectName(QStringLiteral("edtCardNo"));
    edtCardNo->setFixedWidth(120);
    edtCardNo->setToolTip(QStringLiteral("刷卡按回车键,系统自动进入开牌/下单界面\n刷卡按[ +  ]键,系统进入结账界面"));
    keepOwnEnter(edtCardNo);
    // Can install itself only because the panel's former layout was deleted above; a widget that
    // still has a layout refuses a second one.
    auto *bar = new QHBoxLayout(pnlGongYChaX);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(btnGongYOK);
    const QList<std::pair<QLabel *, const char *>> legend{
        {edtNullColor, "空闲"}, {edtZYColor, "占用"}, {edtTYColor, "停用"}, {imgYD, "预订"}};
    for (const auto &[mark, caption] : legend) {
        bar->addWidget(mark);
        bar->addWidget(new QLabel(QString::fromUtf8(caption), pnlGongYChaX));
    }
    bar->addStretch();
    bar->addWidget(new QLabel(QStringLiteral("会员卡号/场地号(F2)"), pnlGongYChaX));
    bar->addWidget(edtCardNo);

    RoomCanvas = new THotelRoom(pnlMain);
    RoomCanvas->setObjectName(QStringLiteral("RoomCanvas"));
    RoomCanvas->SetColor(Qt::white);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    RoomCanvas->setFont(font);
    RoomCanvas->SetLockNodes(true);
    RoomCanvas->SetLockLinks(true);
    RoomCanvas->SetShowGrid(false);
    RoomCanvas->SetSnapToGrid(false);
    RoomCanvas->SetShowHint(false);

    pm2 = new QMenu(this);
    pm2->setObjectName(QStringLiteral("pm2"));
    // Takes the action pointer by reference and fills the field, since
    // RoomCanvasObjectContextPopup later shows and hides the entries through those fields.
    const auto item = [this](QAction *&a, const char *name, const char *caption, void (TSY_ChangDiKaiDan::*slot)()) {
        a = pm2->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    item(btnKD, "btnKD", "场地开单", &TSY_ChangDiKaiDan::btnKDClick);
    item(btnXD, "btnXD", "消费下单", &TSY_ChangDiKaiDan::btnXDClick);
    item(btnJZ, "btnJZ", "客人结账", &TSY_ChangDiKaiDan::btnJZClick);
    item(btnYJ, "btnYJ", "收缴押金", &TSY_ChangDiKaiDan::btnYJClick);
    item(btnYuDing, "btnYuDing", "场地预订", &TSY_ChangDiKaiDan::btnYuDingClick);
    item(btnCWGZY, "btnCWGZY", "储柜租用", &TSY_ChangDiKaiDan::btnCWGZYClick);
    pm2->addSeparator();
    item(btnGHSP, "btnGHSP", "更换场地", &TSY_ChangDiKaiDan::btnGHSPClick);
    item(btnGHWG, "btnGHWG", "更换储柜", &TSY_ChangDiKaiDan::btnGHWGClick);
    RoomCanvas->SetObjectPopupMenu(pm2);

    const int width = ScreenWidth > 0 ? ScreenWidth
                                      : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry().width() : 1366);
    // The colours are read from the swatches, so the swatches must have been created by this
    // point.
    board = new tiles::TileBoard(RoomCanvas, kVenueTiles, width,
                                 {{QStringLiteral("ZY"), occupiedColour()}, {QStringLiteral("TY"), stoppedColour()}}, freeColour(),
                                 this);

    // The member panel.
    PgcHint = new QTabWidget(RoomCanvas->viewport());
    // The panel is a child of the viewport and belongs to no layout, so ShowMemberPopup can move
    // it freely in viewport coordinates.
    PgcHint->setObjectName(QStringLiteral("PgcHint"));
    PgcHint->setFixedSize(560, 385);
    auto *page = new QWidget;
    PgcHint->addTab(page, QStringLiteral("会员信息"));
    qryMember = new common::DataSet(this);
    qryMember->setObjectName(QStringLiteral("qryMember"));
    qryMember->setReadOnly(true);
    // Ties the boxes below to columns of qryMember, so ShowMemberPopup only has to open the query
    // and sets no box text itself.
    auto *binder = new common::FieldBinder(qryMember, this);
    auto *fields = new QGridLayout;
    // c counts pairs of caption and box: pair 1 goes into grid columns 2 and 3. The column name
    // serves both as the binding and as the end of the object name.
    const auto field = [&](int r, int c, const char *caption, const char *column) {
        auto *e = new QLineEdit(page);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(column));
        e->setReadOnly(true);
        fields->addWidget(new QLabel(QString::fromUtf8(caption), page), r, c * 2);
        fields->addWidget(e, r, c * 2 + 1);
        binder->bind(e, QString::fromLatin1(column));
    };
    field(0, 0, "会员姓名", "MemberName");
    field(0, 1, "会员卡号", "CardCode");
    field(1, 0, "卡状态", "CardStatusName");
    field(1, 1, "卡类型", "CardTypeName");
    auto *overdraft = new QCheckBox(QStringLiteral("允许透支 额度"), page);
    overdraft->setObjectName(QStringLiteral("chbxisOverdraft"));
    binder->bind(overdraft, QStringLiteral("isOverdraft"));
    fields->addWidget(overdraft, 2, 0);
    auto *limit = new QLineEdit(page);
    limit->setObjectName(QStringLiteral("edtOverdraft"));
    limit->setReadOnly(true);
    binder->bind(limit, QStringLiteral("Overdraft"));
    fields->addWidget(limit, 2, 1);
    field(2, 1, "发卡日期", "FkDate");
    field(3, 0, "启用日期", "CardStartDate");
    field(3, 1, "有效日期", "CardEndDate");
    field(4, 0, "最后消费时间", "LastXFDateTime");
    field(4, 1, "会籍顾问", "ConsultantPame");
    field(5, 0, "销售员", "SalePname");
    field(5, 1, "私人教练", "TrainerPname");
    field(6, 0, "卡余额", "CardYuE");
    field(6, 1, "卡积分", "CardJiFen");
    field(7, 0, "累计充值", "CZMoneyTotal");
    field(7, 1, "累计消费", "XFMoneyTotal");
    field(8, 0, "累计积分", "JiFenTotal");
    field(9, 0, "备注一", "Memo1");
    field(9, 1, "备注二", "Memo2");
    grpCount = new QGroupBox(page);
    grpCount->setObjectName(QStringLiteral("grpCount"));
    auto *countFields = new QGridLayout(grpCount);
    const QList<std::pair<const char *, const char *>> counts{{"本期会费", "CardShipFree"},
                                                              {"累计会费", "ShipFreeTotal"},
                                                              {"卡余次", "CardTime"},
                                                              {"充值次数", "CZTimeTotal"},
                                                              {"消费次数", "XFTimeTotal"}};
    // Places two pairs in a row: i = 3 gives row 1 and grid columns 2 and 3. ShowMemberPopup finds
    // these widgets by "edt" or "lbl" plus the column name, so the names must keep that form.
    for (int i = 0; i < counts.size(); ++i) {
        auto *e = new QLineEdit(grpCount);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(counts[i].second));
        e->setReadOnly(true);
        binder->bind(e, QString::fromLatin1(counts[i].second));
        auto *caption = new QLabel(QString::fromUtf8(counts[i].first), grpCount);
        caption->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(counts[i].second));
        countFields->addWidget(caption, i / 2, (i % 2) * 2);
        countFields->addWidget(e, i / 2, (i % 2) * 2 + 1);
    }
    imgPhoto = new QLabel(page);
    imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    imgPhoto->setFixedSize(110, 140);
    imgPhoto->setFrameShape(QFrame::Box);
    btnClose = new QPushButton(QStringLiteral("取消"), page);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *pageLayout = new QGridLayout(page);
    pageLayout->addLayout(fields, 0, 0);
    pageLayout->addWidget(imgPhoto, 0, 1, Qt::AlignTop);
    pageLayout->addWidget(grpCount, 1, 0, 1, 2);
    pageLayout->addWidget(btnClose, 2, 1, Qt::AlignRight);
    PgcHint->hide();

    // Only created here; FormShow starts it once the interval is known.
    tmrNotCheckAndNotLeaveTimer = new QTimer(this);
    tmrNotCheckAndNotLeaveTimer->setObjectName(QStringLiteral("tmrNotCheckAndNotLeaveTimer"));

    auto *layout = new QVBoxLayout(pnlMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pnlGongYChaX);
    layout->addWidget(RoomCanvas, 1);
    pnlGongYChaX->show();

    connect(edtCardNo, &QLineEdit::textChanged, this, &TSY_ChangDiKaiDan::edtCardNoChange);
    connect(RoomCanvas, &THotelRoom::OnObjectClick, this, &TSY_ChangDiKaiDan::RoomCanvasObjectClick);
    connect(RoomCanvas, &THotelRoom::OnObjectDblClick, this, &TSY_ChangDiKaiDan::RoomCanvasObjectDblClick);
    connect(RoomCanvas, &THotelRoom::OnObjectContextPopup, this, &TSY_ChangDiKaiDan::RoomCanvasObjectContextPopup);
    connect(RoomCanvas, &THotelRoom::OnObjectMouseEnter, this, &TSY_ChangDiKaiDan::RoomCanvasObjectMouseEnter);
    connect(btnClose, &QPushButton::clicked, this, &TSY_ChangDiKaiDan::btnCloseClick);
    connect(tmrNotCheckAndNotLeaveTimer, &QTimer::timeout, this, &TSY_ChangDiKaiDan::tmrNotCheckAndNotLeaveTimerTimer);
}

TSY_ChangDiKaiDan::~TSY_ChangDiKaiDan() = default;

QColor TSY_ChangDiKaiDan::freeColour() const { return edtNullColor->palette().color(QPalette::Window); }
QColor TSY_ChangDiKaiDan::occupiedColour() const { return edtZYColor->palette().color(QPalette::Window); }
QColor TSY_ChangDiKaiDan::stoppedColour() const { return edtTYColor->palette().color(QPalette::Window); }

void TSY_ChangDiKaiDan::FormCreate()
{
    TBase_WorkFrm::FormCreate();
    if (auto *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        // Leaves 70 pixels free at the top and 30 at the bottom: on a 1920 x 1080 screen the form
        // is 980 high and ends at 1050.
        setGeometry(0, 70, s.width(), s.height() - 100);
    }
    // Marks the board as not idle until FormShow sets "y", so a refresh that comes before then
    // does nothing.
    board->IdleMark = QStringLiteral("n");
}

void TSY_ChangDiKaiDan::FormShow()
{
    TBase_WorkFrm::FormShow();
    HideActions({actInset, actEdit, actDelete, actCancel, actSave, actQuery, actShenHe, actFanShen, actDesign, actExport,
                 actPrint, actOrder});
    int minutes = 0;
    RunReported([&] {
        minutes = int(common::PubDM->qrySys_LocalConfig->current().integer(QStringLiteral("CDKDRefreshRate")));
    });
    // The setting is in minutes: 5 gives 300000 ms. Zero, a negative number or a setting that
    // could not be read, which leaves minutes at 0, gives two minutes.
    tmrNotCheckAndNotLeaveTimer->start(minutes > 0 ? minutes * 60000 : 120000);
    pnlGongYChaX->show();
    // Must stand before refresh(true), which returns at once while the board is not idle.
    board->IdleMark = QStringLiteral("y");
    refresh(true);
}

// F2 and F5 work wherever the focus is, while Enter and plus are taken only in the card box.
// Returning true uses the key up; everything else goes on to the base class.
bool TSY_ChangDiKaiDan::FormKeyPress(QKeyEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        if (event->key() == Qt::Key_F2) {
            edtCardNo->setFocus();
            return true;
        }
        if (event->key() == Qt::Key_F5) {
            actOKExecute();
            return true;
        }
        if (edtCardNo->hasFocus()) {
            if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
                edtCardNoKeyDown();
                return true;
            }
            // Compares the typed text rather than a key code, so the plus of the main keys and
            // that of the number pad both count.
            if (event->text() == u"+") {
                edtCardNoKeyPress();
                return true;
            }
        }
    }
    return TBase_WorkFrm::FormKeyPress(event);
}

void TSY_ChangDiKaiDan::actOKExecute()
{
    // The bar stays: the base's OK would hide it as a query panel.
    refresh(true);
}

void TSY_ChangDiKaiDan::dxBarBtnShuaXinClick()
{
    TBase_WorkFrm::dxBarBtnShuaXinClick();
    tmrNotCheckAndNotLeaveTimerTimer();
}

void TSY_ChangDiKaiDan::tmrNotCheckAndNotLeaveTimerTimer()
{
    // Passes false so that a timed refresh does not take the focus or select the text while
    // someone is typing.
    refresh(false);
}

void TSY_ChangDiKaiDan::refresh(bool focusCardBox)
{
    // Timers still fire while a modal dialog is open. The handler that opened it holds a BusyMark,
    // so the tick ends here and the tiles are not repainted under the dialog. The refresh is
    // dropped, not postponed.
    if (!board->idle())
        return;
    {
        tiles::BusyMark busy(*board);
        // A failed reset is only logged, and the venues are loaded all the same, so the board
        // still gets repainted.
        try {
            db::venues::resetVenues(common::PubDM->AdoConn);
        } catch (const std::exception &e) {
            qCWarning(lcVenueBoard).noquote() << "reset failed:" << e.what();
        }
        LoadVenues();
    }
    // The text is selected so that the next card read or code typed replaces it.
    if (focusCardBox) {
        edtCardNo->setFocus();
        edtCardNo->selectAll();
    }
}

void TSY_ChangDiKaiDan::LoadVenues()
{
    // What cannot be read or drawn is logged; the board shows what it drew.
    try {
        // The order of this query is the order of the tiles: row 0 becomes tile 1. The outer join
        // keeps venues whose type is not found.
        common::DataSet venues;
        venues.setQuery(common::PubDM->AdoConn,
                        QStringLiteral("SELECT c.ChangDiTypeCode, t.ChangDiTypeName, c.ChangDiCode, c.ChangDiName, c.vouCode, "
                                       "c.Status, c.isStop FROM Bas_ChangDi c "
                                       "LEFT JOIN Bas_ChangDiType t ON t.ChangDiTypeCode = c.ChangDiTypeCode "
                                       "ORDER BY c.OrderID, c.ChangDiCode"));
        venues.setReadOnly(true);
        venues.open();
        // The callback holds venues by reference, so the painting has to happen within this call,
        // while the data set is open.
        board->rebuild(venues.rowCount(), [&] { paintTileStatus(venues); });
    } catch (const std::exception &e) {
        qCWarning(lcVenueBoard).noquote() << "venues not drawn:" << e.what();
    }
}

// Reads the open bills and the current bookings once, before the loop, so that no tile needs a
// query of its own. The venues' rows must be in the order in which the tiles are to be placed.
void TSY_ChangDiKaiDan::paintTileStatus(common::DataSet &venues)
{
    const db::Database &db = common::PubDM->AdoConn;
    struct Bill {
        QString mergeCode, memberName;
        QDateTime created;
    };
    // Keyed by the trimmed bill code; the tile's bill code is trimmed as well, or the lookup below
    // would miss on padded values.
    QHash<QString, Bill> bills;
    QSqlQuery q = db.run(QStringLiteral("SELECT o.vouCode, o.MergevouCode, o.CreateDateTime, m.MemberName FROM SY_OpenOrder o "
                                        "LEFT JOIN HY_Member m ON m.CardCode = o.CardCode WHERE ")
                         + db::bills::boardBill(QStringLiteral("o")));
    // The braces follow the fields of Bill, not the columns of the query: merge code (1), member
    // name (3), creation time (2). A missing time becomes a null QDateTime, which prints as empty
    // text.
    while (q.next())
        bills.insert(value::trimmed(q.value(0)), {value::trimmed(q.value(1)), value::trimmed(q.value(3)),
                                                  value::dateTime(q.value(2)).value_or(QDateTime())});
    // Kept in a member because OpenVenueBill searches it later; until the next repaint it stays as
    // read here.
    Bookings = db::venues::currentBookings(db, common::clock::now());
    const QImage booked = bookedPicture();
    for (int i = 0; i < venues.rowCount(); ++i) {
        const common::Record row = venues.row(i);
        // Tiles are numbered from 1, rows from 0.
        TGraphNode *tile = board->placeTile(i + 1, row.text(QStringLiteral("ChangDiTypeCode")).trimmed(),
                                            row.text(QStringLiteral("ChangDiTypeName")).trimmed());
        if (!tile)
            return;  // a tile that is missing ends the painting there
        const QString code = row.text(QStringLiteral("ChangDiCode")).trimmed();
        QString status = row.text(QStringLiteral("Status")).trimmed();
        // A blank status counts as free.
        if (status.isEmpty())
            status = QStringLiteral("KX");
        tile->SetLeftTopText(code);
        tile->SetRightTopText(row.text(QStringLiteral("ChangDiName")).trimmed());
        tile->SetTileCode(code);
        tile->SetTileVouCode(row.text(QStringLiteral("vouCode")).trimmed());
        // Merge code, text and hint are emptied before the status is looked at, so a status other
        // than KX, ZY and TY leaves all three blank.
        tile->SetTileMergeCode(QString());
        tile->SetText(QString());
        tile->SetHint(QString());
        if (status == u"KX") {
            // The hint holds the status for RoomCanvasObjectDblClick; the canvas was told not to
            // show hints.
            tile->SetHint(status);
            tile->SetText(kBreak + QStringLiteral("空闲"));
        } else if (status == u"ZY") {
            tile->SetHint(status);
            tile->SetBrushColor(occupiedColour());
            // An occupied venue with a bill on the board shows the time and the member, for
            // example 14:05 with the name on the next line. Without such a bill it shows only the
            // word for occupied.
            const auto bill = bills.constFind(tile->TileVouCode());
            if (bill != bills.constEnd()) {
                tile->SetTileMergeCode(bill->mergeCode);
                QString text = bill->created.toString(QStringLiteral("hh:mm"));
                if (!bill->memberName.isEmpty())
                    text += kBreak + bill->memberName;
                tile->SetText(text);
            } else {
                tile->SetText(kBreak + QStringLiteral("占用"));
            }
        } else if (status == u"TY") {
            tile->SetHint(status);
            tile->SetBrushColor(stoppedColour());
            tile->SetText(kBreak + QStringLiteral("停用"));
        }
        // One booking is enough for the mark, hence the break. The status plays no part, so an
        // occupied or stopped venue can carry the mark too.
        for (const db::venues::Booking &b : std::as_const(Bookings))
            if (b.venue == code) {
                tile->SetBackground1(booked);
                break;
            }
    }
}

bool TSY_ChangDiKaiDan::requireRight(const QString &right)
{
    // Starts as false, so a right that could not be read counts as not held.
    bool allowed = false;
    RunReported([&] { allowed = HasRight(right); });
    if (!allowed)
        ShowInfoBox(QStringLiteral("没有此功能的操作权限!"));
    return allowed;
}

// Removes the plus that calls for checkout from either end of the text, one at a time. setText
// fires textChanged again, so the slot repeats until nothing is left to cut: "+12+" becomes "+12",
// then "12". A plus in the middle stays.
void TSY_ChangDiKaiDan::edtCardNoChange()
{
    const QString text = edtCardNo->text();
    QString cut = text;
    if (cut.endsWith(u'+'))
        cut.chop(1);
    else if (cut.startsWith(u'+'))
        cut.remove(0, 1);
    // Ends the repetition: without this test, setText would not be limited to texts that still had
    // a plus to lose.
    if (cut != text)
        edtCardNo->setText(cut);
}

// Resolves the text to a card or a venue and looks for an open bill. With a bill it goes to
// ordering; without one, a venue in service gets a new bill, a known card only has the box
// cleared, and an unknown code or stopped venue gets a message.
void TSY_ChangDiKaiDan::edtCardNoKeyDown()
{
    const QString text = edtCardNo->text().trimmed();
    if (text.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入会员卡号或场地号!"));
        return;
    }
    // Carries the wish to refresh out of the block, because the BusyMark inside it would make
    // refresh() return at once.
    bool refreshAfter = false;
    {
        tiles::BusyMark busy(*board);
        const db::Database &db = common::PubDM->AdoConn;
        db::venues::BoxTarget target;
        std::optional<db::venues::OpenBill> bill;
        if (!RunReported([&] {
                target = db::venues::resolveBoxText(db, text);
                // A card's own code replaces the text in the box, and the bill search below reads
                // the box. A card is thus searched by its resolved code, a venue by the text as
                // entered.
                if (target.kind == db::venues::BoxTarget::Kind::Card)
                    edtCardNo->setText(target.code);
                bill = db::venues::findOpenBill(db, edtCardNo->text().trimmed());
            })) {
            edtCardNo->setFocus();
            return;
        }
        // The open bill is looked at before the kind of target, so a venue that was stopped while
        // its bill is open can still be ordered on.
        if (bill) {
            if (bill->locked) {
                // Here the text stays in the box, ready for another try, and no refresh follows.
                ShowInfoBox(db::bills::lockedMessage());
            } else {
                OpenOrderDialog(bill->vouCode, bill->mergeCode);
                edtCardNo->clear();
                refreshAfter = true;
            }
        } else if (target.kind == db::venues::BoxTarget::Kind::None) {
            ShowInfoBox(QStringLiteral("会员卡号/场地号[") + text + QStringLiteral("]不存在!"));
        } else if (target.kind == db::venues::BoxTarget::Kind::Card) {
            edtCardNo->clear();
            refreshAfter = true;
        } else if (!target.venueStopped) {
            OpenVenueBill(target.code);
            edtCardNo->clear();
            refreshAfter = true;
        } else {
            ShowInfoBox(QStringLiteral("场地号[") + text + QStringLiteral("]已停用!"));
        }
    }
    if (refreshAfter)
        refresh(false);
    edtCardNo->setFocus();
    edtCardNo->selectAll();
}

// The checkout counterpart of Enter: the text is resolved in the same way, but a missing bill
// gives a message and never opens a new one. Unless the box was empty, the board is refreshed
// whatever the outcome, and the text stays in the box, selected.
void TSY_ChangDiKaiDan::edtCardNoKeyPress()
{
    const QString text = edtCardNo->text().trimmed();
    if (text.isEmpty()) {
        ShowInfoBox(QStringLiteral("请输入会员卡号或场地号!"));
        return;
    }
    {
        tiles::BusyMark busy(*board);
        const db::Database &db = common::PubDM->AdoConn;
        std::optional<db::venues::OpenBill> bill;
        if (RunReported([&] {
                const db::venues::BoxTarget target = db::venues::resolveBoxText(db, text);
                if (target.kind == db::venues::BoxTarget::Kind::Card)
                    edtCardNo->setText(target.code);
                bill = db::venues::findOpenBill(db, edtCardNo->text().trimmed());
            })) {
            if (!bill)
                ShowInfoBox(QStringLiteral("会员卡号/场地号[") + text + QStringLiteral("]未开单!"));
            else if (bill->locked)
                ShowInfoBox(db::bills::lockedMessage());
            else
                OpenCheckoutDialog(bill->vouCode, bill->mergeCode);
        }
    }
    refresh(false);
    edtCardNo->setFocus();
    edtCardNo->selectAll();
}

void TSY_ChangDiKaiDan::RoomCanvasObjectClick(THotelRoom *, TGraphObject *object)
{
    board->clickTile(dynamic_cast<TGraphNode *>(object));
}

// Copies the codes instead of keeping the tile, so the handlers do not depend on a tile that a
// later rebuild may replace.
void TSY_ChangDiKaiDan::chooseTile(TGraphNode *tile)
{
    SelChangDiCode = tile->TileCode();
    SelVouCode = tile->TileVouCode();
    SelMergeCode = tile->TileMergeCode();
}

// The hint written by paintTileStatus decides: KX leads to opening, TY to nothing, anything else
// to ordering. A tile without a bill code gets no order dialog, since btnXDClick tests for that.
void TSY_ChangDiKaiDan::RoomCanvasObjectDblClick(THotelRoom *, TGraphObject *object)
{
    auto *tile = dynamic_cast<TGraphNode *>(object);
    if (!tile)
        return;
    chooseTile(tile);
    if (tile->Hint() == u"KX")
        btnKDClick();
    else if (tile->Hint() != u"TY")
        btnXDClick();
}

void TSY_ChangDiKaiDan::RoomCanvasObjectContextPopup(THotelRoom *, TGraphObject *object, QPoint, bool *)
{
    auto *tile = dynamic_cast<TGraphNode *>(object);
    if (!tile)
        return;
    board->selectTile(tile);
    chooseTile(tile);
    const QList<QAction *> items{btnKD, btnXD, btnJZ, btnYJ, btnYuDing, btnCWGZY, btnGHSP, btnGHWG};
    // Everything is hidden first and shown again only by status, so a failed query, a venue that
    // is not found or a stopped one leaves no entry visible.
    for (QAction *a : items)
        a->setVisible(false);
    RunReported([&] {
        // The status is asked for again because the tile may be as old as the last refresh; the
        // bill code still comes from the tile.
        QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT COALESCE(Status, 'KX') FROM Bas_ChangDi WHERE ChangDiCode = ?"),
                                                 {SelChangDiCode});
        if (!q.next())
            return;
        const QString status = value::trimmed(q.value(0));
        if (status == u"TY")
            return;
        if (status == u"ZY") {
            // An occupied venue offers everything except opening a bill. The locker change is then
            // hidden again unless the bill holds a locker to change.
            for (QAction *a : items)
                a->setVisible(a != btnKD);
            QString locker;
            if (!selectedBillLocker(locker) || locker.isEmpty())
                btnGHWG->setVisible(false);
            return;
        }
        // Any status other than TY and ZY is treated as free and offers opening and booking only.
        btnKD->setVisible(true);
        btnYuDing->setVisible(true);
    });
}

void TSY_ChangDiKaiDan::RoomCanvasObjectMouseEnter(THotelRoom *, TGraphObject *object)
{
    auto *tile = dynamic_cast<TGraphNode *>(object);
    if (!tile)
        return;
    // The panel is switched on by a local setting; any value other than "y" leaves it off.
    const QString show = common::PubDM->qrySys_LocalConfig->current().text(QStringLiteral("isSPStatusShow")).trimmed();
    if (show == u"y")
        ShowMemberPopup(tile);
}

void TSY_ChangDiKaiDan::ShowMemberPopup(TGraphNode *tile)
{
    // Hidden first, so that a bill without a card, an unknown member or an error does not leave
    // the previous tile's member on screen.
    PgcHint->hide();
    try {
        const db::Database &db = common::PubDM->AdoConn;
        const QString card =
            value::trimmed(db.scalar(QStringLiteral("SELECT CardCode FROM SY_OpenOrder WHERE vouCode = ?"), {tile->TileVouCode()}));
        if (card.isEmpty())
            return;
        qryMember->setQuery(db, QStringLiteral("SELECT * FROM HY_MemberView WHERE CardCode = ?"), {card});
        // Opening the query fills the boxes, which the constructor bound to its columns.
        qryMember->open();
        if (qryMember->isEmpty())
            return;
        const QString kind = qryMember->current().text(QStringLiteral("MemberType")).trimmed();
        // Stored-value and lesson-minute cards have no count part; a time card shows its fees only.
        grpCount->setVisible(kind == u"2" || kind == u"3");
        // Kind 2 keeps these three counts and kind 3 loses them, box and caption together. The
        // names must match the ones given in the constructor.
        for (const char *name : {"CardTime", "CZTimeTotal", "XFTimeTotal"}) {
            const bool shown = kind == u"2";
            if (auto *e = grpCount->findChild<QWidget *>(QStringLiteral("edt") + QString::fromLatin1(name)))
                e->setVisible(shown);
            if (auto *l = grpCount->findChild<QWidget *>(QStringLiteral("lbl") + QString::fromLatin1(name)))
                l->setVisible(shown);
        }
        entry::ShowMemberPhoto(imgPhoto, card);
    } catch (const std::exception &e) {
        qCWarning(lcVenueBoard).noquote() << "member panel not shown:" << e.what();
        return;
    }
    const int w = kVenueTiles.width, h = kVenueTiles.height;
    // Turns the tile's canvas position into viewport coordinates, the ones in which the panel is
    // placed.
    const QPoint at = RoomCanvas->GraphToClient(QPoint(tile->Left(), tile->Top()));
    const QSize area = RoomCanvas->viewport()->size();
    // The panel goes right of and below the tile if it fits, else to the left or above. Take w
    // 120, h 80, a panel of 560 x 385 and an area of 1200 x 700: a tile at (100,50) puts it at
    // (220,130). A tile at (1000,500) needs 1680 across and 965 down, so it goes to (440,115).
    int left = at.x() + w + PgcHint->width() <= area.width() ? at.x() + w : at.x() - PgcHint->width();
    int top = at.y() + h + PgcHint->height() <= area.height() ? at.y() + h : at.y() - PgcHint->height();
    // If the other side has no room either, the position would be negative; zero keeps the upper
    // left corner in view.
    PgcHint->move(std::max(0, left), std::max(0, top));
    PgcHint->raise();
    PgcHint->show();
    btnClose->setFocus();
}

void TSY_ChangDiKaiDan::btnCloseClick()
{
    PgcHint->hide();
}

void TSY_ChangDiKaiDan::btnKDClick()
{
    {
        // The inner block ends the BusyMark before refresh() is called. The other menu handlers
        // are built the same way, and all of them refresh even when no dialog was opened.
        tiles::BusyMark busy(*board);
        if (!SelChangDiCode.isEmpty())
            OpenVenueBill(SelChangDiCode);
    }
    refresh(false);
}

void TSY_ChangDiKaiDan::btnXDClick()
{
    {
        tiles::BusyMark busy(*board);
        if (!SelVouCode.isEmpty())
            openBillDialog(SelVouCode, SelMergeCode, false);
    }
    refresh(false);
}

void TSY_ChangDiKaiDan::btnJZClick()
{
    {
        tiles::BusyMark busy(*board);
        if (!SelVouCode.isEmpty())
            openBillDialog(SelVouCode, SelMergeCode, true);
    }
    refresh(false);
}

void TSY_ChangDiKaiDan::btnYJClick()
{
    {
        tiles::BusyMark busy(*board);
        // The right is asked for first, so someone without it gets the message even when no bill
        // is selected.
        if (requireRight(QStringLiteral("isShouYaJin")) && !SelVouCode.isEmpty())
            runDialog<TSY_ShouYaJinDlg>(this, [&](TSY_ShouYaJinDlg &d) { d.VouCode = SelVouCode; });
    }
    refresh(false);
}

void TSY_ChangDiKaiDan::btnYuDingClick()
{
    {
        tiles::BusyMark busy(*board);
        // Needs no bill code: a booking concerns the venue, so a free one can be booked too.
        if (requireRight(QStringLiteral("isItemXiaDan")))
            runDialog<TSY_ChangDiOrderDlg>(this, [&](TSY_ChangDiOrderDlg &d) { d.ChangDiCode = SelChangDiCode; });
    }
    refresh(false);
}

// Tells two cases apart: false means the bill was not found and locker is untouched, true with an
// empty locker means the bill has none. The query is not guarded here, so the callers run this
// inside RunReported.
bool TSY_ChangDiKaiDan::selectedBillLocker(QString &locker)
{
    QSqlQuery q = common::PubDM->AdoConn.run(QStringLiteral("SELECT COALESCE(ChuWuGuiCode, '') FROM SY_OpenOrder WHERE vouCode = ?"),
                                             {SelVouCode});
    if (!q.next())
        return false;
    locker = value::trimmed(q.value(0));
    return true;
}

void TSY_ChangDiKaiDan::btnCWGZYClick()
{
    {
        tiles::BusyMark busy(*board);
        // One guard covers the whole sequence. A return inside it leaves only the lambda, so the
        // board is still refreshed afterwards.
        RunReported([&] {
            QString locker;
            if (!selectedBillLocker(locker))
                return;
            // A bill that already holds a locker is not given a second one; the message names the
            // one it has.
            if (!locker.isEmpty()) {
                ShowInfoBox(db::desk::lockerHeldMessage(locker));
                return;
            }
            // A null isStop counts as not stopped, and a null or empty Status as free, so lockers
            // whose fields were never filled in are offered as well.
            if (!SelectFromSQL(QStringLiteral("SELECT ChuWuGuiCode, ChuWuGuiName FROM Bas_ChuWuGui WHERE COALESCE(isStop, 'n') = 'n' "
                                              "AND COALESCE(Status, 'KX') IN ('KX', '') ORDER BY OrderID, ChuWuGuiCode"),
                               {QStringLiteral("储物柜编码"), QStringLiteral("储物柜名称")}, {0, 1}))
                return;
            const QString chosen = SelectResult.value(0).toString();
            // The dialog gets a pointer to this data set, which must therefore outlive it;
            // runDialog returns only after the dialog is closed and freed.
            common::DataSet hires;
            hires.setQuery(common::PubDM->AdoConn,
                           QStringLiteral("SELECT w.*, m.MemberName, m.CardYuE, t.CardTypeName, g.ChuWuGuiName, ")
                               + db::members::memberKindName(QStringLiteral("w.MemberType"))
                               + QStringLiteral(" AS MemberTypeName FROM SY_ChuWu w "
                                                "LEFT JOIN HY_Member m ON m.CardCode = w.CardCode "
                                                "LEFT JOIN HY_CardType t ON t.CardTypeCode = w.CardTypeCode "
                                                "LEFT JOIN Bas_ChuWuGui g ON g.ChuWuGuiCode = w.ChuWuGuiCode WHERE w.opvouCode = ?"),
                           {SelVouCode});
            hires.open();
            // The hire's save writes the locker onto the bill, and the hirer's card only onto a
            // bill that has none, in its own transaction.
            runDialog<TSY_ChuWuDlg>(this, [&](TSY_ChuWuDlg &d) {
                d.SourceData = &hires;
                d.Mode = QStringLiteral("Add");
                d.VouCode = SelVouCode;
                d.ChuWuGuiCode = chosen;
            });
        });
    }
    refresh(false);
}

void TSY_ChangDiKaiDan::btnGHSPClick()
{
    {
        tiles::BusyMark busy(*board);
        if (requireRight(QStringLiteral("isItemXiaDan")) && !SelVouCode.isEmpty()) {
            // Works as a wristband change of the bill: its own wristband is proposed.
            QString wristband;
            // If the wristband cannot be read the dialog is skipped, so it never starts with an
            // old wristband that is blank merely because of a failed query.
            if (RunReported([&] {
                    wristband = value::trimmed(common::PubDM->AdoConn.scalar(
                        QStringLiteral("SELECT ShouPaiCode FROM SY_OpenOrder WHERE vouCode = ?"), {SelVouCode}));
                }))
                runDialog<TSY_GHSPDlg>(this, [&](TSY_GHSPDlg &d) {
                    d.VouCode = SelVouCode;
                    d.OldShouPaiCode = wristband;
                });
        }
    }
    refresh(false);
}

void TSY_ChangDiKaiDan::btnGHWGClick()
{
    {
        tiles::BusyMark busy(*board);
        if (requireRight(QStringLiteral("isItemXiaDan"))) {
            QString locker;
            bool found = false;
            if (RunReported([&] { found = selectedBillLocker(locker); })) {
                // A bill that is not found and a bill without a locker get the same message. A
                // failed query does not come this far; RunReported has dealt with it.
                if (!found || locker.isEmpty())
                    ShowInfoBox(QStringLiteral("没有租用储物柜!"));
                else
                    runDialog<TSY_GHCWGDlg>(this, [&](TSY_GHCWGDlg &d) {
                        d.VouCode = SelVouCode;
                        d.OldChuWuGuiCode = locker;
                    });
            }
        }
    }
    refresh(false);
}

// Opens the venue from its booking or as a plain bill. Answering no to the question leads to the
// plain opening, just as if there were no booking.
void TSY_ChangDiKaiDan::OpenVenueBill(const QString &venueCode)
{
    if (!requireRight(QStringLiteral("isItemXiaDan")))
        return;
    // Searches the list from the last repaint. The iterator is still used after AskConfirm, and it
    // stays valid because both callers hold a BusyMark: a timer tick during the question cannot
    // replace Bookings.
    const auto booking = std::find_if(Bookings.cbegin(), Bookings.cend(), [&](const db::venues::Booking &b) { return b.venue == venueCode; });
    if (booking != Bookings.cend()
        && AskConfirm(QStringLiteral("场地[") + venueCode + QStringLiteral("]有预订,是->预订开场,否->正常开场?"))) {
        // The opening marks the booking done inside its own transaction.
        RunReported([&] {
            // Read again by booking code and venue, so the dialog works on the stored row rather
            // than the board's copy. It is declared outside runDialog because the dialog only
            // holds a pointer to it.
            common::DataSet bookingData;
            bookingData.setQuery(common::PubDM->AdoConn,
                                 QStringLiteral("SELECT * FROM SY_ChangDiOrder WHERE vouCode = ? AND ChangDiCode = ?"),
                                 {booking->vouCode, venueCode});
            bookingData.setReadOnly(true);
            bookingData.open();
            runDialog<TSY_CDKDDlg>(this, [&](TSY_CDKDDlg &d) {
                d.ChangDiCode = venueCode;
                d.Mode = QStringLiteral("YDKC");
                d.BookingData = &bookingData;
            });
        });
        return;
    }
    // Mode stays empty here, so the dialog takes its times from the clock and passes no booking
    // code.
    RunReported([&] { runDialog<TSY_CDKDDlg>(this, [&](TSY_CDKDDlg &d) { d.ChangDiCode = venueCode; }); });
}

void TSY_ChangDiKaiDan::OpenOrderDialog(const QString &bill, const QString &group)
{
    openBillDialog(bill, group, false);
}

void TSY_ChangDiKaiDan::OpenCheckoutDialog(const QString &bill, const QString &group)
{
    openBillDialog(bill, group, true);
}

// Locks the bill, runs the ordering or checkout dialog and releases the lock. Both dialogs need
// the same right, and neither opens unless the lock was obtained.
void TSY_ChangDiKaiDan::openBillDialog(const QString &bill, const QString &group, bool checkout)
{
    if (!requireRight(QStringLiteral("isItemXiaDan")))
        return;
    const db::Database &db = common::PubDM->AdoConn;
    const QString machine = common::GetMachineName();
    // open matters only after a refused lock. Because of the ||, isOpen is asked just in that
    // case, and its answer picks the message: still open means locked elsewhere, otherwise closed.
    bool locked = false, open = true;
    if (!RunReported([&] {
            locked = db::bills::lockBill(db, bill, {common::PubDM->LoginUserId(), machine});
            // Refused: another desk holds the bill, or it has been settled or cancelled since.
            open = locked || db::bills::isOpen(db, bill);
        }))
        return;
    if (!locked) {
        ShowInfoBox(open ? db::bills::lockedMessage() : db::bills::closedMessage());
        return;
    }
    // The lock is given back on every way out of the dialog.
    struct Unlock {
        const db::Database &db;
        // Copies, because the parameters may refer to SelVouCode and the like: the bill unlocked
        // is then the one that was locked, whatever happens to the selection.
        QString bill, machine;
        ~Unlock()
        {
            // A destructor must not let an exception out, as that would end the program, so a
            // failed unlock is only logged.
            try {
                db::bills::unlockBill(db, bill, machine);
            } catch (const std::exception &e) {
                qCWarning(lcVenueBoard).noquote() << "bill lock not cleared:" << e.what();
            }
        }
    } unlock{db, bill, machine};
    // unlock was declared before this call, so it is destroyed after runDialog has freed the
    // dialog: the lock covers the dialog's whole life, including an exit by exception.
    RunReported([&] {
        if (checkout)
            runDialog<TSY_ItemJZDlg>(this, [&](TSY_ItemJZDlg &d) {
                d.VouCode = bill;
                d.MergevouCode = group;
            });
        else
            runDialog<TSY_ItemXDDlg>(this, [&](TSY_ItemXDDlg &d) {
                d.VouCode = bill;
                d.MergevouCode = group;
            });
    });
}

} // namespace workstation
