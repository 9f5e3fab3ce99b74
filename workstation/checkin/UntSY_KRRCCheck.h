#pragma once

#include "database/Money.h"
#include "EntryDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace common {
class DataSet;
}

namespace workstation {

class MemberHintPanel;

// "刷卡入场 - %s": the entry of one card by its kind. A stored-value card chooses its entry-fee
// item ("储值卡扣费"), a count card enters the counts to deduct ("计次卡扣减"), a time-period
// card confirms the entry, with its family photos ("时段卡验证"). Accepted is "y" when the
// desk confirmed. Reads only.
class TFrmSY_KRRCCheck : public TEntryDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString CardCode MEMBER CardCode)
    Q_PROPERTY(QString ItemCode MEMBER ItemCode)
    Q_PROPERTY(QString ItemName MEMBER ItemName)
    Q_PROPERTY(QString Accepted MEMBER Accepted)
    Q_PROPERTY(int DeductCount MEMBER DeductCount)
public:
    explicit TFrmSY_KRRCCheck(QWidget *owner = nullptr);

    QString CardCode;                 // in: card or chip number
    QString ItemCode, ItemName;       // in and out: the entry-fee item
    db::Money Price;                  // in and out: its price
    int DeductCount = 0;              // out: the counts to deduct
    QString Accepted = QStringLiteral("n");

    MemberHintPanel *pnlMember;
    QWidget *pnlFee, *pnlCount;
    QLineEdit *edtXMMC;               // "扣费项目": the item box, filled by its picker only
    QToolButton *btnXMMC;
    QLineEdit *edtItemName, *edtPrice;
    QLabel *lblCardTimeCaption, *lblCardTime;  // "卡余次"
    QLabel *lblDeductCaption;
    QLineEdit *edtDeductCount;        // "扣减次数"
    QPushButton *btnSubPhoto;         // "家庭成员"
    common::DataSet *qryPhoto;        // the card's HY_Photo row

public Q_SLOTS:
    void FormShow() override;
    void btnOKClick() override;
    void edtXMMCButtonClick();
    void btnSubPhotoClick();

private:
    QString m_kind;
    db::Money m_balance, m_cardTime, m_overdraft;
    bool m_overdraftAllowed = false;
};

// "家庭成员 - 照片验证": the four family-member photos of a card's HY_Photo row.
class TFrmSY_SubPhotoCheckDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TFrmSY_SubPhotoCheckDlg(QWidget *owner = nullptr);

    common::DataSet *PhotoData = nullptr;  // in: open, on the card's row
    QLabel *imgSub[4];

public Q_SLOTS:
    void FormShow() override;
};

} // namespace workstation
