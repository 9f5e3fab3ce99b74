#pragma once

#include "TopUpDialog.h"

class QGroupBox;
class QMenu;
class QAction;
class QToolButton;

namespace workstation {

namespace members {
class TopUpPayments;
class TopUpReceiptData;

// The top-up in two parts, each chosen by ticking its group and each written as its own "CZ"
// row with its own payment lines: the wallet "钱包充值 F2" (money on the balance, the bonus
// the card type's rule gives) and the card's own part "... F3": counts (count cards),
// minutes (lesson cards) or months (time-period cards) against a fee. The variant says which.
class TopUpPartsDialog : public TopUpDialog {
    Q_OBJECT
public:
    enum class Kind { Count, Lesson, Period };
    struct Variant {
        Kind kind;
        const char *caption, *memberType, *groupCaption, *timeLabel, *timesLabel, *timesMissing, *timesNegative,
            *receiptMenu, *receiptMenuName, *partTitle;
        db::members::CardLookupPolicy (*policy)();
    };
    static const Variant &variant(Kind kind);

    QGroupBox *grpMember;  // "会员信息"
    QLineEdit *edtMemberName, *edtCardType;
    QGroupBox *grpCS;      // the card's part, ticked at show
    QLineEdit *edtCardTime;     // counts or minutes left (count and lesson cards)
    QLineEdit *edtCardEndDate;  // the end date (time-period cards)
    QLineEdit *edtTimes;        // counts, minutes or months to add
    QToolButton *btnMonth;      // "月" (time-period cards)
    QMenu *pmMonth;
    QAction *btnOneMonth, *N21, *N31, *N41, *N51;
    TopUpPayments *timePayments;  // edtTimeJZFS, edtTimeCZJE, its grid, btnTimeDel
    QGroupBox *grpQB;      // "钱包充值 F2", not ticked at show
    QLineEdit *edtCardYuE;
    TopUpPayments *walletPayments;  // edtJZFS, edtCZJE, its grid, btnDel
    TopUpReceiptData *walletReceipt, *partReceipt;

public Q_SLOTS:
    void FormShow() override;
    virtual void grpQBCheckBoxClick();
    virtual void grpCSCheckBoxClick();
    virtual void edtJZFSButtonClick();
    virtual void edtTimeJZFSButtonClick();
    virtual void btnAddClick();
    virtual void btnTimeAddClick();
    virtual void btnDelClick();
    virtual void btnTimeDelClick();
    void btnOKClick() override;
    // The items of "月": 1 to 5 years.
    void setMonths(int months);

protected:
    TopUpPartsDialog(QWidget *owner, Kind kind);
    void showCard(bool accepted) override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    const Variant &m_variant;
    bool addLine(TopUpPayments &payments, bool needsCard);
    void pickInto(TopUpPayments &payments);
    void ticked(QGroupBox *group, TopUpPayments &payments);
};

} // namespace members

// "计次卡充值": count cards (MemberType "2").
class THY_JCKCzDlg : public members::TopUpPartsDialog {
    Q_OBJECT
public:
    explicit THY_JCKCzDlg(QWidget *owner = nullptr) : TopUpPartsDialog(owner, Kind::Count) {}
};

// "课时卡充值": lesson cards (MemberType "4"), counting minutes.
class THY_KSKCzDlg : public members::TopUpPartsDialog {
    Q_OBJECT
public:
    explicit THY_KSKCzDlg(QWidget *owner = nullptr) : TopUpPartsDialog(owner, Kind::Lesson) {}
};

// "时段卡充值": time-period cards (MemberType "3"), selling months.
class THY_SDKCzDlg : public members::TopUpPartsDialog {
    Q_OBJECT
public:
    explicit THY_SDKCzDlg(QWidget *owner = nullptr) : TopUpPartsDialog(owner, Kind::Period) {}
};

} // namespace workstation
