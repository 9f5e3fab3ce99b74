#pragma once

#include "database/services/VenueDesk.h"
#include "workstation/shell/BaseWorkFrm.h"

#include <QColor>
#include <QList>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class QTimer;

namespace common {
class DataSet;
}

namespace workstation {

class THotelRoom;
class TGraphObject;
class TGraphNode;

namespace tiles {
class TileBoard;
}

// "场地开单": the venue billing board. Every venue is a tile in its type group; the desk opens
// venue bills, orders on them, checks them out, takes deposits, books venues and hires or
// changes a bill's locker from the tiles' menu or the card box, and the timer frees venues
// whose bill is gone.
class TSY_ChangDiKaiDan : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_ChangDiKaiDan(QWidget *owner = nullptr);
    ~TSY_ChangDiKaiDan() override;

    QLabel *edtNullColor, *edtZYColor, *edtTYColor, *imgYD;
    QLineEdit *edtCardNo;
    THotelRoom *RoomCanvas;
    QTabWidget *PgcHint;
    QGroupBox *grpCount;
    QLabel *imgPhoto;
    QPushButton *btnClose;
    common::DataSet *qryMember;
    QMenu *pm2;
    QAction *btnKD, *btnXD, *btnJZ, *btnYJ, *btnYuDing, *btnCWGZY, *btnGHSP, *btnGHWG;
    QTimer *tmrNotCheckAndNotLeaveTimer;
    tiles::TileBoard *board;

    // The tile last right-clicked or double-clicked.
    QString SelChangDiCode, SelVouCode, SelMergeCode;
    // The active bookings read by the last painting.
    QList<db::venues::Booking> Bookings;
    // The screen width the tiles per row follow (the primary screen's unless a test sets it).
    static int ScreenWidth;

    // The board's state colours, read from the legend's swatches.
    QColor freeColour() const;
    QColor occupiedColour() const;
    QColor stoppedColour() const;

public Q_SLOTS:
    void FormCreate() override;
    void FormShow() override;
    void actOKExecute() override;
    void dxBarBtnShuaXinClick() override;
    void tmrNotCheckAndNotLeaveTimerTimer();
    void LoadVenues();
    void edtCardNoChange();
    void edtCardNoKeyDown();
    void edtCardNoKeyPress();
    void RoomCanvasObjectClick(THotelRoom *graph, TGraphObject *object);
    void RoomCanvasObjectDblClick(THotelRoom *graph, TGraphObject *object);
    void RoomCanvasObjectContextPopup(THotelRoom *graph, TGraphObject *object, QPoint mousePos, bool *handled);
    void RoomCanvasObjectMouseEnter(THotelRoom *graph, TGraphObject *object);
    void btnKDClick();
    void btnXDClick();
    void btnJZClick();
    void btnYJClick();
    void btnYuDingClick();
    void btnCWGZYClick();
    void btnGHSPClick();
    void btnGHWGClick();
    void btnCloseClick();
    // Opens a venue: from its booking when it has one and the desk says so, else plainly.
    void OpenVenueBill(const QString &venueCode);
    // The ordering (checkout) dialog on a bill, under the bill's lock.
    void OpenOrderDialog(const QString &bill, const QString &group);
    void OpenCheckoutDialog(const QString &bill, const QString &group);
    void ShowMemberPopup(TGraphNode *tile);

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void refresh(bool focusCardBox);
    void paintTileStatus(common::DataSet &venues);
    void openBillDialog(const QString &bill, const QString &group, bool checkout);
    void chooseTile(TGraphNode *tile);
    // The selected bill's open locker code; false when the bill is gone.
    bool selectedBillLocker(QString &locker);
    bool requireRight(const QString &right);
};

} // namespace workstation
