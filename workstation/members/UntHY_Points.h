#pragma once

#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

// "积分礼品": the gifts members redeem their points for, edited in the grid. A gift whose
// code is a stock item's leaves the desk's store when it is redeemed.
class THY_Pointsfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit THY_Pointsfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    virtual void cxgrdMainItemCodeButtonClick();
    virtual void cxgrdMainUnitCodeButtonClick();

protected:
    virtual bool MainDataBeforePost(common::DataSet &ds);
    virtual bool MainDataBeforeDelete(common::DataSet &ds);
};

} // namespace workstation
