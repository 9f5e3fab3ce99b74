#pragma once

#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
}

namespace workstation {

// "仓库资料": the stores and, below, the storage spaces of the current store, both edited in
// place. A space code is unique over all stores; a store or space in use keeps its code.
class TSp_Storefrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSp_Storefrm(QWidget *owner = nullptr);

    // MainData is the store list; qryDetail the spaces of its current store.
    common::DataSet *qryDetail;
    common::DataGrid *cxgrdMain;
    common::DataGrid *cxgrdDetail;

    bool MainDataBeforePost(common::DataSet &ds);
    bool MainDataBeforeDelete(common::DataSet &ds);
    bool qryDetailBeforePost(common::DataSet &ds);
    bool qryDetailBeforeDelete(common::DataSet &ds);
    // The spaces of the current store (none without one), unless a store or space is in edit.
    void MainDataAfterScroll();

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actInsetExecute() override;

private:
    QString storeCode() const;
};

} // namespace workstation
