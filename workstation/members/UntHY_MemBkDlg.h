#pragma once

#include "workstation/shell/BaseDialog.h"

#include <memory>

class QDateEdit;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace workstation {

namespace members {
class CardWriter;
class PointsCardBox;
}

// "补换卡": a card in use, lost or pre-issued carries its account over to a new card number
// and chip code, optionally of another type and end date; the new card can be written first.
class THY_MemBkDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit THY_MemBkDlg(QWidget *owner = nullptr);
    ~THY_MemBkDlg() override;

    // The old card.
    QLineEdit *edtCardCode, *edtMemberName, *edtCardYuE, *edtCardType, *edtCardEndDate, *edtCardJiFen;
    QPushButton *btnReadCard;
    // The new card.
    QLineEdit *edtNewCardCode, *edtNewChipCode, *edtNewCardTypeCode, *edtNewCardTypeName;
    QToolButton *btnNewCardType;
    QDateEdit *edtNewCardEndDate, *edtvouDate;
    QPushButton *btnWriteCard;
    members::PointsCardBox *cardBox;

public Q_SLOTS:
    void FormShow() override;
    virtual void edtNewCardTypeCodeButtonClick();
    virtual void btnWriteCardClick();
    virtual void btnOKClick();

protected:

private:
    std::unique_ptr<members::CardWriter> m_writer;
    QString m_medium;
};

} // namespace workstation
