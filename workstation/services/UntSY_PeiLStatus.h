#pragma once

#include "database/Sparring.h"
#include "workstation/shell/BaseWorkFrm.h"
#include "workstation/tileboard/TileBoard.h"

class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace workstation {

class THotelRoom;
class TGraphObject;

// "陪练员状态": every sparring partner with a level as a tile, grouped by level and coloured
// by his state; a double click on a busy partner orders on his bill. Every refresh (F5,
// "刷新(F5)", the toolbar's refresh, the two-minute timer) frees the partners whose bill is
// gone and rebuilds the tiles.
class TSY_PeiLStatus : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_PeiLStatus(QWidget *owner = nullptr);

    THotelRoom *RoomCanvas;
    tiles::TileBoard *board;
    QList<QLabel *> GLevelFenLei;  // the board's seventeen level headers GLevelFenLei1..17
    QPushButton *btnRefresh;       // "刷新(F5)"
    QLabel *edtNullColor, *edtZYColor, *edtTYColor;  // the legend's swatches
    QMenu *pm2;
    QAction *btnXD;                // "下单", hidden whenever the menu opens
    QTimer *tmrNotCheckAndNotLeaveTimer;
    // "y" lets the refresh run; "n" while a refresh or an order runs, and until the first show.
    QString IdleMark = QStringLiteral("n");
    // The tile last double-clicked.
    QString TileCode, TileVouCode;
    // The partners as last drawn, in tile order (tile ID = index + 1).
    QList<db::sparring::PartnerTile> Partners;

    // The partners' tiles: 120 x 80, tiles per row (width - 5) div 120.
    static constexpr tiles::TileMetrics Tiles{120, 80, 5};
    static int tilesPerRow(int width);

    void LoadPartners();
    void DrawPartnerTiles();
    void PaintTileStatus();
    // The order on the selected bill: the lock, the right, the ordering dialog, the release.
    void OpenOrderDialog();

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void actOKExecute() override;
    void dxBarBtnShuaXinClick() override;
    virtual void tmrNotCheckAndNotLeaveTimerTimer();
    virtual void RoomCanvasObjectClick(THotelRoom *graph, TGraphObject *object);
    virtual void RoomCanvasObjectDblClick(THotelRoom *graph, TGraphObject *object);
    virtual void btnXDClick();

protected:
    bool FormKeyPress(QKeyEvent *event) override;
};

} // namespace workstation
