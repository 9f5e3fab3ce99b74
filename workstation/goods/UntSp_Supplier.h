#pragma once

#include "UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace common {
class DataGrid;
class DatePicker;
}

namespace workstation {

// "供应商资料": the suppliers, listed with their type names, the editor G3 shown while one is
// added or edited. A supplier that price lists or purchase documents name keeps its code.
class TSp_Supplierfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSp_Supplierfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    QFrame *G3;
    QLabel *lblTitle, *lblCreateDateTime, *lblCreateUser;
    QPushButton *btnBack;
    QLineEdit *edtsupCode, *edtsupName, *edtsupTypeCode, *edtsupTypeName, *edtsupAddress, *edtsupLLR, *edtMobile,
        *edtDianHua, *edtDHFenJi, *edtEmail, *edtQQ, *edtChuanZhen, *edtCZFenJi, *edtURL, *edtWeiXin, *edtWeiBo,
        *edtOrderID, *edtBankName, *edtBankCardName, *edtBankCardCode, *edtMemo;
    QToolButton *btnsupTypeCode;
    QCheckBox *chbxisStop;

    // The query panel.
    common::DatePicker *dtpDJRQ1, *dtpDJRQ2;
    suppliers::PickBox edtDJYH, edtGYSLB;
    QLineEdit *edtLLR, *edtLXDZ, *edtDHHM, *edtSJHM, *edtDZYX, *edtWZ, *edtKHYH, *edtYHHM, *edtYHKH, *edtGYS;

    bool MainDataBeforePost(common::DataSet &ds);
    bool MainDataBeforeDelete(common::DataSet &ds);

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    virtual void btnBackClick();
    virtual void edtsupTypeCodeButtonClick();
    virtual void edtGYSLBButtonClick();
    virtual void edtDJYHButtonClick();
    virtual void MainDataAfterInsert(common::DataSet &ds);
    virtual void MainDataAfterEdit();

private:
    void showStamps();
};

} // namespace workstation
