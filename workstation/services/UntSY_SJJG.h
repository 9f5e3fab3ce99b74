#pragma once

#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

// "私教价格": every coach (HR_Personnel with isTrainer "y", those that have left included)
// with the department, edited in place; only the price per hour is editable, never below 0.
class TSY_SJJGfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSY_SJJGfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

    bool MainDataBeforePost(common::DataSet &ds);

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
};

} // namespace workstation
