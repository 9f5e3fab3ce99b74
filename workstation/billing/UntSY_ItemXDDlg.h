#pragma once

#include "database/Database.h"
#include "database/Money.h"
#include "database/desk/LineChanges.h"
#include "workstation/shell/BaseDialog.h"

#include <QDateTime>
#include <optional>

class QLabel;
class QLineEdit;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// The quantities of the ordering dialog (its line edits are database/desk/LineChanges.h).
namespace itemxd {

// The quantity a line is added with: a whole number, halves to the even one (2.5 -> 2, 3.5 -> 4).
db::Money wholeQuantity(db::Money number);

} // namespace itemxd

// "项目下单 - 开单单号：%s": puts items on an open bill (or on the bills of a group) and edits
// its lines before checkout. Mode "CS" creates a counter-sale bill of its own. The caller sets
// VouCode and MergevouCode (or Mode), runs it modally and reads VouCode afterwards; the result
// is OK when the user went on to the checkout.
class TSY_ItemXDDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString VouCode MEMBER VouCode)
    Q_PROPERTY(QString MergevouCode MEMBER MergevouCode)
    Q_PROPERTY(QString Mode MEMBER Mode)
public:
    explicit TSY_ItemXDDlg(QWidget *owner = nullptr);

    QString VouCode;
    QString MergevouCode;
    QString Mode;

    common::DataSet *qryItemType, *qryItem, *qryBand, *qryLine;
    common::DataGrid *grdItemType, *grdItem, *grdBand, *grdLine;
    QLineEdit *edtItemCode, *edtNumber;
    QWidget *pnlTiming;
    QLabel *lblBegTime, *lblEndTime, *lblMinsTotal;
    QPushButton *btnAdd, *btnDelete, *btnCheckOut, *btnExit;
    QPushButton *btnEditPrice, *btnEditNumber, *btnEditChangDi, *btnGive, *btnCancelGive;
    QPushButton *btnSale, *btnCancelSale, *btnPeiL, *btnCancelPeiL, *btnMemo, *btnEditTime;

    // Whether the opening went through (a bill to work on, the business day known).
    bool Opened = false;

public Q_SLOTS:
    void FormFirstShow() override;
    void btnAddClick();
    void edtItemCodeReturn();
    void btnDeleteClick();
    void btnGiveClick();
    void btnCancelGiveClick();
    void btnEditPriceClick();
    void btnEditNumberClick();
    void btnEditTimeClick();
    void btnEditChangDiClick();
    void btnSaleClick();
    void btnCancelSaleClick();
    void btnPeiLClick();
    void btnCancelPeiLClick();
    void btnMemoClick();
    void btnCheckOutClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    bool openBill();
    void loadItems();
    void loadLines(const QString &billCode);
    void followLine();
    QString bandBill() const;
    std::optional<db::itemxd::Line> focusedLine();
    // The acting user of a guarded operation: the user with the right, else the approver.
    std::optional<QString> actingUser(const QString &rightColumn, const QString &rightCode);
    // The reason chosen from the list of a kind, when the setting asks for one.
    QString askReason(const QString &setting, const QString &reasonType);
    // Runs one edit; a database error shows a message naming it. The lines are read again.
    bool runEdit(const QString &operation, const std::function<void()> &edit, const QString &reloadBill = QString());
    bool addItem(const QString &itemCode, bool withCompanions);
    std::optional<db::Money> quantity();

    QString m_cancelReason = QStringLiteral("0"); // setting "100100"
    QString m_giveReason = QStringLiteral("0");   // setting "100120"
};

} // namespace workstation
