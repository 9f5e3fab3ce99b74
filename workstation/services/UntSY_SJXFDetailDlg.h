#pragma once

#include "workstation/shell/BaseDialog.h"

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// "私教消费明细" of one purchase: its consumptions, read-only; the purchase page sets VouCode.
class TSY_SJXFDetailDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_SJXFDetailDlg(QWidget *owner = nullptr);

    QString VouCode;
    common::DataSet *qryDetail;
    common::DataGrid *cxgrdDetail;

public Q_SLOTS:
    void FormShow() override;
};

} // namespace workstation
