#pragma once

#include "workstation/shell/BaseWorkFrm.h"

#include <QList>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace common {
class DataGrid;
}

namespace workstation {

class RuleList;

// The member dictionary "会员基础资料": card types with their top-up bonus and deduction items,
// the top-up commission, item-type rates and member prices of the types that use them, and the
// club's points rule. The toolbar works on the grid that has the focus; every list stays
// read-only until 新增 or 编辑 is taken on it.
class THY_JiChuZLfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_JiChuZLfrm(QWidget *owner = nullptr);
    ~THY_JiChuZLfrm() override;

    QTabWidget *pgc;
    // "卡类型": the card types (MainData), their description, bonus brackets and deduction items.
    common::DataGrid *cxgrdCardType;
    QLabel *lblDiscountOrder;
    QGroupBox *pnlMemo;           // "卡类型介绍"
    QPlainTextEdit *dbmmoMemo;
    common::DataSet *qryTopUpGive;
    common::DataGrid *cxgrdTopUpGive;
    common::DataSet *qryKouCiItem;
    common::DataGrid *cxgrdKouCiItem;
    // The left-hand list of tabs 2 to 4 (the card types the tab's rule applies to), shown on
    // each of them; always locked.
    common::DataSet *qryCardType;
    common::DataGrid *cxgrdCardTypeTc, *cxgrdCardTypeItemType, *cxgrdCardTypePrice;
    common::DataSet *qryTopUpTc;
    common::DataGrid *cxgrdTopUpTc;
    common::DataSet *qryItemTypeDiscount;
    common::DataGrid *cxgrdItemTypeDiscount;
    common::DataSet *qryItemSalePrice;
    common::DataGrid *cxgrdItemSalePrice;
    // "积分规则".
    QGroupBox *dbGrpJiFenRule;
    QRadioButton *rbJiFenRule0, *rbJiFenRule1;  // "按消费金额范围计算", "按消费金额比率计算"
    QButtonGroup *grpJiFenRule;
    QLineEdit *edtJiFenRate;
    QPushButton *btnSave;
    common::DataSet *qryPointRule;
    common::DataGrid *cxgrdPointRule;

public Q_SLOTS:
    void FormFirstShow() override;
    virtual void pgcChange(int index);
    // The points rule through the club's shared settings row.
    virtual void btnSaveClick();
    // The pick-lists of the code columns; they work only on a row being added or edited.
    virtual void cxgrdCardTypeItemCodeButtonClick();
    virtual void cxgrdItemSalePriceItemCodeButtonClick();
    virtual void cxgrdKouCiItemItemCodeButtonClick();
    virtual void cxgrdItemTypeDiscountItemTypeCodeButtonClick();

protected:
    // Deleting a card type deletes its deduction items first.
    bool DeleteInTransaction(common::DataSet &ds) override;

private:
    void setUpCardTypes();
    void setUpRuleLists();
    void setUpPointRule();
    bool checkCardType(common::DataSet &ds);
    // The picked item of Sp_ItemDetail: false when nothing was chosen.
    bool pickItem(common::DataSet &ds);

    QList<RuleList *> m_rules;
    RuleList *m_topUpGive = nullptr, *m_kouCi = nullptr, *m_topUpTc = nullptr, *m_itemType = nullptr,
             *m_salePrice = nullptr;
};

} // namespace workstation
