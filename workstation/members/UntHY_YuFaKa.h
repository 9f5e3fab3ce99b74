#pragma once

#include "workstation/shell/BaseWorkFrm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QToolButton;

namespace common {
class DataGrid;
}

namespace workstation {

// "会员卡预售": the pre-issued cards, filtered by the query panel; "会卡预售" opens the
// pre-issue dialog, "删除" removes a card still in stock. Nothing else is edited here.
class THY_YuFaKa : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_YuFaKa(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    // The query panel.
    QComboBox *cbxMemberType;                 // "全部", then the kinds "1" to "4" by position
    QComboBox *cbxCardStatus;                 // "全部", "预发", "使用"
    QCheckBox *chbxBeginDate, *chbxEndDate;   // 预发日期 ... 至, each ticked to count
    QDateEdit *dtpBeginDate, *dtpEndDate;
    QLineEdit *edtCardCode;                   // 预发卡号
    QLineEdit *edtDJYH, *edtDJYHM;            // 预发用户 code and name
    QToolButton *btnDJYH;
    QLineEdit *edtCardType, *edtCardTypeM;    // 卡类型 code and name
    QToolButton *btnCardType;

    // Lists the pre-issued cards under the panel's terms.
    void RunQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void actShenHeExecute() override;
    void actDeleteExecute() override;
    virtual void edtCardTypeButtonClick();
    virtual void edtDJYHButtonClick();
};

} // namespace workstation
