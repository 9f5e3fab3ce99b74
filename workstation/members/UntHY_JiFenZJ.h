#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

class QLineEdit;

namespace common {
class DataGrid;
class DatePicker;
}

namespace workstation {

// "积分增减": every points movement of the card journal (adjustments and redemptions), a list
// only; its action "增减积分" opens the adjustment dialog.
class THY_JiFenZJ : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_JiFenZJ(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    common::DatePicker *dtpZJRQ1, *dtpZJRQ2;
    suppliers::PickBox edtDJYH, edtCardType;
    QLineEdit *edtCardCode, *edtMemberName;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    void actShenHeExecute() override;
    virtual void edtDJYHButtonClick();
    virtual void edtCardTypeButtonClick();
};

} // namespace workstation
