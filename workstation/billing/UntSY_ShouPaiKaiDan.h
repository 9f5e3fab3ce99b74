#pragma once

#include "TileBoardPattern.h"
#include "WristbandBoard.h"
#include "database/desk/WristbandBoard.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

class DeskQueryPanel;
class MemberHintPanel;
class TGraphObject;
class THotelRoom;

// The wristband billing board ("手牌开单"): every wristband a tile, grouped by type and
// coloured by state; from a tile, the card box or the list of open bills the desk opens
// wristbands, orders, checks out, takes deposits, changes wristbands and lockers, rents a
// locker to a bill, cancels a bill and sets or clears a bill's lock. A timer frees
// wristbands left occupied without a bill and redraws the board.
class TSY_ShouPaiKaiDan : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_ShouPaiKaiDan(QWidget *owner = nullptr);
    ~TSY_ShouPaiKaiDan() override;

    // "y" while no action runs; the refresh and the timer do nothing otherwise.
    QString CanRefresh = QStringLiteral("n");
    QString SelectedShouPaiCode, SelectedVouCode, SelectedMergevouCode;
    QString TypeFilter;

    // The timer's interval for a refresh setting in minutes: that many minutes when above 0,
    // else two.
    static int refreshInterval(int minutes);

    // Top bar.
    QWidget *pnlTop, *pnlLegend;
    QComboBox *cbxShouPaiType;  // "全部" (key "ALL"), then every type by orderID
    QLineEdit *edtCardCode;     // "会员卡号/手牌号(F2)"
    QPushButton *btnRefresh;    // "刷新(F5)"
    // The board and its tile menu.
    THotelRoom *RoomCanvas;
    QMenu *pmRoom;
    QAction *actSPKD, *actXFXD, *actKRJZ, *actSJYJ, *actKDQX, *actCGZY, *actGHSP, *actGHCWG;
    // Toolbar: "列表模式"/"图形模式" (F3), "更换手牌" (F6); in list mode 下单, 结账, 锁单, 解锁
    // beside the base's 查询.
    QAction *actMode, *actChangeBand, *actXD, *actJZ, *actLock, *actUnLock;
    // List mode: the open bills and the focused bill's lines.
    QSplitter *pnlList;
    common::DataGrid *grdOpenOrder, *grdOrderDetail;
    common::DataSet *qryOrderDetail;
    DeskQueryPanel *queryPanel;
    MemberHintPanel *pnlMemberHint;
    QTimer *tmrNotCheckAndNotLeaveTimer;

    tiles::TileBoardPattern &board() { return *m_board; }
    bool isListMode() const { return m_listMode; }

    // The routines, public for the hub and the tests.
    void Refresh();
    void LoadBands();
    void OpenWristbandDialog(const QString &mode, const QString &code);
    void OpenOrderDialog(const QString &vouCode, const QString &mergeCode);
    void OpenCheckoutDialog(const QString &vouCode, const QString &mergeCode);
    void ShowMemberHint(TGraphObject *tile);
    void ListQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void dxBarBtnShuaXinClick() override;
    void btnRefreshClick();
    void tmrNotCheckAndNotLeaveTimerTimer();
    void cbxShouPaiTypeChange();
    void edtCardCodeChange();
    void edtCardCodeReturn();
    void edtCardCodePlus();
    void actModeExecute();
    void actChangeBandExecute();
    // The tile menu.
    void actSPKDExecute();
    void actXFXDExecute();
    void actKRJZExecute();
    void actSJYJExecute();
    void actKDQXExecute();
    void actCGZYExecute();
    void actGHSPExecute();
    void actGHCWGExecute();
    // List mode.
    void actXDExecute();
    void actJZExecute();
    void actLockExecute();
    void actUnLockExecute();
    // The board's events.
    void RoomCanvasObjectClick(TGraphObject *tile);
    void RoomCanvasObjectDblClick(TGraphObject *tile);
    void RoomCanvasObjectContextPopup(TGraphObject *tile);
    void RoomCanvasObjectMouseEnter(TGraphObject *tile);

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    // Runs an action: CanRefresh "n" while it runs, then "y" and a refresh, whatever the outcome.
    void runAction(const std::function<void()> &body);
    void recordTile(TGraphObject *tile);
    void focusCardBox();
    // The order or checkout dialog on a bill, under this desk's lock of it.
    void runOnLockedBill(const QString &dialogClass, const QString &vouCode, const QString &mergeCode);
    void orderOrCheckout(const QString &vouCode, const QString &mergeCode, bool checkout);
    // The card box's Enter and "+": the typed code resolved into the box, its open bill looked
    // up and a bill another desk holds refused, then the key's own step, as one action.
    using CardBoxAction = std::function<void(const wristbandboard::Resolved &, const std::optional<wristbandboard::OpenBill> &)>;
    void runCardBox(const CardBoxAction &act);
    // The bill of the focused list row ("" when none).
    QString focusedListBill() const;
    // 下单 or 结账 on the focused list row's bill.
    void listRowAction(bool checkout);
    // The wristband change dialog on a bill and wristband (both empty: the user types them).
    void runBandChange(const QString &vouCode, const QString &bandCode);
    void loadLines();
    void setListMode(bool list);
    void fillTypeBox();
    bool refuseWithoutRight(const QString &right);

    std::unique_ptr<tiles::TileBoardPattern> m_board;
    db::wristbandboard::OrphanedBands m_orphanedBands;
    bool m_listMode = false;
};

} // namespace workstation
