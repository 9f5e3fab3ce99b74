#pragma once

#include "workstation/shell/BaseDialog.h"

namespace common {
class DataGrid;
class DataSet;
}

namespace workstation {

// The lines behind one figure of the checkout, read only. ViewMode names the figure
// (itemdetail::caption lists them; any other mode lists every line as "项目明细"), VouCode
// the bill, MergevouCode the group (when set it takes precedence: every non-cancelled bill
// of the group).
class TSY_ItemDetailDlg : public TBaseDialog_frm {
    Q_OBJECT
public:
    explicit TSY_ItemDetailDlg(QWidget *owner = nullptr);

    QString ViewMode;
    QString VouCode;
    QString MergevouCode;

    common::DataSet *qryItemDetail;
    common::DataGrid *cxgrdItemDetail;

public Q_SLOTS:
    void FormShow() override;
};

namespace itemdetail {
// The caption of a view mode ("项目明细" for an unknown one).
QString caption(const QString &viewMode);
// The lines a mode selects, as a condition on SY_OrderDetail d and Sp_ItemDetail i ("" all).
QString condition(const QString &viewMode);
} // namespace itemdetail

} // namespace workstation
