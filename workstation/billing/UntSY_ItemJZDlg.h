#pragma once

#include "database/CheckoutAmounts.h"
#include "workstation/shell/BaseDialog.h"

#include <QDateTime>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace common {
class DataGrid;
class DataSet;
}

namespace db::checkout {
struct Request;
}

namespace workstation {

class PictureSlot;
namespace members {
class CardReadControl;
}

// The checkout of one open bill or of a whole group of bills: the lines and deposits, the
// member card of the bill and its discounts, the manual line price and discount, service
// fee, bill discount and rounding, and the amount due proposed on a payment row. The
// figures are those of db::checkoutamounts::CheckoutAmounts, which the save reads too.
//
// While it is open the dialog holds the lock of every non-cancelled bill of the checkout;
// it releases what it took on every close. Closing without a save takes the card
// discounts and the card deductions off the unsettled lines again.
class TSY_ItemJZDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString VouCode MEMBER VouCode)
    Q_PROPERTY(QString MergevouCode MEMBER MergevouCode)
public:
    explicit TSY_ItemJZDlg(QWidget *owner = nullptr);
    ~TSY_ItemJZDlg() override;

    QString VouCode;
    QString MergevouCode;

    common::DataSet *qryOpenOrder;
    common::DataSet *qryCheckYaJin;
    common::DataSet *qryOrderDetail;
    common::DataSet *qryMember;
    common::DataSet *mtmoreCheck;
    common::DataSet *qryJiCiCard;     // the deduction card ("次卡抵扣")
    common::DataSet *qryCheckOrder;   // the saved checkout ("结账明细")
    common::DataSet *qryCheckDetail;  // its payments ("结账方式")
    common::DataSet *qryHYXF;         // its card journal rows ("会员消费明细")

    common::DataGrid *DataGridDBTableView4;  // lines
    common::DataGrid *DataGridDBTableView3;  // payments
    QPushButton *btnBingDan, *btnChaiDan, *btnXGDJ, *btnXMZK, *btnReadCard, *btnZDSJ, *btnTQX;
    QWidget *pnlTimed;
    QLineEdit *edtBegDateTime, *edtEndDateTime, *edtMinsTotal;
    QLineEdit *edtCardCode, *edtMemberName, *edtCardYuE, *edtCardType, *edtCardZk;
    QLabel *imgMember;
    QLabel *lblItemMoney, *lblItemGiveMoney, *lblItemisGiveMoney, *lblItemPriceRuleMoney, *lblItemZkMoney, *lblZkMoney,
        *lblItemHWFMoney, *lblHWF, *lblTotalMoney, *lblTotalMoneyTotalDiscountMoney, *lblMLMoney, *lblYSMoney, *lblYSYJ,
        *lblYSJE, *lblSSJE, *lblZL, *lblZKJE;
    QWidget *GHWF;
    QLineEdit *edtServerRate, *edtServerMoney, *edtTotalMoneyAgioRate, *edtTotalMoneyAgioMoney, *edtJiCiDiKouMoney;
    QComboBox *edtLtMoney;
    QWidget *pnlCKDK;
    QPushButton *btnCKDK;
    QLineEdit *edtJiCiCardCode, *edtJiCiCardTime, *edtJiCiNumber;
    QLabel *lblJiCiCardTime, *lblJiCiNumber;

    // The amounts as last computed (the save reads them).
    const db::checkoutamounts::CheckoutAmounts &amounts() const { return m_amounts; }
    // The member card of the checkout ("" none).
    QString memberCard() const { return m_card; }
    // Whether this dialog holds the locks of its bills (false: it refused to open).
    bool holdsLocks() const { return !m_locked.isEmpty(); }

public Q_SLOTS:
    void FormShow() override;
    void LoadCheckoutBill();
    void ResetCheckoutDatasets();
    void LoadCheckoutLines();
    void CalcPriceRuleItemMoney();
    void SumBillAmounts();
    bool RecalcCheckout();
    void LookupCheckoutMember(const QString &code);
    void ApplyMemberDiscount(const QString &cardTypeCode);
    void btnXGDJClick();
    void btnXMZKClick();
    void btnBingDanClick();
    void btnChaiDanClick();
    void btnReadCardClick();
    void btnOKClick();
    bool SaveCheckout();
    bool OpenCashDrawer(const QString &mode);
    void btnCKDKClick();
    void LookupDeductionCard(const QString &code);
    void btnZDSJClick();
    void btnTQXClick();
    void btnCancelClick() override;
    void FormClose();
    void openLineViewer(const QString &mode);
    void lblYSYJClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    QString billsCondition(const QString &column) const;
    db::Params billsParams() const;
    QStringList checkoutBills() const;
    bool takeLocks();
    void releaseLocks();
    void clearMember();
    void resetCardDiscounts();
    db::checkoutamounts::Inputs inputs() const;
    void showTotals();
    void writePayments();
    void paymentEdited();
    void lineMoved();
    bool enterInput(QLineEdit *box, db::checkoutamounts::Input input);
    void afterGroupChange();
    void showDisplay();
    void prepareHeader();
    void clearDeductionCard();
    bool askCardPassword(const common::DataSet &card, const QString &typedName);
    void reloadBills();
    bool collectBeforeSave(db::checkout::Request &request);
    void openSavedDatasets(const QString &number);

    db::checkoutamounts::CheckoutAmounts m_amounts;
    QString m_card;
    QString m_cardType;
    QString m_maskSetting;
    bool m_defaultPayment = false;
    bool m_customerDisplay = false;
    bool m_hideDeducted = false;
    bool m_paymentEdit = false;
    bool m_writingPayments = false;
    bool m_saved = false;
    bool m_closed = false;
    bool m_saving = false;          // the save guard
    QDateTime m_preparedAt;         // when the unsaved header was prepared
    QString m_settled;              // the checkout number once saved
    QStringList m_locked;
    members::CardReadControl *m_reader = nullptr;
    std::unique_ptr<PictureSlot> m_photo;
};

} // namespace workstation
