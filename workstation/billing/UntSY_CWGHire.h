#pragma once

#include "TileBoardPattern.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace workstation {

class TGraphObject;
class THotelRoom;

// "储柜租用": every locker a tile, grouped by type and coloured by its state, a hired one with
// its hirer and the hire's dates. From a tile the desk hires a free locker out, renews a hire
// or stops it; the menu follows the locker's state as stored when it opens. The board
// redraws on show, F5, its button, after each action and on a timer (CWGRefreshRate minutes,
// two when not positive), keeping its scroll position.
class TSY_CWGHire : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_CWGHire(QWidget *owner = nullptr);
    ~TSY_CWGHire() override;

    // The legend and the refresh button of the top bar.
    QWidget *pnlTop;
    QLabel *lblKX, *lblCZ, *lblLZ, *lblTY;
    QPushButton *btnRefresh;  // "刷新(F5)"
    THotelRoom *RoomCanvas;
    QMenu *pmRoom;
    QAction *actCZ, *actXZ, *actTZ;  // "出租", "续租", "停租"
    QTimer *tmrRefresh;

    // The tile last right-clicked or double-clicked.
    QString SelectedChuWuGuiCode, SelectedVouCode;

    tiles::TileBoardPattern &board() { return *m_board; }
    // "y" lets the refresh and the timer work.
    QString &IdleMark() { return m_board->board().IdleMark; }
    int tileCount() const { return int(m_board->resources().size()); }

    // Rebuilds every tile (only while the board is idle).
    void Refresh();

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void actOKExecute() override;
    void dxBarBtnShuaXinClick() override;
    void btnRefreshClick();
    void tmrRefreshTimer();
    void actCZExecute();
    void actXZExecute();
    void actTZExecute();
    void RoomCanvasObjectClick(TGraphObject *tile);
    void RoomCanvasObjectDblClick(TGraphObject *tile);
    void RoomCanvasObjectContextPopup(TGraphObject *tile);

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void recordTile(TGraphObject *tile);
    // The rental dialog on the selected locker: a new hire, or a renewal of the selected one.
    void openRentalDialog(bool renewal);

    std::unique_ptr<tiles::TileBoardPattern> m_board;
};

} // namespace workstation
