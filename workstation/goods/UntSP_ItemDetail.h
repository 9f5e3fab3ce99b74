#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace common {
class DataGrid;
}

namespace workstation {

// "商品项目" (menu row "商品资料"): the items of the current item type. Left the types in use,
// right the items of the type and the editor of the current item; the toolbar acts on the
// item list. "绑定" and "特价" open the item's bound items and special prices while a saved
// item is being edited.
class TSP_ItemDetailfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSP_ItemDetailfrm(QWidget *owner = nullptr);

    // MainData is the type list (never edited here); qryItemDetail the items of its current type.
    common::DataSet *qryItemDetail;
    common::DataGrid *cxgrdType;
    common::DataGrid *cxgrdItem;
    QLabel *lblTitle;

    QLineEdit *edtItemCode, *edtItemName, *edtmnemonicCode;
    QToolButton *btnmnemonicCode;
    QCheckBox *ckBD;
    QPushButton *btnBD;
    QLineEdit *edtUnitCode, *edtUnitName, *edtprice, *edtCbPrice;
    QToolButton *btnUnitCode;
    QCheckBox *ckJRKC;
    QLabel *lblWarningKC;
    QLineEdit *edtWarningKC;
    QCheckBox *ckTJ;
    QPushButton *btnTJ;
    QLineEdit *edtMemo, *edtOrderID;
    QCheckBox *ckGive, *ckEditPrice, *ckSaleTc;
    QLabel *lblSaleTcRate, *lblSaleTcMoney;
    QLineEdit *edtSaleTcRate, *edtSaleTcMoney;
    QCheckBox *ckDiscount, *ckHWF, *ckPriceRule;
    QLabel *lblPriceRuleCode;
    QLineEdit *edtPriceRuleCode, *edtPriceRuleName;
    QToolButton *btnPriceRuleCode;
    QCheckBox *ckJiFen, *ckChangDi, *ckPeiL, *ckStop;

    // The save checks, in order; the first failing one shows its box and focuses its box.
    bool qryItemDetailBeforePost(common::DataSet &ds);
    // Loads the items of the current type (none without one), unless an item is in edit.
    void MainDataAfterScroll();

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actInsetExecute() override;
    void actDeleteExecute() override;
    virtual void ckSaleTcClick();
    virtual void ckJRKCClick();
    virtual void ckPriceRuleClick();
    virtual void ckBDClick();
    virtual void ckTJClick();
    virtual void btnBDClick();
    virtual void btnTJClick();
    virtual void edtmnemonicCodeButtonClick();
    virtual void edtUnitCodeButtonClick();
    virtual void edtPriceRuleCodeButtonClick();

protected:
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void updateButtons();
    template <class Dialog>
    void openItemList();
    bool m_itemEditing = false;
};

} // namespace workstation
