#pragma once

#include "workstation/goods/UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

class QButtonGroup;
class QFormLayout;
class QLineEdit;

namespace common {
class DataGrid;
class DatePicker;
}

namespace workstation {

// "陪练提成": the settled, uncancelled order lines that carried a sparring partner, with the
// commission each earned (commission per unit x quantity), filtered by the query panel; it
// opens on the lines settled today.
class TSY_PLTcDetailfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_PLTcDetailfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;
    common::DatePicker *dtpOrderFrom, *dtpOrderTo, *dtpBusinessFrom, *dtpBusinessTo, *dtpCheckOutFrom, *dtpCheckOutTo;
    QLineEdit *edtCardCode, *edtMemberName, *edtvouCode, *edtMC_NM;
    QButtonGroup *grpMemType;  // "全部", "储值卡", "计次卡", "时段卡" (ids 0 to 3)
    suppliers::PickBox createUser, seller, partner, cardType, item, venue;

    // The statement of the list (alias d the line, o the bill) with the conditions set.
    void RunQuery();

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    // The item picker TPub_ItemChoiceDlg into the item box.
    virtual void btnItemClick();
};

} // namespace workstation
