#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QHash>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// "快速结账": one swipe of a stored-value, count or time-period card lets its member in and
// settles the card type's bound item at once, paid by the card, with the quick-checkout
// receipt. The dialog also offers a counter sale and the design of its receipt. Refusals
// of the card come in information boxes, outcomes in the hint label, with the entry sounds.
class TSY_KSJZ : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_KSJZ(QWidget *owner = nullptr);

    QLabel *lblHint;
    QLineEdit *edtCardCode;         // "会员卡号(F2)"
    QPushButton *btnReadCard;       // hint "读卡"
    QPushButton *btnCSXS;           // "超市销售(F3)"
    QPushButton *btnZDSJ;           // "账单设计"
    QPushButton *btnClose;          // "关闭(ESC)"
    QGroupBox *grpEntry;            // "入场信息"
    QLabel *imgKeRen;
    common::DataGrid *grdCheckOrder, *grdOrderDetail, *grdCheckOrderDetail;

    common::DataSet *qryMember;           // "会员信息"
    common::DataSet *MainData;            // "开单信息": the entry bills written since the dialog was shown
    common::DataSet *qryCheckOrder;       // "结账明细"
    common::DataSet *qryOrderDetail;      // "下单明细"
    common::DataSet *qryCheckOrderDetail; // "结账方式"
    common::DataSet *qryCardio;           // "会员消费明细"

    // The swipe with the card box's text.
    void QuickCheckoutByCard();
    // Reopens the checkouts of the current entry bill, then its lines and payment rows.
    void ShowEntryCheckouts();
    // The text the group "入场信息" shows for a caption ("" when it has no such caption).
    QString shownValue(const QString &caption) const;

public Q_SLOTS:
    void FormFirstShow() override;
    void btnReadCardClick();
    void btnCSXSClick();
    void btnZDSJClick();
    void btnCloseClick();
    void qryMemberAfterScroll();
    void qryCheckOrderAfterScroll();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void refuse(const QString &hint);
    void refuseInBox(const QString &text);
    void openMember(const QString &cardCode);
    void addEntryRow(const QString &bill);
    void showEntryInfo();
    void printReceipt(const QString &number, int copies);

    // Settings read when the dialog is shown.
    QString m_countMode, m_confirmPeriod, m_activate, m_dayLimit, m_medium;
    QStringList m_entryBills;                 // MainData's bills, in their order
    QHash<QString, QLabel *> m_values;        // the group's value boxes by caption
    QList<QWidget *> m_countCells;            // the count card's captions and boxes
};

} // namespace workstation
