#pragma once

#include "workstation/shell/BaseDialog.h"

class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QToolButton;

namespace workstation {

// "预发卡": prepares blank cards one after another. Each "写卡" checks the codes, puts the
// chip code onto the medium chosen ("ID卡" nothing, "磁条卡" the stripe, "IC卡" the contact
// card's field "CardCode" or, with a contactless reader, takes the card's serial as the chip
// code) and records the card in HY_PreFaCard. The card is written first and recorded after:
// a failed record leaves the boxes, so "写卡" again writes and records it once more.
class THY_MemYFKDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit THY_MemYFKDlg(QWidget *owner = nullptr);

    // The medium choice grpCardType and the kind choice grpMemType, by position.
    enum Medium { IdCard, IcCard, StripeCard };

    QGroupBox *grpYFXX;                       // "预发信息"
    QLineEdit *edtCardCode;                   // "卡芯编号", masked
    QLineEdit *edtCardFaceCode;               // "会员卡号"
    QLineEdit *edtCardType, *edtCardTypeM;    // "卡类型"
    QToolButton *btnCardType;
    QGroupBox *grpCardType, *grpMemType;
    QButtonGroup *CardTypeChoice, *MemTypeChoice;
    QPushButton *btnClear;                    // "清空"
    // The IC reader kind ("200110"), read when the dialog is shown.
    QString ICReaderKind;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnOKClick();
    virtual void btnClearClick();
    virtual void edtCardTypeButtonClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    virtual void edtCardCodeKeyDown();
    virtual void edtCardFaceCodeKeyDown();

private:
    // The checks and the device step; false when the press stops (the message shown).
    bool checkCodes(bool contactless, QLineEdit *&focusAfter);
    bool writeMedium(int medium);
};

} // namespace workstation
