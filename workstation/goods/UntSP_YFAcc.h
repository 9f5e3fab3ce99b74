#pragma once

#include "UntSp_SupplierPickers.h"
#include "workstation/shell/BaseWorkFrm.h"

namespace common {
class DataGrid;
class FieldBinder;
}

namespace workstation {

// "应付账务": the audited purchase orders with their amounts and the lines of the order in
// focus; a list only, both data sets untouched by the editing actions.
class TSP_YFAccfrm : public TBase_WorkFrm {
    Q_OBJECT
public:
    explicit TSP_YFAccfrm(QWidget *owner = nullptr);

    common::DataSet *qryItemDetail;
    common::DataGrid *DataGrid, *cxgrdDetail;
    common::DatePicker *dtpCGRQ1, *dtpCGRQ2, *dtpJQ1, *dtpJQ2;
    QLineEdit *edtCGDH;
    suppliers::PickBox edtCGY, edtGYSLB, edtGYSMC, edtJZFS;

public Q_SLOTS:
    void FormShow() override;
    void FormFirstShow() override;
    void actOKExecute() override;
    virtual void MainDataAfterScroll();
    virtual void edtCGYButtonClick();
    virtual void edtGYSLBButtonClick();
    virtual void edtGYSMCButtonClick();
    virtual void edtJZFSButtonClick();

private:
    common::FieldBinder *m_orders, *m_lines;
    bool m_scrollDetached = false;
};

} // namespace workstation
