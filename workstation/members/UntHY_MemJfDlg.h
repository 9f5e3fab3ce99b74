#pragma once

#include "workstation/shell/BaseDialog.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

namespace members {
class PointsCardBox;
}

// "积分兑换": one card redeems one or more gifts of the catalogue for its points. The lines
// stay in memory until OK, which writes the whole redemption in one transaction.
class THY_MemJfDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit THY_MemJfDlg(QWidget *owner = nullptr);

    QLineEdit *edtCardCode, *edtMemberName, *edtCardType, *edtCardJiFen;
    QPushButton *btnReadCard;
    QLineEdit *edtDHLP, *edtDHLPM, *edtDHJF;  // the gift, its name, its points (hidden)
    QToolButton *btnDHLP;                     // the gift box's picker
    QLineEdit *edtNumber;
    QPushButton *btnAdd, *btnDel;
    common::DataSet *mtDetail;
    common::DataGrid *cxgrdDetail;
    members::PointsCardBox *cardBox;

public Q_SLOTS:
    void FormShow() override;
    virtual void edtDHLPButtonClick();
    virtual void btnAddClick();
    virtual void btnDelClick();
    virtual void btnOKClick();

protected:
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void clearGift();
};

} // namespace workstation
