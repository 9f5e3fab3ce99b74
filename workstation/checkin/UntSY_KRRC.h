#pragma once

#include "database/Money.h"
#include "workstation/shell/BaseWorkFrm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

class DeskQueryPanel;
class MemberHintPanel;

// "刷卡入场": a member enters with his card. The page checks the card, charges the entry by
// card kind (a fee from a stored-value card, counts from a count card, nothing from a
// time-period card), opens the entry bill with the wristband handed out and the card's bound
// item, and reports in its hint label with the entry sounds. It lists the members inside,
// cancels an entry with the refund of its charge and shows a member's details.
class TSY_KRRC : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_KRRC(QWidget *owner = nullptr);

    QLabel *lblHint;
    QLineEdit *edtCardCode;
    QPushButton *btnReadCard;       // hint "读卡"
    MemberHintPanel *pnlInfo;
    common::DataGrid *DataGridDBTableView2;
    common::DataSet *qryMember;     // "会员信息": the card of the last entry
    common::DataSet *qryCardio;     // "会员消费明细": its journal rows
    DeskQueryPanel *queryPanel;
    QTimer *tmrShuXin;

    // "n" while a check-in or a cancel runs; the list refresh waits for "y".
    QString CanRefresh = QStringLiteral("y");
    // The entry-fee item: the workstation's, or the one chosen last in the fee dialog.
    QString FeeItemCode, FeeItemName;
    db::Money FeePrice;

    // One check-in with a card or chip number.
    void CheckInByCard(const QString &code);
    // The list of the members inside.
    void RefreshList();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actDeleteExecute() override;
    void actEditExecute() override;
    void actOKExecute() override;
    void dxBarBtnShuaXinClick() override;
    void btnReadCardClick();
    void tmrShuXinTimer();
    void DataGridDBTableView2DblClick();

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void runList(const QString &conditions, const db::Params &params);
    void refuse(const QString &text);
    void finishSwipe();
    void printSlip(const QString &billCode, const QString &kind);

    // Settings read when the page is shown.
    QString m_feeMode, m_countMode, m_confirmPeriod, m_activate, m_dayLimit, m_cancelReason, m_medium;
};

} // namespace workstation
