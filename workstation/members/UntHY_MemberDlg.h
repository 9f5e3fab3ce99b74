#pragma once

#include "workstation/shell/BaseDialog.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QToolButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// "会员资料": the member picker. Staff find a card of any kind and state by kind, card number,
// name, identity number, mobile number or card type; OK hands the current card's number,
// holder and card type name to the caller (empty when the list is empty).
class THY_MemberDlg : public TBaseDialog_frm {
    Q_OBJECT
    Q_PROPERTY(QString CardCode MEMBER CardCode)
    Q_PROPERTY(QString MemberName MEMBER MemberName)
    Q_PROPERTY(QString CardTypeName MEMBER CardTypeName)
public:
    explicit THY_MemberDlg(QWidget *owner = nullptr);

    // The list holds at most this many cards, the first in CardCode order that match the
    // search: a club of 100,000 cards opens on its first page, and the search boxes narrow it.
    static constexpr int kPage = 200;

    // Set by OK.
    QString CardCode, MemberName, CardTypeName;

    // "全部", "储值卡", "计次卡", "时段卡", "课时卡": the position is the MemberType.
    QComboBox *cbMemberType;
    QLineEdit *edtCardCode, *edtMemberName, *edtIDNumber, *edtMobile, *edtCardType, *edtCardTypeName;
    QToolButton *btnCardType;
    QPushButton *btnFind;  // "检索"
    common::DataSet *qryMember;
    common::DataGrid *DataGridDBTableView1;

public Q_SLOTS:
    void FormShow() override;
    virtual void btnFindClick();
    virtual void btnOKClick();
    virtual void edtCardTypeButtonClick();
};

} // namespace workstation
