#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QToolButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// "预售发卡": the registers' picker of a pre-issued card still in stock. The register sets
// MemberType (its card kind) before showing it; on OK it reads ChipCode, CardCode,
// CardTypeCode and CardTypeName (also as properties, for a register that opens it by class
// name). It lists the cards of that kind and of no kind; it changes nothing.
class THY_YuFaKaDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString MemberType MEMBER MemberType)
    Q_PROPERTY(QString ChipCode MEMBER ChipCode)
    Q_PROPERTY(QString CardCode MEMBER CardCode)
    Q_PROPERTY(QString CardTypeCode MEMBER CardTypeCode)
    Q_PROPERTY(QString CardTypeName MEMBER CardTypeName)
public:
    explicit THY_YuFaKaDlg(QWidget *owner = nullptr);

    QString MemberType;
    QString ChipCode, CardCode, CardTypeCode, CardTypeName;

    QLineEdit *edtMemberCode;              // "预发卡号", masked
    QLineEdit *edtCardType, *edtCardTypeM; // "卡类型" code and name
    QToolButton *btnCardType;
    QPushButton *btnFind;                  // "检索"
    common::DataSet *qryPreCard;
    common::DataGrid *cxgrdMain;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnFindClick();
    virtual void btnOKClick();
    virtual void edtCardTypeButtonClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;
    virtual void edtMemberCodeKeyDown();
};

} // namespace workstation
