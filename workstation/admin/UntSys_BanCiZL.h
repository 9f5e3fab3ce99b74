#pragma once

#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

// The shifts ("班次资料"): one grid over Sys_BanCi, edited in place. A shift needs a code, a
// name and two "HH:mm" times; its code is unique, and a shift the documents still keep
// cannot be deleted.
class TSys_BanCiZLfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSys_BanCiZLfrm(QWidget *owner = nullptr);

    common::DataGrid *cxgrdMain;

    // The checks before a row is saved, in order; the first failing one shows its box.
    bool MainDataBeforePost(common::DataSet &ds);
    bool MainDataBeforeDelete(common::DataSet &ds);

public Q_SLOTS:
    void FormCreate() override;
    void FormFirstShow() override;
};

} // namespace workstation
